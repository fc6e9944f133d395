/*
 * Checks the merge of workout notes, which pairs local notes with service notes first by id and
 * then, for new ones, by equal text. Local edits are told from service edits by the body
 * remembered from the last sync. The fixture builds both lists, lets the merge change the document
 * and fill an upload body, and reduces both results to pairs of id and text. The remaining tests
 * cover odd service data, the author and date members, log text and the two sort orders the notes
 * follow.
 */
#include "MetaDataSyncTest.h"

#include "workout/VXWorkoutNote.h"

#include <vector>

namespace {

// An id of 0 marks a note the service does not know yet. A body that differs from lastSynced is a
// local edit, and an empty body with a filled lastSynced is a local deletion.
struct NoteSpec {
    int id;
    std::string body;
    std::string lastSynced;
};

VXWorkoutNote localNote(NoteSpec const& spec)
{
    VXWorkoutNote note;
    note.setQlNoteId(spec.id);
    note.setBody(spec.body);
    note.setQlBody(spec.lastSynced);
    // Local notes are dated 8:00 and service notes 9:00, so a date shows which side a note came
    // from.
    note.setDateTime(VXDateTime(2016, 5, 1, 8, 0, 0, 0));
    return note;
}

// With id 0 the member is left out entirely, as in a note that never got one. The commenter is
// derived from the id, so note 6 has commenter 306.
json::Object serviceNote(int id, std::string const& comment)
{
    json::Object note;
    if (id != 0)
        note["id"] = id;
    note["comment"] = comment;
    note["dateCreated"] = "2016-05-01T09:00:00";
    note["commenterPersonId"] = 300 + id;
    return note;
}

// Notes as (id, text) pairs, in order.
using Pairs = std::vector<std::pair<int, std::string>>;

struct NotesSyncTest : MetaDataSyncTest {
    // Filled by the merge only when something has to go up; otherwise it stays empty.
    json::Object body;

    void setLocal(std::vector<NoteSpec> const& specs)
    {
        VXWorkoutDocument::NoteList notes;
        for (NoteSpec const& spec : specs)
            notes.push_back(localNote(spec));
        workout.setNotes(notes);
        // Has to come last, so that a later look at the flag reports what the merge did and not
        // this setup.
        workout.setDocumentModified(false);
    }
    // Replaces the comment list of a fresh service workout. An empty argument gives an empty
    // array, not a missing one.
    json::Object withService(std::vector<json::Object> const& notes)
    {
        json::Object object = serviceWorkout();
        json::Array array;
        for (json::Object const& note : notes)
            array.push_back(json::Value(note));
        object["workoutComments"] = array;
        return object;
    }
    Pairs localPairs() const
    {
        Pairs pairs;
        for (auto note = workout.beginNote(); note != workout.endNote(); ++note)
            pairs.emplace_back(note->qlNoteId(), note->body());
        return pairs;
    }
    // The uploaded array as pairs; id 0 where the element has none. Empty optional: no array.
    bool uploaded(Pairs& pairs) const
    {
        pairs.clear();
        json::Value const& array = body["workoutComments"];
        if (array.GetType() != json::ArrayVal)
            return false;
        for (json::Value const& element : array.ToArray()) {
            json::Object const& object = element.ToObject();
            // An id that is missing or not an integer reads as 0, so new notes compare equal to
            // the table's {0, text}.
            pairs.emplace_back(object["id"].GetType() == json::IntVal ? object["id"].ToInt() : 0,
                               object["comment"].ToString());
        }
        return true;
    }
};

// Row 6 has local B, last synced A and service A: only the local side moved, so B goes up. In row
// 8 the service has C against a last synced A, so C comes down. Row 7 deletes by omission: the
// uploaded list holds just note 6. The last row shows the order, ids 2 and 9 first and then the
// notes without an id by text, a before b.
TEST_F(NotesSyncTest, EachRowOfTheMerge)
{
    struct Case {
        char const* name;
        std::vector<NoteSpec> local;
        std::vector<std::pair<int, std::string>> service;
        bool upload, download;
        Pairs after;
        // False only in rows 5 and 11. Rows 3 and 9 expect true although id and text stay the
        // same.
        bool modified;
        bool uploads;
        // An upload carries the full list, not just the change, which is why row 7 sends the
        // untouched note 6 and row 13 sends the service note that was not downloaded.
        Pairs sent;
    } const cases[] = {
        {"2: gone from the service", {{5, "A", "A"}}, {}, true, true, {}, true, false, {}},
        {"3: kept without downloads", {{5, "A", "A"}}, {}, true, false, {{5, "A"}}, true, false, {}},
        {"5: equal", {{5, "A", "A"}}, {{5, "A"}}, true, true, {{5, "A"}}, false, false, {}},
        {"6: local edit goes up", {{5, "B", "A"}}, {{5, "A"}}, true, true, {{5, "B"}}, true, true, {{5, "B"}}},
        {"7: emptied locally deletes", {{5, "", "A"}, {6, "C", "C"}}, {{5, "A"}, {6, "C"}}, true, true, {{6, "C"}},
         true, true, {{6, "C"}}},
        {"8: service edit comes down", {{5, "A", "A"}}, {{5, "C"}}, true, true, {{5, "C"}}, true, false, {}},
        {"8: both edited, uploads closed", {{5, "B", "A"}}, {{5, "C"}}, false, true, {{5, "C"}}, true, false, {}},
        {"9: service edit without downloads", {{5, "A", "A"}}, {{5, "C"}}, true, false, {{5, "A"}}, true, false, {}},
        {"10: new local note", {{0, "New", ""}}, {}, true, true, {{0, "New"}}, true, true, {{0, "New"}}},
        {"11: new local note without uploads", {{0, "New", ""}}, {}, false, true, {{0, "New"}}, false, false, {}},
        {"12: new service note", {}, {{6, "Coach"}}, true, true, {{6, "Coach"}}, true, false, {}},
        {"13: service note stays on the service", {{0, "New", ""}}, {{6, "Coach"}}, true, false, {{0, "New"}}, true,
         true, {{0, "New"}, {6, "Coach"}}},
        {"14: same text pairs", {{0, "Same", ""}}, {{6, "Same"}}, true, true, {{6, "Same"}}, true, false, {}},
        {"order: ids, then texts", {{0, "b", ""}, {9, "x", "x"}, {0, "a", ""}, {2, "y", "y"}},
         {{9, "x"}, {2, "y"}}, true, true, {{2, "y"}, {9, "x"}, {0, "a"}, {0, "b"}}, true, true,
         {{2, "y"}, {9, "x"}, {0, "a"}, {0, "b"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        setLocal(c.local);
        std::vector<json::Object> notes;
        for (auto const& [id, text] : c.service)
            notes.push_back(serviceNote(id, text));
        json::Object const remoteWorkout = withService(notes);
        // The body is shared by the rows, so an array left from an earlier one would look like an
        // upload.
        body.Clear();
        sync.allow(c.upload, c.download);
        sync.syncWorkoutNotes(&workout, remoteWorkout, body);
        EXPECT_EQ(localPairs(), c.after);
        EXPECT_EQ(workout.documentModified(), c.modified);
        Pairs sent;
        EXPECT_EQ(uploaded(sent), c.uploads);
        // Rows without an upload leave this empty, which matches their empty expected list.
        EXPECT_EQ(sent, c.sent);
        if (c.uploads) {
            EXPECT_EQ(body["title"].ToString(), "Ride") << "the body starts as the service workout";
        }
    }
    // The log gathers lines over the whole table, so these checks follow the loop. The empty
    // parentheses further down come from row 7, where the text printed is the emptied local one.
    EXPECT_TRUE(logged("[SYNC]                Syncing notes for workoutId 42 ("));
    EXPECT_TRUE(logged("[SYNC]                    Deleting note from ZYL4 id 5 (A)"));
    EXPECT_TRUE(logged("[SYNC]                    Updating note on Quenlor id 5 (B)"));
    EXPECT_TRUE(logged("[SYNC]                    Deleting note from Quenlor id 5 ()"));
    EXPECT_TRUE(logged("[SYNC]                    Updating note on ZYL id 5 (C)"));
    EXPECT_TRUE(logged("[SYNC]                    Adding new note to Quenlor (New)"));
    EXPECT_TRUE(logged("[SYNC]                    Adding new note to ZYL4 6 (Coach)"));
}

TEST_F(NotesSyncTest, AServiceNoteKeptOnTheServiceGoesUpUnchanged)
{
    setLocal({{0, "New", ""}});
    json::Object coach = serviceNote(6, "Coach");
    coach["isCoach"] = true;
    coach["extra"] = "kept";
    // With downloads closed the service note cannot enter the document, but leaving it out of the
    // uploaded list would delete it on the service.
    sync.allow(true, false);
    sync.syncWorkoutNotes(&workout, withService({coach}), body);
    json::Array const& sent = body["workoutComments"].ToArray();
    ASSERT_EQ(sent.size(), 2u);
    // Compares the whole object, so members the merge does not know, such as extra, have to
    // survive. The service note follows the local one in the list.
    EXPECT_TRUE(sent[1] == json::Value(coach));
}

// A member of the wrong kind falls back to a default instead of being converted: the id "12"
// becomes 0, isCoach 1 is not true, a numeric first name becomes empty and an unreadable date
// becomes the null date. List entries that are not objects are skipped, so four entries give two
// notes.
TEST_F(NotesSyncTest, ServiceNotesAreReadByKind)
{
    json::Object odd;
    odd["id"] = "12";
    odd["comment"] = "Odd";
    odd["isCoach"] = 1;
    odd["dateCreated"] = "not a date";
    odd["firstName"] = 5;
    json::Object coach = serviceNote(7, "Coach");
    coach["isCoach"] = true;
    coach["firstName"] = "Cy";
    json::Array array;
    array.push_back(json::Value(odd));
    array.push_back(json::Value("text"));
    array.push_back(json::Value(3));
    array.push_back(json::Value(coach));
    json::Object remoteWorkout = serviceWorkout();
    remoteWorkout["workoutComments"] = array;
    setLocal({});
    sync.syncWorkoutNotes(&workout, remoteWorkout, body);
    std::vector<VXWorkoutNote> notes(workout.beginNote(), workout.endNote());
    ASSERT_EQ(notes.size(), 2u);
    // "Coach" sorts before "Odd", although the odd note came first in the list.
    EXPECT_EQ(notes[0].qlNoteId(), 7) << "new service notes come in text order";
    EXPECT_TRUE(notes[0].qlCommenterCoach());
    EXPECT_EQ(notes[0].firstName(), "Cy");
    EXPECT_TRUE(notes[0].dateTime() == VXDateTime(2016, 5, 1, 9, 0, 0, 0));
    EXPECT_EQ(notes[1].qlNoteId(), 0);
    EXPECT_FALSE(notes[1].qlCommenterCoach());
    EXPECT_EQ(notes[1].firstName(), "");
    EXPECT_TRUE(notes[1].dateTime() == nullDateTime);
    EXPECT_EQ(notes[1].qlBody(), "Odd");
    EXPECT_EQ(body.size(), 0u) << "nothing went up";
}

// A known commenter id goes up alone, without names. Otherwise both names go up as soon as one is
// set, the missing one as an empty string, and with neither set no name member is written. The
// sent order is by text: Known, Named, Plain.
TEST_F(NotesSyncTest, UploadedNotesCarryTheirAuthor)
{
    VXWorkoutNote named = localNote({0, "Named", ""});
    named.setLastName("Lee");
    VXWorkoutNote known = localNote({0, "Known", ""});
    known.setQlCommenterId(31);
    known.setFirstName("Ann");
    VXWorkoutNote anonymous = localNote({0, "Plain", ""});
    // The 5 milliseconds appear as .005 in the uploaded date, while a date with none has no
    // fraction at all.
    anonymous.setDateTime(VXDateTime(2016, 5, 1, 8, 0, 0, 5));
    workout.setNotes({named, known, anonymous});
    sync.syncWorkoutNotes(&workout, withService({}), body);
    json::Array const& sent = body["workoutComments"].ToArray();
    ASSERT_EQ(sent.size(), 3u);
    json::Object const& first = sent[0].ToObject(); // "Known"
    EXPECT_EQ(first["commenterPersonId"].ToInt(), 31);
    EXPECT_FALSE(first.HasKey("firstName"));
    json::Object const& second = sent[1].ToObject(); // "Named"
    EXPECT_EQ(second["firstName"].ToString(), "");
    EXPECT_EQ(second["lastName"].ToString(), "Lee");
    EXPECT_EQ(second["dateCreated"].ToString(), "2016-05-01T08:00:00");
    json::Object const& third = sent[2].ToObject(); // "Plain"
    EXPECT_FALSE(third.HasKey("firstName"));
    EXPECT_FALSE(third.HasKey("lastName"));
    EXPECT_FALSE(third.HasKey("isCoach"));
    EXPECT_EQ(third["dateCreated"].ToString(), "2016-05-01T08:00:00.005");
}

TEST_F(NotesSyncTest, LongNotesAreCutInTheLog)
{
    setLocal({{0, std::string(60, 'n'), ""}});
    sync.syncWorkoutNotes(&workout, withService({}), body);
    // The closing parenthesis right after 50 characters proves the cut of the 60; without it a
    // longer text would match too.
    EXPECT_TRUE(logged("Adding new note to Quenlor (" + std::string(50, 'n') + ")"));
}

TEST(NoteOrderings, ByIdThenDateAndByPlainBytes)
{
    // Has to exist before the first note is made.
    TestApp app; // notes take their tags from the application
    auto note = [](int id, std::string const& text, unsigned int minute) {
        VXWorkoutNote n;
        n.setQlNoteId(id);
        n.setBody(text);
        n.setDateTime(VXDateTime(2016, 5, 1, 8, minute, 0, 0));
        return n;
    };
    // Ids compare as signed numbers, so -1 comes before 0.
    EXPECT_TRUE(sortNoteById(note(-1, "", 0), note(0, "", 0)));
    EXPECT_TRUE(sortNoteById(note(3, "", 1), note(3, "", 2)));
    // Equal notes must not come before each other, as a strict ordering for sorting requires.
    EXPECT_FALSE(sortNoteById(note(3, "", 2), note(3, "", 2)));
    EXPECT_TRUE(sortNoteByBody(note(0, "Z", 0), note(0, "a", 0))) << "no case folding";
    // The first byte 0xC3 is above 'z' (0x7A) when unsigned; as a signed char it would be negative
    // and sort first.
    EXPECT_TRUE(sortNoteByBody(note(0, "z", 0), note(0, "\xC3\xA9", 0))) << "bytes compare unsigned";
    EXPECT_TRUE(sortNoteByBody(note(0, "ab", 0), note(0, "abc", 0)));
    // Equal texts are ordered by date, the earlier one first.
    EXPECT_TRUE(sortNoteByBody(note(0, "ab", 1), note(0, "ab", 2)));
    EXPECT_FALSE(sortNoteByBody(note(0, "ab", 2), note(0, "ab", 1)));
}

} // namespace
