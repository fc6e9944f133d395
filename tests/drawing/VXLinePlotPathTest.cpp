/*
 * Feeds points to the path reducer and compares the reduced line. A path is reset to the plot's
 * size, given its points in order and flushed at the end. Within one pixel column it collects only
 * the vertical extent, so the output grows with the width of the plot and not with the number of
 * samples.
 */
#include "drawing/VXLinePlotPath.h"

#include "DrawingTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr VXPoint B = maxPoint; // a break

// The path is new for each call, so no column left open by one case can reach the next.
std::vector<VXPoint> pathOf(std::vector<VXPoint> const& points, float width = 100, float height = 50)
{
    VXLinePlotPath path;
    path.reset(width, height);
    for (VXPoint const& p : points)
        path.addPoint(p);
    path.flushColumn();
    return path.points();
}

} // namespace

TEST(VXLinePlotPath, FoldsColumnsAndExtendsHorizontalRuns)
{
    struct Case {
        char const* name;
        // Clipping in "re-entering after leaving": from (10, 10) to (20, 60) the line meets y = 50
        // at x = 10 + 10 * 40 / 50 = 18, and on the way back at 30 + 10 * 10 / 50 = 32, with a
        // break between.
        std::vector<VXPoint> in, out;
    } const cases[] = {
        {"plain", {{10, 10}, {20, 20}, {30, 10}}, {{10, 10}, {20, 20}, {30, 10}}},
        {"horizontal run", {{10, 10}, {20, 10}, {30, 10}}, {{10, 10}, {30, 10}}},
        {"one folded segment",
         {{10, 10}, {11, 20}, {11, 5}, {12, 12}},
         {{10, 10}, {11, 20}, {11, 5}, {11, 20}, {11, 5}, {12, 12}}},
        {"two folded segments",
         {{10, 10}, {11, 20}, {11, 5}, {11, 15}, {12, 12}},
         {{10, 10}, {11, 20}, B, {11, 5}, {11, 20}, B, {11, 15}, {12, 12}}},
        {"clipped at the left", {{-10, 10}, {10, 10}, {20, 10}}, {{0, 10}, {20, 10}}},
        {"square step", {{10, 10}, {20, 10}, {20, 30}, {30, 30}},
         {{10, 10}, {20, 10}, {20, 10}, {20, 30}, {30, 30}}},
        {"repeated point", {{10, 10}, {10, 10}, {20, 20}}, {{10, 10}, {20, 20}}},
        {"single point", {{10, 10}}, {}},
        {"repeat, then a fold at the start", {{10, 10}, {10, 10}, {10, 20}, {12, 12}}, {{10, 20}, {12, 12}}},
        {"fold on the edge", {{10, 50}, {10, 0}, {10, 30}, {11, 30}},
         {{10, 0}, {10, 30}, B, {10, 30}, {11, 30}}},
        {"re-entering after leaving", {{10, 10}, {20, 60}, {30, 60}, {40, 10}},
         {{10, 10}, {18, 50}, B, {32, 50}, {40, 10}}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(pathOf(c.in), c.out) << c.name;
    }
}

TEST(VXLinePlotPath, PendingColumnIsFlushedAtTheEndOfARun)
{
    // The last column holds a peak that only the flush draws.
    EXPECT_EQ(pathOf({{10, 10}, {11, 20}, {11, 5}}), (std::vector<VXPoint>{{10, 10}, {11, 20}, {11, 5}}));
    // Two folds merge into one piece from 5 to 30, the full extent of column 11, set off by a
    // break.
    EXPECT_EQ(pathOf({{10, 10}, {11, 20}, {11, 5}, {11, 30}}),
              (std::vector<VXPoint>{{10, 10}, {11, 20}, B, {11, 5}, {11, 30}}));
}

TEST(VXLinePlotPath, DenseSeriesKeepsOnePieceOfExtentPerColumn)
{
    // 36,000 samples squeezed into 1,000 columns, swinging between 5 and 45.
    VXLinePlotPath path;
    path.reset(1000, 50);
    float lo = 50, hi = 0;
    for (int i = 0; i < 36000; ++i) {
        float const y = (i % 7) * 40.0f / 6.0f + 5.0f;
        // i / 36 is an integer division, giving columns 0 to 999. The pattern repeats every 7
        // samples, so each column's 36 samples include both 5 and 45.
        path.addPoint(VXPoint(static_cast<float>(i / 36), static_cast<float>(static_cast<int>(y))));
    }
    path.flushColumn();
    ASSERT_FALSE(path.points().empty());
    // Six points per column is the ceiling, against 36 samples put in.
    EXPECT_LE(path.points().size(), 6u * 1000u);
    for (VXPoint const& p : path.points()) {
        if (p == maxPoint)
            continue;
        lo = std::min(lo, p.y());
        hi = std::max(hi, p.y());
    }
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 45);
}
