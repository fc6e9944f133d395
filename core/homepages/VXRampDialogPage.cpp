/*
 * Gives the shared training-load page its RAMP figure; reading, clamping and storing the fields
 * happen in VXTrainingLoadPage.
 */
#include "homepages/VXRampDialogPage.h"

#include "dialogs/VXModalDialog.h"

VXRampDialogPage::VXRampDialogPage(VXCustomWidget* parent, VXRootWidget* root)
    : VXTrainingLoadPage(parent, root, figureOf())
{
}

VXRampDialogPage::~VXRampDialogPage() = default;

// The low bounds may be negative here: a typed low alert of -60 becomes -50. The constant is held
// between 7 and 56.
VXTrainingLoadFigure const& VXRampDialogPage::figureOf()
{
    // Limits in the order constant, alert low, alert high, warn low, warn high.
    static VXTrainingLoadFigure const figure = {
        "RAMP Preferences", "ramppreferences", "Ramp Constant", 56, -1, "%f",
        {0, 50, 50, 50, 500},
        {0, -50, -50, -50, 0},
        {VXAthleteDocument::tvRampConstant, VXAthleteDocument::tvRampAlertLow, VXAthleteDocument::tvRampAlertHigh,
         VXAthleteDocument::tvRampWarnLow, VXAthleteDocument::tvRampWarnHigh},
    };
    return figure;
}

void VXRampDialogPage::run(VXRootWidget* root)
{
    runPage<VXRampDialogPage>(root);
}
