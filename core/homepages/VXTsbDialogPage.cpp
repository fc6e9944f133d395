/*
 * Supplies the shared training-load page with the TSB figure: no time constant, whole-number
 * bounds, low bounds from -500 to 500 and high bounds from 0 to 500.
 */
#include "homepages/VXTsbDialogPage.h"

#include "dialogs/VXModalDialog.h"

VXTsbDialogPage::VXTsbDialogPage(VXCustomWidget* parent, VXRootWidget* root)
    : VXTrainingLoadPage(parent, root, figureOf())
{
}

VXTsbDialogPage::~VXTsbDialogPage() = default;

VXTrainingLoadFigure const& VXTsbDialogPage::figureOf()
{
    // Limits in the order constant, alert low, alert high, warn low, warn high.
    static VXTrainingLoadFigure const figure = {
        "TSB Preferences", "tsbpreferences", nullptr, 0, 0, "%.0f",
        {0, 500, 500, 500, 500},
        {0, -500, 0, -500, 0},
        {VXAthleteDocument::tvCount, VXAthleteDocument::tvTsbAlertLow, VXAthleteDocument::tvTsbAlertHigh,
         VXAthleteDocument::tvTsbWarnLow, VXAthleteDocument::tvTsbWarnHigh},
    };
    // The page keeps only a reference, so the figure is static and outlives it.
    return figure;
}

void VXTsbDialogPage::run(VXRootWidget* root)
{
    runPage<VXTsbDialogPage>(root);
}
