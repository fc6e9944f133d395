#pragma once

#include "runtime/VXClass.h"
#include "widgets/VXFont.h"
#include "widgets/VXFontFactory.h"

#include <atomic>

// The test host's "BVFontFactory". Fonts get metrics that the test sets: the standard font
// (size 100) has the standard metrics below, other sizes scale them by size / 100, and style
// flags change nothing. Set the metrics before the TestApp is made (or before the first font of
// a size is asked for): fonts keep the metrics they were made with.
class TestFontFactory : public VXFontFactory {
public:
    struct Metrics {
        float lineHeight;
        float averageWidth;
        float baseline;
    };
    // Defaults: line height 16, average width 8, baseline 12.
    static Metrics standardMetrics();
    static void setStandardMetrics(Metrics const& metrics);
    static void resetStandardMetrics();

    // How many fonts this factory has made (cache misses).
    int madeCount() const { return _made.load(); }

    VXFont* makeFont(float size, bool bold, bool italic, bool fixed) override;

    static VXObject* createObject() { return new TestFontFactory; }
    static VXClass classTestFontFactory;

private:
    std::atomic<int> _made{0};
};
