/*
 * Moves values between the page's fields and the workout. The planned and completed value handlers
 * only describe their field in a ValueField record and leave reading, rounding, limiting, storing
 * and redisplay to valueCompleted. DBL_MAX stands for no value and shows as an empty field. The
 * text boxes and the tag field are fitted to their content while it changes and are stored by
 * separate handlers once the entry is complete. The longer handlers test _workout again after
 * storing, before they use it once more, so keep those tests when adding steps.
 */
#include "settings/VXWorkoutSettingsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "settings/VXEntryHelpers.h"
#include "ui/VXTextEditWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "ui/VXTokenFieldWidget.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdlib>

// One planned or completed value field: where it is stored and how far it may go.
struct VXWorkoutSettingsPage::ValueField {
    char const* tag;
    // Planned and completed fields of one row name the same label, as ptss and ctss both name
    // tsslabel, so the label shows the outcome of whichever was completed last.
    char const* row; // the label of the field's row
    // A reference, so the string must outlive the record; the handlers build the record for one
    // call only.
    std::string const& variable;
    // Handed to readNumberEntry; false for the two durations and true for the other fields.
    bool expression;
    // On the scale the workout stores, not the displayed one, because the limit is applied before
    // scaleAndFormat.
    double highest;
    double (VXWorkoutDocument::*stored)() const;
    void (VXWorkoutDocument::*store)(double);
    void (VXWorkoutRangeItem::*storeRange)(double); // null for planned values
};

// --- Number display ---

void VXWorkoutSettingsPage::setNumberValue(std::string const& tag, std::string const& variable, double value)
{
    // The cast gives null both for a missing widget and for one of another class, and the call
    // then does nothing.
    auto* field = dynamic_cast<VXTextFieldWidget*>(childWithTag(tag));
    if (!field || !_workout)
        return;
    VXUnits const* units = _workout->unitsForVariable(variable);
    field->setText(value == DBL_MAX ? std::string() : units->scaleAndFormat(value, INT_MAX));
}

// A value of DBL_MAX empties the text so that the placeholder can show. Both numbers go through
// the units of the same variable and so read alike.
void VXWorkoutSettingsPage::setNumberValueWithPlaceholder(std::string const& tag, std::string const& variable,
                                                          double value, double placeholder)
{
    setNumberValue(tag, variable, value);
    setPlaceholderValue(tag, variable, placeholder);
}

void VXWorkoutSettingsPage::setPlaceholderValue(std::string const& tag, std::string const& variable,
                                                double placeholder)
{
    auto* field = dynamic_cast<VXTextFieldWidget*>(childWithTag(tag));
    if (!field || !_workout)
        return;
    VXUnits const* units = _workout->unitsForVariable(variable);
    field->setPlaceholderText(placeholder == DBL_MAX ? std::string() : units->scaleAndFormat(placeholder, INT_MAX));
}

// --- Date, title, code ---

void VXWorkoutSettingsPage::onDateCompleted(std::string const&)
{
    if (!_workout)
        return;
    VXDateTime const entry = dateTimeValue("date");
    // A date that is too early only marks the field: the workout keeps its stored date and the
    // levels are not recalculated.
    if (entry.date() < firstValidWorkoutDate) {
        setValid("date", false);
        return;
    }
    setValid("date", true);
    VXDateTime const stored = _workout->dateTime();
    // Times are compared in rounded steps of 60000 serial units, so a finer difference that rounds
    // to the same step does not count as an edit.
    bool const changed = entry.date() != stored.date() ||
                         roundToUnsigned(entry.time().serial() / 60000.0) != roundToUnsigned(stored.time().serial() / 60000.0);
    if (changed) {
        _workout->setDateTimeX(entry);
        setDocumentModified();
    }
    // Must follow setDateTimeX, since updateLevels calculates for the date stored in the workout.
    // It runs for an unchanged date too.
    updateLevels();
}

void VXWorkoutSettingsPage::onTitleCompleted(std::string const&)
{
    setValid("title", true);
    std::string const text = stringValue("title");
    if (!_workout || text == _workout->workoutTitleNoDefault())
        return;
    _workout->setWorkoutTitle(text);
    setDocumentModified();
}

void VXWorkoutSettingsPage::onCodeCompleted(std::string const&)
{
    setValid("code", true);
    std::string const text = stringValue("code");
    if (!_workout || text == _workout->workoutCode())
        return;
    _workout->setWorkoutCode(text);
    setDocumentModified();
}

// --- Planned values and overrides ---

void VXWorkoutSettingsPage::valueCompleted(ValueField const& field)
{
    if (!_workout || !dynamic_cast<VXTextFieldWidget*>(childWithTag(field.tag)))
        return;
    VXUnits const* units = _workout->unitsForVariable(field.variable);
    double value = DBL_MAX;
    if (readNumberEntry(*units, stringValue(field.tag), field.expression, value) == NumberEntry::Unreadable) {
        // Half-typed or mistyped: nothing is stored, the row's label says so.
        VXDialogPageBase::setValid(field.row, false);
        return;
    }
    // The base class version is called because row is already a complete label tag; the page's own
    // setValid would add "label" to it once more.
    VXDialogPageBase::setValid(field.row, true);
    // DBL_MAX has to skip this step, as the clamp would turn a cleared field into the highest
    // value. A TSS read as 6000 becomes 5000, and one read as -3 becomes 0.
    if (value != DBL_MAX)
        value = std::clamp(units->roundNearest(value), 0.0, field.highest);
    double const stored = (_workout->*field.stored)();
    if (value != stored) {
        if (field.storeRange) {
            // A from of DBL_MAX means that the range has no recording behind it, so the typed
            // value is written into the range too. With a recording the range keeps its own value
            // and only the override is stored.
            auto* all = dynamic_cast<VXWorkoutRangeItem*>(_workout->findRangeByTag(rALL));
            if (all && all->from() == DBL_MAX)
                (all->*field.storeRange)(value);
        }
        (_workout->*field.store)(value);
        setDocumentModified();
        // Sent after both the range and the override are set, so whoever reacts to the hint reads
        // the new values.
        if (field.storeRange && _workout)
            _workout->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    }
    if (!_workout)
        return;
    // The value is read back and the field rewritten even when nothing changed, so the user sees
    // what is really stored, such as 5000 after an entry read as 6000.
    double const now = (_workout->*field.stored)();
    setStringValue(field.tag, now == DBL_MAX ? std::string() : units->scaleAndFormat(now, INT_MAX));
}

// Planned values pass nullptr as the range setter, so valueCompleted touches no range and sends no
// HINT_RANGECHANGED for them.
void VXWorkoutSettingsPage::onPlanTssCompleted(std::string const&)
{
    valueCompleted({"ptss", "tsslabel", vTSS, true, 5000, &VXWorkoutDocument::plannedTss,
                    &VXWorkoutDocument::setPlannedTss, nullptr});
}

void VXWorkoutSettingsPage::onPlanDurationCompleted(std::string const&)
{
    valueCompleted({"pduration", "durationlabel", vTOTALDURATION, false, 359999, &VXWorkoutDocument::plannedDuration,
                    &VXWorkoutDocument::setPlannedDuration, nullptr});
}

void VXWorkoutSettingsPage::onPlanDistanceCompleted(std::string const&)
{
    valueCompleted({"pdistance", "distancelabel", vDISTANCE, true, 3000, &VXWorkoutDocument::plannedDistance,
                    &VXWorkoutDocument::setPlannedDistance, nullptr});
}

void VXWorkoutSettingsPage::onPlanWorkCompleted(std::string const&)
{
    valueCompleted({"pwork", "worklabel", vWORK, true, 99999000, &VXWorkoutDocument::plannedWork,
                    &VXWorkoutDocument::setPlannedWork, nullptr});
}

// The range setter is what makes this an override for valueCompleted, which may then write the
// range as well and announces a change of it.
void VXWorkoutSettingsPage::onOverrideTssCompleted(std::string const&)
{
    valueCompleted({"ctss", "tsslabel", vTSS, true, 5000, &VXWorkoutDocument::overrideTss,
                    &VXWorkoutDocument::setOverrideTss, &VXWorkoutRangeItem::setTss});
}

void VXWorkoutSettingsPage::onOverrideDurationCompleted(std::string const&)
{
    valueCompleted({"cduration", "durationlabel", vTOTALDURATION, false, 359999, &VXWorkoutDocument::overrideDuration,
                    &VXWorkoutDocument::setOverrideDuration, &VXWorkoutRangeItem::setRecordingDuration});
}

void VXWorkoutSettingsPage::onOverrideDistanceCompleted(std::string const&)
{
    valueCompleted({"cdistance", "distancelabel", vDISTANCE, true, 3000, &VXWorkoutDocument::overrideDistance,
                    &VXWorkoutDocument::setOverrideDistance, &VXWorkoutRangeItem::setDistance});
}

void VXWorkoutSettingsPage::onOverrideWorkCompleted(std::string const&)
{
    valueCompleted({"cwork", "worklabel", vWORK, true, 99999000, &VXWorkoutDocument::overrideWork,
                    &VXWorkoutDocument::setOverrideWork, &VXWorkoutRangeItem::setWork});
}

// --- Description and notes ---

void VXWorkoutSettingsPage::onGroupClicked(std::string const& group)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    // strtol gives 0 for an empty or non-numeric state, so a group without a usable state counts
    // as closed and the click opens it.
    long const state = std::strtol(home->widgetState(group)["visible"].c_str(), nullptr, 10);
    showGroup(group, state == 0);
}

void VXWorkoutSettingsPage::onDescGroupClicked(std::string const&)
{
    onGroupClicked("descgroup");
}

void VXWorkoutSettingsPage::onNotesGroupClicked(std::string const&)
{
    onGroupClicked("notesgroup");
}

void VXWorkoutSettingsPage::fitBox(std::string const& tag, float minLines, float maxLines, bool onlyOverlapping)
{
    VXWidgetBase* box = childWithTag(tag);
    if (!box)
        return;
    VXRect const interior = box->interiorRect();
    float const height = fittedHeight(box->contentSize().height(), minLines, maxLines);
    // An equal height is left alone, which spares moving the widgets and refitting the panel on
    // each change of the text.
    if (height != interior.height())
        resizeWidget(tag, VXSize(interior.width(), height), onlyOverlapping);
}

void VXWorkoutSettingsPage::onDescChanged(std::string const&)
{
    if (dynamic_cast<VXTextEditWidget*>(childWithTag("desc")))
        fitBox("desc", 3, 16, true);
}

void VXWorkoutSettingsPage::onNotesChanged(std::string const&)
{
    if (dynamic_cast<VXTextEditWidget*>(childWithTag("notes")))
        fitBox("notes", 3, 16, true);
}

void VXWorkoutSettingsPage::onTagsChanged(std::string const&)
{
    // With false, widgets below the tags move whatever their column, whereas desc and notes move
    // only those that overlap them horizontally.
    if (dynamic_cast<VXTokenFieldWidget*>(childWithTag("tags")))
        fitBox("tags", 1, 6, false);
}

void VXWorkoutSettingsPage::onDescCompleted(std::string const&)
{
    std::string const text = stringValue("desc");
    if (!_workout || text == _workout->description())
        return;
    _workout->setDescription(text);
    setDocumentModified();
}

void VXWorkoutSettingsPage::onNotesCompleted(std::string const&)
{
    auto* box = dynamic_cast<VXTextEditWidget*>(childWithTag("notes"));
    if (!box || !_workout)
        return;
    // Each run is a pair of tag and text. A run with a tag is a heading that names a note, and the
    // untagged run after it is that note's body.
    auto const runs = box->taggedText();
    VXWorkoutDocument* workout = _workout;
    if (runs.empty()) {
        // An empty box is also what a workout without notes shows: nothing to remove then.
        if (workout->beginNote() == workout->endNote())
            return;
        workout->removeAllNotes();
        setDocumentModified();
        return;
    }
    // A single untagged run is text without any heading, so it becomes the only note in place of
    // all earlier ones.
    if (runs.size() == 1 && runs.front().first.empty()) {
        workout->removeAllNotes();
        workout->addNote(runs.front().second);
        setDocumentModified();
        return;
    }
    std::string current;
    // A note whose heading stands without a body lost its text.
    auto clearCurrent = [&] {
        // A note that is already empty is skipped so that it does not mark the document modified.
        // The tag newnotetag stands for a note still to be added, so it has nothing to clear.
        if (!current.empty() && current != "newnotetag" && !workout->noteWithTag(current).empty()) {
            workout->setNoteWithTag(current, std::string());
            setDocumentModified();
        }
    };
    // For the runs (n1, heading), ("", "Legs fine"), (n2, heading), ("", " ") the first pair
    // stores "Legs fine" under n1 if that differs. The body of n2 is empty after trimming, so
    // clearCurrent empties n2 if it still had text.
    for (auto const& [tag, text] : runs) {
        if (!_workout)
            return;
        if (!tag.empty()) {
            clearCurrent();
            current = tag;
            continue;
        }
        std::string body = text;
        trim(body);
        if (body.empty()) {
            clearCurrent();
        } else if (current == "newnotetag") {
            workout->addNote(body);
            setDocumentModified();
        } else if (!current.empty() && body != workout->noteWithTag(current)) {
            workout->setNoteWithTag(current, body);
            setDocumentModified();
        }
        // Forgets the heading once its body is handled; otherwise the next heading, or the call
        // after the loop, would clear the note just written.
        current.clear();
    }
    // No further heading follows the last one to trigger the clearing, so a last heading without a
    // body is handled here.
    if (_workout)
        clearCurrent();
}

// --- Tags ---

void VXWorkoutSettingsPage::onTagsToken(std::string const&)
{
    if (!_workout)
        return;
    VXTagSet const tags = tagSetFromTokens(stringValue("tags"));
    if (sameTagsExactly(tags, _workout->tags()))
        return;
    _workout->setTags(tags);
    _workout->setDocumentModified(true);
}

void VXWorkoutSettingsPage::onTagsAutocomplete(std::string const& typed)
{
    VXAthleteDocument* owner = athlete();
    auto* field = dynamic_cast<VXTokenFieldWidget*>(childWithTag("tags"));
    if (!owner || !field)
        return;
    VXTagSet candidates;
    // Only tags the athlete already has are suggested, matched by their beginning without regard
    // to case.
    for (std::string const& tag : owner->workoutTags())
        if (utf8StartsWithNoCase(tag, typed))
            candidates.insert(tag);
    field->setAutocompleteTokens(candidates);
}
