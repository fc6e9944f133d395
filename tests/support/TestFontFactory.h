#pragma once

#include "runtime/VXClass.h"
#include "widgets/VXFont.h"
#include "widgets/VXFontFactory.h"

// The test host's "BVFontFactory": fonts carry only their size and style.
class TestFontFactory : public VXFontFactory {
public:
    VXFont* makeFont(float size, bool bold, bool italic, bool fixed) override
    {
        return new VXFont(size, bold, italic, fixed);
    }

    static VXObject* createObject() { return new TestFontFactory; }
    static VXClass classTestFontFactory;
};
