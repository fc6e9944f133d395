/*
 * Merges a workout's local notes with the service's comments in two passes over sorted lists. The
 * first pairs notes by id and settles edits and deletions; what finds no partner there, new local
 * notes and unknown service notes, goes to a second pass that pairs by body. Both passes fill one
 * merged list, which replaces the workout's notes if anything changed and is also written to the
 * upload body when the service needs an update. Each pass depends on its lists being sorted with
 * the same comparison it uses to walk them.
 */
#include "setup/VXQuenlorThread.h"

#include "runtime/VXPlatform.h"
#include "sync/VXSyncValues.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutNote.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace syncvalues;

bool sortNoteById(VXWorkoutNote const& a, VXWorkoutNote const& b)
{
    if (a.qlNoteId() != b.qlNoteId())
        return a.qlNoteId() < b.qlNoteId();
    return a.dateTime() < b.dateTime();
}

// Orders by body, then by date, with a body that is a prefix of another coming first. The second
// merge pass walks its lists by this order, so a change here changes which notes are seen as
// partners.
bool sortNoteByBody(VXWorkoutNote const& a, VXWorkoutNote const& b)
{
    std::string const x = a.body();
    std::string const y = b.body();
    if (x == y)
        return a.dateTime() < b.dateTime();
    // Plain byte order: std::string compares its chars, which may be signed.
    size_t const shorter = std::min(x.size(), y.size());
    int const order = std::memcmp(x.data(), y.data(), shorter);
    return order != 0 ? order < 0 : x.size() < y.size();
}

namespace {

// A service note and the element of the service's array it was read from.
struct ServiceNote {
    VXWorkoutNote note;
    json::Value const* element;
};

// Builds the element sent for one note. A known commenter id takes the place of the names, and a
// note the service has never numbered goes without an id key.
json::Object noteForService(VXWorkoutNote const& note)
{
    json::Object object;
    object["comment"] = note.body();
    object["dateCreated"] = note.dateTime().displayISO();
    if (note.qlCommenterId() != 0) {
        object["commenterPersonId"] = note.qlCommenterId();
    } else if (!note.firstName().empty() || !note.lastName().empty()) {
        object["firstName"] = note.firstName();
        object["lastName"] = note.lastName();
    }
    if (note.qlNoteId() != 0)
        object["id"] = note.qlNoteId();
    return object;
}

std::string logged(VXWorkoutNote const& note)
{
    return forLog(note.body(), 50);
}

} // namespace

void VXQuenlorThread::syncWorkoutNotes(VXWorkoutDocument* workout, json::Object const& remoteWorkout,
                                       json::Object& putBody)
{
    VXPlatform* app = theVXPlatform();
    if (!app || !workout)
        return;
    app->log("[SYNC]                Syncing notes for workoutId %d (%s)", integer(remoteWorkout, "workoutId", 0),
             forLog(workout->documentTitle()).c_str());

    // These are copies, so a setQlBody below reaches the workout only through setNotes at the end,
    // and only if changed is set.
    std::vector<VXWorkoutNote> local(workout->beginNote(), workout->endNote());
    std::vector<ServiceNote> remote;
    json::Value const& comments = remoteWorkout["workoutComments"];
    if (comments.GetType() == json::ArrayVal)
        for (json::Value const& element : comments.ToArray())
            if (element.GetType() == json::ObjectVal)
                remote.push_back({serviceNote(element.ToObject()), &element});
    bool changed = false;
    bool upload = false;
    std::vector<VXWorkoutNote> merged;
    // Service notes the user cannot take (downloads closed) but that must stay on the service
    // when the complete list goes up.
    std::vector<json::Value const*> keptOnService;

    auto byId = [](ServiceNote const& a, ServiceNote const& b) { return sortNoteById(a.note, b.note); };
    auto byBody = [](ServiceNote const& a, ServiceNote const& b) { return sortNoteByBody(a.note, b.note); };
    std::stable_sort(local.begin(), local.end(), sortNoteById);
    std::stable_sort(remote.begin(), remote.end(), byId);

    std::vector<VXWorkoutNote> localLeft;
    std::vector<ServiceNote> remoteLeft;
    size_t l = 0, r = 0;
    while (l < local.size() || r < remote.size()) {
        if (r == remote.size() || (l < local.size() && local[l].qlNoteId() < remote[r].note.qlNoteId())) {
            VXWorkoutNote& note = local[l++];
            // Id 0 means the note was never linked to a service note, so it is a candidate for
            // upload. A nonzero id that the service no longer lists means the note was deleted
            // there.
            if (note.qlNoteId() == 0) {
                localLeft.push_back(note);
            } else if (downloadAllowed) {
                app->log("[SYNC]                    Deleting note from ZYL4 id %d (%s)", note.qlNoteId(),
                         logged(note).c_str());
                changed = true;
            } else {
                merged.push_back(note);
                changed = true;
            }
        } else if (l == local.size() || remote[r].note.qlNoteId() < local[l].qlNoteId()) {
            // A service note with no local partner is treated as new, so a note the user deletes
            // must stay in the local list with an empty body; if it were removed outright, it
            // would be downloaded again.
            remoteLeft.push_back(remote[r++]);
        } else {
            VXWorkoutNote& mine = local[l++];
            ServiceNote& theirs = remote[r++];
            if (mine.body() == theirs.note.body()) {
                // The service's copy is kept even when the texts agree, but that alone does not
                // mark the workout as changed.
                merged.push_back(theirs.note);
            } else if (uploadAllowed && mine.body() != mine.qlBody()) {
                changed = upload = true;
                // An emptied note is left out of merged, and its absence from the uploaded array
                // is what deletes it on the service.
                if (!mine.body().empty()) {
                    mine.setQlBody(mine.body());
                    merged.push_back(mine);
                    app->log("[SYNC]                    Updating note on Quenlor id %d (%s)", mine.qlNoteId(),
                             logged(mine).c_str());
                } else {
                    app->log("[SYNC]                    Deleting note from Quenlor id %d (%s)", mine.qlNoteId(),
                             logged(mine).c_str());
                }
            } else if (downloadAllowed) {
                merged.push_back(theirs.note);
                changed = true;
                app->log("[SYNC]                    Updating note on ZYL id %d (%s)", theirs.note.qlNoteId(),
                         logged(theirs.note).c_str());
            } else {
                merged.push_back(mine);
                changed = true;
            }
        }
    }

    std::stable_sort(localLeft.begin(), localLeft.end(), sortNoteByBody);
    std::stable_sort(remoteLeft.begin(), remoteLeft.end(), byBody);
    l = r = 0;
    while (l < localLeft.size() || r < remoteLeft.size()) {
        // For equal bodies sortNoteByBody falls back to the date and may still answer true, so the
        // bodies are compared as well. Without that, a note and its service copy with a later date
        // would be taken for two notes.
        if (r == remoteLeft.size() || (l < localLeft.size() && sortNoteByBody(localLeft[l], remoteLeft[r].note) &&
                                       localLeft[l].body() != remoteLeft[r].note.body())) {
            VXWorkoutNote& note = localLeft[l++];
            if (uploadAllowed) {
                // Recording the body as the service's text keeps the next pass from taking this
                // note for a local edit.
                note.setQlBody(note.body());
                merged.push_back(note);
                changed = upload = true;
                app->log("[SYNC]                    Adding new note to Quenlor (%s)", logged(note).c_str());
            } else {
                merged.push_back(note);
            }
        } else if (l == localLeft.size() || remoteLeft[r].note.body() != localLeft[l].body()) {
            ServiceNote& theirs = remoteLeft[r++];
            if (downloadAllowed) {
                merged.push_back(theirs.note);
                changed = true;
                app->log("[SYNC]                    Adding new note to ZYL4 %d (%s)", theirs.note.qlNoteId(),
                         logged(theirs.note).c_str());
            } else {
                keptOnService.push_back(theirs.element);
            }
        } else {
            ++l;
            // The same text on both sides is one note, and taking the service's copy gives the
            // local one its id. A note uploaded by an earlier pass can get linked this way. Of two
            // equal local notes and one service note, only the first pairs up; the other counts as
            // new.
            merged.push_back(remoteLeft[r++].note);
            changed = true;
        }
    }

    if (changed) {
        VXWorkoutDocument::NoteList list(merged.begin(), merged.end());
        workout->setNotes(list);
        workout->setDocumentModified(true);
    }
    if (uploadAllowed && upload) {
        // An empty body starts as a copy of the service's workout; one that already holds other
        // changes is kept, and only its comments are replaced.
        if (putBody.size() == 0)
            putBody = remoteWorkout;
        json::Array array;
        for (VXWorkoutNote const& note : merged)
            array.push_back(json::Value(noteForService(note)));
        // The array replaces the service's whole list: a note left out would be deleted there.
        for (json::Value const* element : keptOnService)
            array.push_back(*element);
        putBody["workoutComments"] = std::move(array);
    }
}
