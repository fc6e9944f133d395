/*
 * Builds and checks the page describing the first athlete of a new data store. The constructor
 * puts the layout together from shared athlete rows, the two event handlers fill in defaults and
 * unit labels, and validatePage checks the entries. Labels and checks both go through unitsFor, so
 * a number is judged in the units shown beside it.
 */
#include "setup/VXFreshInstallDialog.h"

#include "setup/VXAthleteFields.h"
#include "setup/VXFirstTimeDialog.h"
#include "setup/VXSetupPages.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXDocumentHost.h"

VX_BEGIN_ACTIONMAP(VXFreshInstallDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("", "visible", onVisible)
VX_END_ACTIONMAP()

VXFreshInstallDialog::VXFreshInstallDialog(VXFirstTimeDialog* parent, unsigned int number)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "fresh", "", number), firstTimeDialog(parent)
{
    using VXSetupPages::layoutLine;
    // The sport choices alternate a key with its label, as in "triathlete|Multi-Sport".
    config = layoutLine("title", "VXStaticTextFieldWidget", "3, 1, 65, 1", "center", "New Install") +
             layoutLine("instructions", "VXStaticWidget", "3, 3, 64, 3", "left",
                        "You have selected Fresh Start, please enter some basic information about yourself") +
             VXAthleteFields::personRows(8, 7, 8) +
             layoutLine("typelabel", "VXStaticTextFieldWidget", "40, 11, 12, 1", "right|middle", "Sport") +
             layoutLine("type", "VXPullDownWidget", "53, 11, 14, 1", "none",
                        "cyclist|Cyclist|runner|Runner|swimmer|Swimmer|triathlete|Multi-Sport") +
             VXAthleteFields::thresholdRows(13, VXAthleteFields::paceRow, "Threshold Pace");
}

VXFreshInstallDialog::~VXFreshInstallDialog() = default;

// Uses the page's own units system because the new home document is made only at the finish. Gives
// null when there is no host.
VXUnits const* VXFreshInstallDialog::unitsFor(std::string const& key) const
{
    VXDocumentHost* app = theDocumentHost();
    return app ? app->unitsForVariable(key, unitsSystem) : nullptr;
}

void VXFreshInstallDialog::onInitialUpdate(std::string const&)
{
    VXSetupPages::setTitleFont(*this);
    VXSetupPages::selectFirstChoice(*this, "gender");
    VXSetupPages::selectFirstChoice(*this, "type");
}

// The labels are set whenever the page is shown, since setUnitsSystem may have been called since
// the last time.
void VXFreshInstallDialog::onVisible(std::string const&)
{
    VXAthleteFields::setUnitLabels(*this, [this](std::string const& key) { return unitsFor(key); },
                                   VXAthleteFields::paceRow);
}

bool VXFreshInstallDialog::validatePage()
{
    // Reset on each call, so an earlier failed check does not keep the page invalid.
    pageValid = true;
    auto const units = [this](std::string const& key) { return unitsFor(key); };
    VXAthleteFields::validateCommon(*this, units);
    std::string const sport = stringValue("type");
    // The flag tells whether the chosen sport uses this row; 10 and 600 are the limits passed for
    // it.
    VXAthleteFields::validateRow(*this, VXAthleteFields::powerRow, VXAthleteFields::usesPower(sport), vSFTP,
                                 unitsFor(vSFTP), 10, 600);
    VXAthleteFields::validateRow(*this, VXAthleteFields::paceRow, VXAthleteFields::usesRunPace(sport), vTRUNPACE,
                                 unitsFor(vTRUNPACE), 1, 300);
    return pageValid;
}
