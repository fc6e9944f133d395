#include "setup/VXFreshInstallDialog.h"

#include "setup/VXAthleteFields.h"
#include "setup/VXFirstTimeDialog.h"
#include "setup/VXSetupPages.h"
#include "vocabulary/VXGlobals.h"

namespace {

// 17 June 1945, written so that it reads alike in every locale.
char const* const kBirthDate = "1945-06-17";

} // namespace

VX_BEGIN_ACTIONMAP(VXFreshInstallDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("", "visible", onVisible)
VX_END_ACTIONMAP()

VXFreshInstallDialog::VXFreshInstallDialog(VXFirstTimeDialog* parent, unsigned int number)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "fresh", "", number), firstTimeDialog(parent)
{
    using VXSetupPages::layoutLine;
    config = layoutLine("title", "VXStaticTextFieldWidget", "3, 1, 65, 1", "center", "New Install") +
             layoutLine("instructions", "VXStaticWidget", "3, 3, 64, 3", "left",
                        "You have selected Fresh Start, please enter some basic information about yourself") +
             layoutLine("firstlabel", "VXStaticTextFieldWidget", "3, 8, 10, 1", "right|middle", "First name") +
             layoutLine("first", "VXTextFieldWidget", "14, 8, 24, 1", "limit(20)", "") +
             layoutLine("lastlabel", "VXStaticTextFieldWidget", "3, 9.5, 10, 1", "right|middle", "Last name") +
             layoutLine("last", "VXTextFieldWidget", "14, 9.5, 24, 1", "limit(20)", "") +
             layoutLine("weightlabel", "VXStaticTextFieldWidget", "3, 11, 10, 1", "right|middle", "Weight") +
             layoutLine("weight", "VXTextFieldWidget", "14, 11, 7, 1", "limit(3)", "") +
             layoutLine("weightunits", "VXStaticTextFieldWidget", "22, 11, 8, 1", "left|middle", "") +
             layoutLine("doblabel", "VXStaticTextFieldWidget", "40, 8, 12, 1", "right|middle", "Date of birth") +
             layoutLine("dob", "VXDateTimeWidget", "53, 8, 14, 1", "none", kBirthDate) +
             layoutLine("genderlabel", "VXStaticTextFieldWidget", "40, 9.5, 12, 1", "right|middle", "Gender") +
             layoutLine("gender", "VXPullDownWidget", "53, 9.5, 14, 1", "none", "male|Male|female|Female") +
             layoutLine("typelabel", "VXStaticTextFieldWidget", "40, 11, 12, 1", "right|middle", "Sport") +
             layoutLine("type", "VXPullDownWidget", "53, 11, 14, 1", "none",
                        "cyclist|Cyclist|runner|Runner|swimmer|Swimmer|triathlete|Multi-Sport") +
             layoutLine("mhrlabel", "VXStaticTextFieldWidget", "0, 13, 20, 1", "right|middle", "Max Heart Rate") +
             layoutLine("mhr", "VXTextFieldWidget", "21, 13, 7, 1", "limit(3)", "") +
             layoutLine("mhrunits", "VXStaticTextFieldWidget", "29, 13, 8, 1", "left|middle", "") +
             layoutLine("thrlabel", "VXStaticTextFieldWidget", "35, 13, 20, 1", "right|middle",
                        "Threshold Heart Rate") +
             layoutLine("thr", "VXTextFieldWidget", "56, 13, 7, 1", "limit(3)", "") +
             layoutLine("thrunits", "VXStaticTextFieldWidget", "64, 13, 8, 1", "left|middle", "") +
             layoutLine("ftplabel", "VXStaticTextFieldWidget", "0, 14.5, 20, 1", "right|middle", "Threshold Power") +
             layoutLine("ftp", "VXTextFieldWidget", "21, 14.5, 7, 1", "limit(3)", "") +
             layoutLine("ftpunits", "VXStaticTextFieldWidget", "29, 14.5, 8, 1", "left|middle", "") +
             layoutLine("tpacelabel", "VXStaticTextFieldWidget", "35, 14.5, 20, 1", "right|middle",
                        "Threshold Pace") +
             layoutLine("tpace", "VXTextFieldWidget", "56, 14.5, 7, 1", "limit(5)", "") +
             layoutLine("tpaceunits", "VXStaticTextFieldWidget", "64, 14.5, 8, 1", "left|middle", "");
}

VXFreshInstallDialog::~VXFreshInstallDialog() = default;

VXUnits const* VXFreshInstallDialog::unitsFor(std::string const& key) const
{
    VXApp* app = theVXApp();
    return app ? app->unitsForVariable(key, unitsSystem) : nullptr;
}

void VXFreshInstallDialog::onInitialUpdate(std::string const&)
{
    VXSetupPages::setTitleFont(*this);
    VXSetupPages::selectFirstChoice(*this, "gender");
    VXSetupPages::selectFirstChoice(*this, "type");
}

void VXFreshInstallDialog::onVisible(std::string const&)
{
    VXAthleteFields::setUnitLabels(*this, [this](std::string const& key) { return unitsFor(key); },
                                   VXAthleteFields::paceRow);
}

bool VXFreshInstallDialog::validatePage()
{
    pageValid = true;
    auto const units = [this](std::string const& key) { return unitsFor(key); };
    VXAthleteFields::validateCommon(*this, units);
    std::string const sport = stringValue("type");
    VXAthleteFields::validateRow(*this, VXAthleteFields::powerRow, VXAthleteFields::usesPower(sport), vSFTP,
                                 unitsFor(vSFTP), 10, 600);
    VXAthleteFields::validateRow(*this, VXAthleteFields::paceRow, VXAthleteFields::usesRunPace(sport), vTRUNPACE,
                                 unitsFor(vTRUNPACE), 1, 300);
    return pageValid;
}
