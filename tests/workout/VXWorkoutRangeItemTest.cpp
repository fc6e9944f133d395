/*
 * Pins down how a workout range stores, reads back and archives its values. The fixture's two
 * helpers cover the archive: one decodes a struct that a test fills field by field, the other
 * encodes a range and decodes the result into a fresh one. The setters and the decoder follow
 * different rules, so a value refused on one path can stand on the other, and both are tested.
 * Cases that differ only in their values are kept in tables whose loop reports the failing entry.
 */
#include "TestApp.h"
#include "WorkoutTestHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

using workouttest::readInner;

namespace {

// DBL_MAX marks a value that is not available. The checks compare with it exactly, so a getter
// that returned a scaled or rounded DBL_MAX would fail them.
constexpr double NA = DBL_MAX;

class WorkoutRangeItemTest : public ::testing::Test {
protected:
    // A range read back from a 4202 struct written by the caller's fill.
    template <class Fill>
    bool decodeFrom(VXWorkoutRangeItem& range, Fill fill)
    {
        VXEncoder outer(1);
        fill(outer.structArchive(4202));
        // Starts as false, so a struct that is never found counts as a failed decode, besides the
        // failure that the expectation reports.
        bool result = false;
        EXPECT_TRUE(readInner(outer, 4202, [&](VXStructValue const& value) { result = range.decode(value); }));
        return result;
    }

    // The second range is filled from the archive alone, so a field that is not written shows up
    // as a default. EXPECT is used because gtest's ASSERT macros need a function returning void; a
    // failed read therefore still returns the range, filled as far as it got.
    VXWorkoutRangeItem roundTrip(VXWorkoutRangeItem const& range)
    {
        VXEncoder outer(1);
        range.encode(&outer);
        VXWorkoutRangeItem back;
        EXPECT_TRUE(readInner(outer, 4202, [&](VXStructValue const& value) { EXPECT_TRUE(back.decode(value)); }));
        return back;
    }

    // gtest builds a new fixture for each test, so this exists before a test's first range and
    // goes after its last one.
    TestApp app;
};

TEST_F(WorkoutRangeItemTest, DefaultRangeIsEmpty)
{
    VXWorkoutRangeItem range;
    EXPECT_EQ(range.tag(), "");
    EXPECT_EQ(range.displayName(), "");
    EXPECT_EQ(range.from(), NA);
    EXPECT_EQ(range.length(), NA);
    EXPECT_TRUE(range.visible());
    EXPECT_TRUE(range.tags().empty());
    EXPECT_EQ(range.sportType(), "");
    for (unsigned int m = 0; m < VXWorkoutRangeItem::MetricCount; ++m)
        EXPECT_EQ(range.metric(static_cast<VXWorkoutRangeItem::Metric>(m)), NA);
    // A name asked of an empty range gives the same NA as the getter, not zero.
    EXPECT_EQ(range.variableValue("np"), NA);
    EXPECT_EQ(range.unitsTag(), "HHMMSS");
}

TEST_F(WorkoutRangeItemTest, PositionsAreHeldToThreeDecimals)
{
    // 10.12345 keeps three decimals as 10.123, and 5.0004 loses its excess and becomes 5.0.
    VXWorkoutRangeItem range("Lap 1", "range13", 10.12345, 5.0004, false);
    EXPECT_EQ(range.from(), 10.123);
    EXPECT_EQ(range.length(), 5.0);
    EXPECT_FALSE(range.visible());

    // A length means nothing without a start: the 30 passed here is dropped along with the missing
    // start.
    VXWorkoutRangeItem noStart("Lap", "range14", NA, 30, true);
    EXPECT_EQ(noStart.length(), NA);

    // The setter turns a negative length into NA. Decoding is different: there a stored -4 stands,
    // see NegativeLengthHidesIntensityMetrics.
    range.setLength(-1);
    EXPECT_EQ(range.length(), NA);
    // Rounds to the nearest thousandth rather than cutting off: 2.0006 becomes 2.001.
    range.setLength(2.0006);
    EXPECT_EQ(range.length(), 2.001);
    // Unlike a length, a start may be negative; it is only rounded.
    range.setFrom(-3.0004);
    EXPECT_EQ(range.from(), -3.0);
    range.setFrom(NA);
    EXPECT_EQ(range.from(), NA);
    range.setFrom(std::numeric_limits<double>::infinity());
    EXPECT_EQ(range.from(), NA);
    // Three decimals by way of a factor of 1000 would need 1e309, above the largest double of
    // about 1.8e308. The start becomes NA instead of infinity.
    range.setFrom(1e306); // rounding would overflow
    EXPECT_EQ(range.from(), NA);
}

TEST_F(WorkoutRangeItemTest, VariablesByName)
{
    // The length of 100 and the recording duration of 95 differ on purpose, so the two similar
    // duration names below cannot be mixed up unnoticed.
    VXWorkoutRangeItem range("r", "range13", 0, 100, true);
    range.setRecordingDuration(95);
    range.setNp(250);
    range.setWork(900);
    EXPECT_EQ(range.variableValue("elapsedduration"), 100);
    EXPECT_EQ(range.variableValue("duration"), 95);
    EXPECT_EQ(range.variableValue("np"), 250);
    // Variable names are matched with their case, unlike range tags.
    EXPECT_EQ(range.variableValue("NP"), NA);
    // Nothing has set this one, so it reads as not available.
    EXPECT_EQ(range.variableValue("startdistance"), NA);
}

TEST_F(WorkoutRangeItemTest, NegativeLengthHidesIntensityMetrics)
{
    VXWorkoutRangeItem range;
    // The decoder accepts a negative length and keeps it. The stored intensity values are then
    // withheld by the getters and by name, while the work still reads as stored. ASSERT stops the
    // test here, since the getters say nothing about a range that failed to decode.
    ASSERT_TRUE(decodeFrom(range, [](VXEncoder* e) {
        e->encode(4211, "range13");
        e->encode(4205, 1.0);
        e->encode(4206, -4.0);
        e->encode(4219, 200.0);
        e->encode(4220, 0.8);
        e->encode(4221, 50.0);
        e->encode(4222, 1.1);
        e->encode(4218, 1000.0);
    }));
    EXPECT_EQ(range.length(), -4.0);
    EXPECT_EQ(range.np(), NA);
    EXPECT_EQ(range.tss(), NA);
    EXPECT_EQ(range.intensity(), NA);
    EXPECT_EQ(range.vi(), NA);
    EXPECT_EQ(range.variableValue("np"), NA);
    EXPECT_EQ(range.work(), 1000.0);
}

// A training stress out of range (a ride read as a run's pace gave 6936) is not available, as the
// training-load charts read it; the scores from 0 to 5000 stand.
TEST_F(WorkoutRangeItemTest, AStressOutOfRangeIsNotAvailable)
{
    struct Case {
        double stored, read;
    };
    // Both limits belong to the range: 0 and 5000 are kept, while 5000.5 and -1 are not. NaN has
    // to be listed because it compares false with every limit, so a check written the wrong way
    // round would let it through.
    for (Case const c : {Case{6936, NA}, Case{5000.5, NA}, Case{-1, NA}, Case{std::nan(""), NA}, Case{5000, 5000},
                         Case{0, 0}, Case{85.4, 85.4}}) {
        // Adds the stored value to a failure message, as the expectations in the loop look the
        // same for each case.
        SCOPED_TRACE(c.stored);
        VXWorkoutRangeItem range("Entire Workout", "all", 0, 3600, false);
        range.setTss(c.stored);
        // The getter and the lookup by name must agree, or two readers of one range would show
        // different scores.
        EXPECT_EQ(range.tss(), c.read);
        EXPECT_EQ(range.variableValue("tss"), c.read);
    }
}

TEST_F(WorkoutRangeItemTest, ArchiveRoundTrip)
{
    // The spaces around the name are there to be trimmed, and visible is false because a new range
    // is visible: a lost flag could otherwise pass unnoticed.
    VXWorkoutRangeItem range(" Climb ", "range20", 61.25, 300.5, false);
    range.addTag("\tuser");
    range.addTag("Hill");
    range.setSportType("Run");
    // Each metric gets its own value, 10, 11, 12 and so on, so two metrics swapped in the archive
    // would fail the comparison below.
    for (unsigned int m = 0; m < VXWorkoutRangeItem::MetricCount; ++m)
        range.setMetric(static_cast<VXWorkoutRangeItem::Metric>(m), 10.0 + m);
    range.setMinMxAvg("power", 10, 400, 200);
    // A missing average must come back as NA and leave the minimum and maximum of the same entry
    // intact.
    range.setMinMxAvg("heartrate", 90, 180, NA);

    VXWorkoutRangeItem const back = roundTrip(range);
    EXPECT_EQ(back.tag(), "range20");
    EXPECT_EQ(back.displayName(), "Climb"); // trimmed on reading
    EXPECT_EQ(back.from(), 61.25);
    EXPECT_EQ(back.length(), 300.5);
    EXPECT_FALSE(back.visible());
    EXPECT_EQ(back.sportType(), "Run");
    EXPECT_EQ(back.tags(), range.tags());
    for (unsigned int m = 0; m < VXWorkoutRangeItem::MetricCount; ++m) {
        auto const metric = static_cast<VXWorkoutRangeItem::Metric>(m);
        EXPECT_EQ(back.metric(metric), range.metric(metric)) << m;
    }
    EXPECT_EQ(back.minMaxAvg("power").maxval(), 400);
    EXPECT_EQ(back.minMaxAvg("heartrate").minval(), 90);
    EXPECT_EQ(back.minMaxAvg("heartrate").average(), NA);
    EXPECT_EQ(back.channelMinMaxAvg().size(), 2u);

    // The clone belongs to the caller, and the unique_ptr frees it. The cast below is valid
    // because cloning a workout range gives a workout range.
    std::unique_ptr<VXRangeItemBase> clone(back.clone());
    EXPECT_EQ(clone->sortKey(), back.sortKey());
    EXPECT_EQ(static_cast<VXWorkoutRangeItem&>(*clone).minMaxAvg("power").minval(), 10);
}

TEST_F(WorkoutRangeItemTest, DecodingRepairsAndRefuses)
{
    // Each row is one archive and what the range holds afterwards. A blank name becomes "Range". A
    // missing key, or a length of 0 on a key other than "all", is refused, yet the range then
    // already holds the position, the sport and the untrimmed name, so a caller must go by the
    // result. For "all" the stored start and length are dropped.
    struct Case {
        char const* name;
        char const* key;       // null: no key field
        double length;         // NA: no length field
        char const* sport;
        bool visibleField;
        bool expected;
        double expectedFrom;
        double expectedLength;
        char const* expectedName;
        char const* expectedSport;
    } const cases[] = {
        {" Lap ", "range13", 5, "bike", true, true, 2, 5, "Lap", "Road Bike"},
        {"   ", "range13", 5, "Bike", true, true, 2, 5, "Range", "Bike"},
        {" Lap ", nullptr, 5, "run", true, false, 2, 5, " Lap ", "Run"},
        {" Lap ", "range13", 0, "swim", true, false, 2, 0, " Lap ", "Swim"},
        {"Entire Workout", "all", 0, "other", true, true, NA, NA, "Entire Workout", "Other"},
        {"No length", "range13", NA, "Row", false, true, NA, NA, "No length", "Row"},
    };
    for (Case const& c : cases) {
        VXWorkoutRangeItem range;
        bool const result = decodeFrom(range, [&c](VXEncoder* e) {
            e->encode(4204, c.name);
            if (c.key)
                e->encode(4211, c.key);
            e->encode(4205, 2.0);
            // Leaving the length out makes the start NA too, although 2.0 is written for it in
            // each case.
            if (c.length != NA)
                e->encode(4206, c.length);
            // A missing field reads as hidden, although a newly made range is visible.
            if (c.visibleField)
                e->encode(4207, 1u);
            // The sport's spelling is put right: "run" becomes "Run". Case matters for one pair,
            // as "bike" gives "Road Bike" while "Bike" stays "Bike".
            e->encode(4005, c.sport);
        });
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(range.from(), c.expectedFrom) << c.name;
        EXPECT_EQ(range.length(), c.expectedLength) << c.name;
        EXPECT_EQ(range.displayName(), c.expectedName) << c.name;
        EXPECT_EQ(range.sportType(), c.expectedSport) << c.name;
        EXPECT_EQ(range.visible(), c.visibleField) << c.name;
    }
}

TEST_F(WorkoutRangeItemTest, DecodingChannelEntriesAndTags)
{
    VXWorkoutRangeItem range;
    ASSERT_TRUE(decodeFrom(range, [](VXEncoder* e) {
        e->encode(4211, "range13");
        e->encode(4206, 10.0);
        // An entry of the wrong type is passed over without failing the decode, so one struct
        // remains to be counted below.
        e->encode(4233, "not a struct");
        // This entry has a record but no channel name. It is kept under the empty name, and the
        // values its record lacks read as NA.
        VXEncoder* keyless = e->structArchive(4233);
        VXEncoder* record = keyless->structArchive(4235);
        record->encode(4236, 1.0);
        VXEncoder* tags = e->structArchive(4212);
        // The two tags differ only in case and count as one, with the first spelling kept. A field
        // with another number and a value that is not text are skipped.
        tags->encode(4211, "\tDevice");
        tags->encode(4211, "\tdevice");
        tags->encode(4210, "skipped");
        tags->encode(4211, 7u);
    }));
    ASSERT_EQ(range.channelMinMaxAvg().size(), 1u);
    EXPECT_EQ(range.minMaxAvg("").minval(), 1.0);
    EXPECT_EQ(range.minMaxAvg("").maxval(), NA);
    ASSERT_EQ(range.tags().size(), 1u);
    EXPECT_EQ(*range.beginTag(), "\tDevice");
}

TEST_F(WorkoutRangeItemTest, MinMaxAvgEntries)
{
    VXWorkoutRangeItem range;
    // Asking for a channel without an entry gives one filled with NA, so callers need no check
    // beforehand.
    EXPECT_EQ(range.minMaxAvg("power").minval(), NA);
    range.setMinMxAvg("power", 10, 400, 200);
    VXMinMaxAvg const entry = range.minMaxAvg("power");
    EXPECT_EQ(entry.minval(), 10);
    EXPECT_EQ(entry.maxval(), 400);
    EXPECT_EQ(entry.average(), 200);
    range.clearMinMaxAvg();
    EXPECT_EQ(range.minMaxAvg("power").average(), NA);
}

TEST_F(WorkoutRangeItemTest, TagTitles)
{
    EXPECT_EQ(workoutTagToTitle("\tdevice"), "Device Laps");
    EXPECT_EQ(workoutTagToTitle("\tbestspeed"), "Peak Speed");
    EXPECT_EQ(workoutTagToTitle("\tbestpower"), "Peak Power");
    // The title is "Peak " plus the name of what follows "best"; with nothing after it, the
    // trailing space remains.
    EXPECT_EQ(workoutTagToTitle("\tbest"), "Peak ");
    EXPECT_EQ(workoutTagToTitle("\tuser"), "User Ranges");
    // A tag without a title of its own comes back unchanged, tab included.
    EXPECT_EQ(workoutTagToTitle("\ttransient"), "\ttransient");
    EXPECT_EQ(workoutTagToTitle("Hill"), "Hill");

    VXWorkoutRangeItem range;
    // The range has no tags, so even an empty title finds nothing.
    EXPECT_FALSE(range.hasTagWithTitle(""));
    range.addTag("\tdevice");
    EXPECT_TRUE(range.hasTagWithTitle("Device Laps"));
    // Titles are compared with their case, although the tags behind them ignore it.
    EXPECT_FALSE(range.hasTagWithTitle("device laps"));
}

// A key is a prefix chosen by tag and then a number padded with zeros, so that text order follows
// number order. A user range at 90.5 s gives "01" and "0000090500", its start in milliseconds.
// Plain "\tbest" sorts by length instead: 59.5 rounds to 60 and gives "02" and "00060". Ranges
// without a known tag have ten digits and no prefix, and "all" has an empty key whatever its tag.
// A missing start becomes 4294967295, the largest 32-bit number, and so sorts last within its
// prefix.
TEST_F(WorkoutRangeItemTest, SortKeys)
{
    struct Case {
        char const* key;
        char const* tag; // empty: no tag
        double from;
        double length;
        char const* expected;
    } const cases[] = {
        {"range13", "\tuser", 90.5, 10, "010000090500"},
        {"range14", "\tdevice", 0, 10, "030000000000"},
        {"range15", "\tbestpower", 12, 60, "990000012000"},
        {"range16", "\tbest", 12, 59.5, "0200060"},
        {"range17", "", 1, 10, "0000001000"},
        {"range18", "Hill", 1, 10, "0000001000"},
        {"range19", "\ttransient", 2, 10, "000000002000"},
        {"all", "\tuser", 30, 10, ""},
        {"range20", "\tuser", NA, NA, "014294967295"},
    };
    for (Case const& c : cases) {
        VXWorkoutRangeItem range("r", c.key, c.from, c.length, true);
        if (*c.tag)
            range.addTag(c.tag);
        EXPECT_EQ(range.sortKey(), c.expected) << c.key;
    }
}

} // namespace
