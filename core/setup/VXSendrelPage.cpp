/*
 * Shows a modal page on which the user picks an athlete, then copies the announced files into the
 * import folder and asks for one import. Control starts in the static run, which needs an open
 * data store, at least one athlete and a parent window before it builds the dialog. The page fills
 * its pull-down on the initial update, and run reads the choice back once the modal loop has
 * ended.
 */
#include "setup/VXSendrelPage.h"

#include "mainwindow/VXAppHost.h"
#include "dialogs/VXModalDialog.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXLock.h"
#include "setup/VXImportFilesThread.h"
#include "setup/VXSetupPages.h"
#include "ui/VXPullDownWidget.h"
#include "runtime/VXTranslate.h"

#include <limits>
#include <vector>

VX_BEGIN_ACTIONMAP(VXSendrelPage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

VXSendrelPage::VXSendrelPage(VXCustomWidget* parent, std::string const& tag)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, "", std::numeric_limits<unsigned int>::max())
{
    using VXSetupPages::layoutLine;
    // The Import button has the tag "close", which is the result run waits for before it copies
    // anything.
    config = layoutLine("title", "VXStaticTextFieldWidget", "5, 1, 60, 1", "center", "Import Files") +
             layoutLine("instructions", "VXStaticWidget", "5, 2.5, 60, 2", "left",
                        "ZYL4 received some files from Sendrel. Please choose the athlete for these files and then "
                        "click Import to continue.") +
             layoutLine("athlete", "VXPullDownWidget", "20, 5, 30, 1", "", "") +
             layoutLine("cancel", "VXButtonWidget", "22.5, 7, 10, 1.5", "", "Cancel") +
             layoutLine("close", "VXButtonWidget", "37.5, 7, 10, 1.5", "", "Import");
}

VXSendrelPage::~VXSendrelPage() = default;

void VXSendrelPage::onInitialUpdate(std::string const&)
{
    auto* athletes = dynamic_cast<VXPullDownWidget*>(childWithTag("athlete"));
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!athletes || !home)
        return;
    bool empty = true;
    {
        // The lock covers both the walk through the athletes and the count, so the two agree. It
        // is released before the button or the selection is touched.
        VXLock lock("athlete cache", home->athleteCacheMutex());
        for (auto it = home->beginAthlete(); it != home->endAthlete(); ++it)
            athletes->addChoice((*it)->uniqueName(), (*it)->formattedName());
        empty = home->athleteCount() == 0;
    }
    // run already turns away a store without athletes, but the page checks again when it fills,
    // because Import needs a choice to work with.
    if (empty)
        setWidgetEnabled("close", false);
    else
        VXSetupPages::selectFirstChoice(*this, "athlete");
}

std::string VXSendrelPage::run(VXCustomWidget* parent, std::string const& files)
{
    VXAppHost* app = theAppHost();
    // An announcement may come while no data store is open (the first-run wizard shows): the
    // files stay where the companion put them.
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return std::string();
    if (home->athleteCount() == 0) {
        app->alert("There are no athletes configured. Please create an athlete first.");
        return std::string();
    }
    if (!parent)
        parent = app->activeRoot();
    if (!parent)
        return std::string();

    VXModalDialog dialog(translate("Import from Sendrel"), parent);
    auto* page = new VXSendrelPage(&dialog, "page");
    // A page that did not become the dialog's child would not be destroyed along with it, so it is
    // deleted here and nothing is shown.
    if (page->parent() != &dialog) {
        delete page;
        return std::string();
    }
    std::string const result = dialog.showDialog();
    // Events run during the modal loop: the data store may have been closed or replaced.
    if (result != "close" || app->homeDocument() != home)
        return result;
    // The choice is read while the dialog, and with it the page, still exists. Without an athlete
    // nothing is copied, though the result is still "close".
    std::string const athlete = page->stringValue("athlete");
    if (athlete.empty())
        return result;
    // One string carries all the paths: "/a/run.fit|/a/ride.fit" gives two entries, each copied on
    // its own.
    std::vector<std::string> paths;
    ::splitString(files, '|', paths);
    for (std::string const& path : paths) {
        std::string copied, error;
        // A file that cannot be copied is left out; the others still come. One without a start
        // is told with the import's outcome, as at the drop.
        if (!VXImportFilesThread::copyFileToImportDirectory(path, athlete, copied, error))
            VXImportFilesThread::refuseUndated(path);
    }
    // Asked for once after the loop, so a single request covers all the copies. It is reached even
    // when some files were left out.
    app->startFileImportThread();
    return result;
}
