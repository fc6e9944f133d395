/*
 * Tests the list of notes a workout document keeps: access by tag, the author details given to a
 * new note, and the splitting of old notes text into single notes. The fixture links a home
 * document, an athlete and a workout, because a new note takes its name from the athlete and its
 * commenter id by way of the home document. Tests that break those links restore them before
 * TearDown runs.
 */
#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "WorkoutTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using workouttest::FakeAthlete;
using workouttest::FakeHome;

namespace {

// A note reduced to the parts that old text can supply, so that whole lists can be compared at
// once.
struct Expected {
    std::string body;
    std::string first;
    std::string last;
    std::string date; // ISO date-time
};

class WorkoutNotesListTest : public ::testing::Test {
protected:
    // Links from the top down; TearDown undoes the links in reverse, before the members themselves
    // are destroyed.
    void SetUp() override
    {
        workout.setDateTimeX(VXDateTime(2015, 3, 2, 7, 30, 0, 0));
        home.addChildDocument(&athlete);
        athlete.addChildDocument(&workout);
    }
    void TearDown() override
    {
        athlete.removeChildDocument(&workout);
        home.removeChildDocument(&athlete);
    }

    std::vector<Expected> notes() const
    {
        std::vector<Expected> result;
        for (auto it = workout.beginNote(); it != workout.endNote(); ++it)
            result.push_back({it->body(), it->firstName(), it->lastName(), it->dateTime().displayISO()});
        return result;
    }

    // Declared first so that it outlives the documents, which are destroyed in reverse order.
    DocumentTestApp app;
    FakeHome home;
    FakeAthlete athlete;
    TestWorkoutDocument workout{"/data/Bell Ann/2015/run.zyl4"};
};

// Must be in the same namespace as Expected, as must PrintTo: googletest finds both through the
// argument type.
bool operator==(Expected const& a, Expected const& b)
{
    return a.body == b.body && a.first == b.first && a.last == b.last && a.date == b.date;
}

void PrintTo(Expected const& e, std::ostream* os)
{
    *os << "{" << e.body << "|" << e.first << "|" << e.last << "|" << e.date << "}";
}

TEST_F(WorkoutNotesListTest, NotesByTag)
{
    std::string const tag = workout.addNote("Easy run");
    EXPECT_EQ(workout.noteWithTag(tag), "Easy run");
    EXPECT_TRUE(workout.setNoteWithTag(tag, "Hard run"));
    EXPECT_EQ(workout.noteWithTag(tag), "Hard run");
    // An unknown tag changes nothing and adds no note, and reading one gives an empty string.
    EXPECT_FALSE(workout.setNoteWithTag("missing", "x"));
    EXPECT_EQ(workout.noteWithTag("missing"), "");
    EXPECT_TRUE(workout.deleteNote(tag));
    EXPECT_FALSE(workout.deleteNote(tag));
    // Adding, changing and deleting notes does not by itself mark the document as modified.
    EXPECT_FALSE(workout.documentModified());
}

TEST_F(WorkoutNotesListTest, ANewNoteIsWrittenNowByTheAthlete)
{
    workout.addNote("  With blanks  ");
    VXWorkoutNote const& note = *workout.beginNote();
    EXPECT_EQ(note.body(), "  With blanks  ");
    EXPECT_EQ(note.firstName(), "Ann");
    EXPECT_EQ(note.lastName(), "Bell");
    // The id is looked up in the home document by the athlete's service user. If that lookup
    // fails, as below, it is 0, but the name still comes from the athlete.
    EXPECT_EQ(note.qlCommenterId(), 31415);
    EXPECT_EQ(note.qlNoteId(), 0);
    EXPECT_EQ(note.qlBody(), "");
    EXPECT_EQ(note.heading(), "Ann Bell wrote Today:");

    // An athlete whose service user the home document does not know.
    athlete.serviceUser = "someone@else";
    workout.addNote("Second");
    EXPECT_EQ(std::next(workout.beginNote())->qlCommenterId(), 0);
    EXPECT_EQ(std::next(workout.beginNote())->firstName(), "Ann");
}

TEST_F(WorkoutNotesListTest, ANoteNeedsNoHomeDocumentNorAthlete)
{
    home.removeChildDocument(&athlete);
    workout.addNote("No home");
    EXPECT_EQ(workout.beginNote()->qlCommenterId(), 0);
    EXPECT_EQ(workout.beginNote()->lastName(), "Bell");

    athlete.removeChildDocument(&workout);
    // Empties the list so that beginNote() is the note added next.
    workout.removeAllNotes();
    workout.addNote("No athlete");
    EXPECT_EQ(workout.beginNote()->heading(), "Unknown Person wrote Today:");
    EXPECT_EQ(workout.beginNote()->qlCommenterId(), 0);
    // Restores both links, since TearDown removes them again.
    athlete.addChildDocument(&workout);
    home.addChildDocument(&athlete);
}

TEST_F(WorkoutNotesListTest, SetNotesKeepsTags)
{
    VXWorkoutNote a, b;
    a.setBody("a");
    b.setBody("b");
    workout.setNotes({a, b});
    EXPECT_EQ(workout.noteWithTag(b.tag()), "b");
    VXWorkoutDocument::NoteList own(workout.beginNote(), workout.endNote());
    // Passing the document its own notes replaces the list and does not append, so the count stays
    // at 2.
    workout.setNotes(own);
    EXPECT_EQ(notes().size(), 2u);
}

// Text before the first header belongs to the athlete at the workout's start; each header starts a
// note by its author at midnight of its date. A header is "On", one space, an ISO date with an
// optional comma, exactly two names, and "wrote" with a blank after it. Anything else stays plain
// text, as with three names or "someday".
TEST_F(WorkoutNotesListTest, PreviousEditionNotesText)
{
    std::string const start = "2015-03-02T07:30:00";
    std::string const d1 = "2014-05-06";
    std::string const d2 = "2014-07-08";
    // Asterisks at the end of a part are trimmed unless they are all there is. A leading bracketed
    // remark is dropped, and without its closing bracket the whole text yields nothing. Parts left
    // empty give no note, so "Text On 2014-05-06 Carl Dunn wrote " yields only "Text".
    struct Case {
        std::string text;
        std::vector<Expected> expected;
    } const cases[] = {
        {"", {}},
        {"    ", {}},
        {"  Tired legs ***", {{"Tired legs", "Ann", "Bell", start}}},
        {"[Downloaded from the device] Steady", {{"Steady", "Ann", "Bell", start}}},
        {"[Downloaded with no end", {}},
        {"***", {{"***", "Ann", "Bell", start}}},
        {"First ***On " + d1 + ", Carl Dunn wrote Second ***On " + d2 + ", Eve Fox wrote Third",
         {{"First", "Ann", "Bell", start},
          {"Second", "Carl", "Dunn", d1 + "T00:00:00"},
          {"Third", "Eve", "Fox", d2 + "T00:00:00"}}},
        {"On " + d1 + " Carl Middle Dunn wrote Text",
         {{"On " + d1 + " Carl Middle Dunn wrote Text", "Ann", "Bell", start}}},
        {"Text On " + d1 + " Carl Dunn wrote", {{"Text On " + d1 + " Carl Dunn wrote", "Ann", "Bell", start}}},
        {"Text On " + d1 + " Carl Dunn wrote ", {{"Text", "Ann", "Bell", start}}},
        {"On " + d1 + " Carl Dunn wrote   Reply", {{"Reply", "Carl", "Dunn", d1 + "T00:00:00"}}},
        {"On someday Carl Dunn wrote Text", {{"On someday Carl Dunn wrote Text", "Ann", "Bell", start}}},
        {"On  " + d1 + " Carl Dunn wrote Text", {{"On  " + d1 + " Carl Dunn wrote Text", "Ann", "Bell", start}}},
        {"On " + d1 + ",\nCarl\n Dunn wrote Text", {{"Text", "Carl", "Dunn", d1 + "T00:00:00"}}},
    };
    for (Case const& c : cases) {
        // Needed because parseOldNotes appends to the notes already there.
        workout.removeAllNotes();
        workout.parseOldNotes(c.text);
        EXPECT_EQ(notes(), c.expected) << c.text;
    }
}

TEST_F(WorkoutNotesListTest, OldNotesFollowTheNotesAlreadyThere)
{
    workout.addNote("Existing");
    workout.parseOldNotes("Old");
    ASSERT_EQ(notes().size(), 2u);
    EXPECT_EQ(notes()[1].body, "Old");
}

// The text opens with a header, so there is no note before it, and equal headers are not merged:
// 3000 headers give 3000 notes.
TEST_F(WorkoutNotesListTest, ManyHeadersInOneText)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "On 2014-05-06 Carl Dunn wrote x ";
    workout.parseOldNotes(text);
    EXPECT_EQ(notes().size(), 3000u);
}

} // namespace
