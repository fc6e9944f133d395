/*
 * Keeps a workout's list of notes and turns the single note text of the previous edition into
 * separate entries. New notes get the current time and the athlete's name from the parent
 * document, and are later read, changed or deleted by their tag. For old text, parseOldNotes scans
 * for headers with readOldNoteHeader, gives the text between two headers to the earlier one, and
 * cleans it with sanitizeOldNote before storing it. Both ways in append to the same _notes list.
 */
#include "workout/VXWorkoutDocument.h"

#include "runtime/VXDate.h"
#include "runtime/VXTime.h"

#include <string_view>

namespace {

// Cleans one note text of the previous edition: the download stamp and a closing "***" go.
void sanitizeOldNote(std::string& text)
{
    trim(text);
    std::string::size_type const stamp = text.find("[Downloaded ");
    if (stamp != std::string::npos) {
        std::string::size_type const close = text.find(']', stamp);
        // Without a closing bracket everything from the stamp to the end goes.
        text.erase(stamp, close == std::string::npos ? std::string::npos : close + 1 - stamp);
    }
    // Trimmed again because removing the stamp can leave blanks at the end that would hide the
    // asterisks. "Good ride [Downloaded x]*** " becomes "Good ride ***" and finally "Good ride".
    trim(text);
    if (text.size() > 3 && text.compare(text.size() - 3, 3, "***") == 0)
        text.erase(text.size() - 3);
    trim(text);
}

// The length runs from the start of the examined text through the blanks after "wrote", so
// skipping that many characters lands on the note's body. Rely on the fields only when
// readOldNoteHeader returned true, as the date may be set before a later check fails.
struct OldNoteHeader {
    std::string::size_type length = 0;
    VXDate date;
    std::string firstName;
    std::string lastName;
};

// A header "On <date> <first> <last> wrote " (or "***On ...") at the start of the text.
bool readOldNoteHeader(std::string_view text, OldNoteHeader& header)
{
    std::string_view::size_type i;
    if (text.starts_with("On "))
        i = 3;
    else if (text.starts_with("***On "))
        i = 6;
    else
        return false;

    // The date ends at a blank or a comma. In "On D, Ann Lee wrote Good", with D standing for a
    // readable date, the comma and blank are skipped, the three words are Ann, Lee and wrote, and
    // the length is 20, where "Good" starts.
    std::string_view::size_type j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',')
        ++j;
    if (j == i || !header.date.setDateFromString(std::string(text.substr(i, j - i))))
        return false;
    if (j < text.size())
        ++j;
    while (j < text.size() && text[j] == ' ')
        ++j;

    std::string words[3];
    for (std::string& word : words) {
        std::string_view::size_type const blank = text.find(' ', j);
        // Each of the three words needs a blank after it, so a text that ends right at "wrote" is
        // not a header.
        if (blank == std::string_view::npos)
            return false;
        word.assign(text.substr(j, blank - j));
        j = blank;
        while (j < text.size() && text[j] == ' ')
            ++j;
    }
    // First and last name are one word each; a longer name puts something else in third place and
    // the text is not taken as a header.
    if (words[2] != "wrote")
        return false;
    header.length = j;
    header.firstName = trim(words[0]);
    header.lastName = trim(words[1]);
    return true;
}

} // namespace

// The returned tag is what noteWithTag, setNoteWithTag and deleteNote look the note up by.
std::string VXWorkoutDocument::addNote(std::string const& text)
{
    VXWorkoutNote note;
    note.setDateTime(VXDateTime::currentDateTime());
    note.setBody(text);
    if (VXDocumentBase const* athlete = athleteParent()) {
        // The service accounts live in the home document above the athlete; without one the
        // note simply has no commenter id.
        VXDocumentBase const* home = athlete->parentDocument();
        int userId = 0;
        if (home && home->serviceUserIdForUserName(athlete->athleteServiceUserName(), userId))
            note.setQlCommenterId(userId);
        note.setFirstName(athlete->athleteGivenName());
        note.setLastName(athlete->athleteFamilyName());
    }
    _notes.push_back(note);
    return note.tag();
}

void VXWorkoutDocument::addNote(VXWorkoutNote const& note)
{
    _notes.push_back(note);
}

bool VXWorkoutDocument::deleteNote(std::string const& tag)
{
    for (auto it = _notes.begin(); it != _notes.end(); ++it) {
        if (it->tag() == tag) {
            // The erase invalidates the iterator, so the method returns at once; just the first
            // note with the tag is removed.
            _notes.erase(it);
            return true;
        }
    }
    return false;
}

// An unknown tag and a note with an empty body give the same empty string.
std::string VXWorkoutDocument::noteWithTag(std::string const& tag) const
{
    for (VXWorkoutNote const& note : _notes) {
        if (note.tag() == tag)
            return note.body();
    }
    return std::string();
}

bool VXWorkoutDocument::setNoteWithTag(std::string const& tag, std::string const& text)
{
    for (VXWorkoutNote& note : _notes) {
        if (note.tag() == tag) {
            note.setBody(text);
            return true;
        }
    }
    return false;
}

void VXWorkoutDocument::setNotes(NoteList const& notes)
{
    if (&notes != &_notes)
        _notes = notes;
}

// Appends to the notes already there. Text ahead of the first header is stored with the workout's
// own date and the athlete's name, which is how pending starts out.
void VXWorkoutDocument::parseOldNotes(std::string const& text)
{
    VXWorkoutNote pending;
    pending.setDateTime(_dateTime);
    if (VXDocumentBase const* athlete = athleteParent()) {
        pending.setFirstName(athlete->athleteGivenName());
        pending.setLastName(athlete->athleteFamilyName());
    }

    auto appendPending = [this, &pending](std::string_view body) {
        std::string noteText(body);
        sanitizeOldNote(noteText);
        // A body that cleaning leaves empty adds no note.
        if (!noteText.empty()) {
            pending.setBody(noteText);
            _notes.push_back(pending);
        }
    };

    // The remaining text is a view that moves forward: the text is never copied per header.
    std::string_view remaining(text);
    std::string_view::size_type p = 0;
    while (!remaining.empty() && p < remaining.size()) {
        OldNoteHeader header;
        // Each position is tried as the start of a header. In "Hi On D Al Bo wrote Yo" one is
        // found at 3, so "Hi" is stored under the workout's own date, and "Yo" follows at the end
        // under Al Bo.
        if (!readOldNoteHeader(remaining.substr(p), header)) {
            ++p;
            continue;
        }
        // This must come before pending is refilled, since the text in front of a header belongs
        // to the header before it.
        if (p > 0)
            appendPending(remaining.substr(0, p));
        remaining.remove_prefix(p + header.length);
        pending.clear();
        // The header carries a date without a time of day.
        pending.setDateTime(VXDateTime(header.date, nullTime));
        pending.setFirstName(header.firstName);
        pending.setLastName(header.lastName);
        p = 0;
    }
    // The last note has no header after it to trigger its storing. When nothing follows the last
    // header, p is 0 and no note is added.
    if (p > 0)
        appendPending(remaining);
}
