/*
 * Checks which rectangles a bar plot creates as children and which lines a grid plot draws. The
 * fixture joins a plot to an x and a y axis with simple scales, lays it out and compares the child
 * rectangles in order. The axes are shared by the plots of one test, so a scale changed midway
 * applies to the layouts after it. Drawing itself goes to a recording context, whose operations
 * are then counted or compared.
 */
#include "drawing/VXBarPlotContent.h"
#include "drawing/VXGridlinePlotContent.h"
#include "drawing/VXTickContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"

#include "DrawingTestApp.h"
#include "DrawingTestHelpers.h"

#include <gtest/gtest.h>

using drawingtest::NA;
using drawingtest::num;
using drawingtest::txt;

namespace {

// The y axis maps values straight to pixels with 0 at the top; the x axis places x × 30.
class BarPlotTest : public DrawingTest {
protected:
    BarPlotTest()
    {
        xAxis = new VXXAxisGraphContent(&facet, seconds);
        xAxis->setMinScale(0);
        xAxis->setMaxScale(9);
        xAxis->setScaleMultiplier(30);
        yAxis = new VXYAxisGraphContent(&facet, watts);
        yAxis->setMinScale(0);
        yAxis->setMaxScale(100);
        // Inverting puts the minimum at row 0, so with a range of 0 to 100 on a plot 100 high,
        // value 50 lands on row 50.
        yAxis->setInvert(true);
    }

    // The plot has to join its axes and get its rectangle before the layout, which needs both to
    // place the bars. Passing false for withX leaves the plot on the y axis alone.
    VXBarPlotContent* bars(VXVector const& x, VXVector const& y, float width = 300, bool withX = true)
    {
        auto* p = new VXBarPlotContent(&facet, "power", "all", colorBlue, x, y, nullPoint);
        if (withX)
            xAxis->addPlot(p);
        yAxis->addPlot(p);
        p->setRect(VXRect(0, 0, width, 100));
        p->layoutContent();
        return p;
    }

    static std::vector<VXRect> rectsOf(VXContent* plot)
    {
        std::vector<VXRect> out;
        for (auto it = plot->firstChild(); it != plot->lastChild(); ++it)
            out.push_back((*it)->rect());
        return out;
    }

    // Members of the fixture are built after the base class has made the app and are destroyed
    // before it goes, so the content here lives entirely within the app's lifetime.
    VXContent facet{nullptr};
    VXXAxisGraphContent* xAxis = nullptr;
    VXYAxisGraphContent* yAxis = nullptr;
};

} // namespace

TEST_F(BarPlotTest, BarWidthSharesThePlotAmongTheXUnits)
{
    // x = 1 is centred on 30, so a bar 27 wide starts at 30 - 13.5 = 16.5.
    VXBarPlotContent* p = bars(num({1, 2, 3}), num({50, 0, -20}));
    // Share 300 / 10 = 30, less a gap of 3; no bar for 0; the negative bar is cut at the edge.
    EXPECT_EQ(rectsOf(p), (std::vector<VXRect>{{16.5f, 0, 27, 50}}));
    auto const* bar = *p->firstChild();
    EXPECT_FALSE(bar->backgroundColor() != colorBlue);

    // The range counts both ends: 0 to 24 is 25 units, 100 / 25 = 4, less a gap of 1. With 50
    // units the share is only 2 and the bar keeps all of it.
    struct Case {
        double maximum;
        float width, bar;
    } const cases[] = {{24, 100, 3}, {49, 100, 2}, {9, 300, 27}};
    for (auto const& c : cases) {
        xAxis->setMaxScale(c.maximum);
        VXBarPlotContent* q = bars(num({1}), num({50}), c.width);
        ASSERT_EQ(q->countChildren(), 1);
        EXPECT_EQ((*q->firstChild())->rect().width(), c.bar) << c.maximum;
    }
}

TEST_F(BarPlotTest, BarsRiseAndFallFromTheZeroLine)
{
    yAxis->setMinScale(-50); // zero at row 50
    // Rows grow with the value here: 20 covers rows 50 to 70 and -30 covers rows 20 to 50.
    VXBarPlotContent* p = bars(num({1, 2}), num({20, -30}));
    EXPECT_EQ(rectsOf(p), (std::vector<VXRect>{{16.5f, 50, 27, 20}, {46.5f, 20, 27, 30}}));

    // A missing x value makes no bar.
    EXPECT_EQ(rectsOf(bars(num({NA, 2}), num({20, 30}))), (std::vector<VXRect>{{46.5f, 50, 27, 30}}));

    // Text x values stand at their index, cut at the plot's edge; samples without a y value
    // make no bar.
    VXBarPlotContent* q = bars(txt({"a", "b", "c"}), num({10, NA}));
    // Index 0 is centred on pixel 0, so the bar would run from -13.5 to 13.5 and keeps its right
    // half. The second y is missing and the third text has none.
    EXPECT_EQ(rectsOf(q), (std::vector<VXRect>{{0, 50, 13.5f, 10}}));
}

TEST_F(BarPlotTest, SingleLevelDrawsABand)
{
    // With no x values a single y value fills the full width from zero up to its level; two values
    // or a missing one make no band.
    VXBarPlotContent* band = bars(VXVector(), num({50}));
    EXPECT_EQ(rectsOf(band), (std::vector<VXRect>{{0, 0, 300, 50}}));
    EXPECT_EQ(bars(VXVector(), num({50, 60}))->countChildren(), 0);
    EXPECT_EQ(bars(VXVector(), num({NA}))->countChildren(), 0);
}

TEST_F(BarPlotTest, MissingAxesOrEmptyXRangeMakeNoBars)
{
    EXPECT_EQ(bars(num({1, 2}), num({10, 20}), 300, false)->countChildren(), 0);
    xAxis->setMinScale(5);
    xAxis->setMaxScale(3); // no whole unit in the range
    EXPECT_EQ(bars(num({1, 2}), num({10, 20}))->countChildren(), 0);
    // Counted with both ends, 5 to 4 holds exactly 0 units, where sharing the width would divide
    // by zero; 5 to 3 above gives -1.
    xAxis->setMaxScale(4);
    EXPECT_EQ(bars(num({1, 2}), num({10, 20}))->countChildren(), 0);
    VXBarPlotContent* noY = new VXBarPlotContent(&facet, "", "", colorBlue, num({1}), num({1}), nullPoint);
    noY->setRect(VXRect(0, 0, 300, 100));
    noY->layoutContent();
    EXPECT_EQ(noY->countChildren(), 0);
}

TEST_F(BarPlotTest, EachLayoutReplacesTheBars)
{
    VXBarPlotContent* p = bars(num({1, 2}), num({10, 20}));
    // The helper has already laid the plot out once, so bars that were appended and not replaced
    // would number four.
    p->layoutContent();
    EXPECT_EQ(p->countChildren(), 2);
    RecordingDrawingContext dc(VXRect(0, 0, 400, 400), VXRect(0, 0, 400, 400));
    p->draw(&dc);
    EXPECT_EQ(dc.opsOfKind(RecordingDrawingContext::SolidRect).size(), 2u);
}

TEST_F(BarPlotTest, GridLinesAtTheYAxisTicks)
{
    VXGridlinePlotContent* grid = new VXGridlinePlotContent(&facet);
    EXPECT_TRUE(grid->empty());
    grid->setRect(VXRect(10, 20, 200, 100));
    RecordingDrawingContext dc(VXRect(0, 0, 400, 400), VXRect(0, 0, 400, 400));
    grid->draw(&dc);
    EXPECT_TRUE(dc.ops().empty()); // no y axis

    yAxis->addPlot(grid);
    (new VXTickContent(yAxis, VXTickContent::TickRight, "10"))->setRect(VXRect(0, 40, 30, 12));
    (new VXTickContent(yAxis, VXTickContent::TickLeft, "20"))->setRect(VXRect(0, 93, 30, 12)); // centred on 99
    (new VXTickContent(yAxis, VXTickContent::TickTop, "x"))->setRect(VXRect(0, 10, 30, 12));
    (new VXTickContent(yAxis, VXTickContent::TickRight, "30"))->setRect(VXRect(0, -16, 30, 12));
    yAxis->setColor(colorRed);
    grid->draw(&dc);
    std::vector<RecordingDrawingContext::Op> const lines = dc.opsOfKind(RecordingDrawingContext::Line);
    ASSERT_EQ(lines.size(), 2u);
    // A line lies at the grid's top plus the centre of the tick: 20 + 40 + 6 = 66, and 20 - 16 + 6
    // = 10 for the last tick. The tick centred on 99 and the top tick add none.
    EXPECT_EQ(lines[0].points, (std::vector<VXPoint>{{10, 66}, {210, 66}}));
    EXPECT_EQ(lines[1].points, (std::vector<VXPoint>{{10, 10}, {210, 10}}));
    // Lines take the axis colour at half opacity.
    EXPECT_EQ(lines[0].lineColor.alpha(), 0.5f);
    EXPECT_EQ(lines[0].lineColor.red(), 1.0f);
}
