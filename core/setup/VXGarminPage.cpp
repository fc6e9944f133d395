/*
 * Asks which athlete an attached device belongs to and starts the import of its files. run makes
 * sure there is an athlete to choose and a window to show the page in, then shows it modally while
 * onInitialUpdate fills the athlete list. After Import it opens the chosen athlete, remembers the
 * choice in the home document's widget state, has the new files copied and starts the import
 * thread.
 */
#include "setup/VXGarminPage.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXModalDialog.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXLock.h"
#include "ui/VXPullDownWidget.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentBase.h"

#include <limits>

namespace {

// run writes the choice under these two keys and onInitialUpdate reads it back, so both must use
// the same pair.
char const* const kImportFilesState = "importfiles";
char const* const kDefaultAthlete = "defaultathlete";

} // namespace

VX_BEGIN_ACTIONMAP(VXGarminPage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

std::string VXGarminPage::layoutText()
{
    // The tags matter to run: the Import button is tagged "close", and run goes on only when the
    // dialog's result is "close". The instructions start empty because their text needs the
    // device's details.
    return "instructions, VXStaticWidget, 5, 1, 60, 3, left, \"\"\n"
           "athlete, VXPullDownWidget, 20, 4.5, 30, 1, , \"\"\n"
           "cancel, VXButtonWidget, 22.5, 6.5, 10, 1.5, , \"Cancel\"\n"
           "close, VXButtonWidget, 37.5, 6.5, 10, 1.5, , \"Import\"\n";
}

VXGarminPage::VXGarminPage(VXCustomWidget* parent, std::string const& tag, std::string const& folder,
                           std::string const& unitId, std::string const& make, std::string const& model)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, "", std::numeric_limits<unsigned int>::max()),
      _unitId(unitId), _make(make), _model(model), _folder(folder)
{
    config = layoutText();
}

VXGarminPage::~VXGarminPage() = default;

void VXGarminPage::onInitialUpdate(std::string const&)
{
    setStringValue("instructions",
                   stringFormat(translate("A %s %s with unit ID %s is attached to your computer. Please choose the "
                                          "athlete for this device and then click Import to automatically import new "
                                          "files."),
                                _make.c_str(), _model.c_str(), _unitId.c_str()));

    auto* athletes = dynamic_cast<VXPullDownWidget*>(childWithTag("athlete"));
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!athletes || !home)
        return;

    // Read first: the widget states' own lock is never taken under the athlete cache's.
    std::string remembered;
    home->widgetState(kImportFilesState).valueForKey(kDefaultAthlete, remembered);

    VXLock lock("athlete cache", home->athleteCacheMutex());
    // The unique name is the choice's tag and the formatted name is what the user sees. run reads
    // the tag back and looks up the athlete's path with it.
    for (auto it = home->beginAthlete(); it != home->endAthlete(); ++it)
        athletes->addChoice((*it)->uniqueName(), (*it)->formattedName());
    if (home->athleteCount() == 0)
        return;
    // A choice that is gone leaves the first one selected, also on platforms whose pull-down
    // starts without a selection.
    if (!athletes->setSelectionByTag(remembered) && athletes->selection().empty())
        athletes->setSelectionByIndex(0);
}

std::string VXGarminPage::run(VXCustomWidget* parent, std::string const& folder, std::string const& unitId,
                              std::string const& make, std::string const& model, std::string const& extension)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!app || !home)
        return std::string();
    if (home->athleteCount() == 0) {
        app->alert(translate("There are no athletes configured. Please create an athlete first."));
        return std::string();
    }
    if (!parent)
        parent = app->activeRoot();
    if (!parent)
        return std::string();

    VXModalDialog dialog(stringFormat(translate("Import from %s Device"), make.c_str()), parent);
    // The dialog owns the page once it is its parent, so the page is deleted by hand only in the
    // branch below. It can still be read after showDialog because the dialog lives until run
    // returns.
    auto* page = new VXGarminPage(&dialog, "page", folder, unitId, make, model);
    if (page->parent() != &dialog) {
        // Its peer could not be made: the dialog does not own it.
        delete page;
        return std::string();
    }
    std::string const result = dialog.showDialog();
    // Events run during the modal loop: the data store may have been reloaded meanwhile.
    if (result != "close" || app->homeDocument() != home)
        return result;

    std::string const uniqueName = page->stringValue("athlete");
    // From here on "close" is returned even if nothing is copied: the result names the button, not
    // the success of the import.
    if (uniqueName.empty())
        return result;
    // The athlete may have gone while the dialog was open; an empty path ends the import.
    std::string const path = home->athletePathFromUniqueName(uniqueName);
    if (path.empty())
        return result;
    std::string error;
    VXDocumentBase* document = app->safeOpenDocument(path, error);
    auto* athlete = dynamic_cast<VXAthleteDocument*>(document);
    if (!athlete) {
        // A document of another type was still opened, so it has to be closed before leaving.
        if (document)
            document->safeCloseDocument();
        return result;
    }

    // Remembered only once the athlete has really opened, so a failed choice does not replace the
    // earlier one.
    home->widgetState(kImportFilesState)[kDefaultAthlete] = uniqueName;
    // Needs the athlete open, because it reads the workout cache to leave out files already
    // imported. The import thread is started after the copying, so the copies are in the folder
    // when it lists it.
    copyNewFiles(folder, extension, *athlete, uniqueName);
    athlete->safeCloseDocument();
    app->startFileImportThread();
    return result;
}
