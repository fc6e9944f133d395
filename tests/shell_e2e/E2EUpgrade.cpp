/*
 * Drives the upgrade by calling the application's own objects from inside the running event loop,
 * then judges the result from the disk once the loop has ended. run() chains its steps so that the
 * first failure skips the rest, and waitUntil() keeps the application moving by processing events
 * between looks at a condition. _athletes is the shared reference: writeOldStore() writes it out,
 * and both run() and finish() count against it. Failures from both halves gather in _failures, so
 * finish() has to come after run().
 */
#include "E2EUpgrade.h"

#include "FixturesZYL3.h"

#include "BVApp.h"
#include "BVDialogWindow.h"
#include "BVMainWindow.h"
#include "BVView.h"
#include "BrevloApplication.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "mainwindow/VXRootWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The frontmost dialog frame on screen, modal or not; null when none shows.
VXDialogFrameBase* upgradeShownDialog()
{
    // The active modal dialog goes to the front of the list, so it is found before other dialogs.
    // It may then occur twice, which does no harm because the first match returns.
    QWidget* active = QApplication::activeModalWidget();
    QWidgetList candidates = QApplication::topLevelWidgets();
    if (active)
        candidates.prepend(active);
    for (QWidget* top : candidates) {
        if (!qobject_cast<BVDialogWindow*>(top) || !top->isVisible())
            continue;
        for (BVView* view : top->findChildren<BVView*>())
            if (auto* frame = dynamic_cast<VXDialogFrameBase*>(view->owner()))
                return frame;
    }
    return nullptr;
}

// A parent folder that cannot be made is not reported by its own code; the stream then fails to
// open and the result is false.
bool writeUpgradeFile(std::string const& path, std::string const& bytes)
{
    std::error_code code;
    fs::create_directories(fs::path(path).parent_path(), code);
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    return bool(file);
}

} // namespace

// The three workout counts differ, so two athletes whose workouts were swapped would not pass
// finish().
E2EUpgrade::E2EUpgrade(BrevloApplication& application, std::string oldStore, std::string artifacts)
    : _application(application), _oldStore(std::move(oldStore)), _artifacts(std::move(artifacts)),
      _athletes{{"Rider", "Rita", 2}, {"Climber", "Carl", 1}, {"Sprinter", "Sue", 3}}
{
}

void E2EUpgrade::fail(std::string const& why)
{
    std::fprintf(stderr, "e2e: %s\n", why.c_str());
    _failures.push_back(why);
}

// The condition is asked before the clock, so one that already holds passes without any wait.
// Events are processed here because run() itself is a callback of the event loop: without this,
// neither the wizard nor the import could move on while a step waits. A timeout is recorded
// through fail(), so callers only pass the false on.
bool E2EUpgrade::waitUntil(std::function<bool()> const& done, int milliseconds, char const* what)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) {
            fail(std::string("timed out waiting for ") + what);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

bool E2EUpgrade::writeOldStore()
{
    HomeFileZYL3 index;
    index.athletes.clear();
    index.nameMap = {};
    // The day counts on across the athletes, so no two workouts share a date: Rita gets 40000 and
    // 40001, Carl 40002, Sue 40003 to 40005.
    std::int32_t day = 40000;
    bool ok = true;
    for (OldAthlete const& a : _athletes) {
        index.athletes.push_back({a.last, a.first, {}});
        AthleteFileZYL3 file;
        file.lastName = a.last;
        file.firstName = a.first;
        file.dictionary.clear();
        std::string const name = a.last + " " + a.first;
        // The write stands left of && so that it still happens after an earlier one failed. For
        // the first athlete this gives Rider Rita.dat beside a folder Rider Rita that holds w0.zyl
        // and w1.zyl.
        ok = writeUpgradeFile(_oldStore + "/" + name + ".dat", athleteFileZYL3(file)) && ok;
        for (int w = 0; w < a.workouts; ++w) {
            WorkoutFileZYL3 workout;
            workout.date = day++;
            workout.weight = 7000;
            workout.time = 3600 * 100 * 9;
            ok = writeUpgradeFile(_oldStore + "/" + name + "/w" + std::to_string(w) + ".zyl", workoutFileZYL3(workout)) &&
                 ok;
        }
    }
    ok = writeUpgradeFile(_oldStore + "/Tessendorfia.dat", homeFileZYL3(index)) && ok;
    if (!ok)
        fail("the previous edition's store could not be written at " + _oldStore);
    return ok;
}

bool E2EUpgrade::goTo(VXDialogFrameBase* wizard, std::string const& page)
{
    // The click alone proves nothing. The page counts as reached once this same wizard is the
    // shown dialog and its current page has the tag, so another dialog frame found in its place
    // ends in a timeout.
    wizard->action("next", "clicked", "");
    return waitUntil(
        [&] { return upgradeShownDialog() == wizard && wizard->currentPage() && wizard->currentPage()->tag() == page; },
        20000, ("the wizard's page " + page).c_str());
}

bool E2EUpgrade::driveWizard(VXDialogFrameBase* wizard)
{
    if (!waitUntil([&] { return wizard->currentPage() && wizard->currentPage()->tag() == "welcome"; }, 20000,
                   "the wizard's welcome page"))
        return false;
    if (!goTo(wizard, "location") || !goTo(wizard, "settings") || !goTo(wizard, "mode"))
        return false;
    // The selection is set before the click is sent, so whatever handles the click finds the
    // upgrade already chosen. The page after this one depends on that choice.
    wizard->currentPage()->setButtonSelected("upgrade", true);
    wizard->currentPage()->action("upgrade", "clicked", "");
    if (!goTo(wizard, "upgrade"))
        return false;
    // As the folder the user browsed to.
    VXDialogPageBase* page = wizard->currentPage();
    page->setStringValue("location", _oldStore);
    page->action("location", "changed", "");
    if (!goTo(wizard, "summary"))
        return false;
    // Not goTo(), because no wizard page is expected after the summary; run() waits for the main
    // window instead.
    wizard->action("next", "clicked", "");
    return true;
}

std::string E2EUpgrade::athleteFolder(OldAthlete const& athlete) const
{
    VXHomeDocument* home = theApp()->homeDocument();
    if (!home)
        return "";
    // The home document yields the path of the athlete's file, and the folder is its parent. A
    // file that is not on disk yet counts as no folder, so a caller can keep polling.
    std::string const file =
        home->athletePathFromUniqueName(VXAthleteDocument::folderNameForAthlete(athlete.last, athlete.first));
    return file.empty() || !fs::exists(file) ? std::string() : fs::path(file).parent_path().string();
}

// Counts .zyl4 files at any depth, leaving out those below a Trash folder. Zero while the athlete
// has no folder, which run() reads as not ready yet.
size_t E2EUpgrade::storedWorkouts(OldAthlete const& athlete) const
{
    std::string const folder = athleteFolder(athlete);
    size_t count = 0;
    std::error_code code;
    if (!folder.empty())
        for (auto const& entry : fs::recursive_directory_iterator(folder, code))
            if (entry.is_regular_file() && entry.path().extension() == ".zyl4" &&
                entry.path().string().find("/Trash/") == std::string::npos)
                ++count;
    return count;
}

void E2EUpgrade::run()
{
    // The old store has to be on disk before the wizard is pointed at it. Every step that returns
    // false has already called fail(), so ok only serves to skip the later steps.
    bool ok = writeOldStore() &&
              waitUntil([] { return upgradeShownDialog() != nullptr; }, 60000, "the first-run wizard") &&
              driveWizard(upgradeShownDialog());
    // The upgrade's end opens the window, and the copied workouts are imported.
    ok = ok && waitUntil([] { return theApp()->activeRoot() && theApp()->activeRoot()->document(); }, 120000,
                         "the window after the upgrade");
    ok = ok && waitUntil(
                   [this] {
                       for (OldAthlete const& a : _athletes)
                           if (storedWorkouts(a) < size_t(a.workouts))
                               return false;
                       return true;
                   },
                   120000, "the upgraded athletes' workouts");
    // Taken after a failed step too, as long as there is a window, so the picture shows where the
    // session stopped.
    if (BVMainWindow* window = theApp()->mainWindow()) {
        QDir().mkpath(QString::fromStdString(_artifacts));
        window->grab().save(QString::fromStdString(_artifacts + "/e2e-upgrade-window.png"), "PNG");
    }
    (void)ok;
    // Quitting is left to a later turn of the event loop, so run() has returned before terminate()
    // is called.
    QTimer::singleShot(0, &_application, [this] { _application.terminate(); });
}

int E2EUpgrade::finish(int loopStatus)
{
    BVApp* app = theApp();
    if (loopStatus != 0)
        fail("the event loop ended with " + std::to_string(loopStatus));
    std::string error;
    VXSettingsDocument* settings = app->openSettingsDocument(app->settingsPath(), error);
    if (!settings) {
        fail("the settings file cannot be read: " + error);
        return 1;
    }
    // Kept as a copy because the settings document is closed before the store is searched.
    std::string const store = settings->dataDirectory();
    if (!fs::exists(settings->homeDocumentPath()))
        fail("the upgrade made no data store");
    settings->safeCloseDocument();
    for (OldAthlete const& a : _athletes) {
        std::string const folder = store + "/" + VXAthleteDocument::folderNameForAthlete(a.last, a.first);
        size_t stored = 0;
        std::error_code code;
        // With the error code, a missing folder gives an iterator that is already at its end, so
        // the count stays 0 and is reported below.
        for (auto const& entry : fs::recursive_directory_iterator(folder, code))
            if (entry.is_regular_file() && entry.path().extension() == ".zyl4" &&
                entry.path().string().find("/Trash/") == std::string::npos)
                ++stored;
        // Exact, where run() waited only for at least as many: a workout imported twice passes the
        // wait but fails here.
        if (stored != size_t(a.workouts))
            fail(a.first + " " + a.last + " has " + std::to_string(stored) + " of " + std::to_string(a.workouts) +
                 " workouts");
    }
    std::error_code code;
    for (auto const& entry : fs::directory_iterator(store + "/Import", code))
        if (entry.is_regular_file())
            fail("the upgrade left " + entry.path().filename().string() + " in the import folder");
    if (_failures.empty())
        std::printf("e2e: the upgrade of a previous edition's store passed\n");
    return _failures.empty() ? 0 : 1;
}
