#pragma once

#include "runtime/VXClass.h"
#include "widgets/VXFont.h"
#include "widgets/VXFontFactory.h"

#include <atomic>

// The test host's "BVFontFactory": fonts carry only their size and style; makes are counted.
class TestFontFactory : public VXFontFactory {
public:
    VXFont* makeFont(float size, bool bold, bool italic, bool fixed) override
    {
        ++_made;
        return new VXFont(size, bold, italic, fixed);
    }

    int fontsMade() const { return _made; }

    static VXObject* createObject() { return new TestFontFactory; }
    static VXClass classTestFontFactory;

private:
    std::atomic<int> _made{0};
};
