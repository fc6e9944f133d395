#include "setup/VXNewAthletePage.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXModalDialog.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "setup/VXAthleteFields.h"
#include "setup/VXSetupPages.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXTranslate.h"

#include <limits>

namespace {

// 17 June 1945, written so that it reads alike in every locale.
char const* const kBirthDate = "1945-06-17";

} // namespace

VX_BEGIN_ACTIONMAP(VXNewAthletePage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

VXNewAthletePage::VXNewAthletePage(VXCustomWidget* parent, std::string const& tag)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, "", std::numeric_limits<unsigned int>::max())
{
    using VXSetupPages::layoutLine;
    config = layoutLine("firstlabel", "VXStaticTextFieldWidget", "3, 1, 10, 1", "right|middle", "First name") +
             layoutLine("first", "VXTextFieldWidget", "14, 1, 24, 1", "limit(20)", "") +
             layoutLine("lastlabel", "VXStaticTextFieldWidget", "3, 2.5, 10, 1", "right|middle", "Last name") +
             layoutLine("last", "VXTextFieldWidget", "14, 2.5, 24, 1", "limit(20)", "") +
             layoutLine("weightlabel", "VXStaticTextFieldWidget", "3, 4, 10, 1", "right|middle", "Weight") +
             layoutLine("weight", "VXTextFieldWidget", "14, 4, 5, 1", "limit(3)", "") +
             layoutLine("weightunits", "VXStaticTextFieldWidget", "20, 4, 5, 1", "left|middle", "") +
             layoutLine("doblabel", "VXStaticTextFieldWidget", "40, 1, 12, 1", "right|middle", "Date of birth") +
             layoutLine("dob", "VXDateTimeWidget", "53, 1, 14, 1", "none", kBirthDate) +
             layoutLine("genderlabel", "VXStaticTextFieldWidget", "40, 2.5, 12, 1", "right|middle", "Gender") +
             layoutLine("gender", "VXPullDownWidget", "53, 2.5, 14, 1", "none", "male|Male|female|Female") +
             layoutLine("mhrlabel", "VXStaticTextFieldWidget", "0, 6, 20, 1", "right|middle", "Max Heart Rate") +
             layoutLine("mhr", "VXTextFieldWidget", "21, 6, 7, 1", "limit(3)", "") +
             layoutLine("mhrunits", "VXStaticTextFieldWidget", "29, 6, 8, 1", "left|middle", "") +
             layoutLine("thrlabel", "VXStaticTextFieldWidget", "35, 6, 20, 1", "right|middle",
                        "Threshold Heart Rate") +
             layoutLine("thr", "VXTextFieldWidget", "56, 6, 7, 1", "limit(3)", "") +
             layoutLine("thrunits", "VXStaticTextFieldWidget", "64, 6, 8, 1", "left|middle", "") +
             layoutLine("ftplabel", "VXStaticTextFieldWidget", "0, 7.5, 20, 1", "right|middle", "Threshold Power") +
             layoutLine("ftp", "VXTextFieldWidget", "21, 7.5, 7, 1", "limit(3)", "") +
             layoutLine("ftpunits", "VXStaticTextFieldWidget", "29, 7.5, 8, 1", "left|middle", "") +
             layoutLine("trunpacelabel", "VXStaticTextFieldWidget", "35, 7.5, 20, 1", "right|middle",
                        "Threshold Run Pace") +
             layoutLine("trunpace", "VXTextFieldWidget", "56, 7.5, 7, 1", "limit(5)", "") +
             layoutLine("trunpaceunits", "VXStaticTextFieldWidget", "64, 7.5, 8, 1", "left|middle", "") +
             layoutLine("cancel", "VXButtonWidget", "22.5, 9.5, 10, 1.5", "none", "Cancel") +
             layoutLine("close", "VXButtonWidget", "37.5, 9.5, 10, 1.5", "none", "Create");
}

VXNewAthletePage::~VXNewAthletePage() = default;

VXUnits const* VXNewAthletePage::unitsFor(std::string const& key) const
{
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    return home ? home->unitsForVariable(key) : nullptr;
}

void VXNewAthletePage::onInitialUpdate(std::string const&)
{
    VXSetupPages::selectFirstChoice(*this, "gender");
    VXAthleteFields::setUnitLabels(*this, [this](std::string const& key) { return unitsFor(key); },
                                   VXAthleteFields::runPaceRow);
}

bool VXNewAthletePage::validatePage()
{
    pageValid = true;
    VXAthleteFields::validateCommon(*this, [this](std::string const& key) { return unitsFor(key); });
    // The layout has no sport: rows that a sport would show stay hidden and are not checked.
    std::string const sport = stringValue("type");
    VXAthleteFields::validateRow(*this, VXAthleteFields::powerRow, VXAthleteFields::usesPower(sport), vSFTP,
                                 unitsFor(vSFTP), 10, 600);
    VXAthleteFields::validateRow(*this, VXAthleteFields::runPaceRow, VXAthleteFields::usesRunPace(sport),
                                 vTRUNPACE, unitsFor(vTRUNPACE), 1, 300);
    VXAthleteFields::validateRow(*this, VXAthleteFields::swimPaceRow, VXAthleteFields::usesSwimPace(sport),
                                 vTSWIMPACE, unitsFor(vTSWIMPACE), 0.5f, 10);
    return pageValid;
}

std::string VXNewAthletePage::createAthlete()
{
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return "";
    VXAthleteDocument* athlete = home->newAthlete(stringValue("last"), stringValue("first"));
    if (!athlete)
        return "";
    athlete->setGender(stringValue("gender"));
    athlete->setDateOfBirth(dateValue("dob"));
    // A hidden, missing or empty field stores nothing: the new athlete's default stays, which the
    // levels and stress need.
    struct Field {
        std::string const& key;
        char const* tag;
    } const fields[] = {{vWEIGHT, "weight"},      {vSFTP, "ftp"}, {vTRUNPACE, "trunpace"},
                        {vTSWIMPACE, "tswimpace"}, {vTHR, "thr"},  {vMHR, "mhr"}};
    for (Field const& field : fields)
        VXAthleteFields::storeVariable(*this, *athlete, field.key, field.tag, unitsFor(field.key));
    athlete->setDocumentModified(true);
    std::string error;
    athlete->saveDocument(error);
    std::string const path = athlete->relativePath();
    athlete->safeCloseDocument();
    home->updateDocument();
    return path;
}

std::string VXNewAthletePage::run(VXCustomWidget* parent)
{
    VXApp* app = theVXApp();
    if (!app || !app->homeDocument())
        return "";
    VXCustomWidget* root = dynamic_cast<VXRootWidget*>(parent);
    if (!root)
        root = app->activeRoot();
    if (!root)
        return "";
    VXModalDialog dialog(translate("Add a New Athlete"), root);
    auto* page = new VXNewAthletePage(&dialog, "page");
    if (page->parent() != &dialog) {
        delete page;
        return "";
    }
    std::string const result = dialog.showDialog();
    if (result == "close" && app->homeDocument())
        page->createAthlete();
    return result;
}
