/*
 * Builds line plots on axes that map values straight to pixels, then checks the points that layout
 * computes and the operations that drawing sends to a recording context. Layout turns samples into
 * points relative to the plot, with maxPoint marking a break; drawing shifts them by the plot's
 * origin, so a point (10, 10) is recorded at (15, 17). Axes and rectangle have to be set before
 * layout, and a change to either shows only after the next layout.
 */
#include "drawing/VXLinePlotContent.h"
#include "drawing/VXSquareLinePlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"

#include "DrawingTestApp.h"
#include "DrawingTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using drawingtest::NA;
using drawingtest::num;
using drawingtest::txt;

namespace {

constexpr VXPoint B = maxPoint; // a break

// A 100 × 50 plot at (5, 7) whose axes map values straight to pixels.
class LinePlotTest : public DrawingTest {
protected:
    // With a minimum of 0 and a multiplier of 1, x value 10 becomes pixel 10. Inverting the y axis
    // makes y values run the same way as pixels, so expected points can be written as the samples
    // themselves.
    LinePlotTest()
    {
        xAxis = new VXXAxisGraphContent(&facet, seconds);
        xAxis->setMinScale(0);
        xAxis->setMaxScale(100);
        xAxis->setScaleMultiplier(1);
        yAxis = new VXYAxisGraphContent(&facet, watts);
        yAxis->setMinScale(0);
        yAxis->setMaxScale(50);
        yAxis->setInvert(true);
    }

    // Joins the plot to both axes and gives it a rectangle before the layout, which needs all
    // three. The facet owns the plot, so results of several calls can be held side by side in one
    // test.
    template <class Plot = VXLinePlotContent>
    Plot* plot(VXVector const& x, VXVector const& y, std::string const& line = "solid",
               std::string const& symbol = "none", VXPoint shift = nullPoint)
    {
        auto* p = new Plot(&facet, "power", "all", colorRed, line, "medium", symbol, "large", x, y, shift);
        xAxis->addPlot(p);
        yAxis->addPlot(p);
        p->setRect(VXRect(5, 7, 100, 50));
        p->layoutContent();
        return p;
    }

    static std::vector<double> xs(std::vector<VXPoint> const& points)
    {
        std::vector<double> out;
        for (VXPoint const& p : points)
            out.push_back(p.x());
        return out;
    }
    static std::vector<double> ys(std::vector<VXPoint> const& points)
    {
        std::vector<double> out;
        for (VXPoint const& p : points)
            out.push_back(p.y());
        return out;
    }
    std::vector<VXPoint> lineOf(std::vector<VXPoint> const& samples)
    {
        return plot(num(xs(samples)), num(ys(samples)))->linePoints();
    }

    VXContent facet{nullptr};
    VXXAxisGraphContent* xAxis = nullptr;
    VXYAxisGraphContent* yAxis = nullptr;
};

} // namespace

TEST_F(LinePlotTest, StyleNames)
{
    VXLinePlotContent* p = plot(num({}), num({}), "dash", "triangle");
    EXPECT_EQ(p->lineStyle(), 2);
    EXPECT_EQ(p->lineWidth(), 2.0f);
    EXPECT_EQ(p->symbolStyle(), 3);
    EXPECT_EQ(p->symbolSize(), 4.5f);
    // None of these names is known, so each setting takes its default. Matching is case-sensitive:
    // "Dash" gives style 1 where "dash" gave 2.
    VXLinePlotContent* q = new VXLinePlotContent(nullptr, "", "", colorRed, "Dash", "heavy", "none", "tiny",
                                                 VXVector(), VXVector(), nullPoint);
    EXPECT_EQ(q->lineStyle(), 1);
    EXPECT_EQ(q->lineWidth(), 1.0f);
    EXPECT_EQ(q->symbolStyle(), 0);
    EXPECT_EQ(q->symbolSize(), 2.5f);
    // Without a parent nothing else frees this plot.
    delete q;
}

TEST_F(LinePlotTest, LayoutExamples)
{
    struct Case {
        char const* name;
        // In "one fold" column 11 is entered at 20 and left at 5; its extent is drawn when the
        // column ends, and the line goes on from the last sample. In "two folds" the extent 5 to
        // 20 stands between breaks, since the line resumes at 15, which is not an end of it. "left
        // edge" cuts the first segment at x = 0, and "right edge" drops the segment from 110 to
        // 120 altogether.
        std::vector<VXPoint> samples, line;
    } const cases[] = {
        {"through", {{10, 10}, {20, 20}, {30, 10}}, {{10, 10}, {20, 20}, {30, 10}}},
        {"level", {{10, 10}, {20, 10}, {30, 10}}, {{10, 10}, {30, 10}}},
        {"one fold", {{10, 10}, {11, 20}, {11, 5}, {12, 12}}, {{10, 10}, {11, 20}, {11, 5}, {11, 20}, {11, 5}, {12, 12}}},
        {"two folds",
         {{10, 10}, {11, 20}, {11, 5}, {11, 15}, {12, 12}},
         {{10, 10}, {11, 20}, B, {11, 5}, {11, 20}, B, {11, 15}, {12, 12}}},
        {"left edge", {{-10, 10}, {10, 10}, {20, 10}}, {{0, 10}, {20, 10}}},
        {"right edge", {{90, 10}, {110, 10}, {120, 10}}, {{90, 10}, {100, 10}}},
        {"rounded to pixels", {{10.4f, 10.5f}, {20.6f, 20}}, {{10, 11}, {21, 20}}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(lineOf(c.samples), c.line) << c.name;
}

TEST_F(LinePlotTest, MissingValuesBreakTheLine)
{
    VXLinePlotContent* p = plot(num({10, 20, 30, 40, 50}), num({10, 10, NA, 10, 10}));
    EXPECT_EQ(p->linePoints(), (std::vector<VXPoint>{{10, 10}, {20, 10}, B, {40, 10}, {50, 10}}));
    // A run of one sample adds no point.
    VXLinePlotContent* q = plot(num({10, 20, 30, 40, 50}), num({10, NA, 10, NA, 10}));
    EXPECT_TRUE(q->linePoints().empty());
}

TEST_F(LinePlotTest, ColumnBeforeAGapIsDrawn)
{
    // The drop to 5 in column 11 is only pending when the gap comes.
    VXLinePlotContent* p = plot(num({10, 11, 11, 12, 20, 30}), num({10, 20, 5, NA, 10, 10}));
    EXPECT_EQ(p->linePoints(), (std::vector<VXPoint>{{10, 10}, {11, 20}, {11, 5}, B, {20, 10}, {30, 10}}));
}

TEST_F(LinePlotTest, ScatterLineContinuesAfterASampleRightOfThePlot)
{
    // x falls from 150 to 30, which makes this a scatter. Layout may not stop at the first sample
    // beyond the right edge, as later ones can lie inside again.
    VXLinePlotContent* p = plot(num({10, 150, 30, 40}), num({10, 10, 20, 20}));
    ASSERT_TRUE(p->isScatter());
    // The segment from (150, 10) back to (30, 20) enters at x = 100, where y = 10 + 10 * 50 / 120,
    // about 14.2. Points cut at an edge are not rounded to whole pixels.
    EXPECT_EQ(p->linePoints(), (std::vector<VXPoint>{{10, 10}, {100, 10}, B, {100, 10.0f + 10.0f * (100.0f - 150.0f) / (30.0f - 150.0f)}, {30, 20}, {40, 20}}));
}

TEST_F(LinePlotTest, NothingToLayOut)
{
    EXPECT_TRUE(plot(num({10, 20}), num({10}))->linePoints().empty()); // unequal lengths
    EXPECT_TRUE(plot(num({10, 20}), txt({"a", "b"}))->linePoints().empty());
    // Maximum equals minimum, so there is no range to map onto; it is restored below for the cases
    // that follow.
    xAxis->setMaxScale(0);
    EXPECT_TRUE(plot(num({10, 20}), num({10, 20}))->linePoints().empty()); // no x range
    xAxis->setMaxScale(100);
    VXLinePlotContent* hidden = plot(num({10, 20}), num({10, 20}));
    // plot() has already laid this one out with a visible line, so the new layout must clear the
    // old points, not just skip the work.
    hidden->setVisible(false);
    hidden->layoutContent();
    EXPECT_TRUE(hidden->linePoints().empty());
    // Has neither facet nor axes, and layout must cope with that even though its samples and
    // rectangle are valid.
    VXLinePlotContent bare(nullptr, "", "", colorRed, "solid", "thin", "none", "small", num({10, 20}),
                           num({10, 20}), nullPoint);
    bare.setRect(VXRect(0, 0, 100, 50));
    bare.layoutContent();
    EXPECT_TRUE(bare.linePoints().empty());
}

TEST_F(LinePlotTest, CategoriesStandAtTheirIndex)
{
    xAxis->setScaleMultiplier(10);
    // The index times the multiplier 10 gives 0, 10 and 20; the shift of 3 does not move
    // categories.
    VXLinePlotContent* p = plot(txt({"a", "b", "c"}), num({10, 20, 10}), "solid", "none", VXPoint(3, 0));
    EXPECT_EQ(p->linePoints(), (std::vector<VXPoint>{{0, 10}, {10, 20}, {20, 10}}));
}

TEST_F(LinePlotTest, SquareLineHoldsEachValue)
{
    auto* p = plot<VXSquareLinePlotContent>(num({10, 20, 30}), num({10, 30, 30}));
    // Each value is held until the next x, so a corner (20, 10) is put in before the step to 30.
    // It appears twice because the vertical step folds within column 20 and is drawn as a piece of
    // its own.
    EXPECT_EQ(p->linePoints(), (std::vector<VXPoint>{{10, 10}, {20, 10}, {20, 10}, {20, 30}, {30, 30}}));
    auto* shifted = plot<VXSquareLinePlotContent>(num({10, 20, 30}), num({10, 30, 30}), "solid", "none",
                                                   VXPoint(60, 0));
    // A square line discards the shift it is given, so both plots yield the same points.
    EXPECT_EQ(shifted->shift(), nullPoint);
    EXPECT_EQ(shifted->linePoints(), p->linePoints());
}

TEST_F(LinePlotTest, DrawsTheLineInOneCallAtThePlotOrigin)
{
    VXLinePlotContent* p = plot(num({10, 20, 30}), num({10, 20, 10}), "dash");
    RecordingDrawingContext dc(VXRect(0, 0, 200, 200), VXRect(0, 0, 200, 200));
    p->draw(&dc);
    std::vector<RecordingDrawingContext::Op> const lines = dc.opsOfKind(RecordingDrawingContext::Lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<VXPoint>{{15, 17}, {25, 27}, {35, 17}}));
    EXPECT_EQ(lines[0].lineWidth, 2.0f);
    EXPECT_EQ(lines[0].lineStyle, 2);
    EXPECT_FALSE(lines[0].lineColor != colorRed);
    // Drawing moves the context's origin to the plot and must put it back for whatever is drawn
    // next.
    EXPECT_EQ(dc.origin(), nullPoint);
    EXPECT_TRUE(dc.opsOfKind(RecordingDrawingContext::SolidCircle).empty());

    // There is no new layout here, so the points still exist: draw() itself has to check
    // visibility.
    p->setVisible(false);
    dc.clear();
    p->draw(&dc);
    EXPECT_TRUE(dc.ops().empty());
}

TEST_F(LinePlotTest, ReferenceLinesForValuesOfOneAxisOnly)
{
    // Without x values each y becomes a line across the full width, from 5 to 105 at 7 + 10 = 17
    // and 7 + 30 = 37; the missing value yields none.
    VXLinePlotContent* levels = plot(VXVector(), num({10, NA, 30}));
    RecordingDrawingContext dc(VXRect(0, 0, 200, 200), VXRect(0, 0, 200, 200));
    levels->draw(&dc);
    std::vector<RecordingDrawingContext::Op> const lines = dc.opsOfKind(RecordingDrawingContext::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<VXPoint>{{5, 17}, {105, 17}}));
    EXPECT_EQ(lines[1].points, (std::vector<VXPoint>{{5, 37}, {105, 37}}));
    EXPECT_TRUE(dc.opsOfKind(RecordingDrawingContext::Lines).empty());

    VXLinePlotContent* marks = plot(num({40}), VXVector());
    dc.clear();
    marks->draw(&dc);
    ASSERT_EQ(dc.opsOfKind(RecordingDrawingContext::Line).size(), 1u);
    // The other way round, x = 40 gives a vertical line at 5 + 40 = 45 over the full height, 7 to
    // 57.
    EXPECT_EQ(dc.opsOfKind(RecordingDrawingContext::Line)[0].points, (std::vector<VXPoint>{{45, 7}, {45, 57}}));
}

TEST_F(LinePlotTest, SymbolsInsideThePlotOnly)
{
    // Of the four samples, x = 101 lies beyond the edge and the last has no y value, which leaves
    // two symbols.
    VXLinePlotContent* p = plot(num({10, 100, 101, 50}), num({10, 20, 20, NA}), "none", "square");
    RecordingDrawingContext dc(VXRect(0, 0, 200, 200), VXRect(0, 0, 200, 200));
    p->draw(&dc);
    EXPECT_TRUE(dc.opsOfKind(RecordingDrawingContext::Lines).empty());
    std::vector<RecordingDrawingContext::Op> const squares = dc.opsOfKind(RecordingDrawingContext::SolidSquare);
    ASSERT_EQ(squares.size(), 2u); // the right edge counts, a pixel beyond does not
    EXPECT_EQ(squares[0].rect.origin(), VXPoint(15, 17));
    EXPECT_EQ(squares[1].rect.origin(), VXPoint(105, 27));
    EXPECT_EQ(squares[0].value, 4.5f);
    EXPECT_FALSE(squares[0].fillColor != colorRed);

    // Outside the dirty rectangle no symbols are drawn.
    RecordingDrawingContext away(VXRect(0, 0, 400, 400), VXRect(300, 300, 50, 50));
    p->draw(&away);
    EXPECT_TRUE(away.opsOfKind(RecordingDrawingContext::SolidSquare).empty());

    VXLinePlotContent* nothing = plot(num({10}), num({10}), "none", "none");
    dc.clear();
    nothing->draw(&dc);
    EXPECT_TRUE(dc.ops().empty());
}

TEST_F(LinePlotTest, TenHourRideKeepsToThePixelColumns)
{
    // 36,000 one-second samples into a plot 1,000 pixels wide.
    constexpr unsigned int n = 36000;
    std::vector<double> t(n), power(n);
    for (unsigned int i = 0; i < n; ++i) {
        t[i] = i;
        // The values stay between 50 and 386, inside the axis range of 400, so no peak is clipped
        // and the extremes can be compared below.
        power[i] = 200 + 150 * std::sin(i * 0.05) + (i % 13) * 3.0;
    }
    xAxis->setMaxScale(n);
    // 1000 / 36000 puts 36 samples into each pixel column.
    xAxis->setScaleMultiplier(1000.0 / n);
    yAxis->setMaxScale(400);
    VXLinePlotContent* p = plot(num(t), num(power));
    // plot() laid the line out at 100 × 50, so the plot is resized and laid out again.
    p->setRect(VXRect(0, 0, 1000, 400));
    p->layoutContent();
    size_t const points = p->linePoints().size();
    EXPECT_GT(points, 1000u);
    // A column of several segments costs its extent between two breaks, and the crossing.
    EXPECT_LE(points, 8u * 1000u);
    float lo = FLT_MAX, hi = -FLT_MAX;
    for (VXPoint const& q : p->linePoints()) {
        // A break is not a position; its coordinates would spoil the maximum.
        if (q == maxPoint)
            continue;
        lo = std::min(lo, q.y());
        hi = std::max(hi, q.y());
    }
    // Every peak and trough survives the reduction.
    double const top = *std::max_element(power.begin(), power.end());
    double const bottom = *std::min_element(power.begin(), power.end());
    EXPECT_EQ(hi, std::round(top));
    EXPECT_EQ(lo, std::round(bottom));
}

TEST_F(LinePlotTest, ValuesBeyondThePixelRangeAreClipped)
{
    VXLinePlotContent* p = plot(num({10, 20, 30}), num({10, 1e300, 10}));
    // The peak scales to infinity, as the last check confirms, yet clipping has to leave finite
    // points within the plot and still draw something.
    for (VXPoint const& q : p->linePoints()) {
        if (q == maxPoint)
            continue;
        EXPECT_TRUE(q.x() >= 0 && q.x() <= 100 && q.y() >= 0 && q.y() <= 50) << q.x() << " " << q.y();
    }
    EXPECT_FALSE(p->linePoints().empty());
    EXPECT_TRUE(std::isinf(yAxis->scale(1e300)));
}

TEST_F(LinePlotTest, NotANumberBreaksTheLine)
{
    VXLinePlotContent* p = plot(num({10, 20, 30, 40}), num({10, std::nan(""), 10, 20}));
    // NaN acts like a missing value: the lone sample before it adds no point, and the line starts
    // at 30.
    EXPECT_EQ(p->linePoints(), (std::vector<VXPoint>{{30, 10}, {40, 20}}));
}
