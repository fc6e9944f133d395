/*
 * Pins down how VXSensorDataSource presents a workout's frames as one table. Its rows are the
 * sorted union of the times of frames that have a visible, filled channel, its columns are those
 * channels, and a cell is found by time and channel name across the frames. The table is built on
 * construction and on refresh(), while a change of units shows in the cell texts without a
 * refresh. An edit goes the other way: it is read in the user's units, clamped, stored and
 * followed by a recalculation.
 */
#include "SensorDataTestSupport.h"

#include "ui/VXSensorDataSource.h"
#include "vocabulary/VXUnits.h"

#include <limits>

#include <vector>

using namespace sensortest;

namespace {

// Copies the names in column order; a name held by two frames stays in twice.
std::vector<std::string> channelsOf(VXSensorDataSource const& source)
{
    return std::vector<std::string>(source.beginChannel(), source.endChannel());
}

std::vector<double> timesOf(VXSensorDataSource& source)
{
    std::vector<double> times;
    for (unsigned int row = 0; row < source.rowCount(); ++row)
        times.push_back(source.timeForRow(row));
    return times;
}

} // namespace

TEST_F(SensorDataTest, InterleavedFramesGiveTheUnionOfTheirTimes)
{
    // Heart rate stands before power here but after it in the columns, so the order of this list
    // does not decide theirs.
    addFrame({0, 1, 2}, {{kHEARTRATE, {120, 121, 122}}, {kPOWER, {200, NA, 202}}, {kDISTANCE, {0, 5, 10}}});
    addFrame({0, 0.5, 1, 1.5}, {{"smoothnessleft", {0.25, 0.5, 0.75, 1}}, {kDISTANCE, {0, 2, 6, 7}}});
    // Only hidden or empty channels: no columns, and its times make no rows.
    addFrame({7, 8}, {{"_elevation", {1, 2}}, {kTORQUE, {}}});
    VXSensorDataSource source(&workout);

    // Frame order, then each frame's channel order; a name two frames carry is listed twice.
    EXPECT_EQ(channelsOf(source),
              (std::vector<std::string>{kPOWER, kHEARTRATE, kDISTANCE, kDISTANCE, "smoothnessleft"}));
    // 0 s and 1 s occur in both frames and make one row each; 7 s and 8 s from the last frame are
    // absent.
    EXPECT_EQ(timesOf(source), (std::vector<double>{0, 0.5, 1, 1.5, 2}));

    EXPECT_EQ(source.textForCell(1, kPOWER), "");       // the frame has no sample at 0.5 s
    EXPECT_EQ(source.textForCell(2, kPOWER), "");       // a sample that is not available
    EXPECT_EQ(source.textForCell(4, kPOWER), "202");
    EXPECT_EQ(source.textForCell(3, kHEARTRATE), "");
    EXPECT_EQ(source.textForCell(4, kHEARTRATE), "122");
    EXPECT_EQ(source.textForCell(3, "smoothnessleft"), "100"); // in per cent
    EXPECT_EQ(source.textForCell(4, "smoothnessleft"), "");
    // The first frame with a sample at the time answers for a shared channel.
    EXPECT_EQ(source.textForCell(1, kDISTANCE), "2.0");
    // At 1 s the frames hold 5 and 6, and the earlier frame wins; at 0.5 s above just the second
    // has a sample.
    EXPECT_EQ(source.textForCell(2, kDISTANCE), "5.0");
    EXPECT_EQ(source.textForCell(0, "tag"), "");
    EXPECT_EQ(source.textForCell(0, ""), "");
    EXPECT_EQ(source.textForCell(0, "nosuchchannel"), "");
}

TEST_F(SensorDataTest, TimesThatNameNoSampleMakeNoRows)
{
    addFrame({NA, 2, 1, 1, std::numeric_limits<double>::quiet_NaN(), 3}, {{kPOWER, {1, 2, 3, 4, 5, 6}}});
    VXSensorDataSource source(&workout);
    // NA and NaN are dropped, the repeated 1 makes one row, and the rest is sorted.
    EXPECT_EQ(timesOf(source), (std::vector<double>{1, 2, 3}));
    // Out of order and overlapping with the first frame.
    addFrame({2.5, 0.5, 2, -1}, {{kHEARTRATE, {1, 2, 3, 4}}});
    source.refresh();
    // -1 is a real time and gets a row, and the 2 that both frames share gives one.
    EXPECT_EQ(timesOf(source), (std::vector<double>{-1, 0.5, 1, 2, 2.5, 3}));
}

TEST_F(SensorDataTest, RowsOfTimes)
{
    addFrame(seconds(180), {{kPOWER, std::vector<double>(181, 100)}});
    VXSensorDataSource source(&workout);
    ASSERT_EQ(source.rowCount(), 181u);
    struct Case {
        double t;
        unsigned int from, to;
    };
    unsigned int const none = VXVector::notFound;
    // from is the first row after t, except that 0 keeps row 0; to is the first row at or after t.
    // So a range ending at 60 stops at row 60 and the next one starts at 61. At 180 no row
    // follows, which leaves from without a result while to still finds the last row.
    for (Case const& c : {Case{0, 0, 0}, Case{60, 61, 60}, Case{60.5, 61, 61}, Case{-5, 0, 0}, Case{180, none, 180},
                          Case{180.5, none, none}, Case{NA, none, none}}) {
        EXPECT_EQ(source.fromRowForTime(c.t), c.from) << c.t;
        EXPECT_EQ(source.toRowForTime(c.t), c.to) << c.t;
    }
    EXPECT_EQ(source.timeForRow(180), 180);
    // Rows run from 0 to 180, so 181 is past the end and answers with NA, an empty text or a
    // refusal instead of failing.
    EXPECT_EQ(source.timeForRow(181), NA);
    EXPECT_EQ(source.textForCell(181, kPOWER), "");
    EXPECT_FALSE(source.onEditCompleted(181, kPOWER, "5"));
}

TEST_F(SensorDataTest, NoWorkoutGivesNoRowsAndNoEdits)
{
    TestDocument notAWorkout;
    for (VXDocumentBase* document : {static_cast<VXDocumentBase*>(nullptr), static_cast<VXDocumentBase*>(&notAWorkout)}) {
        VXSensorDataSource source(document);
        // A document of another kind is treated like none at all.
        EXPECT_EQ(source.document(), nullptr);
        EXPECT_EQ(source.rowCount(), 0u);
        EXPECT_EQ(source.beginChannel(), source.endChannel());
        EXPECT_EQ(source.textForCell(0, kTIME), "");
        EXPECT_FALSE(source.onEditCompleted(0, kPOWER, "5"));
        EXPECT_EQ(source.toRowForTime(0), VXVector::notFound);
    }
}

TEST_F(SensorDataTest, WorkoutWithoutChannelsHasNoRows)
{
    addFrame({0, 1, 2}, {});
    VXSensorDataSource source(&workout);
    EXPECT_EQ(source.rowCount(), 0u);
    EXPECT_EQ(source.beginChannel(), source.endChannel());
}

TEST_F(SensorDataTest, RefreshReadsTheFramesAgain)
{
    VXSensorDataSource source(&workout);
    EXPECT_EQ(source.rowCount(), 0u);
    addFrame({0, 1}, {{kPOWER, {1, 2}}});
    // The source does not watch the workout; new frames show after refresh().
    EXPECT_EQ(source.rowCount(), 0u);
    source.refresh();
    EXPECT_EQ(source.rowCount(), 2u);
    EXPECT_EQ(channelsOf(source), std::vector<std::string>{kPOWER});
}

TEST_F(SensorDataTest, EditsStoreClampedValuesAndRecalculate)
{
    addFrame({0, 1, 2}, {{kPOWER, {100, 150, 200}}, {kDISTANCE, {0, 5, 10}}});
    VXSensorDataSource source(&workout);
    // Cleared first so that the check after the edit shows that it leaves no update pending.
    workout.setNeedsUpdate(false);

    EXPECT_TRUE(source.shouldEditCell(0, kPOWER));
    EXPECT_TRUE(source.shouldEditCell(0, ""));
    EXPECT_FALSE(source.shouldEditCell(0, kTIME));
    EXPECT_FALSE(source.shouldEditCell(0, kDISTANCE));

    EXPECT_TRUE(source.onEditCompleted(1, kPOWER, "250"));
    EXPECT_EQ(sample(kPOWER, 1), 250);
    EXPECT_EQ(recalculations, 1);
    EXPECT_EQ(powerAtRecalculation, 250);
    EXPECT_TRUE(workout.documentModified());
    EXPECT_FALSE(workout.needsUpdate());

    EXPECT_TRUE(source.onEditCompleted(1, kPOWER, "5000"));
    // Power is held to 0 to 4094: 5000 becomes 4094 and -3 becomes 0, and both edits are accepted.
    EXPECT_EQ(sample(kPOWER, 1), 4094);
    EXPECT_TRUE(source.onEditCompleted(1, kPOWER, "-3"));
    EXPECT_EQ(sample(kPOWER, 1), 0);
    EXPECT_EQ(recalculations, 3);

    // The same value again is accepted and changes nothing.
    workout.setDocumentModified(false);
    EXPECT_TRUE(source.onEditCompleted(1, kPOWER, "0"));
    EXPECT_EQ(recalculations, 3);
    EXPECT_FALSE(workout.documentModified());

    // "--" and an empty text clear the sample, which then shows empty.
    EXPECT_TRUE(source.onEditCompleted(1, kPOWER, "--"));
    EXPECT_EQ(sample(kPOWER, 1), NA);
    EXPECT_EQ(source.textForCell(1, kPOWER), "");
    EXPECT_TRUE(source.onEditCompleted(2, kPOWER, " "));
    EXPECT_EQ(sample(kPOWER, 2), NA);

    // Refused: the time, the row tag, and cells that no frame holds.
    EXPECT_FALSE(source.onEditCompleted(0, kTIME, "5"));
    EXPECT_FALSE(source.onEditCompleted(0, "tag", "5"));
    EXPECT_FALSE(source.onEditCompleted(0, "", "5"));
    EXPECT_FALSE(source.onEditCompleted(0, kHEARTRATE, "5"));
    // Three changed values and two cleared ones make 5; the repeated 0 and the four refusals add
    // nothing.
    EXPECT_EQ(recalculations, 5);
}

TEST_F(SensorDataTest, TextThatIsNoNumberLeavesTheSample)
{
    addFrame({0, 1, 2}, {{kPOWER, {100, 150, 200}}});
    VXSensorDataSource source(&workout);
    // 12abc and 1 2 begin with a number and --5 begins with the text that clears a sample, so a
    // parser that stops early would accept them.
    for (char const* typo : {"abc", "12abc", "1 2", "--5"}) {
        EXPECT_FALSE(source.onEditCompleted(1, kPOWER, typo)) << typo;
        EXPECT_EQ(sample(kPOWER, 1), 150) << typo;
    }
    EXPECT_EQ(recalculations, 0);
}

TEST_F(SensorDataTest, CellsAndEditsFollowTheUsersUnits)
{
    addFrame({0, 3725}, {{kALTITUDE, {100, 1000}}, {kPOWER, {200, 210}}});
    VXSensorDataSource source(&workout);
    VXUnits const* time = workout.unitsForVariable(kTIME);
    VXUnits const* metres = workout.unitsForVariable(kALTITUDE);
    EXPECT_EQ(source.textForCell(1, kTIME), time->scaleAndFormat(3725, VXUnits::kUnitsRounding));
    EXPECT_EQ(source.textForCell(0, kALTITUDE), metres->scaleAndFormat(100, VXUnits::kUnitsRounding));
    EXPECT_EQ(source.textForCell(0, kALTITUDE), "100.0");

    useEnglish();
    VXUnits const* feet = workout.unitsForVariable(kALTITUDE);
    // Makes sure the units really changed; otherwise the comparison below would hold without a
    // conversion.
    ASSERT_NE(feet, metres);
    EXPECT_EQ(source.textForCell(0, kALTITUDE), feet->scaleAndFormat(100, VXUnits::kUnitsRounding));
    EXPECT_EQ(source.textForCell(0, kALTITUDE), "328");
    EXPECT_EQ(source.textForCell(0, kPOWER), "200");

    // Typed in feet, stored in metres.
    EXPECT_TRUE(source.onEditCompleted(1, kALTITUDE, "1000"));
    // 1000 ft times 0.3048 is 304.8 m; the tolerance leaves room for rounding.
    EXPECT_NEAR(sample(kALTITUDE, 1), 304.8, 0.05);
    EXPECT_EQ(source.textForCell(1, kALTITUDE), "1000");
}
