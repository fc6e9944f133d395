/*
 * Checks the geometry value types: points, sizes, lines, and above all the rectangle built from a
 * point and a size. Most tests walk a table of cases and compare each result with values worked
 * out by hand. The rectangle operations that combine, shrink, grow or clip write their result into
 * the object or line they are given, so the loops build a fresh one for each case. Equality is
 * itself under test, because points compare exactly while sizes allow a tiny tolerance, and
 * rectangles inherit both rules. The last two tests feed line clipping with coordinates chosen to
 * make it loop or to break its arithmetic.
 */
#include "runtime/VXLine.h"
#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"
#include "runtime/VXSize.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
float const nan = std::nanf("");

// Compares the four numbers one by one, within the few float steps EXPECT_FLOAT_EQ allows, so the
// constructors are checked without leaning on the rectangle's own equality.
void expectRect(VXRect const& r, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(r.x(), x);
    EXPECT_FLOAT_EQ(r.y(), y);
    EXPECT_FLOAT_EQ(r.width(), width);
    EXPECT_FLOAT_EQ(r.height(), height);
}

TEST(VXPoint, ArithmeticAndExactEquality)
{
    VXPoint p(1, 2);
    p += VXPoint(10, 20);
    EXPECT_EQ(p, VXPoint(11, 22));
    EXPECT_EQ(VXPoint(1, 2) + VXPoint(3, 5), VXPoint(4, 7));
    EXPECT_EQ(VXPoint(1, 2) - VXPoint(3, 5), VXPoint(-2, -3));
    EXPECT_EQ(VXPoint(), nullPoint);

    // Exact: one float step apart is a different point; NaN is never equal.
    EXPECT_NE(VXPoint(1, 2), VXPoint(std::nextafter(1.0f, 2.0f), 2));
    EXPECT_NE(VXPoint(nan, 0), VXPoint(nan, 0));
    EXPECT_EQ(VXPoint(inf, 3), VXPoint(inf, 3));
    EXPECT_EQ(maxPoint, VXPoint(FLT_MAX, FLT_MAX));
    EXPECT_FLOAT_EQ(maxPoint.x(), 3.4028235e38f);
}

TEST(VXGeometry, ValidityMarkers)
{
    // Expected validity of the same two numbers read as a point and as a size. Positive infinity
    // in either place spoils both; a negative number spoils the size alone, so -inf still makes a
    // valid point. NaN counts as valid in both, so isValid() cannot be used to keep NaN out.
    struct Case {
        float a, b;
        bool pointValid, sizeValid;
    } const cases[] = {
        {0, 0, true, true},       {inf, 0, false, false},   {0, inf, false, false},
        {-inf, 0, true, false},   {-1, 5, true, false},     {5, -0.5f, true, false},
        {nan, nan, true, true},   {FLT_MAX, FLT_MAX, true, true},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(VXPoint(c.a, c.b).isValid(), c.pointValid) << c.a << "," << c.b;
        EXPECT_EQ(VXSize(c.a, c.b).isValid(), c.sizeValid) << c.a << "," << c.b;
        // One half of the rectangle is held valid while the other takes the case's numbers, which
        // shows that a bad origin or a bad size is enough to make the whole invalid.
        EXPECT_EQ(VXRect(VXPoint(c.a, c.b), VXSize(1, 1)).isValid(), c.pointValid);
        EXPECT_EQ(VXRect(VXPoint(1, 1), VXSize(c.a, c.b)).isValid(), c.sizeValid);
    }
    EXPECT_TRUE(maxPoint.isValid());
    EXPECT_TRUE(maxSize.isValid());
}

TEST(VXSize, TolerantEqualityAndPlainSetters)
{
    VXSize s;
    // A bare size keeps a negative width as given; the rectangle's setWidth, tested further down,
    // turns the same -5 into 0.
    s.setWidth(-5);
    s.setHeight(7);
    EXPECT_EQ(s.width(), -5);
    EXPECT_EQ(s, VXSize(-5, 7));
    EXPECT_EQ(VXSize(), nullSize);
    // The tolerance is far below a float step, and it fails on infinities.
    EXPECT_NE(VXSize(1, 1), VXSize(std::nextafter(1.0f, 2.0f), 1));
    // The difference of two equal infinities is NaN, and no comparison against a tolerance holds
    // for NaN, so an infinite size is unequal even to its own copy.
    EXPECT_NE(VXSize(inf, 1), VXSize(inf, 1));
    EXPECT_NE(VXSize(nan, 1), VXSize(nan, 1));
    EXPECT_EQ(VXSize(0.0f, 1), VXSize(-0.0f, 1));
    EXPECT_EQ(maxSize, maxSize);
}

TEST(VXLine, KeepsItsPoints)
{
    VXLine line(VXPoint(1, 2), VXPoint(3, 4));
    line = VXLine(VXPoint(5, 6), VXPoint(7, 8));
    EXPECT_EQ(line.pt1(), VXPoint(5, 6));
    EXPECT_EQ(line.pt2(), VXPoint(7, 8));
}

TEST(VXRect, ConstructionAndClampingSetters)
{
    expectRect(VXRect(), 0, 0, 0, 0);
    EXPECT_EQ(VXRect(), nullRect);
    // Constructors store what they get.
    expectRect(VXRect(0, 0, -5, 10), 0, 0, -5, 10);
    // Corners in any order.
    expectRect(VXRect(VXPoint(10, 20), VXPoint(0, 5)), 0, 5, 10, 15);
    expectRect(VXRect(VXPoint(0, 20), VXPoint(10, 5)), 0, 5, 10, 15);

    VXRect r(1, 2, 3, 4);
    EXPECT_EQ(r.origin(), VXPoint(1, 2));
    EXPECT_EQ(r.size(), VXSize(3, 4));
    r.setWidth(-5);
    EXPECT_EQ(r.width(), 0);
    // NaN must end as 0 too. A clamp that merely asks whether the value is below 0 would let it
    // through, since each ordered comparison with NaN is false.
    r.setHeight(nan);
    EXPECT_EQ(r.height(), 0);
    // setSize stores the size unclamped, unlike setWidth and setHeight, so negative extents can
    // still enter a rectangle this way.
    r.setSize(VXSize(-1, -2));
    EXPECT_EQ(r.width(), -1);
    r.offset(VXPoint(10, -2));
    EXPECT_EQ(r.origin(), VXPoint(11, 0));
    r.setOrigin(VXPoint(7, 8));
    r.setX(9);
    EXPECT_EQ(r.origin(), VXPoint(9, 8));
}

TEST(VXRect, EqualityIsExactOnOriginTolerantOnSize)
{
    EXPECT_EQ(VXRect(1, 2, 3, 4), VXRect(1, 2, 3, 4));
    EXPECT_NE(VXRect(1, 2, 3, 4), VXRect(std::nextafter(1.0f, 2.0f), 2, 3, 4));
    EXPECT_NE(VXRect(1, 2, 3, 4), VXRect(1, 2, 3, 5));
    // An infinite origin compares equal through the exact point test, while the infinite width in
    // the next line fails through the tolerant size test.
    EXPECT_EQ(VXRect(inf, 2, 3, 4), VXRect(inf, 2, 3, 4));
    EXPECT_NE(VXRect(1, 2, inf, 4), VXRect(1, 2, inf, 4));
}

TEST(VXRect, HasPointIncludesEveryEdge)
{
    // The edges belong to the rectangle here, at 0 as well as at 10. Intersection below is
    // stricter and does not count a shared edge.
    VXRect const r(0, 0, 10, 10);
    for (VXPoint p : {VXPoint(0, 0), VXPoint(10, 0), VXPoint(0, 10), VXPoint(10, 10), VXPoint(5, 5)})
        EXPECT_TRUE(r.hasPoint(p)) << p.x() << "," << p.y();
    for (VXPoint p : {VXPoint(-0.01f, 5), VXPoint(10.01f, 5), VXPoint(5, -0.01f), VXPoint(5, 10.01f),
                      VXPoint(nan, 5)})
        EXPECT_FALSE(r.hasPoint(p)) << p.x() << "," << p.y();
}

TEST(VXRect, IntersectionNeedsOverlappingInteriors)
{
    // The overlap field is read only when overlaps is true. For instance, -5 to 25 across and 2 to
    // 3 down, cut with 0 to 10 both ways, leaves x 0, y 2, width 10, height 1.
    struct Case {
        VXRect other;
        bool overlaps;
        VXRect overlap;
    } const cases[] = {
        {VXRect(5, 5, 10, 10), true, VXRect(5, 5, 5, 5)},
        {VXRect(2, 2, 3, 3), true, VXRect(2, 2, 3, 3)},
        {VXRect(-5, 2, 30, 1), true, VXRect(0, 2, 10, 1)},
        {VXRect(10, 0, 10, 10), false, {}},  // shares the right edge
        {VXRect(0, 10, 10, 10), false, {}},  // shares the bottom edge
        {VXRect(10, 10, 5, 5), false, {}},   // shares a corner
        {VXRect(0, 5, 0, 3), false, {}},     // no width, on the left edge
        {VXRect(5, 5, 0, 3), true, VXRect(5, 5, 0, 3)},  // no width, but strictly between the edges
        {VXRect(), false, {}},
        {VXRect(20, 20, 5, 5), false, {}},
    };
    for (auto const& c : cases) {
        VXRect r(0, 0, 10, 10);
        EXPECT_EQ(r.intersects(c.other), c.overlaps);
        // Both orders of the question must agree, and both are asked before intersectRect, which
        // overwrites r.
        EXPECT_EQ(c.other.intersects(r), c.overlaps);
        EXPECT_EQ(r.intersectRect(c.other), c.overlaps);
        // Without an overlap r has to keep its old value rather than become empty.
        EXPECT_EQ(r, c.overlaps ? c.overlap : VXRect(0, 0, 10, 10));
    }
}

TEST(VXRect, UnionIsTheBoundingBoxEvenOfEmptyRects)
{
    // The default rectangle counts as the point (0, 0), not as nothing, so the union stretches
    // from there to 15 instead of giving back the second rectangle.
    VXRect r;
    r.unionRect(VXRect(10, 10, 5, 5));
    EXPECT_EQ(r, VXRect(0, 0, 15, 15));

    VXRect a(5, 5, 10, 10);
    // Across, -5 to -3 joined with 5 to 15 gives -5 to 15, width 20; down, 8 to 38 joined with 5
    // to 15 gives 5 to 38, height 33.
    a.unionRect(VXRect(-5, 8, 2, 30));
    EXPECT_EQ(a, VXRect(-5, 5, 20, 33));
}

TEST(VXRect, SubtractLeavesOneRectangleOrNothingChanges)
{
    // A result changes only where the remainder is again a single rectangle: the other one must
    // span the full width or height and also reach over an edge. The top band covers y up to 10,
    // so 50 of height becomes 40 starting at 10. A hole, a notch or a split leaves r as it was.
    struct Case {
        VXRect other;
        VXRect result;
    } const cases[] = {
        {VXRect(-10, -10, 200, 20), VXRect(0, 10, 100, 40)},   // band along the top
        {VXRect(-10, 40, 200, 20), VXRect(0, 0, 100, 40)},     // band along the bottom
        {VXRect(-10, -10, 200, 100), nullRect},                // covers everything
        {VXRect(-10, -10, 30, 100), VXRect(20, 0, 80, 50)},    // band along the left
        {VXRect(90, -10, 30, 100), VXRect(0, 0, 90, 50)},      // band along the right
        {VXRect(40, -10, 20, 100), VXRect(0, 0, 100, 50)},     // across the middle
        {VXRect(10, 10, 10, 10), VXRect(0, 0, 100, 50)},       // inside
        {VXRect(-10, -10, 30, 30), VXRect(0, 0, 100, 50)},     // over a corner
        {VXRect(-10, 20, 200, 10), VXRect(0, 0, 100, 50)},     // horizontal band in the middle
    };
    for (auto const& c : cases) {
        VXRect r(0, 0, 100, 50);
        r.subtractRect(c.other);
        EXPECT_EQ(r, c.result) << c.other.x() << "," << c.other.y() << "," << c.other.width() << ","
                               << c.other.height();
    }
}

TEST(VXRect, GrowAboutTheCentre)
{
    // The delta is the total change, half of it on each side: 10 more width moves x to -5. With
    // -120 the width 100 would become -20 and is held at 0, yet x still moves to 60.
    struct Case {
        VXSize delta;
        VXRect result;
    } const cases[] = {
        {VXSize(10, 0), VXRect(-5, 0, 110, 50)},
        {VXSize(0, -10), VXRect(0, 5, 100, 40)},
        {VXSize(-120, 0), VXRect(60, 0, 0, 50)},  // origin still moves by half
        {VXSize(4, 6), VXRect(-2, -3, 104, 56)},
        {VXSize(0, 0), VXRect(0, 0, 100, 50)},
    };
    for (auto const& c : cases) {
        VXRect r(0, 0, 100, 50);
        r.growRect(c.delta);
        EXPECT_EQ(r, c.result) << c.delta.width() << "," << c.delta.height();
    }
    VXRect r(0, 0, 100, 50);
    r.growRect(VXSize(nan, 0));
    EXPECT_EQ(r.width(), 0);
}

TEST(VXRect, OutCodes)
{
    VXRect const r(0, 0, 10, 10);
    // Each side has its own bit: 1 for x too small, 2 for x too large, 4 for y too small, 8 for y
    // too large. Corners add two, so (11, 11) gives 2 + 8 = 10, and a point on an edge gives 0.
    struct Case {
        VXPoint p;
        int code;
    } const cases[] = {
        {VXPoint(5, 5), 0},  {VXPoint(0, 10), 0}, {VXPoint(-1, 5), 1},  {VXPoint(11, 5), 2},
        {VXPoint(5, -1), 4}, {VXPoint(5, 11), 8}, {VXPoint(-1, -1), 5}, {VXPoint(11, 11), 10},
        {VXPoint(-1, 11), 9}, {VXPoint(11, -1), 6},
    };
    for (auto const& c : cases)
        EXPECT_EQ(r.computeOutCode(c.p), c.code) << c.p.x() << "," << c.p.y();
}

TEST(VXRect, ClipLineKeepsThePartInsideInOrder)
{
    VXRect const r(0, 0, 10, 10);
    // A rejected line must come back unchanged. From (-5, 20) to (20, -5) x + y stays 15, so the
    // line enters at (5, 10) and leaves at (10, 5). The last case has end codes 1 and 8 with no
    // bit in common, so it can be refused only after a crossing is computed: at x = 0 its y is 15.
    struct Case {
        VXLine line;
        bool accepted;
        VXLine result;
    } const cases[] = {
        {VXLine({-10, 5}, {20, 5}), true, VXLine({0, 5}, {10, 5})},
        {VXLine({20, 5}, {-10, 5}), true, VXLine({10, 5}, {0, 5})},
        {VXLine({5, -10}, {5, 20}), true, VXLine({5, 0}, {5, 10})},
        {VXLine({-5, -5}, {15, 15}), true, VXLine({0, 0}, {10, 10})},
        {VXLine({2, 3}, {4, 5}), true, VXLine({2, 3}, {4, 5})},
        {VXLine({-5, 5}, {5, 5}), true, VXLine({0, 5}, {5, 5})},
        {VXLine({-10, 1}, {-5, 9}), false, VXLine({-10, 1}, {-5, 9})},
        {VXLine({-5, 20}, {20, -5}), true, VXLine({5, 10}, {10, 5})},
        {VXLine({-10, 5}, {5, 20}), false, VXLine({-10, 5}, {5, 20})},  // passes the corner outside
    };
    for (auto const& c : cases) {
        VXLine line = c.line;
        EXPECT_EQ(r.clipLine(line), c.accepted) << c.line.pt1().x() << "," << c.line.pt1().y();
        EXPECT_EQ(line.pt1(), c.result.pt1()) << c.line.pt1().x() << "," << c.line.pt1().y();
        EXPECT_EQ(line.pt2(), c.result.pt2()) << c.line.pt1().x() << "," << c.line.pt1().y();
    }
}

// A segment through a corner whose crossings round a hair outside the other edge each time:
// plain Cohen-Sutherland bounces between the two edges for ever.
TEST(VXRect, ClipLineThroughACornerEnds)
{
    // Hexadecimal floats give the exact bits; the case depends on how these very values round.
    VXRect const r(0x1.8843cep+5f, 0x1.1dca2ep+5f, 0x1.83113p+8f, 0x1.9ed07p+8f);
    VXLine const original(VXPoint(-0x1.1b84ecp+8f, -0x1.0b5a42p+8f), VXPoint(0x1.20ee04p+10f, 0x1.241b6p+10f));
    VXLine line = original;
    // Either answer is accepted, since rounding decides it. What counts is that the call returns
    // and that a refusal leaves both ends untouched.
    if (!r.clipLine(line)) {
        EXPECT_EQ(line.pt1(), original.pt1());
        EXPECT_EQ(line.pt2(), original.pt2());
    }
}

// Whatever the coordinates, clipping ends, and an accepted line lies on the rectangle.
TEST(VXRect, ClipLineAlwaysEnds)
{
    // The fixed seed gives the same sequence of raw random numbers on each run.
    std::mt19937 gen(42);
    std::uniform_real_distribution<float> coord(-1000, 1000);
    VXRect const r(-3.3f, 7.1f, 123.7f, 55.9f);
    float const odd[] = {0, inf, -inf, nan, FLT_MAX, -FLT_MAX, 1e-30f};
    for (int i = 0; i < 20000; ++i) {
        VXPoint a(coord(gen), coord(gen)), b(coord(gen), coord(gen));
        // Because 5 and 7 share no factor, i % 7 steps through all seven odd values over the
        // multiples of 5; below, i / 7 does the same for b.
        if (i % 5 == 0)
            a.setX(odd[i % 7]);
        if (i % 7 == 0)
            b.setY(odd[(i / 7) % 7]);
        VXLine line(a, b);
        // clipLine stands first in the condition, so it runs for each line, odd values included;
        // the remaining tests only decide whether its result is checked.
        if (r.clipLine(line) && a.isValid() && b.isValid() && !std::isnan(a.x()) && !std::isnan(b.y())) {
            // Growing by 0.01 leaves 0.005 of room on each side for rounding in the computed
            // crossing. An end at -inf passes the filter above, and arithmetic on it can yield
            // NaN, so NaN ends are let through.
            VXRect slack = r;
            slack.growRect(VXSize(0.01f, 0.01f));
            EXPECT_TRUE(slack.hasPoint(line.pt1()) || std::isnan(line.pt1().x()) || std::isnan(line.pt1().y()));
        }
    }
}

} // namespace
