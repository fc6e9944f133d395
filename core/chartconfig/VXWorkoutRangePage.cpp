/*
 * Shows one workout range in a modal dialog and, if its tag allows, lets the user change its name
 * and times. run builds the dialog and page and reports whether anything was changed. Each
 * completed field is checked, written straight into the range and announced to the workout's
 * widgets, so closing the dialog stores nothing further. The page only borrows the range and drops
 * its pointer when the workout closes.
 */
#include "chartconfig/VXWorkoutRangePage.h"

#include "dialogs/VXModalDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXHints.h"
#include "settings/VXEntryHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cfloat>
#include <climits>
#include <memory>

VX_BEGIN_ACTIONMAP(VXWorkoutRangePage, VXCustomWidget)
VX_ACTION("", "initialupdate", onInitialUpdate)
VX_ACTION("name", "completed", onNameCompleted)
VX_ACTION("fromtime", "completed", onTimeCompleted)
VX_ACTION("totime", "completed", onTimeCompleted)
VX_END_ACTIONMAP()

bool VXWorkoutRangePage::editableRange(std::string const& tag)
{
    // Something must follow the prefix: "range1" can be edited, while "range" alone or "lap1" can
    // only be viewed.
    return tag.size() > 5 && tag.compare(0, 5, "range") == 0;
}

// Gives an empty text when the application or the unit is not available.
std::string VXWorkoutRangePage::timeText(double seconds)
{
    VXAppHost* app = theAppHost();
    VXUnits const* units = app ? app->unitsWithTag(uHHMMSS) : nullptr;
    return units ? trimTrailingZeros(units->format(seconds, -3)) : std::string();
}

// Returns an empty string when there is no parent window or no range, and "cancel" when the dialog
// closed without a stored change. Otherwise the dialog's own result is passed on.
std::string VXWorkoutRangePage::run(VXCustomWidget* parent, VXWorkoutRangeItem* range)
{
    VXAppHost* app = theAppHost();
    if (!parent && app)
        parent = app->activeRoot();
    if (!parent || !range)
        return std::string();
    bool const editable = editableRange(range->tag());
    auto dialog = std::make_unique<VXModalDialog>(
        translate(editable ? "Edit Workout Range" : "View Workout Range"), parent);
    auto* page = new VXWorkoutRangePage(dialog.get(), range, editable);
    // A page that did not become the dialog's child has no other owner and is deleted here. The
    // flag is kept because the page pointer must not be used after that.
    bool const joined = page->parent() == dialog.get();
    if (!joined)
        delete page;
    std::string result = dialog->showDialog();
    // joined is tested first so that a deleted page is never asked. The page is read while the
    // dialog still exists.
    if (!joined || !page->somethingChanged())
        result = "cancel";
    return result;
}

VXWorkoutRangePage::VXWorkoutRangePage(VXCustomWidget* parent, VXWorkoutRangeItem* range, bool editable)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "exportdialog", std::string(), UINT_MAX),
      _range(range),
      _editable(editable)
{
    config = "namelabel, VXStaticTextFieldWidget, 2, 1, 6, 1, right|middle, \"Name\"\n"
             "name, VXTextFieldWidget, 9, 1, 33, 1, limit(50), \"\"\n"
             "fromtimelabel, VXStaticTextFieldWidget, 3, 2.5, 5, 1, right|middle, \"From\"\n"
             "fromtime, VXTextFieldWidget, 9, 2.5, 14, 1, , \"\"\n"
             "totimelabel, VXStaticTextFieldWidget, 24, 2.5, 3, 1, center|middle, \"to\"\n"
             "totime, VXTextFieldWidget, 28, 2.5, 14, 1, , \"\"\n"
             "close, VXButtonWidget, 18, 5, 10, 1, , \"Close\"\n";
}

VXWorkoutRangePage::~VXWorkoutRangePage() = default;

void VXWorkoutRangePage::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    // The workout that holds the range is closing: nothing may reach the range any more.
    if ((hints & HINT_DOCUMENTCLOSING) && extra && _range) {
        auto* closing = dynamic_cast<VXWorkoutDocument*>(extra);
        // Tags can repeat between workouts, so the closing one must hold this very range object,
        // not just one with the same tag.
        if (closing && closing->findRangeByTag(_range->tag()) == _range) {
            _range = nullptr;
            _editable = false;
        }
    }
    VXDialogPageBase::onUpdateWidgets(hints, extra);
}

// Gate for both edit handlers: a workout is returned only while the range is editable and still
// present, so they may use _range without testing it again.
VXWorkoutDocument* VXWorkoutRangePage::editedWorkout()
{
    if (!_editable || !_range)
        return nullptr;
    auto* window = dynamic_cast<VXRootWidget*>(root());
    return window ? dynamic_cast<VXWorkoutDocument*>(window->document()) : nullptr;
}

void VXWorkoutRangePage::onInitialUpdate(std::string const&)
{
    if (!_range)
        return;
    setStringValue("name", _range->displayName());
    // The range stores a start and a length, so the end is their sum: from 600 with length 300
    // shows the time for 900 seconds.
    setStringValue("totime", timeText(_range->from() + _range->length()));
    setStringValue("fromtime", timeText(_range->from()));
    for (char const* field : {"name", "fromtime", "totime"})
        setWidgetEnabled(field, _editable);
}

void VXWorkoutRangePage::onNameCompleted(std::string const&)
{
    VXWorkoutDocument* workout = editedWorkout();
    if (!workout)
        return;
    std::string const name = stringValue("name");
    // An empty name is not stored, and an unchanged one does not mark the workout as modified.
    if (name.empty() || name == _range->displayName())
        return;
    _range->setDisplayName(name);
    _somethingChanged = true;
    workout->setDocumentModified(true);
    workout->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
}

// Handles both time fields together, since changing either start or end can change the length.
// Input that fails a check leaves the range as it was.
void VXWorkoutRangePage::onTimeCompleted(std::string const&)
{
    VXAppHost* app = theAppHost();
    VXWorkoutDocument* workout = editedWorkout();
    VXUnits const* units = app ? app->unitsWithTag(uHHMMSS) : nullptr;
    if (!workout || !units)
        return;
    std::string const from = stringValue("fromtime");
    std::string const to = stringValue("totime");
    // A mistyped time (letters alone) is no time at all, not the start of the workout.
    if (!holdsNumber(from) || !holdsNumber(to))
        return;
    double const start = units->unformat(from);
    double const end = units->unformat(to);
    // DBL_MAX stands for a text that could not be converted. The negated comparison rejects an end
    // equal to or before the start, and also NaN.
    if (start == DBL_MAX || end == DBL_MAX || !(end > start))
        return;
    double const length = end - start;
    // Compared with a tolerance, because a time read back from its displayed text can differ
    // slightly from the stored one without having been edited.
    if (almostEqual(start, _range->from()) && almostEqual(length, _range->length()))
        return;
    _range->setFrom(start);
    _range->setLength(length);
    // Both fields are written again from the stored values, so a time typed in another accepted
    // form appears in the standard one.
    setStringValue("fromtime", timeText(_range->from()));
    setStringValue("totime", timeText(_range->from() + _range->length()));
    // The range's metrics are brought up to date before the widgets are told, so that they redraw
    // with figures for the new bounds.
    workout->updateRangeMetrics(_range);
    workout->setDocumentModified(true);
    // Lives on the stack, so it is valid only until this handler returns.
    VXDocumentWrapper wrapper(workout);
    workout->onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
    _somethingChanged = true;
}
