#include "settings/VXAthleteRangePage.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "dialogs/VXModalDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentWrapper.h"

#include <limits>

VX_BEGIN_ACTIONMAP(VXAthleteRangePage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("name", "changed", onNameChanged)
    VX_ACTION("fromdate", "changed", onDateCompleted)
    VX_ACTION("todate", "changed", onDateCompleted)
    VX_ACTION("close", "clicked", onCloseClicked)
VX_END_ACTIONMAP()

namespace {

VXAthleteDocument* windowAthlete(VXWidgetBase* widget)
{
    auto* rootWidget = dynamic_cast<VXRootWidget*>(widget->root());
    return rootWidget ? rootWidget->athleteDocument() : nullptr;
}

} // namespace

VXAthleteRangePage::VXAthleteRangePage(VXCustomWidget* parent, VXAthleteRangeItem* range)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "exportdialog", "", std::numeric_limits<unsigned int>::max()),
      _range(range)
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

std::string VXAthleteRangePage::run(VXCustomWidget* parent, VXAthleteRangeItem* range)
{
    VXAppHost* app = theAppHost();
    if (!parent && app)
        parent = app->activeRoot();
    if (!parent || !range)
        return std::string();
    VXModalDialog dialog(translate("Athlete Range"), parent);
    auto* page = new VXAthleteRangePage(&dialog, range);
    if (page->parent() != &dialog) {
        delete page;
        return std::string();
    }
    return dialog.showDialog();
}

void VXAthleteRangePage::onInitialUpdate(std::string const&)
{
    setStringValue("name", _range->displayName());
    setDateValue("todate", _range->dateRange().to());
    setDateValue("fromdate", _range->dateRange().from());
}

void VXAthleteRangePage::onNameChanged(std::string const&)
{
    VXAthleteDocument* athlete = windowAthlete(this);
    std::string const name = stringValue("name");
    if (!athlete || name.empty())
        return;
    athlete->renameAthleteRange(_range, name);
    athlete->setDocumentModified(true);
    athlete->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
}

void VXAthleteRangePage::onDateCompleted(std::string const&)
{
    VXAthleteDocument* athlete = windowAthlete(this);
    if (!athlete || stringValue("name").empty())
        return;
    VXDate const first = dateValue("fromdate");
    VXDate const last = dateValue("todate");
    if (first > last || first == nullDate || last == nullDate)
        return;
    athlete->setAthleteRangeDates(_range, VXDateRange(first, last));
    athlete->setDocumentModified(true);
    VXDocumentWrapper wrapper(athlete);
    athlete->onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
}

void VXAthleteRangePage::onCloseClicked(std::string const&) {}
