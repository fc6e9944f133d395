/*
 * Checks a single workout note on its own: its identifying tag, the heading built from author and
 * date, and its encoding as a record. Records are written into an outer encoder and read back
 * through readInner, which passes the inner struct to the note's decode. The tag lives only in
 * memory, so decoding never brings one back.
 */
#include "TestApp.h"
#include "WorkoutTestHelpers.h"
#include "workout/VXWorkoutNote.h"

#include <gtest/gtest.h>

using workouttest::readInner;

namespace {

class WorkoutNoteTest : public ::testing::Test {
protected:
    TestApp app;
};

// A tag follows the note's identity: copying and assigning carry it along, while clear() replaces
// it with a new one.
TEST_F(WorkoutNoteTest, NewNoteHasATagOfItsOwn)
{
    VXWorkoutNote note;
    EXPECT_FALSE(note.tag().empty());
    EXPECT_EQ(note.firstName(), "");
    EXPECT_EQ(note.body(), "");
    EXPECT_EQ(note.dateTime().date(), nullDate);
    EXPECT_EQ(note.qlNoteId(), 0);
    EXPECT_EQ(note.qlCommenterId(), 0);
    EXPECT_FALSE(note.qlCommenterCoach());
    EXPECT_EQ(note.heading(), "Unknown Person:");

    VXWorkoutNote other;
    EXPECT_NE(other.tag(), note.tag());
    VXWorkoutNote copy(note);
    EXPECT_EQ(copy.tag(), note.tag());
    other = note;
    EXPECT_EQ(other.tag(), note.tag());
    std::string const before = note.tag();
    note.clear();
    EXPECT_NE(note.tag(), before);
}

// The heading is the name, then " wrote " and the day if there is a date, then a colon.
TEST_F(WorkoutNoteTest, Headings)
{
    VXDateTime const today(VXDate::currentDate(), VXTime());
    VXDateTime const past(VXDate(2014, 5, 6), VXTime());
    struct Case {
        char const* first;
        char const* last;
        VXDateTime dateTime;
        // With only a first name the joining space stays, hence the two spaces in "Ann  wrote",
        // whereas a missing first name leaves no space in front. No name at all becomes "Unknown
        // Person".
        std::string expected;
    } const cases[] = {
        {"Ann", "Bell", VXDateTime(), "Ann Bell:"},
        {"", "Bell", today, "Bell wrote Today:"},
        {"Ann", "", today, "Ann  wrote Today:"},
        {"", "", past, "Unknown Person wrote " + VXDate(2014, 5, 6).displayDate() + ":"},
    };
    for (Case const& c : cases) {
        VXWorkoutNote note;
        note.setFirstName(c.first);
        note.setLastName(c.last);
        note.setDateTime(c.dateTime);
        EXPECT_EQ(note.heading(), c.expected);
    }
}

TEST_F(WorkoutNoteTest, RecordRoundTripGivesANewTag)
{
    VXWorkoutNote note;
    note.setFirstName("Ann");
    note.setLastName("Bell");
    note.setDateTime(VXDateTime(2020, 3, 4, 5, 6, 7, 8));
    note.setBody("Felt strong.\nLegs fine.");
    note.setQlNoteId(-17);
    note.setQlCommenterId(4242);
    note.setQlCommenterCoach(true);
    note.setQlBody("Felt strong.");

    VXEncoder outer(1);
    note.encode(outer.structArchive(4701));
    VXWorkoutNote back;
    // Kept from before decoding, to show that decode() leaves the receiving note's own tag in
    // place.
    std::string const freshTag = back.tag();
    ASSERT_TRUE(readInner(outer, 4701, [&](VXStructValue const& value) { EXPECT_TRUE(back.decode(value)); }));
    EXPECT_EQ(back.tag(), freshTag);
    EXPECT_EQ(back.firstName(), "Ann");
    EXPECT_EQ(back.lastName(), "Bell");
    // The milliseconds are part of the record: 8 comes back as .008.
    EXPECT_EQ(back.dateTime().displayISO(), "2020-03-04T05:06:07.008");
    EXPECT_EQ(back.body(), note.body());
    EXPECT_EQ(back.qlNoteId(), -17);
    EXPECT_EQ(back.qlCommenterId(), 4242);
    EXPECT_TRUE(back.qlCommenterCoach());
    EXPECT_EQ(back.qlBody(), "Felt strong.");
}

// Fields not in the record keep their cleared values, and unknown ids are skipped while decode()
// still succeeds.
TEST_F(WorkoutNoteTest, MissingAndForeignFields)
{
    VXEncoder outer(1);
    VXEncoder* record = outer.structArchive(4701);
    record->encode(4705, "Body");
    record->encode(4710, "foreign");
    // Id 4700 is the list of notes elsewhere in the format; inside a note it means nothing and is
    // ignored.
    record->encode(4700, 3);
    VXWorkoutNote note;
    ASSERT_TRUE(readInner(outer, 4701, [&](VXStructValue const& value) { EXPECT_TRUE(note.decode(value)); }));
    EXPECT_EQ(note.body(), "Body");
    EXPECT_FALSE(note.qlCommenterCoach());
    EXPECT_EQ(note.qlNoteId(), 0);
    EXPECT_EQ(note.firstName(), "");
}

} // namespace
