/*
 * Edits the name and the two days of one range and writes each accepted change straight to the
 * athlete. The page keeps only the range's tag and asks the athlete afresh at each step, because
 * the range can disappear meanwhile. A handler that finds it missing calls closeAsGone(), which
 * sets a flag, disables the fields and posts the end of the dialog; the flag makes later handlers
 * return early. run() tells the person once the loop has ended.
 */
#include "settings/VXAthleteRangePage.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "dialogs/VXModalDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentWrapper.h"

#include <limits>
#include <memory>

// Both date fields share a handler, as the two days are checked and stored together.
VX_BEGIN_ACTIONMAP(VXAthleteRangePage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("name", "changed", onNameChanged)
    VX_ACTION("fromdate", "changed", onDateCompleted)
    VX_ACTION("todate", "changed", onDateCompleted)
    VX_ACTION("close", "clicked", onCloseClicked)
VX_END_ACTIONMAP()

namespace {

// Looked up through the widget's root at each call, so the page holds no athlete pointer of its
// own.
VXAthleteDocument* windowAthlete(VXWidgetBase* widget)
{
    auto* rootWidget = dynamic_cast<VXRootWidget*>(widget->root());
    return rootWidget ? rootWidget->athleteDocument() : nullptr;
}

} // namespace

// The widget's tag is the fixed "exportdialog"; the argument is the tag of the range and goes to
// _tag alone.
VXAthleteRangePage::VXAthleteRangePage(VXCustomWidget* parent, std::string const& tag)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "exportdialog", "", std::numeric_limits<unsigned int>::max()),
      _tag(tag)
{
    config = layoutText();
}

VXAthleteRangePage::~VXAthleteRangePage() = default;

std::string VXAthleteRangePage::layoutText()
{
    return "namelabel, VXStaticTextFieldWidget, 3, 1, 5, 1, right|middle, \"Name\"\n"
           "name, VXTextFieldWidget, 9, 1, 32, 1, limit(50), \"\"\n"
           "fromdatelabel, VXStaticTextFieldWidget, 3, 2.5, 5, 1, right|middle, \"From\"\n"
           "fromdate, VXDateTimeWidget, 9, 2.5, 14, 1, , \"\"\n"
           "todatelabel, VXStaticTextFieldWidget, 25, 2.5, 3, 1, center|middle, \"to\"\n"
           "todate, VXDateTimeWidget, 28, 2.5, 14, 1, , \"\"\n"
           "close, VXButtonWidget, 18, 5, 10, 1, , \"Close\"\n";
}

std::string VXAthleteRangePage::run(VXCustomWidget* parent, std::string const& tag)
{
    VXAppHost* app = theAppHost();
    if (!parent && app)
        parent = app->activeRoot();
    // Tested before the dialog is built, so that a missing range opens no window. The answer holds
    // only for this moment, which is why onInitialUpdate() looks again.
    VXAthleteDocument* athlete = parent ? windowAthlete(parent) : nullptr;
    if (!athlete || tag.empty() || !athlete->hasRange(tag))
        return std::string();
    VXModalDialog dialog(translate("Athlete Range"), parent);
    auto* page = new VXAthleteRangePage(&dialog, tag);
    if (page->parent() != &dialog) {
        delete page;
        return std::string();
    }
    std::string const result = dialog.showDialog();
    // Asks the flag and not the result, since the person may have ended the dialog before the
    // posted "gone" was handled.
    if (!page->rangeGone())
        return result;
    // Told once the dialog is down: no box runs inside another's loop.
    if (VXPlatform* platform = theVXPlatform())
        platform->alert(stringFormat(translate("The range \"%s\" was removed while it was open, so its editor has closed."),
                                     page->_shownName.c_str()));
    return "gone";
}

bool VXAthleteRangePage::rangeStillListed(VXAthleteDocument* athlete)
{
    if (_gone)
        return false;
    // Without an athlete nothing can be said about the range, so it counts as still listed.
    if (athlete && !athlete->hasRange(_tag)) {
        closeAsGone();
        return false;
    }
    return true;
}

void VXAthleteRangePage::closeAsGone()
{
    if (_gone)
        return;
    // Set before the fields are disabled, so that a handler set off by that already finds the flag
    // and returns.
    _gone = true;
    for (char const* field : {"name", "fromdate", "todate"})
        setWidgetEnabled(field, false);
    // Posted, as the modal loop may not run yet (the initial update) or runs this very handler.
    if (VXDialogFrameBase* frame = dialog())
        frame->postAction(frame->tag(), "enddialog", "gone");
}

void VXAthleteRangePage::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    // The sync's rebuild drops a year's range once the year has no workouts, and the window
    // hears of it as a change of the athlete.
    if (hints & (HINT_DOCUMENTCHANGED | HINT_ATHLETECHANGED | HINT_RANGECHANGED))
        rangeStillListed(windowAthlete(this));
    // The base gets the hint in either case. The end of the dialog is only posted, so the page
    // still exists here.
    VXDialogPageBase::onUpdateWidgets(hints, extra);
}

void VXAthleteRangePage::onInitialUpdate(std::string const&)
{
    VXAthleteDocument* athlete = windowAthlete(this);
    if (!athlete || _gone)
        return;
    // A copy: the range itself may go on the sync's thread at any moment.
    std::unique_ptr<VXRangeItemBase> const copy(athlete->copyRangeByTag(_tag));
    // Null if the tag was not found and also if the item is of another kind; both leave nothing to
    // edit.
    auto const* range = dynamic_cast<VXAthleteRangeItem const*>(copy.get());
    if (!range) {
        closeAsGone();
        return;
    }
    _shownName = range->displayName();
    setStringValue("name", range->displayName());
    setDateValue("todate", range->dateRange().to());
    setDateValue("fromdate", range->dateRange().from());
}

void VXAthleteRangePage::onNameChanged(std::string const&)
{
    VXAthleteDocument* athlete = windowAthlete(this);
    std::string const name = stringValue("name");
    // An empty name is not stored, so the range keeps its last one while the person clears the
    // field to type another.
    if (!athlete || name.empty() || _gone)
        return;
    if (!athlete->renameAthleteRange(_tag, name)) {
        closeAsGone();
        return;
    }
    _shownName = name;
    athlete->setDocumentModified(true);
    athlete->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
}

void VXAthleteRangePage::onDateCompleted(std::string const&)
{
    VXAthleteDocument* athlete = windowAthlete(this);
    if (!athlete || stringValue("name").empty() || _gone)
        return;
    VXDate const first = dateValue("fromdate");
    VXDate const last = dateValue("todate");
    // A single day, with first equal to last, is accepted. Any other pair leaves the old days in
    // place: to move 1-31 March to April, "From" set to 1 April is ignored at first, and setting
    // "to" to 30 April then stores both.
    if (first > last || first == nullDate || last == nullDate)
        return;
    if (!athlete->setAthleteRangeDates(_tag, VXDateRange(first, last))) {
        closeAsGone();
        return;
    }
    athlete->setDocumentModified(true);
    // The wrapper lives on the stack and ends with this handler, so a listener must not keep its
    // pointer.
    VXDocumentWrapper wrapper(athlete);
    athlete->onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
}

// Nothing is left to store, as the edits were written when they were made.
void VXAthleteRangePage::onCloseClicked(std::string const&) {}
