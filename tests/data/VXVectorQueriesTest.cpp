/*
 * Checks the questions a VXVector answers about its own contents: totals, extremes, climbing and
 * descending, reversal, searches in ascending data, and conversion to and from a unit. Aggregates
 * come back as one-element vectors, which the helper one() unpacks after checking their storage,
 * and searches come back as an index or notFound. Missing elements, empty vectors, texts and
 * slices cut between samples recur throughout, because each has its own rule. A slice remembers
 * the value before its first element, and changes measured by deltaV and delta start from there.
 */
#include "data/VXVector.h"
#include "vocabulary/VXUnits.h"

#include "VectorTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double NA = DBL_MAX;
// A search reports failure with this value and not with 0, because index 0 is a valid answer.
constexpr unsigned int none = VXVector::notFound;
using Kind = vectortest::Kind;
using Numbers = vectortest::Numbers;

using vectortest::num;
using vectortest::txt;

// A one-element result over a double storage of one element.
double one(VXVector const& v)
{
    // The storage count is checked as well as the length, so a result that is a view into a larger
    // storage would fail.
    EXPECT_EQ(v.length(), 1u);
    EXPECT_EQ(v.storage()->count(), 1u);
    EXPECT_EQ(v.storage()->type(), Kind::storageDouble);
    return v.value(0);
}

} // namespace

TEST(VXVectorQueries, Aggregates)
{
    // Missing elements are left out of average, count and sum: (1 + 3) / 2 is 2 and the count is
    // 2, while lengthV still gives 3.
    VXVector const v = num({1, NA, 3});
    EXPECT_EQ(one(v.averageV()), 2);
    EXPECT_EQ(one(v.countV()), 2);
    EXPECT_EQ(one(v.sumV()), 4);
    EXPECT_EQ(one(v.lengthV()), 3);
    EXPECT_EQ(one(num({NA, NA}).averageV()), NA);
    // The total change of a fresh vector is measured from 0, so {1, 2, 4} gives 4 and not 3. An NA
    // between the ends makes it NA.
    EXPECT_EQ(one(num({1, 2, 4}).deltaV()), 4);
    EXPECT_EQ(one(num({1, NA, 4}).deltaV()), NA);
    EXPECT_EQ(one(num({1.5, 2.25}, Kind::storageInteger, 100).sumV()), 3.75);

    // With no elements, length, count, sum and total change are 0, but an average or an extreme
    // has no answer and is NA.
    VXVector const empty;
    EXPECT_EQ(one(empty.lengthV()), 0);
    EXPECT_EQ(one(empty.countV()), 0);
    EXPECT_EQ(one(empty.sumV()), 0);
    EXPECT_EQ(one(empty.deltaV()), 0);
    EXPECT_EQ(one(empty.averageV()), NA);
    // Both forms of empty are tried: the default vector and one built from an empty list.
    for (VXVector const& e : {VXVector(), num({})}) {
        EXPECT_EQ(one(e.firstV()), NA);
        EXPECT_EQ(one(e.lastV()), NA);
        EXPECT_EQ(one(e.minV()), NA);
        EXPECT_EQ(one(e.maxV()), NA);
        EXPECT_EQ(one(e.climbingV(1)), NA);
        EXPECT_EQ(one(e.descendingV(1)), NA);
    }

    VXVector const texts = txt({"a", "--", "b"});
    // A text "--" is not counted. The sum of texts is NA as soon as one of them is a real text,
    // but 0 when they are all "--".
    EXPECT_EQ(one(texts.countV()), 2);
    EXPECT_EQ(one(texts.sumV()), NA);
    EXPECT_EQ(one(txt({"--", "--"}).sumV()), 0);

    // A slice's total change runs from its value before to its last value.
    VXVector const cut = VXVector::seqV(1, 10, 1).sliceAndInterpolateV(2.5, 5.5);
    // The value before the cut is 2.5 and the last one 5.5, hence 3. The sum takes the
    // interpolated 5.5 in place of the storage's 6.
    EXPECT_EQ(one(cut.deltaV()), 3);
    EXPECT_EQ(one(cut.sumV()), 3 + 4 + 5 + 5.5);
}

TEST(VXVectorQueries, Extremes)
{
    VXVector const m = txt({"b", "a", "d"}).minV();
    EXPECT_TRUE(m.hasStrings());
    EXPECT_EQ(m.length(), 1u);
    EXPECT_EQ(m.stringValue(0), "a");
    // "--" takes part as an ordinary text here and sorts before letters, since '-' is a lower byte
    // than 'b'.
    EXPECT_EQ(txt({"b", "--"}).minV().stringValue(0), "--");
    EXPECT_EQ(txt({"a", "ab"}).maxV().stringValue(0), "ab");
    EXPECT_EQ(txt({"a", "\xC3\xA9"}).maxV().stringValue(0), "\xC3\xA9"); // bytes compare unsigned
    // An empty text vector has the empty text as its minimum, where an empty numeric one gives NA.
    EXPECT_EQ(txt({}).minV().stringValue(0), "");
    EXPECT_EQ(one(num({3, NA, 1}).minV()), 1);
    EXPECT_EQ(one(num({3, NA, 1}).maxV()), 3);
    // With negative numbers only, a search for the maximum that started from 0 would wrongly
    // answer 0.
    EXPECT_EQ(one(num({-5, -7}).maxV()), -5);
    EXPECT_EQ(one(num({NA, NA}).maxV()), NA);
    // firstV and lastV skip missing elements at their end and return the first or last number
    // present.
    EXPECT_EQ(one(num({NA, 2, 3}).firstV()), 2);
    EXPECT_EQ(one(num({1, 2, NA}).lastV()), 2);
    EXPECT_EQ(one(txt({"a"}).firstV()), NA);
}

TEST(VXVectorQueries, ClimbingAndDescending)
{
    // Changes smaller than the threshold are not counted. In the first case 100 to 106 counts 6;
    // the dip to 104 is under 5 and leaves the reference at 106, so 110 is only 4 higher and adds
    // nothing. At threshold 0 each rise counts: 1 to 3 and 2 to 5 make 5. Vectors of NA alone give
    // 0, although an empty vector gives NA.
    struct Case {
        Numbers v;
        double threshold;
        bool climbing;
        double expected;
    } const cases[] = {
        {{100, 103, 106, 104, 110}, 5, true, 6},
        {{110, 104, 106, 100}, 5, false, 6},
        {{110, 104, 99}, 5, false, 11},
        {{1, 3, 2, 5}, 0, true, 5},
        {{NA, 110, 104}, 5, false, 6},
        {{NA, NA}, 1, true, 0},
        {{100, 101, 102, 103, 104, 105}, 5, true, 5},
        {{0, 0.1, 0.2, 0.3}, 0.3, true, 0.3},
    };
    for (Case const& c : cases) {
        VXVector const v = num(c.v);
        // Sums of steps such as 0.1 are not exact, so the comparison allows a few units in the
        // last place.
        EXPECT_DOUBLE_EQ(one(c.climbing ? v.climbingV(c.threshold) : v.descendingV(c.threshold)), c.expected);
    }
}

TEST(VXVectorQueries, Reverse)
{
    VXVector const r = num({1, 2, NA}).reverseV();
    EXPECT_EQ(r.values(), (Numbers{NA, 2, 1}));
    EXPECT_EQ(r.storage()->type(), Kind::storageDouble);
    // The result is numeric whatever the source, so reversed texts keep their count but become NA.
    EXPECT_EQ(txt({"a", "b"}).reverseV().values(), (Numbers{NA, NA}));
    EXPECT_EQ(VXVector().reverseV().length(), 0u);
}

TEST(VXVectorQueries, SearchesFindEveryElementOfASequence)
{
    // Trying each length from 1 to 113 and each position in it catches a search that goes wrong
    // only at certain lengths or at either end.
    for (unsigned int k = 1; k <= 113; ++k) {
        VXVector const v = VXVector::seqV(7.5, 7.5 + 0.1 * (k - 1), 0.1);
        // The end is computed with a step that has no exact binary form, yet the sequence must not
        // gain or lose an element through rounding.
        ASSERT_EQ(v.length(), k);
        for (unsigned int i = 0; i < k; ++i) {
            double const x = v.value(i);
            ASSERT_EQ(v.findEqualTo(x), i) << k << " " << i;
            ASSERT_EQ(v.findClosestTo(x), i) << k << " " << i;
            ASSERT_EQ(v.findGreaterThanOrEqualTo(x), i) << k << " " << i;
            ASSERT_EQ(v.findLessThanOrEqualTo(x), i) << k << " " << i;
        }
    }
}

TEST(VXVectorQueries, Searches)
{
    VXVector const v = num({1, 2, 3, 4, 5});
    // The searches share one signature, so a member pointer picks the one to call. Exact halves do
    // not go to a fixed side: 1.5 and 2.5 both give index 1, which holds 2, while 3.5 gives index
    // 3, which holds 4. findEqualTo accepts a neighbour one rounding step away from 2.
    struct Case {
        char const* what;
        unsigned int (VXVector::*f)(double) const;
        double x;
        unsigned int expected;
    } const cases[] = {
        {">= 2.5", &VXVector::findGreaterThanOrEqualTo, 2.5, 2},
        {">= 3", &VXVector::findGreaterThanOrEqualTo, 3, 2},
        {">= 6", &VXVector::findGreaterThanOrEqualTo, 6, none},
        {">= 0", &VXVector::findGreaterThanOrEqualTo, 0, 0},
        {">= NA", &VXVector::findGreaterThanOrEqualTo, NA, none},
        {">= NaN", &VXVector::findGreaterThanOrEqualTo, std::nan(""), none},
        {"<= 2.5", &VXVector::findLessThanOrEqualTo, 2.5, 1},
        {"<= 3", &VXVector::findLessThanOrEqualTo, 3, 2},
        {"<= 0", &VXVector::findLessThanOrEqualTo, 0, none},
        {"<= 9", &VXVector::findLessThanOrEqualTo, 9, 4},
        {"> 3", &VXVector::findGreaterThan, 3, 3},
        {"< 3", &VXVector::findLessThan, 3, 1},
        // The first and the last index are answers like any other.
        {"< 1.5", &VXVector::findLessThan, 1.5, 0},
        {"> 4.5", &VXVector::findGreaterThan, 4.5, 4},
        {"< 1", &VXVector::findLessThan, 1, none},
        {"> 5", &VXVector::findGreaterThan, 5, none},
        {"closest 2.4", &VXVector::findClosestTo, 2.4, 1},
        {"closest 2.5", &VXVector::findClosestTo, 2.5, 1},
        {"closest 3.5", &VXVector::findClosestTo, 3.5, 3},
        {"closest 1.5", &VXVector::findClosestTo, 1.5, 1},
        {"closest 0", &VXVector::findClosestTo, 0, 0},
        {"closest 99", &VXVector::findClosestTo, 99, 4},
        {"closest NaN", &VXVector::findClosestTo, std::nan(""), none},
        {"equal 2.0000000000000004", &VXVector::findEqualTo, 2.0000000000000004, 1},
        {"equal 2.5", &VXVector::findEqualTo, 2.5, none},
        {"equal 0", &VXVector::findEqualTo, 0, none},
        {"equal 6", &VXVector::findEqualTo, 6, none},
        {"equal NaN", &VXVector::findEqualTo, std::nan(""), none},
    };
    for (Case const& c : cases)
        EXPECT_EQ((v.*c.f)(c.x), c.expected) << c.what;

    VXVector const gaps = num({NA, NA, 3, 4, 5});
    // The index found may belong to a missing element: nothing before 3 is a number, yet >= 1
    // answers 0. A caller that needs a number has to check the element.
    EXPECT_EQ(gaps.findGreaterThanOrEqualTo(1), 0u);
    EXPECT_EQ(gaps.findLessThanOrEqualTo(1), none);
    EXPECT_EQ(gaps.findGreaterThanOrEqualTo(4), 3u);
    EXPECT_EQ(gaps.findLessThanOrEqualTo(4.5), 3u);

    // In a run of equal values, >= gives the first of them and <= the last, while > and < step
    // just outside the run.
    VXVector const runs = num({1, 2, 2, 2, 3});
    EXPECT_EQ(runs.findGreaterThanOrEqualTo(2), 1u);
    EXPECT_EQ(runs.findLessThanOrEqualTo(2), 3u);
    EXPECT_EQ(runs.findGreaterThan(2), 4u);
    EXPECT_EQ(runs.findLessThan(2), 0u);

    for (VXVector const& e : {VXVector(), num({NA, NA})}) {
        EXPECT_EQ(e.findEqualTo(1), none);
        EXPECT_EQ(e.findGreaterThanOrEqualTo(1), none);
        EXPECT_EQ(e.findLessThanOrEqualTo(1), none);
        EXPECT_EQ(e.findGreaterThan(1), none);
        EXPECT_EQ(e.findLessThan(1), none);
    }
    EXPECT_EQ(VXVector().findClosestTo(1), none);
    // With nothing but NA, findClosestTo still gives index 0, unlike the other searches; it gives
    // notFound for an empty vector.
    EXPECT_EQ(num({NA, NA}).findClosestTo(1), 0u);
    EXPECT_EQ(num({7}).findClosestTo(100), 0u);
}

// On data that is not ascending the answers mean nothing, but every search ends.
TEST(VXVectorQueries, SearchesEndOnAnyData)
{
    Numbers const data[] = {
        {5, 4, 3, 2, 1}, {1, NA, 0, NA, 2, NA}, {3, 1, 3, 1, 3, 1, 3}, {NA, 0, NA, 0}, {2, 2, 2, 2}, {0, 10, -10, 5},
    };
    for (Numbers const& d : data) {
        VXVector const v = num(d);
        for (double x : {-20.0, 0.0, 0.5, 1.0, 2.0, 2.5, 3.0, 4.0, 11.0}) {
            for (auto f : {&VXVector::findEqualTo, &VXVector::findClosestTo, &VXVector::findGreaterThanOrEqualTo,
                           &VXVector::findLessThanOrEqualTo, &VXVector::findGreaterThan, &VXVector::findLessThan}) {
                // The value of the answer is left open. It only has to be notFound or a valid
                // index, and a search that never ends would hang the test.
                unsigned int const i = (v.*f)(x);
                EXPECT_TRUE(i == none || i < v.length());
            }
        }
    }
}

TEST(VXVectorQueries, ScaleAndUnscale)
{
    // Scaling multiplies by the unit's factor, so 1000 becomes 1, and unscaling restores 1000. NA
    // passes through both unchanged.
    VXUnits const kilo("TESTKILO", 0, "k", 0.001);
    VXVector const v = num({1000, NA, 2000});
    VXVector const scaled = v.scaleV(kilo);
    EXPECT_EQ(scaled.values(), (Numbers{1, NA, 2}));
    EXPECT_EQ(scaled.storage()->type(), Kind::storageDouble);
    EXPECT_EQ(scaled.unscaleV(kilo).values(), (Numbers{1000, NA, 2000}));
    EXPECT_EQ(scaled.delta(0), 1);

    // A slice keeps its boundary values, in the new unit.
    VXVector const cut = VXVector::seqV(1000, 10000, 1000).sliceAndInterpolateV(2.5, 5.5);
    // The value before the cut is scaled too: 2500 becomes 2.5, so the first change is 3 - 2.5,
    // and the last is 5.5 - 5.
    VXVector const shown = cut.scaleV(kilo);
    EXPECT_DOUBLE_EQ(shown.value(3), 5.5);
    EXPECT_DOUBLE_EQ(shown.delta(0), 0.5);
    EXPECT_DOUBLE_EQ(shown.delta(3), 0.5);
    // The slice starts at 5000 and remembers 4000 before it, which makes the first change 1 in the
    // new unit.
    EXPECT_DOUBLE_EQ(VXVector::seqV(1000, 10000, 1000).sliceV(4, 6).scaleV(kilo).delta(0), 1);

    VXVector const scaledInts = num({12.3, 4}, Kind::storageInteger, 10).scaleV(kilo);
    EXPECT_DOUBLE_EQ(scaledInts.value(0), 0.0123);
    EXPECT_EQ(txt({"a", "--"}).scaleV(kilo).values(), (Numbers{NA, NA}));
    EXPECT_EQ(VXVector().scaleV(kilo).length(), 0u);
    // 1e308 times 1e10 overflows and is stored as NA, without harming its neighbour.
    VXVector const huge = num({1e308, 5}).scaleV(VXUnits("TESTHUGE", 0, "h", 1e10));
    EXPECT_EQ(huge.values(), (Numbers{NA, 5e10}));
}
