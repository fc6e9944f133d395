#pragma once

#include "RecordingDrawingContext.h"
#include "TestApp.h"
#include "TestFontFactory.h"

#include "vocabulary/VXUnits.h"

#include <gtest/gtest.h>

#include <memory>

// The test host for chart drawing: text measures by the recording context's rule (every
// character one average width, every line one line height) in the font it is given.
class DrawingTestApp : public TestApp {
public:
    ~DrawingTestApp() override { joinWorkers(); }
    VXRect textBoundsX(std::string text, VXFont const* font, VXSize const& size) const override
    {
        return RecordingDrawingContext::measure(size, text, font, LineBreakClip);
    }
};

// A fixture whose standard font has the given metrics (line height, average width, baseline),
// with two units of whole numbers for the axes.
class DrawingTest : public ::testing::Test {
protected:
    explicit DrawingTest(float lineHeight = 10, float averageWidth = 10, float baseline = 8)
    {
        TestFontFactory::setStandardMetrics({lineHeight, averageWidth, baseline});
        app = std::make_unique<DrawingTestApp>();
    }
    ~DrawingTest() override
    {
        app.reset();
        TestFontFactory::resetStandardMetrics();
    }

    std::unique_ptr<DrawingTestApp> app;
    VXUnits const seconds{"TESTSECONDS", 0, "s", 1};
    VXUnits const watts{"TESTWATTS", 0, "W", 1};
    VXUnits const unnamed{"TESTPLAIN", 0, "", 1};
    VXUnits const unknown{"", 0, "", 1};
};
