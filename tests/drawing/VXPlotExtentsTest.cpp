/*
 * Checks how the range of a plot's values and their order are worked out, apart from any drawing.
 * One pass over x gives the extents, the smallest positive value for logarithmic axes and the
 * ascending flag, while y gives extents only. Missing values are skipped, and the shift is added
 * to numbers but not to text, which counts as positions from 0.
 */
#include "drawing/VXPlotExtents.h"

#include "DrawingTestHelpers.h"

#include <gtest/gtest.h>

using drawingtest::NA;
using drawingtest::num;
using drawingtest::txt;

TEST(VXPlotExtents, AscendingOnlyComparesAvailableNeighbours)
{
    struct Case {
        std::vector<double> x;
        bool ascending;
    } const cases[] = {
        {{1, 3, 2}, false},
        {{1, 3, 3}, true},
        {{1, NA, 0.5, 2}, true}, // the drop lies across a missing value
        {{1, 1 - 1e-16, 2}, true}, // almost equal neighbours do not count as a drop
        {{}, true},
        {{5}, true},
    };
    for (auto const& c : cases) {
        VXPlotExtents e;
        e.computeX(num(c.x), 0);
        EXPECT_EQ(e.xAscending, c.ascending) << c.x.size();
    }
}

TEST(VXPlotExtents, NumberExtentsAddTheShift)
{
    VXPlotExtents e;
    e.computeX(num({-2, 0, NA, 3}), 1);
    EXPECT_EQ(e.minX, -1);
    EXPECT_EQ(e.maxX, 4);
    EXPECT_EQ(e.minLogX, 1);

    // With no positive value there is nothing a logarithmic axis could start from, so the result
    // is NA.
    VXPlotExtents negative;
    negative.computeX(num({-2, -1}), 0);
    EXPECT_EQ(negative.minLogX, NA);

    VXPlotExtents y;
    y.computeY(num({5, NA, -3, 7}), 2);
    EXPECT_EQ(y.minY, -1);
    EXPECT_EQ(y.maxY, 9);
}

TEST(VXPlotExtents, NoAvailableValueGivesNotAvailableAtBothEnds)
{
    VXPlotExtents e;
    e.computeX(num({NA, NA}), 0);
    e.computeY(num({}), 0);
    EXPECT_EQ(e.minX, NA);
    EXPECT_EQ(e.maxX, NA);
    EXPECT_EQ(e.minY, NA);
    EXPECT_EQ(e.maxY, NA);
}

TEST(VXPlotExtents, TextValuesAreCategoryPositions)
{
    VXPlotExtents e;
    e.computeX(txt({"Mon", "Tue", "Wed"}), 5);
    EXPECT_EQ(e.minX, 0);
    EXPECT_EQ(e.maxX, 2);
    EXPECT_TRUE(e.xAscending);
    EXPECT_EQ(e.minLogX, NA);

    VXPlotExtents empty;
    empty.computeX(txt({}), 0);
    empty.computeY(txt({"a"}), 0);
    EXPECT_EQ(empty.minX, NA);
    EXPECT_EQ(empty.maxX, -NA);
    EXPECT_EQ(empty.minY, NA);
    EXPECT_EQ(empty.maxY, -NA);
}

TEST(VXPlotExtents, LongSeriesMatchesAPlainScan)
{
    std::vector<double> values(36001);
    // 7919 shares no factor with 1000, so the remainders run through 0 to 999. The values thus
    // span -300 to 699, or -299.5 to 699.5 once shifted by 0.5.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i % 97 == 0 ? NA : static_cast<double>((i * 7919) % 1000) - 300;
    double lo = 0, hi = 0;
    VXPlotExtents::numberExtents(values.data(), values.size(), 0.5, lo, hi);
    EXPECT_EQ(lo, -299.5);
    EXPECT_EQ(hi, 699.5);
}
