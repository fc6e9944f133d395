#include "setup/VXQuenlorThread.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "workout/VXSaveTelling.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXHints.h"
#include "service/Quenlor.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <vector>

VXQuenlorThread::VXQuenlorThread() : VXThread("quenlor")
{
    run();
}

VXQuenlorThread::VXQuenlorThread(Unstarted) : VXThread("quenlor") {}

VXQuenlorThread::~VXQuenlorThread()
{
    quitAndWait();
    delete service;
    service = nullptr;
}

void VXQuenlorThread::postProgress()
{
    if (VXDocumentHost* app = theDocumentHost())
        app->postUpdateWidgets(HINT_PROGRESS, new VXProgressHint(progress));
}

unsigned int VXQuenlorThread::thread()
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return 0;
    std::string error;
    bool ok = true;
    passSaves = PassSaves();
    // What an earlier task of this thread left untold is not this pass's.
    VXAthleteDocument::takeUnsavedWorkouts();
    app->enableSleep(false, "ZYL4 is syncing files.");
    progress.title = "Syncing with " + Quenlor::webDomain();
    progress.low = 0;
    progress.high = 3;
    progress.position = 0;
    progress.message = "Starting...";
    postProgress();

    VXHomeDocument* home = app->homeDocument();
    if (!home)
        ok = false;
    // The stamp takes the home document's own lock. The window's completion handler saves it
    // at once; the mark below keeps it for the next save or the close when no window is there.
    if (ok)
        home->setLastSyncAttempt(VXDateTime::currentDateTime());
    std::vector<VXSyncedAthlete> athletes;
    if (!isQuit() && ok) {
        home->lockAthleteCache();
        for (auto item = home->beginAthlete(); item != home->endAthlete(); ++item)
            if (*item && !(*item)->qlAccountUserName().empty())
                athletes.emplace_back(**item);
        home->unlockAthleteCache();
    }
    std::stable_sort(athletes.begin(), athletes.end(), sortSyncedAthletes);
    for (VXSyncedAthlete const& athlete : athletes) {
        if (isQuit())
            break;
        app->log("[SYNC]Will attempt to sync %s with username %s via %s. Last synced %s.", athlete.relativePath.c_str(),
                 athlete.formattedName.c_str(), athlete.qlAccountUserName.c_str(),
                 athlete.lastSynced.displayDateTime().c_str());
    }
    if (!isQuit() && ok) {
        for (VXSyncedAthlete const& athlete : athletes) {
            // The athletes share the store: a save that every further one would meet ends the pass.
            if (isQuit() || passSaves.refused)
                break;
            if (app->isInternetReachable()) {
                if (!syncAthlete(athlete, error))
                    ok = false;
            } else {
                error = Quenlor::connectionFailureMessage();
                ok = false;
            }
        }
    }
    // The saves that failed are told once for the pass, however many workouts it left; those this
    // run told of already only go to the log. The status line may be seen by nobody: they count as
    // told once the main thread's box shows them, at the pass's end or its next telling.
    takeRefreshFailures();
    if (!passSaves.failures.empty()) {
        app->log("[SYNC]%s The next sync brings them again.", passSaves.failures.text().c_str());
        VXSaveFailures const untold = VXSaveTelling::untold(passSaves.failures);
        if (!untold.empty())
            error = untold.text();
        VXSaveTelling::tell(passSaves.failures);
        ok = false;
    } else if (passSaves.refused) {
        ok = false;
    }
    // The stamp and the accounts the pass refreshed are saved whether or not a window handles
    // the completion below.
    if (home)
        home->setModifiedByProgram();
    if (!ok && !error.empty()) {
        auto* failure = new VXProgressHint;
        failure->error = error;
        app->postUpdateWidgets(HINT_PROGRESS, failure);
    } else {
        app->postUpdateWidgets(HINT_PROGRESS, nullptr);
    }
    app->dispatchGuiAction(tag(), mCOMPLETED, "");
    app->enableSleep(true, "");
    return 0;
}
