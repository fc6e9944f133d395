/*
 * Supplies the CTL figure, with its texts, limits and document variables, to the shared
 * training-load page, which does the editing.
 */
#include "homepages/VXCtlDialogPage.h"

#include "dialogs/VXModalDialog.h"

VXCtlDialogPage::VXCtlDialogPage(VXCustomWidget* parent, VXRootWidget* root)
    : VXTrainingLoadPage(parent, root, figureOf())
{
}

VXCtlDialogPage::~VXCtlDialogPage() = default;

// Static, because the base constructor needs the figure before this object is built. With these
// limits an entered constant of 100 is stored as 84.
VXTrainingLoadFigure const& VXCtlDialogPage::figureOf()
{
    // Limits in the order constant, alert low, alert high, warn low, warn high.
    static VXTrainingLoadFigure const figure = {
        "CTL Preferences", "ctlpreferences", "CTL Constant", 84, 0, "%.0f",
        {0, 500, 500, 500, 500},
        {0, 0, 0, 0, 0},
        {VXAthleteDocument::tvCtlConstant, VXAthleteDocument::tvCtlAlertLow, VXAthleteDocument::tvCtlAlertHigh,
         VXAthleteDocument::tvCtlWarnLow, VXAthleteDocument::tvCtlWarnHigh},
    };
    return figure;
}

void VXCtlDialogPage::run(VXRootWidget* root)
{
    runPage<VXCtlDialogPage>(root);
}
