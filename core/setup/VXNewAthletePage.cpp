/*
 * Runs a modal page for a new athlete and turns its entries into an athlete document of the open
 * home document. run shows the page and, after Create, calls createAthlete, which makes, fills,
 * saves and closes the document and returns its path; run then selects that path in the window.
 * Labels, checks and storing all take their units from unitsFor, so an entry is read in the units
 * the page shows. The home document is looked up anew at each use rather than kept.
 */
#include "setup/VXNewAthletePage.h"

#include "mainwindow/VXAppHost.h"
#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXModalDialog.h"
#include "explorer/VXExplorerWidget.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "setup/VXAthleteFields.h"
#include "setup/VXSetupPages.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <limits>

VX_BEGIN_ACTIONMAP(VXNewAthletePage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

VXNewAthletePage::VXNewAthletePage(VXCustomWidget* parent, std::string const& tag)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, "", std::numeric_limits<unsigned int>::max())
{
    using VXSetupPages::layoutLine;
    // The Create button has the tag "close", and that is the dialog result on which run creates
    // the athlete. Renaming the tag here alone would make Create do nothing.
    config = VXAthleteFields::personRows(1, 5, 5) +
             VXAthleteFields::thresholdRows(6, VXAthleteFields::runPaceRow, "Threshold Run Pace") +
             layoutLine("cancel", "VXButtonWidget", "22.5, 9.5, 10, 1.5", "none", "Cancel") +
             layoutLine("close", "VXButtonWidget", "37.5, 9.5, 10, 1.5", "none", "Create");
}

VXNewAthletePage::~VXNewAthletePage() = default;

VXUnits const* VXNewAthletePage::unitsFor(std::string const& key) const
{
    // Null without an application host or a home document, so whoever takes the units must cope
    // with null.
    VXAppHost* app = theAppHost();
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
    // Set before the checks, because their return values are not used here: a failed one shows
    // only in this flag. Setting it later would wipe out their outcome.
    pageValid = true;
    VXAthleteFields::validateCommon(*this, [this](std::string const& key) { return unitsFor(key); });
    // The layout has no sport: rows that a sport would show stay hidden and are not checked.
    std::string const sport = stringValue("type");
    // The last two numbers are the limits of the entry: 10 to 600 here, 1 to 300 for the run pace
    // and 0.5 to 10 for the swim pace.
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
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return "";
    // The last name goes first. Nothing has been stored yet if this yields null, so the early
    // return leaves nothing to undo.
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
    // Each entry pairs a variable with the tag of its field, and the units are those the field was
    // checked in. A new field on the page is stored only once it has a row in this table.
    for (Field const& field : fields)
        VXAthleteFields::storeVariable(*this, *athlete, field.key, field.tag, unitsFor(field.key));
    athlete->setDocumentModified(true);
    std::string error;
    athlete->saveDocument(error);
    // The path is taken before the close, after which the athlete pointer is not used again. The
    // home document is updated last, when the new athlete has been filled and its save has run.
    std::string const path = athlete->relativePath();
    athlete->safeCloseDocument();
    home->updateDocument();
    return path;
}

std::string VXNewAthletePage::run(VXCustomWidget* parent)
{
    VXAppHost* app = theAppHost();
    if (!app || !app->homeDocument())
        return "";
    // A parent of another kind, or null, fails the cast, and the active root takes its place.
    VXCustomWidget* root = dynamic_cast<VXRootWidget*>(parent);
    if (!root)
        root = app->activeRoot();
    if (!root)
        return "";
    // The dialog lives on the stack and the page is its child on the heap, so the page can still
    // be read after showDialog returns, up to the end of this function.
    VXModalDialog dialog(translate("Add a New Athlete"), root);
    auto* page = new VXNewAthletePage(&dialog, "page");
    // A page that did not get the dialog as its parent has no owner, so it is deleted here.
    if (page->parent() != &dialog) {
        delete page;
        return "";
    }
    std::string const result = dialog.showDialog();
    // The home document is asked for again, since the check at the top was made before the modal
    // dialog ran. Any other result, such as "cancel", creates nothing.
    if (result == "close" && app->homeDocument()) {
        std::string const path = page->createAthlete();
        // The window the page ran over selects the new athlete among the athletes (a window
        // listing an athlete's workouts lists the athletes first).
        auto* window = dynamic_cast<VXRootWidget*>(root);
        VXHomeDocument* home = app->homeDocument();
        if (window && home && !path.empty()) {
            VXExplorerWidget* explorer = window->leftExplorer();
            // A left explorer that shows another document is first turned to the home document, so
            // that the list holds the new athlete before it is selected. Without a left explorer
            // the selection is tried directly.
            if (explorer && explorer->document() != home)
                window->exploreDocumentX(home->absolutePath());
            window->selectDocument(path);
        }
    }
    return result;
}
