/*
 * Brings workout files into one athlete through a modal dialog. run makes sure there is an athlete
 * and a path, shows the page, and after Import opens the chosen athlete and hands the paths to
 * importFiles, which refuses, skips or copies each file. Files turned away are told to
 * VXImportOutcome before the import thread is started as the last step. The athlete list and the
 * workout starts are read from caches, each under its own lock.
 */
#include "settings/VXDroppedFilesPage.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "dialogs/VXModalDialog.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXJSON.h"
#include "runtime/VXLock.h"
#include "setup/VXImportFilesThread.h"
#include "setup/VXImportOutcome.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXStaticWidget.h"
#include "runtime/VXTranslate.h"

#include <cstdlib>
#include <limits>

VX_BEGIN_ACTIONMAP(VXDroppedFilesPage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

VXDroppedFilesPage::VXDroppedFilesPage(VXCustomWidget* parent, std::string const& tag,
                                       std::vector<std::string> const& paths, std::size_t refusedCount)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, "", std::numeric_limits<unsigned int>::max()),
      _paths(paths), _refusedCount(refusedCount)
{
    config = layoutText();
}

VXDroppedFilesPage::~VXDroppedFilesPage() = default;

// The tags are used by the rest of the class: onInitialUpdate looks up "instructions" and
// "athlete", run reads "athlete", and the button labelled Import has the tag "close", the result
// on which run goes on to import.
std::string VXDroppedFilesPage::layoutText()
{
    return "instructions, VXStaticWidget, 5, 1, 60, 3, left, \"\"\n"
           "athlete, VXPullDownWidget, 20, 4.5, 30, 1, , \"\"\n"
           "cancel, VXButtonWidget, 22.5, 6.5, 10, 1.5, , \"Cancel\"\n"
           "close, VXButtonWidget, 37.5, 6.5, 10, 1.5, , \"Import\"\n";
}

void VXDroppedFilesPage::onInitialUpdate(std::string const&)
{
    VXAppHost* app = theAppHost();
    if (!app)
        return;
    if (auto* instructions = dynamic_cast<VXStaticWidget*>(childWithTag("instructions"))) {
        // Refused files count too, so two paths and one refused file read as 3 files. run shows
        // the page only with at least one path, so a count of 1 means that path alone and front()
        // has an element.
        std::size_t const count = _paths.size() + _refusedCount;
        if (count == 1)
            instructions->setText(stringFormat(translate("To import %s, please choose an athlete and then click Import."),
                                               app->lastPathComponent(_paths.front()).c_str()));
        else
            instructions->setText(stringFormat(translate("To import %u files, please choose an athlete and then click Import."),
                                               static_cast<unsigned int>(count)));
    }
    VXHomeDocument* home = app->homeDocument();
    auto* athletes = dynamic_cast<VXPullDownWidget*>(childWithTag("athlete"));
    if (!home || !athletes)
        return;
    // Held to the end of the method, so the cache cannot change under the iterators.
    VXLock lock("athlete cache", home->athleteCacheMutex());
    for (auto it = home->beginAthlete(); it != home->endAthlete(); ++it)
        athletes->addChoice((*it)->uniqueName(), (*it)->formattedName());
    // Has to follow the loop: the athlete remembered by run can be selected only once it is among
    // the choices.
    athletes->setSelectionByTag(home->widgetState("importfiles")["defaultathlete"]);
}

bool VXDroppedFilesPage::isDuplicate(VXDateTime const& start, std::vector<VXDateTime> const& cached)
{
    for (VXDateTime const& other : cached) {
        if (other.date() != start.date())
            continue;
        // Widened before subtracting, so an earlier cached start gives a negative number instead
        // of wrapping. 59999 apart is a duplicate, 60000 is not.
        long long const apart = static_cast<long long>(other.time().serial()) - start.time().serial();
        if (std::llabs(apart) < 60000)
            return true;
    }
    return false;
}

std::string VXDroppedFilesPage::run(VXCustomWidget* parent, std::vector<std::string> const& paths,
                                    std::vector<Refused> const& refused)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!app || !home)
        return std::string();
    if (home->athleteCount() == 0) {
        app->alert(translate("There are no athletes configured. Please create an athlete first."));
        return std::string();
    }
    if (paths.empty())
        return std::string();
    // The active window stands in for a missing parent; with neither, no dialog is shown and the
    // result is empty.
    if (!parent)
        parent = app->activeRoot();
    if (!parent)
        return std::string();

    std::string result, uniqueName;
    {
        VXModalDialog dialog(translate(paths.size() + refused.size() == 1 ? "Import File" : "Import Files"), parent);
        auto* page = new VXDroppedFilesPage(&dialog, "page", paths, refused.size());
        // A page that did not get the dialog as its parent has no owner, so it is deleted here.
        if (page->parent() != &dialog) {
            delete page;
            return std::string();
        }
        result = dialog.showDialog();
        if (result != "close")
            return result;
        // Copied out while the page still exists; the dialog ends with this block.
        uniqueName = page->stringValue("athlete");
    }
    // From here on the result is "close" on each way out, even when nothing is imported: it tells
    // which button ended the dialog, not whether files were copied.
    if (uniqueName.empty())
        return result;
    std::string const athletePath = home->athletePathFromUniqueName(uniqueName);
    if (athletePath.empty())
        return result;
    std::string error;
    VXDocumentBase* document = app->safeOpenDocument(athletePath, error);
    auto* athlete = dynamic_cast<VXAthleteDocument*>(document);
    // The path may open as another kind of document. It was opened here, so it is closed here
    // before leaving.
    if (!athlete) {
        if (document)
            document->safeCloseDocument();
        return result;
    }
    // Remembered only after the athlete has opened; onInitialUpdate preselects it the next time.
    home->widgetState("importfiles")["defaultathlete"] = uniqueName;
    // Told before the import starts, so that its outcome names them.
    for (Refused const& file : refused) {
        app->log("Refused %s: %s", file.path.c_str(), file.reason.c_str());
        VXImportOutcome::refusedBeforeImport(app->lastPathComponent(file.path), file.reason);
    }
    importFiles(*athlete, uniqueName, paths);
    // Comes after importFiles has finished with its reference. The thread starts once the copies
    // are made and the refusals told, also when no file was copied.
    athlete->safeCloseDocument();
    app->startFileImportThread();
    return result;
}

// Takes each path through the refusal rules, the reading of its start, the duplicate test and the
// copy, in that order. The first step that fails reports the file and ends its turn, and the loop
// goes on with the next path. Needs the app host, which run has checked.
void VXDroppedFilesPage::importFiles(VXAthleteDocument& athlete, std::string const& uniqueName,
                                     std::vector<std::string> const& paths)
{
    VXAppHost* app = theAppHost();
    // The starts of the athlete's workouts, copied under the cache's lock: the import and sync
    // threads change the cache while the page runs.
    std::vector<VXDateTime> cached;
    {
        VXLock lock("workout cache", athlete.workoutCacheMutex());
        for (auto it = athlete.beginWorkout(); it != athlete.endWorkout(); ++it)
            cached.push_back((*it)->dateTime());
    }
    for (std::string const& path : paths) {
        VXDateTime start;
        // What is refused here is told with the import's outcome, in the window's status area.
        // A pipe or device is never opened: its open would hold the window until a writer came.
        std::string const refusal = VXImportSource::refusal(path);
        if (!refusal.empty()) {
            app->log("Refused %s: %s", path.c_str(), refusal.c_str());
            VXImportOutcome::refusedBeforeImport(app->lastPathComponent(path), refusal);
            continue;
        }
        // The start read here serves the duplicate test, the message about a duplicate and the
        // side file.
        if (!app->workoutDateTimeFromFile(path, start)) {
            app->log("Unable to read date/time from file %s", path.c_str());
            VXImportOutcome::refusedBeforeImport(app->lastPathComponent(path),
                                                 translate("The file's start date and time could not be read."));
            continue;
        }
        if (isDuplicate(start, cached)) {
            app->log("Skipping duplicate file %s %s", path.c_str(), start.displayDateTime().c_str());
            VXImportOutcome::refusedBeforeImport(
                app->lastPathComponent(path),
                stringFormat(translate("The athlete already has a workout starting %s."), start.displayDateTime().c_str()),
                true);
            continue;
        }
        // The side file is in place before the copy appears under its import name, so a running
        // import never takes the copy without its start.
        json::Object meta;
        meta["dateTime"] = start.displayISO();
        std::string copy, error;
        if (!VXImportFilesThread::copyFileToImportDirectory(path, uniqueName, copy, error, json::Serialize(meta))) {
            app->log("Error copying %s to import. %s", path.c_str(), error.c_str());
            VXImportOutcome::refusedBeforeImport(
                app->lastPathComponent(path),
                stringFormat(translate("The file could not be copied for the import. %s"), error.c_str()));
        }
    }
}
