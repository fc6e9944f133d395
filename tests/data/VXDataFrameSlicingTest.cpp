/*
 * Checks how VXDataFrame cuts, sorts, selects from, averages, negates and searches its parallel
 * named vectors. A typical test fills a small frame, runs one operation and reads the rows back
 * through valuesOf or textsOf. Slices share samples with the frame they were cut from, so a write
 * or a sort through one shows in the other, while a selection that drops rows and a negation have
 * storage of their own. Random sorts are compared with std::stable_sort, and random selections
 * with selectReference, which takes greatest or least as its comparator. Frames returned as raw
 * pointers are held in unique_ptr, since the caller owns them.
 */
#include "data/VXDataFrame.h"

#include "runtime/VXNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// The not-available marker is an ordinary finite double. Unlike NaN it equals itself, so lists
// holding it can be compared with ==. It is also larger than any other finite value, so it falls
// last in an ascending order by itself but needs its own rule in a descending one.
constexpr double NA = DBL_MAX;

// Returns void because the ASSERT macros return from the function they stand in. A null vector
// therefore ends this helper alone: the failure is recorded and the calling test goes on.
void fill(VXVector* v, std::vector<double> const& values)
{
    ASSERT_NE(v, nullptr);
    for (double x : values)
        v->add(x);
}

void fillText(VXVector* v, std::vector<std::string> const& values)
{
    ASSERT_NE(v, nullptr);
    for (std::string const& s : values)
        v->add(s);
}

// Reads through length() and value(), so a slice reports what its own window shows. A null vector
// gives an empty list, which spares callers a null check but looks the same as a vector without
// rows; tests that care about the difference check the pointer or length().
std::vector<double> valuesOf(VXVector const* v)
{
    std::vector<double> out;
    if (v)
        for (unsigned int i = 0; i < v->length(); ++i)
            out.push_back(v->value(i));
    return out;
}

std::vector<std::string> textsOf(VXVector const* v)
{
    std::vector<std::string> out;
    if (v)
        for (unsigned int i = 0; i < v->length(); ++i)
            out.push_back(v->stringValue(i));
    return out;
}

// Elapsed time 0..5 and power 100..150.
VXDataFrame ride()
{
    VXDataFrame frame;
    // Power is 100 plus ten times the row number, so an expected list of powers tells directly
    // which rows were kept: {120, 130} means rows 2 and 3.
    fill(frame.createVector("elapsedtime", 0, 0), {0, 1, 2, 3, 4, 5});
    fill(frame.createVector("power", 0, 0), {100, 110, 120, 130, 140, 150});
    return frame;
}

// Ranks for select: a negative result means a is given up before b. NA ranks below every number,
// so greatest(NA, 5) is -1 and greatest(5, NA) is 1, although NA is numerically the larger.
int greatest(double a, double b)
{
    // Equality has to come first. Without it two NA values would give -1 whichever way round they
    // are passed, and the ranking would contradict itself.
    if (almostEqual(a, b))
        return 0;
    if (a == NA)
        return -1;
    if (b == NA)
        return 1;
    return a < b ? -1 : 1;
}

// The mirror of greatest for numbers only: least(2, 5) is 1, so the smaller value is kept. NA
// still ranks lowest, so missing values are given up first here too.
int least(double a, double b)
{
    if (almostEqual(a, b))
        return 0;
    if (a == NA)
        return -1;
    if (b == NA)
        return 1;
    return a < b ? 1 : -1;
}

// The selection done step by step, as a plain reference: rows in selection order.
std::vector<unsigned int> selectReference(std::vector<double> const& key, unsigned int n, int (*compare)(double, double))
{
    // Holds the n rows kept so far, starting with the first n. Needs n of at least 1 and at most
    // the key's size, because the weakest row is read before anything is compared; the random test
    // calls it only with such n.
    std::vector<unsigned int> rows(n);
    std::iota(rows.begin(), rows.end(), 0u);
    // w is the position in rows of the weakest kept row. The strict test makes the earliest of
    // equal rows the weakest in this first scan.
    unsigned int w = 0;
    for (unsigned int i = 1; i < n; ++i)
        if (compare(key[rows[i]], key[rows[w]]) < 0)
            w = i;
    // A later row gets in only when it is strictly better than the weakest; a tie leaves the kept
    // rows alone. Erasing and appending, instead of overwriting in place, keeps rows in ascending
    // row order, as i only grows.
    for (unsigned int i = n; i < key.size(); ++i)
        if (compare(key[rows[w]], key[i]) < 0) {
            rows.erase(rows.begin() + w);
            rows.push_back(i);
            w = 0;
            // This rescan uses <= where the first scan uses <, so now the latest of equal rows is
            // the weakest. With key {4, 1, 4, 6, 5} and n = 3, rows {0, 1, 2} lose row 1 to the 6
            // and become {0, 2, 3}. Rows 0 and 2 tie at 4, row 2 counts as the weakest, and the 5
            // replaces it, leaving {0, 3, 4}.
            for (unsigned int j = 1; j < n; ++j)
                if (compare(key[rows[j]], key[rows[w]]) <= 0)
                    w = j;
        }
    return rows;
}

} // namespace

TEST(VXDataFrameSlicingTest, SliceOnElapsedTime)
{
    VXDataFrame const frame = ride();
    {
        // The window runs from 1.5 to 3.5 s. Samples 2 and 3 lie inside it, and the sample at 4 is
        // kept to close the window, with its time cut back to 3.5 while its power stays 140.
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", 1.5, 2));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(valuesOf(s->vectorByName("power")), (std::vector<double>{120, 130, 140}));
        VXVector const* t = s->vectorByName("elapsedtime");
        EXPECT_EQ(valuesOf(t), (std::vector<double>{2, 3, 3.5}));
        // The first step is measured from the cut, 2 - 1.5, and the last one to the cut, 3.5 - 3.
        // The steps 0.5, 1 and 0.5 thus add up to the requested length of 2, which deltaV gives.
        EXPECT_DOUBLE_EQ(t->delta(0), 0.5);
        EXPECT_DOUBLE_EQ(t->delta(1), 1);
        EXPECT_DOUBLE_EQ(t->delta(2), 0.5);
        EXPECT_DOUBLE_EQ(t->deltaV().value(0), 2);
    }
    {
        // With both cuts exactly on samples, the start is exclusive and the end inclusive: the
        // sample at 1 s is left out and the one at 3 s is kept. Adjoining slices therefore do not
        // share a row.
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", 1, 2));
        EXPECT_EQ(valuesOf(s->vectorByName("elapsedtime")), (std::vector<double>{2, 3}));
        EXPECT_DOUBLE_EQ(s->vectorByName("elapsedtime")->delta(0), 1);
        EXPECT_EQ(valuesOf(s->vectorByName("power")), (std::vector<double>{120, 130}));
    }
    {
        // The window reaches to 13 s but the data stop at 5, so the slice just ends with the last
        // sample and no time is extrapolated.
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", 3, 10));
        EXPECT_EQ(valuesOf(s->vectorByName("elapsedtime")), (std::vector<double>{4, 5}));
        EXPECT_EQ(valuesOf(s->vectorByName("power")), (std::vector<double>{140, 150}));
    }
    {
        // A range starting before the first sample begins at the first row.
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", -1, 1.5));
        EXPECT_EQ(valuesOf(s->vectorByName("power")), (std::vector<double>{100, 110}));
    }
    // A length that is zero, negative or NaN still gives a frame with both names, only without
    // rows, so callers can look up vectors without a null check.
    for (double length : {0.0, -1.0, std::nan("")}) {
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", 1, length));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->count(), 2u);
        EXPECT_EQ(s->length(), 0u);
    }
    {
        // Past the end: every name, no rows.
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", 5, 3));
        EXPECT_EQ(s->count(), 2u);
        EXPECT_EQ(s->length(), 0u);
    }
    {
        // An endless range runs to the last sample.
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", 1, INFINITY));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(valuesOf(s->vectorByName("power")), (std::vector<double>{120, 130, 140, 150}));
        EXPECT_EQ(valuesOf(s->vectorByName("elapsedtime")), (std::vector<double>{2, 3, 4, 5}));
    }
    // Adding 2 to minus infinity is still minus infinity, so that window ends before the first
    // sample, unlike the start of -1 above. A start of plus infinity or NaN leaves no rows either.
    for (double start : {std::nan(""), -double(INFINITY), double(INFINITY)}) {
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", start, 2));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->length(), 0u);
    }
    // Null is kept for a time vector that does not exist. One that exists but is empty, as below,
    // gives a frame whose other vectors are cut to no rows.
    EXPECT_EQ(frame.sliceOnElapsedTime("x", 0, 1), nullptr);

    VXDataFrame emptyTime;
    emptyTime.createVector("elapsedtime", 0, 0);
    fill(emptyTime.createVector("power", 0, 0), {1, 2});
    std::unique_ptr<VXDataFrame> s(emptyTime.sliceOnElapsedTime("elapsedtime", 0, 1));
    EXPECT_EQ(s->vectorByName("power")->length(), 0u);
    // The source keeps its rows.
    EXPECT_EQ(emptyTime.vectorByName("power")->length(), 2u);
}

// A step of zero or a missing time makes the fraction of a step 0/0 or x/0: the cut falls on
// the row itself instead of an undefined position.
TEST(VXDataFrameSlicingTest, SliceOverZeroAndMissingSteps)
{
    VXDataFrame frame;
    fill(frame.createVector("elapsedtime", 0, 0), {0, 0, 1, 2});
    fill(frame.createVector("power", 0, 0), {10, 20, 30, 40});
    // The window from -1 to 0 ends on the time shared by rows 0 and 1, and the slice stops at the
    // first of them. Its time must come out as 0, not as the result of a division by the zero step
    // between the two.
    std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", -1, 1));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(valuesOf(s->vectorByName("power")), (std::vector<double>{10}));
    EXPECT_EQ(valuesOf(s->vectorByName("elapsedtime")), (std::vector<double>{0}));

    VXDataFrame gaps;
    fill(gaps.createVector("elapsedtime", 0, 0), {NA, 1, NA, 3, 4});
    fill(gaps.createVector("power", 0, 0), {10, 20, 30, 40, 50});
    // Starts before, on and between the samples are combined with short and long lengths, which
    // puts cuts next to the NA times. Only bounds are checked: no more rows than the source has,
    // and no NaN among the times.
    for (double start : {-1.0, 0.5, 1.0, 2.5, 3.5})
        for (double length : {0.5, 1.0, 2.0, 10.0}) {
            std::unique_ptr<VXDataFrame> t(gaps.sliceOnElapsedTime("elapsedtime", start, length));
            ASSERT_NE(t, nullptr);
            EXPECT_LE(t->length(), 5u);
            VXVector const* time = t->vectorByName("elapsedtime");
            for (unsigned int i = 0; i < time->length(); ++i)
                EXPECT_FALSE(std::isnan(time->value(i)));
        }
}

TEST(VXDataFrameSlicingTest, SliceInterpolatesDistanceAtTheCuts)
{
    VXDataFrame frame;
    fill(frame.createVector("elapsedtime", 0, 0), {1, 2, 3, 4, 5, 6});
    fill(frame.createVector("elapseddistance", 0, 0), {10, 20, 30, 40, 50, 60});
    fill(frame.createVector("heartrate", 0, 0), {90, 91, 92, 93, 94, 95});
    // The cuts at 2.25 and 4.75 s fall between samples. Distance is interpolated at both, while
    // heart rate keeps its recorded 94 in the last row.
    std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", 2.25, 2.5));
    VXVector const* d = s->vectorByName("elapseddistance");
    ASSERT_NE(d, nullptr);
    // Samples 3, 4, 5 with the distance at 2.25 s before and at 4.75 s as the last value.
    EXPECT_EQ(d->length(), 3u);
    // The start distance is not a row of its own but shows in the first step: 30 - 7.5 = 22.5. The
    // slice then covers 47.5 - 22.5 = 25, the figure deltaV reports.
    EXPECT_NEAR(d->value(0) - d->delta(0), 22.5, 1e-9);
    EXPECT_NEAR(d->value(2), 47.5, 1e-9);
    EXPECT_NEAR(d->deltaV().value(0), 25, 1e-9);
    EXPECT_EQ(valuesOf(s->vectorByName("heartrate")), (std::vector<double>{92, 93, 94}));
}

TEST(VXDataFrameSlicingTest, SliceOnDateAndIndexAndUnslice)
{
    VXDataFrame frame;
    fill(frame.createVector("date", 0, 0), {100, 101, 102, 103});
    fill(frame.createVector("y", 0, 0), {1, 2, 3, 4});
    {
        // For dates the start is inclusive and the end exclusive, the opposite of the elapsed time
        // slice: 101 for 2 days holds 101 and 102 but not 103.
        std::unique_ptr<VXDataFrame> s(frame.sliceOnDate("date", 101, 2));
        EXPECT_EQ(valuesOf(s->vectorByName("y")), (std::vector<double>{2, 3}));
    }
    {
        std::unique_ptr<VXDataFrame> s(frame.sliceOnDate("date", 101, 0));
        EXPECT_EQ(s->count(), 2u);
        EXPECT_EQ(s->length(), 0u);
        // A zero length is answered before the name matters: even an unknown date vector gives
        // both names without rows. With a length of 2, the same name gives null further down.
        std::unique_ptr<VXDataFrame> t(frame.sliceOnDate("nothing", 101, 0));
        EXPECT_EQ(t->count(), 2u);
    }
    {
        // Windows that hold no day, or lie outside the data.
        std::unique_ptr<VXDataFrame> s(frame.sliceOnDate("date", 101.2, 0.5));
        EXPECT_EQ(s->length(), 0u);
        std::unique_ptr<VXDataFrame> t(frame.sliceOnDate("date", 200, 5));
        EXPECT_EQ(t->length(), 0u);
    }
    {
        // A window holding the first day: the slice starts at row 0.
        std::unique_ptr<VXDataFrame> s(frame.sliceOnDate("date", 99, 2.5));
        EXPECT_EQ(valuesOf(s->vectorByName("y")), (std::vector<double>{1, 2}));
    }
    EXPECT_EQ(frame.sliceOnDate("nothing", 101, 2), nullptr);

    std::unique_ptr<VXDataFrame> slice(frame.sliceOnIndex(1, 2));
    EXPECT_EQ(valuesOf(slice->vectorByName("y")), (std::vector<double>{2, 3}));
    // The slice is a view, so writing its row 0 changes row 1 of the source. That is also why
    // unslice can bring back the full four rows, with the 20 in place.
    slice->vectorByName("y")->set(0, 20.0);
    EXPECT_EQ(frame.vectorByName("y")->value(1), 20);
    std::unique_ptr<VXDataFrame> whole(slice->unslice());
    EXPECT_EQ(valuesOf(whole->vectorByName("y")), (std::vector<double>{1, 20, 3, 4}));
    EXPECT_EQ(valuesOf(whole->vectorByName("date")), (std::vector<double>{100, 101, 102, 103}));
}

TEST(VXDataFrameSlicingTest, ExtremesAndWeightedAverage)
{
    VXDataFrame frame;
    fill(frame.createVector("elapsedtime", 0, 0), {1, 2, 4});
    fill(frame.createVector("power", 0, 0), {10, NA, 40});
    fill(frame.createVector("heartrate", 0, 0), {NA, NA, NA});
    // Each value is weighted by its time step, and a missing value drops out together with its
    // weight. The 10 counts for 1 s and the 40 for the 2 s from 2 to 4, so the result is (10 + 80)
    // / 3 = 30.
    EXPECT_DOUBLE_EQ(frame.weightedAverage("power").value(0), 30);
    EXPECT_EQ(frame.weightedAverage("power").storage()->type(), VXVectorStorageBase::storageDouble);
    EXPECT_EQ(frame.weightedAverage("heartrate").value(0), NA);
    // An absent vector gives one NA here, whereas minval and maxval below answer it with a vector
    // of length 0. Callers must not read value(0) of those without checking the length.
    EXPECT_EQ(frame.weightedAverage("absent").value(0), NA);
    EXPECT_EQ(frame.weightedAverage("power").length(), 1u);
    EXPECT_EQ(frame.minval("power").value(0), 10);
    EXPECT_EQ(frame.maxval("power").value(0), 40);
    EXPECT_EQ(frame.minval("absent").length(), 0u);
    EXPECT_EQ(frame.maxval("absent").length(), 0u);

    // In a slice the first weight is the step from the sample before it.
    std::unique_ptr<VXDataFrame> s(frame.sliceOnIndex(1, 2));
    EXPECT_DOUBLE_EQ(s->weightedAverage("power").value(0), 40);

    VXDataFrame noTime;
    fill(noTime.createVector("power", 0, 0), {1});
    EXPECT_EQ(noTime.weightedAverage("power").value(0), NA);
}

TEST(VXDataFrameSlicingTest, SortKeepsEveryChannelAligned)
{
    VXDataFrame frame;
    fill(frame.createVector("y", 0, 0), {3, NA, 1, 3});
    fill(frame.createVector("power", 0, 0), {0, 1, 2, 3});
    fillText(frame.createStringVector("notes", 0, 0), {"a", "b", "c", "d"});
    frame.quickSortAscending("y");
    // The sorted order is rows 2, 0, 3, 1: the two 3s keep their original order and the NA comes
    // last. Numbers and texts must follow the same permutation, or a row would mix values of
    // different samples.
    EXPECT_EQ(valuesOf(frame.vectorByName("power")), (std::vector<double>{2, 0, 3, 1}));
    EXPECT_EQ(textsOf(frame.vectorByName("notes")), (std::vector<std::string>{"c", "a", "d", "b"}));
    EXPECT_EQ(valuesOf(frame.vectorByName("y")), (std::vector<double>{1, 3, 3, NA}));
    // Sorting must leave no "$" vector behind in a frame that had none.
    EXPECT_EQ(frame.vectorByName("$"), nullptr);

    VXDataFrame down;
    fill(down.createVector("y", 0, 0), {3, NA, 1, 3});
    fill(down.createVector("power", 0, 0), {0, 1, 2, 3});
    fillText(down.createStringVector("notes", 0, 0), {"a", "b", "c", "d"});
    down.quickSortDescending("y");
    // Descending is not the ascending result reversed: the tied rows 0 and 3 still keep their
    // order, and the NA in row 1 stays last.
    EXPECT_EQ(valuesOf(down.vectorByName("power")), (std::vector<double>{0, 3, 2, 1}));
    EXPECT_EQ(textsOf(down.vectorByName("notes")), (std::vector<std::string>{"a", "d", "c", "b"}));
}

TEST(VXDataFrameSlicingTest, SortEdgeCases)
{
    VXDataFrame frame;
    fill(frame.createVector("y", 0, 0), {2, 1, 3});
    fill(frame.createVector("short", 0, 0), {20, 10});
    fill(frame.createVector("long", 0, 0), {200, 100, 300, 400});
    frame.quickSortAscending("absent");
    EXPECT_EQ(valuesOf(frame.vectorByName("y")), (std::vector<double>{2, 1, 3}));
    frame.quickSortAscending("y");
    EXPECT_EQ(valuesOf(frame.vectorByName("y")), (std::vector<double>{1, 2, 3}));
    // Rows past a shorter vector's end read as not available; rows past the key stay.
    EXPECT_EQ(valuesOf(frame.vectorByName("short")), (std::vector<double>{10, 20}));
    EXPECT_EQ(valuesOf(frame.vectorByName("long")), (std::vector<double>{100, 200, 300, 400}));

    // A text key leaves the rows in their order; so does a key of one row.
    VXDataFrame texts;
    fillText(texts.createStringVector("notes", 0, 0), {"b", "a"});
    fill(texts.createVector("y", 0, 0), {1, 2});
    texts.quickSortAscending("notes");
    EXPECT_EQ(valuesOf(texts.vectorByName("y")), (std::vector<double>{1, 2}));

    // A frame's own "$" channel is sorted like any other.
    VXDataFrame dollar;
    fill(dollar.createVector("$", 0, 0), {7, 8, 9});
    fill(dollar.createVector("y", 0, 0), {3, 2, 1});
    dollar.quickSortAscending("y");
    EXPECT_EQ(valuesOf(dollar.vectorByName("$")), (std::vector<double>{9, 8, 7}));

    // Two names over one storage move once.
    VXDataFrame shared;
    // This key needs a three-row rotation, which shows up a repeated move. Applying the order once
    // gives {1, 2, 3}; applying it again for the second name would turn that into {2, 3, 1}.
    fill(shared.createVector("a", 0, 0), {3, 1, 2});
    shared.addVector("b", *shared.vectorByName("a"));
    shared.quickSortAscending("a");
    EXPECT_EQ(valuesOf(shared.vectorByName("a")), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(valuesOf(shared.vectorByName("b")), (std::vector<double>{1, 2, 3}));

    // A shorter view met first does not move the storage a second time.
    VXDataFrame views;
    VXVector const whole = VXVector::seqV(1, 3, 1);
    views.addVector("b", whole);
    // The storage now holds {3, 2, 1}, and "a" will see just its first two samples. Sorting on "b"
    // reverses all three, and a second reversal would undo the sort.
    views.vectorByName("b")->set(0, 3.0);
    views.vectorByName("b")->set(2, 1.0);
    views.addVector("a", whole.sliceV(0, 1));
    views.quickSortAscending("b");
    EXPECT_EQ(valuesOf(views.vectorByName("b")), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(valuesOf(views.vectorByName("a")), (std::vector<double>{1, 2}));
}

// A time slice ends on an interpolated value that its storage does not hold. Sorting the slice
// moves the recording's own samples (the storage is shared), and never writes that value over one.
TEST(VXDataFrameSlicingTest, SortingATimeSliceMovesTheRecordedSamples)
{
    VXDataFrame const frame = ride();
    {
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", 1.5, 2));
        ASSERT_NE(s, nullptr);
        // The powers 120, 130, 140 are already in order, so nothing may move. The 3.5 must stay a
        // property of the slice: had it been written back, the recording would have lost its 4.
        s->quickSortAscending("power");
        EXPECT_EQ(valuesOf(frame.vectorByName("elapsedtime")), (std::vector<double>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(valuesOf(s->vectorByName("elapsedtime")), (std::vector<double>{2, 3, 3.5}));
        EXPECT_DOUBLE_EQ(s->vectorByName("elapsedtime")->delta(0), 0.5);
    }
    {
        std::unique_ptr<VXDataFrame> s(frame.sliceOnElapsedTime("elapsedtime", 1.5, 2));
        // Here rows 2 to 4 of the recording are reversed in place and the rows outside the slice
        // stay put. Afterwards the slice reads the stored 4, 3, 2, so the interpolated end is no
        // longer shown.
        s->quickSortDescending("power");
        EXPECT_EQ(valuesOf(frame.vectorByName("power")), (std::vector<double>{100, 110, 140, 130, 120, 150}));
        EXPECT_EQ(valuesOf(frame.vectorByName("elapsedtime")), (std::vector<double>{0, 1, 4, 3, 2, 5}));
        EXPECT_EQ(valuesOf(s->vectorByName("elapsedtime")), (std::vector<double>{4, 3, 2}));
    }
}

// The order is total, so any correct sort gives the stable sort's order.
TEST(VXDataFrameSlicingTest, SortMatchesStableSortOnRandomData)
{
    // The fixed seed makes each run produce the same data, so the round and row in a failure
    // message can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        unsigned int const n = 1 + random() % 200;
        std::vector<double> key(n);
        for (double& k : key) {
            unsigned int const r = random() % 10;
            // About one key in ten is NA. Every fifth round draws from just three values, -10 to
            // -8, which forces many ties; the other rounds use -10 to 39.
            k = r == 0 ? NA : static_cast<double>(random() % (round % 5 == 0 ? 3 : 50)) - 10;
        }
        for (bool ascending : {true, false}) {
            VXDataFrame frame;
            fill(frame.createVector("y", 0, 0), key);
            // Each row carries its original number, once as a number and once as text. After the
            // sort these two vectors spell out the permutation and can be compared directly with
            // expected.
            VXVector* rows = frame.createVector("row", 0, 0);
            VXVector* texts = frame.createStringVector("notes", 0, 0);
            for (unsigned int i = 0; i < n; ++i) {
                rows->add(i);
                texts->add(std::to_string(i));
            }
            if (ascending)
                frame.quickSortAscending("y");
            else
                frame.quickSortDescending("y");
            std::vector<unsigned int> expected(n);
            std::iota(expected.begin(), expected.end(), 0u);
            std::stable_sort(expected.begin(), expected.end(), [&](unsigned int a, unsigned int b) {
                if (ascending)
                    return key[a] < key[b];
                // When just one of the two is NA, the other goes first. Without this test the
                // marker, being the largest double, would lead the descending order. The ascending
                // branch needs no such rule.
                if ((key[a] == NA) != (key[b] == NA))
                    return key[b] == NA;
                return key[a] > key[b];
            });
            for (unsigned int i = 0; i < n; ++i) {
                ASSERT_EQ(rows->value(i), expected[i]) << round << " " << i;
                ASSERT_EQ(texts->stringValue(i), std::to_string(expected[i]));
            }
        }
    }
}

TEST(VXDataFrameSlicingTest, SortOfLargeOrderedAndEqualInput)
{
    // Rising, falling and constant keys are the classic bad cases for a partitioning sort, where a
    // poor pivot leads to quadratic time or very deep recursion. At 200000 rows either would be
    // hard to miss.
    for (int pattern = 0; pattern < 3; ++pattern) {
        unsigned int const n = 200000;
        VXDataFrame frame;
        VXVector* y = frame.createVector("y", n, n);
        std::vector<double> values(n);
        for (unsigned int i = 0; i < n; ++i)
            values[i] = pattern == 0 ? i : (pattern == 1 ? n - i : 5);
        y->setValues(0, n, values.data());
        frame.quickSortAscending("y");
        std::vector<double> const sorted = y->values();
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    }
}

TEST(VXDataFrameSlicingTest, ExchangeAndRowByRowQuickSort)
{
    VXDataFrame frame;
    fill(frame.createVector("y", 0, 0), {5, 3, 9, 1, 7, 3});
    fillText(frame.createStringVector("notes", 0, 0), {"a", "b", "c", "d", "e", "f"});
    fill(frame.createVector("short", 0, 0), {1, 2});
    frame.exchange(0, 1);
    EXPECT_EQ(valuesOf(frame.vectorByName("y")), (std::vector<double>{3, 5, 9, 1, 7, 3}));
    EXPECT_EQ(textsOf(frame.vectorByName("notes")), (std::vector<std::string>{"b", "a", "c", "d", "e", "f"}));
    // Exchanging a row with itself has to change nothing, also when the row lies past the end of
    // the "short" vector. The next call undoes the first exchange, so the sort below starts from
    // the original order.
    frame.exchange(2, 2);
    frame.exchange(0, 1);

    // The index is a vector of the frame itself, so it moves along with each exchanged row and
    // keeps naming the original one. The comparators use it to settle ties; here the bounds 0 and
    // 5 are both inclusive.
    VXVector* index = frame.createVector("$", 0, 0);
    for (unsigned int i = 0; i < 6; ++i)
        index->add(i);
    frame.quickSort(*frame.vectorByName("y"), *index, 0, 5, VXDataFrame::compareAscending);
    EXPECT_EQ(valuesOf(frame.vectorByName("y")), (std::vector<double>{1, 3, 3, 5, 7, 9}));
    EXPECT_EQ(textsOf(frame.vectorByName("notes")), (std::vector<std::string>{"d", "b", "f", "a", "e", "c"}));
    frame.quickSort(*frame.vectorByName("y"), *index, 0, 5, VXDataFrame::compareDescending);
    EXPECT_EQ(valuesOf(frame.vectorByName("y")), (std::vector<double>{9, 7, 5, 3, 3, 1}));
    // The two 3s came from rows 1 and 5 and appear in that order in the descending result as well,
    // even though this sort started from the ascending arrangement.
    EXPECT_EQ(valuesOf(index), (std::vector<double>{2, 4, 0, 1, 5, 3}));

    // A comparator that calls every pair equal still ends.
    frame.quickSort(*frame.vectorByName("y"), *index, 0, 5, [](VXVector const&, VXVector const&, unsigned, unsigned) {
        return 0;
    });
    // A range whose low end is above its high end, and one with a negative low end, are called
    // only to see that they return; no resulting order is checked.
    frame.quickSort(*frame.vectorByName("y"), *index, 3, 1, VXDataFrame::compareAscending);
    frame.quickSort(*frame.vectorByName("y"), *index, -4, 1, VXDataFrame::compareAscending);
}

TEST(VXDataFrameSlicingTest, Comparators)
{
    VXVector key = VXVector::repV(4, 0.0);
    key.set(0, 3.0);
    key.set(1, NA);
    key.set(2, 1.0);
    key.set(3, 3.0);
    VXVector index = VXVector::seqV(0, 3, 1);
    // Row numbers go in, and the sign tells which row comes first. The result is 0 only for a row
    // against itself: rows 0 and 3 both hold 3, and the lower index decides in either direction,
    // which makes the order total.
    EXPECT_EQ(VXDataFrame::compareAscending(key, index, 1, 1), 0);
    EXPECT_LT(VXDataFrame::compareAscending(key, index, 2, 0), 0);
    EXPECT_LT(VXDataFrame::compareAscending(key, index, 0, 3), 0);
    EXPECT_GT(VXDataFrame::compareAscending(key, index, 1, 0), 0);
    EXPECT_LT(VXDataFrame::compareDescending(key, index, 0, 2), 0);
    EXPECT_GT(VXDataFrame::compareDescending(key, index, 1, 2), 0);
    EXPECT_LT(VXDataFrame::compareDescending(key, index, 0, 3), 0);
}

TEST(VXDataFrameSlicingTest, SelectExamples)
{
    auto build = [](std::vector<double> const& key) {
        auto frame = std::make_unique<VXDataFrame>();
        fill(frame->createVector("y", 0, 0), key);
        VXVector* rows = frame->createVector("row", 0, 0);
        VXVector* texts = frame->createStringVector("notes", 0, 0);
        for (unsigned int i = 0; i < key.size(); ++i) {
            rows->add(i);
            texts->add("t" + std::to_string(i));
        }
        // This vector is deliberately shorter than the key, to show what a selection does with
        // vectors that do not have a value for each row.
        fill(frame->createVector("other", 0, 0), {1, 2});
        return frame;
    };
    auto frame = build({5, 1, 4, 2, 8, 3});
    std::unique_ptr<VXDataFrame> top(frame->select("y", 3, greatest));
    ASSERT_NE(top, nullptr);
    // The kept rows come back in their original order, not ranked by value: 5, 4, 8 instead of 8,
    // 5, 4. The two-value "other" is passed on whole, although rows 2 and 4 lie past its end.
    EXPECT_EQ(valuesOf(top->vectorByName("row")), (std::vector<double>{0, 2, 4}));
    EXPECT_EQ(valuesOf(top->vectorByName("y")), (std::vector<double>{5, 4, 8}));
    EXPECT_EQ(textsOf(top->vectorByName("notes")), (std::vector<std::string>{"t0", "t2", "t4"}));
    EXPECT_EQ(valuesOf(top->vectorByName("other")), (std::vector<double>{1, 2}));
    std::unique_ptr<VXDataFrame> bottom(frame->select("y", 3, least));
    EXPECT_EQ(valuesOf(bottom->vectorByName("row")), (std::vector<double>{1, 3, 5}));

    auto ties = build({4, 1, 4, 6, 5});
    // Row 1 is the first to go, for the 6. Then the 5 displaces one of the two 4s, and the later
    // one, row 2, gives way.
    std::unique_ptr<VXDataFrame> t(ties->select("y", 3, greatest));
    EXPECT_EQ(valuesOf(t->vectorByName("row")), (std::vector<double>{0, 3, 4}));

    std::unique_ptr<VXDataFrame> all(frame->select("y", 6, greatest));
    EXPECT_EQ(valuesOf(all->vectorByName("row")), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    // Keeping every row is a copy of the frame: views on its samples.
    all->vectorByName("row")->set(0, 42.0);
    EXPECT_EQ(frame->vectorByName("row")->value(0), 42);
    frame->vectorByName("row")->set(0, 0.0);
    EXPECT_EQ(frame->select("absent", 2, greatest), nullptr);
    std::unique_ptr<VXDataFrame> none(frame->select("y", 0, greatest));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->vectorByName("y")->length(), 0u);
    EXPECT_EQ(none->vectorByName("other")->length(), 2u);

    // The selected frame has storage of its own.
    top->vectorByName("y")->set(0, 99.0);
    EXPECT_EQ(frame->vectorByName("y")->value(0), 5);
}

TEST(VXDataFrameSlicingTest, SelectMatchesStepByStepSelection)
{
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        unsigned int const total = 1 + random() % 300;
        std::vector<double> key(total);
        for (double& k : key)
            k = random() % 7 == 0 ? NA : static_cast<double>(random() % (round % 3 == 0 ? 4 : 1000));
        // Lies between 1 and total, so it meets the precondition of selectReference and sometimes
        // asks for all the rows, which select answers with the frame unchanged.
        unsigned int const n = 1 + random() % total;
        for (auto compare : {greatest, least}) {
            VXDataFrame frame;
            fill(frame.createVector("y", 0, 0), key);
            VXVector* rows = frame.createVector("row", 0, 0);
            for (unsigned int i = 0; i < total; ++i)
                rows->add(i);
            std::unique_ptr<VXDataFrame> picked(frame.select("y", n, compare));
            ASSERT_NE(picked, nullptr);
            std::vector<unsigned int> expected = n >= total ? std::vector<unsigned int>() : selectReference(key, n, compare);
            if (n >= total) {
                expected.resize(total);
                std::iota(expected.begin(), expected.end(), 0u);
            }
            std::vector<double> const got = valuesOf(picked->vectorByName("row"));
            ASSERT_EQ(got.size(), expected.size());
            // Rows come back in row order: the selection order of the step-by-step form.
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], expected[i]) << round << " " << i;
        }
    }
}

TEST(VXDataFrameSlicingTest, Negation)
{
    VXDataFrame frame;
    fill(frame.createVector("x", 0, 0), {1, 2});
    fill(frame.createVector("y", 0, 0), {3, NA});
    fill(frame.createVector("power", 0, 0), {1, 1});
    // Just "x" and "y" survive, and without a "y" the result has no vectors at all. The x values
    // are copied, not shared, and NA stays NA instead of turning into -DBL_MAX, which would pass
    // for a real number.
    VXDataFrame negated = -frame;
    EXPECT_EQ(negated.count(), 2u);
    EXPECT_EQ(valuesOf(negated.vectorByName("y")), (std::vector<double>{-3, NA}));
    EXPECT_EQ(valuesOf(negated.vectorByName("x")), (std::vector<double>{1, 2}));
    negated.vectorByName("x")->set(0, 7.0);
    EXPECT_EQ(frame.vectorByName("x")->value(0), 1);

    VXDataFrame onlyX;
    fill(onlyX.createVector("x", 0, 0), {1});
    EXPECT_EQ((-onlyX).count(), 0u);
}

TEST(VXDataFrameSlicingTest, ClosestPosition)
{
    VXDataFrame frame;
    // Without position vectors the answer is notFound, not row 0. A row counts only when both its
    // coordinates are available, so the frame called gaps, where each row lacks one, gives
    // notFound too.
    EXPECT_EQ(frame.findClosestToLatLon(0, 0), VXDataFrame::notFound);
    fill(frame.createVector("latitude", 0, 0), {47.0, NA, 47.001, 47.0, 46.999});
    fill(frame.createVector("longitude", 0, 0), {8.0, 8.0, 8.0, 8.002, 8.0});
    EXPECT_EQ(frame.findClosestToLatLon(47.0, 8.0), 0u);
    EXPECT_EQ(frame.findClosestToLatLon(47.0011, 8.0), 2u);
    VXDataFrame tie;
    fill(tie.createVector("latitude", 0, 0), {2, 1, -1});
    fill(tie.createVector("longitude", 0, 0), {0, 0, 0});
    // Rows 1 and 2 are equally near: the first one wins.
    EXPECT_EQ(tie.findClosestToLatLon(0, 0), 1u);
    VXDataFrame gaps;
    fill(gaps.createVector("latitude", 0, 0), {NA, 1});
    fill(gaps.createVector("longitude", 0, 0), {1, NA});
    EXPECT_EQ(gaps.findClosestToLatLon(1, 1), VXDataFrame::notFound);

    EXPECT_DOUBLE_EQ(VXDataFrame::radians(180), std::numbers::pi);
    // Latitude comes before longitude, in degrees, and the result is in metres: one degree of
    // latitude is about 111195.
    EXPECT_NEAR(VXDataFrame::distanceBetween(0, 0, 1, 0), 6371000 * std::numbers::pi / 180, 1e-6);
    // At 60 degrees north a degree of longitude shrinks by cos 60 = 0.5, to about 55597 m. The
    // tight tolerance pins the flat approximation: the true great-circle distance is roughly half
    // a metre shorter and would fail here.
    EXPECT_NEAR(VXDataFrame::distanceBetween(60, 1, 60, 0), 6371000 * std::numbers::pi / 180 * 0.5, 1e-6);
}
