/*
 * Binds the shared training-load page to the ATL figure: a static record of titles, limits and
 * document fields goes to the base constructor, and run() passes this class to the runPage
 * template.
 */
#include "homepages/VXAtlDialogPage.h"

#include "dialogs/VXModalDialog.h"

VXAtlDialogPage::VXAtlDialogPage(VXCustomWidget* parent, VXRootWidget* root)
    : VXTrainingLoadPage(parent, root, figureOf())
{
}

VXAtlDialogPage::~VXAtlDialogPage() = default;

// Static, so the constructor can call it before the base exists. The record is built on the first
// call and outlives every page that refers to it.
VXTrainingLoadFigure const& VXAtlDialogPage::figureOf()
{
    // Limits in the order constant, alert low, alert high, warn low, warn high.
    static VXTrainingLoadFigure const figure = {
        "ATL Preferences", "atlpreferences", "ATL Constant", 84, 0, "%.0f",
        {0, 500, 500, 500, 500},
        {0, 0, 0, 0, 0},
        {VXAthleteDocument::tvAtlConstant, VXAthleteDocument::tvAtlAlertLow, VXAthleteDocument::tvAtlAlertHigh,
         VXAthleteDocument::tvAtlWarnLow, VXAthleteDocument::tvAtlWarnHigh},
    };
    return figure;
}

void VXAtlDialogPage::run(VXRootWidget* root)
{
    runPage<VXAtlDialogPage>(root);
}
