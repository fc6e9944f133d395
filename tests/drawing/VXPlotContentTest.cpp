/*
 * Exercises the lookups that turn a cursor position or a pair of values into the index of a plot's
 * sample, together with the extents those lookups depend on. Plots and axes hang under one facet,
 * and a plot takes part in a search once it has been added to both an x and a y axis, which supply
 * the scaling and the unit tags. Pixel searches run in line mode, which looks at x alone, or in
 * scatter mode, which measures in both directions. Value searches compare the caller's tags with
 * those of the axes before they look at any number. A failed search returns notFound, and the
 * distance it leaves behind tells an empty plot from one without axes.
 */
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "vocabulary/VXGlobals.h"

#include "DrawingTestApp.h"
#include "DrawingTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>

using drawingtest::NA;
using drawingtest::num;
using drawingtest::txt;

namespace {

// Serves both as the result of a search that found nothing and as the hint argument when there is
// no earlier index to start from.
constexpr unsigned int none = VXPlotContent::notFound;

// A facet with axes that map values straight to pixels: x = value, y = value.
class PlotSearchTest : public DrawingTest {
protected:
    // No test in this fixture lays the axes out, so the scale is set by hand. With a minimum of 0
    // and a multiplier of 1, a sample (10, 5) shifted by (1, 2) sits at pixel (11, 7), and
    // expected distances can be worked out directly from the values.
    PlotSearchTest()
    {
        facet = std::make_unique<VXContent>(nullptr);
        xAxis = new VXXAxisGraphContent(facet.get(), seconds);
        xAxis->setMinScale(0);
        xAxis->setMaxScale(100);
        xAxis->setScaleMultiplier(1);
        yAxis = new VXYAxisGraphContent(facet.get(), watts);
        yAxis->setMinScale(0);
        yAxis->setMaxScale(50);
        yAxis->setInvert(true);
    }

    // Passing false for axes leaves the plot unattached, for tests that need it to have no axes or
    // to join a different one.
    VXPlotContent* plot(VXVector const& x, VXVector const& y, VXPoint shift = nullPoint, bool axes = true)
    {
        auto* p = new VXPlotContent(facet.get(), "power", "all", colorBlack, x, y, shift);
        if (axes) {
            xAxis->addPlot(p);
            yAxis->addPlot(p);
        }
        return p;
    }

    std::unique_ptr<VXContent> facet;
    VXXAxisGraphContent* xAxis = nullptr;
    VXYAxisGraphContent* yAxis = nullptr;
};

} // namespace

// With a shift of 1 the x values become -1, 1 and 4, so the extents are -1 and 4 while the
// smallest positive value, used for logarithmic axes, is 1. The missing y is skipped, leaving 5 +
// 2 and 7 + 2. In the second plot the step from 3 down to 2 is what makes it a scatter plot.
TEST_F(PlotSearchTest, ConstructorComputesExtentsAndScatter)
{
    VXPlotContent* p = plot(num({-2, 0, 3}), num({5, NA, 7}), VXPoint(1, 2));
    EXPECT_EQ(p->minX(), -1);
    EXPECT_EQ(p->maxX(), 4);
    EXPECT_EQ(p->minLogX(), 1);
    EXPECT_EQ(p->minY(), 7);
    EXPECT_EQ(p->maxY(), 9);
    EXPECT_FALSE(p->isScatter());
    EXPECT_TRUE(plot(num({1, 3, 2}), num({1, 1, 1}))->isScatter());
    EXPECT_EQ(p->xAxis(), xAxis);
    EXPECT_EQ(p->yAxis(), yAxis);
}

TEST_F(PlotSearchTest, SettersRecomputeExtents)
{
    // Built empty, filled later over the final x range: the axes must see the new values.
    VXPlotContent* p = plot(VXVector(), VXVector());
    // A default-constructed vector leaves the y range at NA and -NA. Setting an empty vector later
    // must bring back this same pair, so that no old range survives.
    EXPECT_TRUE(p->empty());
    EXPECT_EQ(p->minY(), NA);
    EXPECT_EQ(p->maxY(), -NA);

    p->setX(num({0, 10, 5}));
    p->setY(num({120, 80, NA}));
    EXPECT_FALSE(p->empty());
    EXPECT_EQ(p->minX(), 0);
    EXPECT_EQ(p->maxX(), 10);
    // The step from 10 to 5 breaks the ascending order. The flag is worked out anew on each setX,
    // so the ordered values set further down clear it again.
    EXPECT_TRUE(p->isScatter());
    EXPECT_EQ(p->minY(), 80);
    EXPECT_EQ(p->maxY(), 120);

    p->setX(num({1, 2, 3}));
    EXPECT_FALSE(p->isScatter());
    EXPECT_EQ(p->minLogX(), 1);
    p->setY(VXVector());
    EXPECT_EQ(p->minY(), NA);
    EXPECT_EQ(p->maxY(), -NA);
}

// Without both axes, or with an axis of unknown units, a search gives up before it measures
// anything. The distance therefore keeps the caller's 42, and callers must check the index before
// they use it.
TEST_F(PlotSearchTest, SearchesNeedAxesWithKnownUnits)
{
    VXPlotContent* bare = plot(num({10, 20}), num({1, 2}), nullPoint, false);
    double distance = 42;
    EXPECT_EQ(bare->indexClosestToPoint(false, VXPoint(10, 1), none, distance), none);
    EXPECT_EQ(bare->indexClosestToPoint(true, VXPoint(10, 1), none, distance), none);
    EXPECT_EQ(distance, 42);
    EXPECT_EQ(bare->indexClosestToValue(10, "TESTSECONDS", 1, "TESTWATTS"), none);
    EXPECT_EQ(bare->indexMatchingValue(10, "TESTSECONDS", 1, "TESTWATTS"), none);

    VXXAxisGraphContent unknownAxis(nullptr, unknown);
    VXPlotContent* p = plot(num({10, 20}), num({1, 2}), nullPoint, false);
    unknownAxis.addPlot(p);
    yAxis->addPlot(p);
    EXPECT_EQ(p->indexClosestToPoint(false, VXPoint(10, 1), none, distance), none);
    EXPECT_EQ(p->indexClosestToValue(10, "", 1, "TESTWATTS"), none);
}

// Here the axes are present, so the search does begin and resets the distance: to FLT_MAX in line
// mode and to DBL_MAX in scatter mode. The hint of 0 is already past the end of an empty plot and
// must not be taken.
TEST_F(PlotSearchTest, EmptyPlotFindsNothing)
{
    VXPlotContent* p = plot(num({}), num({}));
    double distance = 42;
    EXPECT_EQ(p->indexClosestToPoint(false, VXPoint(10, 10), 0, distance), none);
    EXPECT_EQ(distance, FLT_MAX);
    EXPECT_EQ(p->indexClosestToPoint(true, VXPoint(10, 10), 0, distance), none);
    EXPECT_EQ(distance, DBL_MAX);
    EXPECT_EQ(p->indexClosestToValue(10, "TESTSECONDS", 1, "TESTWATTS"), none);
    EXPECT_EQ(p->indexMatchingValue(10, "TESTSECONDS", 1, "TESTWATTS"), none);
    EXPECT_EQ(p->pointAtIndex(0), maxPoint);
}

TEST_F(PlotSearchTest, PointsAndValuesOfSamples)
{
    // The three x values outnumber the two y values. Index 1 has a missing y, which only pushes
    // its y coordinate to FLT_MAX, whereas index 2 has no y entry at all and yields maxPoint.
    VXPlotContent* p = plot(num({10, 20, 30}), num({5, NA}), VXPoint(1, 2));
    EXPECT_EQ(p->pointAtIndex(0), VXPoint(11, 7));
    EXPECT_EQ(p->pointAtIndex(1).y(), FLT_MAX);
    EXPECT_EQ(p->pointAtIndex(2), maxPoint);

    // Values come back as stored, without the plot's shift: 10 and 5 here, though the same sample
    // is drawn at (11, 7).
    double x = 0, y = 0;
    std::string xTag, yTag;
    EXPECT_TRUE(p->valueAtIndex(0, x, xTag, y, yTag));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(xTag, "TESTSECONDS");
    EXPECT_EQ(yTag, "TESTWATTS");
    // An index beyond the y values fails, and the x tag is overwritten with uINVALID instead of
    // keeping the one from the call before.
    EXPECT_FALSE(p->valueAtIndex(2, x, xTag, y, yTag));
    EXPECT_EQ(xTag, uINVALID);

    // The y value decides whether the call succeeds. A sample with no x still returns true, with
    // NA for x and an invalid tag.
    VXPlotContent* shortX = plot(num({10}), num({5, 6}));
    EXPECT_TRUE(shortX->valueAtIndex(1, x, xTag, y, yTag));
    EXPECT_EQ(x, NA);
    EXPECT_EQ(xTag, uINVALID);
    EXPECT_EQ(y, 6);

    // A text x stands for its position in the list, so "b" is 1. A text y has no such number and
    // makes the call fail.
    VXPlotContent* texts = plot(txt({"a", "b"}), num({3, 4}));
    EXPECT_EQ(texts->pointAtIndex(1), VXPoint(1, 4));
    EXPECT_TRUE(texts->valueAtIndex(1, x, xTag, y, yTag));
    EXPECT_EQ(x, 1);
    EXPECT_FALSE(plot(num({1}), txt({"a"}))->valueAtIndex(0, x, xTag, y, yTag));
}

TEST_F(PlotSearchTest, LineModeTakesAGoodHintOrSearches)
{
    VXPlotContent* p = plot(num({0, 10, 20, 30, 40, 50, 60}), num({1, 1, 1, 1, 1, 1, 1}));
    // Distances are along x only: the pointer's y is 0 and the samples lie at 1, yet the first
    // case expects exactly 0. Beyond either end the nearest end sample is returned, so 75 finds x
    // = 60 at a distance of 15.
    struct Case {
        float px;
        unsigned int hint;
        unsigned int index;
        double distance;
    } const cases[] = {
        {50, 5, 5, 0},   // exactly on the hint
        {46, 5, 5, 4},   // x[4] <= 46 and x[5] is closer
        {45, 5, 5, 5},   // a tie keeps the hint
        {44, 5, 4, 4},   // x[4] is closer: searched
        {58, 6, 6, 2},   // the last index needs no right neighbour
        {2, 0, 0, 2},    // nor the first a left one
        {33, 99, 3, 3},  // a hint past the end is not taken
        {33, none, 3, 3},
        {-20, none, 0, 20},
        {75, none, 6, 15},
    };
    for (auto const& c : cases) {
        // Starts at a value no search can produce, so a distance that was never written shows up.
        double distance = -1;
        EXPECT_EQ(p->indexClosestToPoint(false, VXPoint(c.px, 0), c.hint, distance), c.index) << c.px;
        EXPECT_DOUBLE_EQ(distance, c.distance) << c.px;
    }
}

TEST_F(PlotSearchTest, LineModeOnCategoriesStaysInsideTheList)
{
    VXPlotContent* p = plot(txt({"Mon", "Tue", "Wed"}), num({1, 2, 3}));
    double distance = -1;
    // On a text axis the pointer is rounded to the nearest position: 1.75 gives 2 and 1.25 gives
    // 1, each 0.25 away.
    EXPECT_EQ(p->indexClosestToPoint(false, VXPoint(1.75f, 0), none, distance), 2u);
    EXPECT_DOUBLE_EQ(distance, 0.25); // never negative
    EXPECT_EQ(p->indexClosestToPoint(false, VXPoint(1.25f, 0), none, distance), 1u);
    EXPECT_DOUBLE_EQ(distance, 0.25);
    // 2.6 rounds to 3, one past the last category. Unlike numeric samples, categories do not fall
    // back to the end sample, and the distance is left alone.
    distance = 42;
    EXPECT_EQ(p->indexClosestToPoint(false, VXPoint(2.6f, 0), none, distance), none);
    EXPECT_EQ(p->indexClosestToPoint(false, VXPoint(30, 0), none, distance), none);
    EXPECT_EQ(distance, 42);
    EXPECT_EQ(p->indexMatchingValue(2, "TESTSECONDS", 0, "TESTWATTS"), 2u);
    EXPECT_EQ(p->indexMatchingValue(3, "TESTSECONDS", 0, "TESTWATTS"), none);
    EXPECT_EQ(p->indexClosestToValue(3, "TESTSECONDS", 0, "TESTWATTS"), none);
    EXPECT_EQ(p->indexClosestToValue(0.4, "TESTSECONDS", 0, "TESTWATTS"), 0u);
}

TEST_F(PlotSearchTest, ScatterModeMeasuresInPixels)
{
    // The drop from 30 to 20 makes this a scatter plot. The last sample has no x and must never be
    // chosen.
    VXPlotContent* p = plot(num({10, 30, 20, NA}), num({10, 10, 40, 20}));
    ASSERT_TRUE(p->isScatter());
    double distance = -1;
    // Sample 2 is at (20, 40), so the offsets are 3 and 4 and the distance is 5.
    EXPECT_EQ(p->indexClosestToPoint(true, VXPoint(23, 36), none, distance), 2u);
    EXPECT_DOUBLE_EQ(distance, 5);
    // Equally distant samples: the first wins.
    EXPECT_EQ(p->indexClosestToPoint(true, VXPoint(20, 10), none, distance), 0u);
    // Samples 0 at (10, 10) and 1 at (30, 10) are both 10 away from (20, 10).
    EXPECT_DOUBLE_EQ(distance, 10);

    // For a scatter plot the closest sample depends on x and y together, so a missing y value or a
    // y tag other than the axis' own gives no result. The matching search below goes by x: the y
    // of 0 does not stop it from finding the sample at 40.
    EXPECT_EQ(p->indexClosestToValue(21, "TESTSECONDS", 38, "TESTWATTS"), 2u);
    EXPECT_EQ(p->indexClosestToValue(21, "TESTSECONDS", NA, "TESTWATTS"), none);
    EXPECT_EQ(p->indexClosestToValue(21, "TESTSECONDS", 38, "OTHER"), none);
    EXPECT_EQ(p->indexMatchingValue(20, "TESTSECONDS", 0, ""), 2u);
    EXPECT_EQ(p->indexMatchingValue(25, "TESTSECONDS", 0, ""), none);
}

// With one sample the pixel searches return it however far away the pointer is, as 80 - 10 = 70
// shows. The value search has a range of just one point, so 10 is found and 11 is already outside.
TEST_F(PlotSearchTest, OneSamplePlotsFindTheirSample)
{
    VXPlotContent* p = plot(num({10}), num({20}));
    double distance = -1;
    EXPECT_EQ(p->indexClosestToPoint(false, VXPoint(80, 0), none, distance), 0u);
    EXPECT_DOUBLE_EQ(distance, 70);
    EXPECT_EQ(p->indexClosestToPoint(true, VXPoint(13, 24), none, distance), 0u);
    EXPECT_DOUBLE_EQ(distance, 5);
    EXPECT_EQ(p->indexClosestToValue(10, "TESTSECONDS", 0, ""), 0u);
    EXPECT_EQ(p->indexClosestToValue(11, "TESTSECONDS", 0, ""), none);
    EXPECT_EQ(p->indexMatchingValue(10, "TESTSECONDS", 0, ""), 0u);

    // A single level without x values matches every x.
    VXPlotContent* level = plot(VXVector(), num({50}));
    EXPECT_EQ(level->indexMatchingValue(NA, "", 0, ""), 0u);
}

// Values outside the first and last sample find nothing, whereas a pixel search would return the
// end sample. Inside the range the nearer neighbour wins: 24 is 4 from 20 and 6 from 30, giving
// index 1. Both value searches also refuse an x tag that belongs to the y axis.
TEST_F(PlotSearchTest, ClosestToValueStaysInsideTheSamples)
{
    VXPlotContent* p = plot(num({10, 20, 30}), num({1, 2, 3}));
    struct Case {
        double x;
        unsigned int index;
    } const cases[] = {{35, none}, {5, none}, {24, 1}, {30, 2}, {10, 0}, {NA, none}};
    for (auto const& c : cases)
        EXPECT_EQ(p->indexClosestToValue(c.x, "TESTSECONDS", 0, ""), c.index) << c.x;
    EXPECT_EQ(p->indexClosestToValue(24, "TESTWATTS", 0, ""), none);
    EXPECT_EQ(p->indexMatchingValue(20, "TESTSECONDS", 0, ""), 1u);
    EXPECT_EQ(p->indexMatchingValue(21, "TESTSECONDS", 0, ""), none);
    EXPECT_EQ(p->indexMatchingValue(20, "TESTWATTS", 0, ""), none);
}

// A chart of days holds daily values at each day's start and workouts at their start times. The
// legend asks every plot for the sample at the cursor's x: on a date axis a moment finds its day's
// sample (its own when it has one), never a neighbouring day's; on other axes x stays exact.
TEST_F(PlotSearchTest, OnADateAxisAMomentFindsTheSampleOfItsDay)
{
    // The fixture's x axis counts seconds, so the day rule needs an axis whose units carry the
    // uDATE tag.
    VXUnits const days{uDATE, 0, "", 1};
    auto* dateAxis = new VXXAxisGraphContent(facet.get(), days);
    dateAxis->setMinScale(99);
    dateAxis->setMaxScale(105);
    auto dated = [&](VXVector const& x, VXVector const& y) {
        auto* p = new VXPlotContent(facet.get(), "load", "all", colorBlack, x, y, nullPoint);
        dateAxis->addPlot(p);
        yAxis->addPlot(p);
        return p;
    };
    VXPlotContent* daily = dated(num({100, 101, 102, 103}), num({10, 11, 12, 13}));
    // Two workouts on day 102 (07:00 and 18:00) and one on day 100 at 06:00.
    VXPlotContent* workouts = dated(num({100.25, 102.291666, 102.75}), num({50, 60, 70}));
    // Holds the same workouts as above, but the drop from 102.75 to 100.25 marks it as scatter, so
    // the day rule is checked on unsorted samples too.
    VXPlotContent* unordered = dated(num({102.75, 100.25, 102.291666}), num({70, 50, 60}));
    ASSERT_FALSE(daily->isScatter());
    ASSERT_FALSE(workouts->isScatter());
    ASSERT_TRUE(unordered->isScatter());
    struct Case {
        VXPlotContent* plot;
        double x;
        unsigned int index;
    } const cases[] = {
        {daily, 102.75, 2},    // a workout's moment: that day's value
        {daily, 102.999, 2},   // up to the day's end
        {daily, 103, 3},       // the next day is its own
        {daily, 100.25, 0},
        {daily, 104.5, none},  // past the last day
        {daily, 99.5, none},   // before the first
        {workouts, 102, 1},    // the day's start: its first workout
        {workouts, 102.75, 2}, // a workout's own moment: that workout
        {workouts, 101, none}, // a rest day has no workout
        {workouts, 101.99, none},
        {workouts, 103, none},
        {unordered, 102, 0},   // the first of the day in stored order
        {unordered, 102.291666, 2},
        {unordered, 101, none},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.plot->indexMatchingValue(c.x, uDATE, 0, "TESTWATTS"), c.index) << c.x;
    EXPECT_EQ(daily->indexMatchingValue(102.5, "TESTSECONDS", 0, "TESTWATTS"), none) << "another axis' units";

    // Seconds are no days: there only the exact x matches.
    VXPlotContent* timed = plot(num({100, 101, 102}), num({1, 2, 3}));
    EXPECT_EQ(timed->indexMatchingValue(101.5, "TESTSECONDS", 0, "TESTWATTS"), none);
    EXPECT_EQ(timed->indexMatchingValue(101, "TESTSECONDS", 0, "TESTWATTS"), 1u);
}

TEST_F(PlotSearchTest, LongSeriesSearches)
{
    std::vector<double> xs(36000), ys(36000);
    // Each x equals its index, so the expected results can be read off the query. The y values
    // repeat every 400 samples, which puts sample 401 at (401, 1), exactly where the scatter
    // search points.
    for (size_t i = 0; i < xs.size(); ++i) {
        xs[i] = static_cast<double>(i);
        ys[i] = static_cast<double>(i % 400);
    }
    VXPlotContent* p = plot(num(xs), num(ys));
    double distance = -1;
    EXPECT_EQ(p->indexClosestToPoint(false, VXPoint(35999.4f, 0), none, distance), 35999u);
    EXPECT_EQ(p->indexClosestToValue(12345.2, "TESTSECONDS", 0, ""), 12345u);
    EXPECT_EQ(p->indexClosestToPoint(true, VXPoint(401, 1), none, distance), 401u);
}
