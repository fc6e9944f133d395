/*
 * Routes the main window's widget messages to VXRootWidget methods and implements those for
 * syncing, the burger menu, the status area and finished background threads. The sync frequency
 * kept in the home document decides whether a timer is armed; its ticks arrive at onSyncTimer,
 * which starts the same API thread as the menu's sync entry. When that thread or a file import
 * completes, threadFinished saves the home document and refreshes the widgets. The app host and
 * home document are looked up on each call instead of being kept, and a handler that finds no app
 * host does nothing.
 */
#include "mainwindow/VXRootWidget.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXHomeSettingsDialog.h"
#include "settings/VXAboutDialog.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXHints.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXSaveTelling.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <cstdint>

namespace {

// The action map repeats this text as a literal, so both must change together or ticks no longer
// reach onSyncTimer.
char const* const kSyncTimer = "synctimer";
// The three frequencies are compared with the text returned by quenlorFrequency(), so changing one
// orphans settings already stored.
char const* const kHourlySync = "hourlysync";
char const* const kStartupSync = "startupsync";
char const* const kManualSync = "manualsync";
// A sync starts at the first tick more than 59 minutes after the last attempt.
constexpr std::uint32_t kSyncIntervalMs = 3540000;

// Whether any athlete of the data store is linked to a service account: without one a sync
// pass has nothing to do.
bool anyAthleteSyncs(VXHomeDocument* home)
{
    bool found = false;
    // The import thread can sort the list and free its entries under this same lock, so iterators
    // and items are used only while it is held.
    home->lockAthleteCache();
    // Null entries are skipped. The loop ends through found, not through a return, so that control
    // still reaches the unlock.
    for (auto item = home->beginAthlete(); item != home->endAthlete() && !found; ++item)
        found = *item && !(*item)->qlAccountUserName().empty();
    home->unlockAthleteCache();
    return found;
}

} // namespace

// The deleteathlete and deleteworkout rows receive what onDeleteAthlete and onDeleteWorkout post
// after the user confirms. The move therefore runs in a separate step, once the explorer's
// selection has left the doomed row.
VX_BEGIN_ACTIONMAP(VXRootWidget, VXCustomWidget)
VX_ACTION("clientsplit", mDOUBLECLICKED, onClientSplitDoubleclicked)
VX_ACTION("documentsplit", mDOUBLECLICKED, onDocumentSplitDoubleclicked)
VX_ACTION("viewsplit", mDOUBLECLICKED, onViewSplitDoubleclicked)
VX_ACTION("clientsplit", mCHANGED, onClientSplitChanged)
VX_ACTION("documentsplit", mCHANGED, onDocumentSplitChanged)
VX_ACTION("viewsplit", mCHANGED, onViewSplitChanged)
VX_ACTION("splitleft", mCLICKED, onSplitLeftClicked)
VX_ACTION("splitbottom", mCLICKED, onSplitBottomClicked)
VX_ACTION("splitright", mCLICKED, onSplitRightClicked)
VX_ACTION("burgerbutton", mCLICKED, onBurgerbuttonClicked)
VX_ACTION("burgermenu", mCLICKED, onBurgermenuClicked)
VX_ACTION("explorerwidget", mCHANGED, onExplorerChanged)
VX_ACTION("explorerwidget", mDOUBLECLICKED, onExplorerDoubleClicked)
VX_ACTION("filterexplorer", mCHANGED, onFilterChanged)
VX_ACTION("athletelist", xGRIDADDBUTTON, onAddAthlete)
VX_ACTION("athletelist", xGRIDDELETEBUTTON, onDeleteAthlete)
VX_ACTION("workoutlist", xGRIDADDBUTTON, onAddWorkout)
VX_ACTION("workoutlist", xGRIDDELETEBUTTON, onDeleteWorkout)
VX_ACTION("workoutlist", xGRIDMENUBUTTON, onWorkoutMenu)
VX_ACTION("athleterangelist", xGRIDADDBUTTON, onAddAthleteRange)
VX_ACTION("athleterangelist", xGRIDDELETEBUTTON, onDeleteAthleteRange)
VX_ACTION("athleterangelist", mDOUBLECLICKED, onEditAthleteRange)
VX_ACTION("workoutrangelist", xGRIDADDBUTTON, onAddWorkoutRange)
VX_ACTION("workoutrangelist", xGRIDDELETEBUTTON, onDeleteWorkoutRange)
VX_ACTION("workoutrangelist", mDOUBLECLICKED, onEditWorkoutRange)
VX_ACTION("backbutton", mCLICKED, onBackButtonClicked)
VX_ACTION("root", "deleteathlete", doDeleteAthlete)
VX_ACTION("root", "deleteworkout", doDeleteWorkout)
VX_ACTION("workoutmenu", mCLICKED, onWorkoutmenuClicked)
VX_ACTION("", "synctimer", onSyncTimer)
VX_ACTION("ctlbutton", mCLICKED, onCtlButtonClicked)
VX_ACTION("atlbutton", mCLICKED, onAtlButtonClicked)
VX_ACTION("tsbbutton", mCLICKED, onTsbButtonClicked)
VX_ACTION("rampbutton", mCLICKED, onRampButtonClicked)
VX_ACTION(wSPORTFILTER, mCHANGED, onSportFilterChanged)
VX_ACTION("statuswidget", mCLICKED, onStatusCancelClicked)
VX_ACTION("quenlor", mCOMPLETED, onQuenlorThreadFinished)
VX_ACTION("importfiles", mCOMPLETED, onImportThreadFinished)
VX_END_ACTIONMAP()

void VXRootWidget::armSyncTimer(bool atStartup)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!app)
        return;
    // Cancelling comes first so that a changed frequency replaces the old timer; with manual sync
    // nothing is armed afterwards.
    app->cancelTimer(kSyncTimer, nullptr);
    std::string const frequency = home ? home->quenlorFrequency() : std::string();
    // Hourly ticks merely give onSyncTimer a chance to look, and isSyncDue decides. The startup
    // frequency is armed only when atStartup is set, so choosing it in the settings dialog does
    // not set off a sync.
    if (frequency == kHourlySync)
        app->scheduleTimer(kSyncTimer, this, 60.0f, true);
    else if (atStartup && frequency == kStartupSync)
        app->scheduleTimer(kSyncTimer, this, 10.0f, false);
}

bool VXRootWidget::isSyncDue(std::string const& frequency, bool safeMode, VXDateTime const& lastAttempt,
                             VXDateTime const& now)
{
    // Hourly and startup sync share the tests below: a restart 20 minutes after an attempt on the
    // same day starts nothing.
    if (frequency == kManualSync || safeMode)
        return false;
    // A new date is enough whatever the elapsed time: after an attempt at 23:50, a tick at 00:05
    // is due.
    if (now.date() > lastAttempt.date())
        return true;
    // A clock set back wraps around to a very large difference: due.
    std::uint32_t const elapsed = now.time().serial() - lastAttempt.time().serial();
    // After an attempt at 10:00:00, a tick at 10:59:00 gives exactly 3540000 and is not due, while
    // 11:00:00 gives 3600000 and is. With the clock set back to 09:00:00 the subtraction yields
    // 4291367296, which is due.
    return elapsed > kSyncIntervalMs;
}

void VXRootWidget::onSyncTimer(std::string const&)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    // Read under the home document's lock: the sync thread stamps it.
    VXDateTime const lastAttempt = home->lastSyncAttempt();
    VXDateTime const now = VXDateTime::currentDateTime();
    VXSettingsDocument* settings = app->settingsDocument();
    // The athlete scan takes the cache lock, so it comes last and runs only when a sync is due. A
    // missing settings document counts as safe mode being off.
    if (!isSyncDue(home->quenlorFrequency(), settings && settings->safeMode(), lastAttempt, now) ||
        !anyAthleteSyncs(home))
        return;
    std::string const last = lastAttempt == nullDateTime ? std::string("never") : lastAttempt.displayDateTime();
    app->log("[SYNC]Last attempt to sync %s. Starting auto-sync.", last.c_str());
    app->startQuenlorAPIThread();
}

void VXRootWidget::onBurgerbuttonClicked(std::string const& extra)
{
    if (!extra.empty())
        return;
    VXWidgetBase* button = descendantWithTag("burgerbutton");
    if (!button)
        return;
    VXRect const frame = button->exteriorRect();
    // The menu's right edge under the button's right end.
    _burgerMenu.showMenu(button, VXPoint(frame.width(), frame.y() + frame.height()), AlignMenuRight);
}

void VXRootWidget::onBurgermenuClicked(std::string const& extra)
{
    VXAppHost* app = theAppHost();
    if (!app)
        return;
    if (extra == xSENDREL) {
        app->launchSendrel();
    } else if (extra == xSYNCQL) {
        VXHomeDocument* home = app->homeDocument();
        // The timer passes over this case silently, but someone who asked for a sync gets told why
        // none starts.
        if (home && !anyAthleteSyncs(home)) {
            app->messageBox(translate("No athlete syncs with Quenlor."),
                            translate("Link an athlete to a Quenlor account with Edit beside Quenlor Athlete on the "
                                      "athlete's details, then sync again."),
                            std::string());
            return;
        }
        // isSyncDue is not consulted, so neither the interval nor safe mode holds back a sync
        // requested here.
        app->startQuenlorAPIThread();
    } else if (extra == xSETTINGS) {
        VXHomeSettingsDialog::run(this);
        // The dialog may have changed the frequency, so the timer is armed afresh from the stored
        // value.
        armSyncTimer(false);
    } else if (extra == xTEST) {
        app->testHandler();
    } else if (extra == xCHECKFORUPDATES) {
        app->checkForUpdates();
    } else if (extra == xABOUT) {
        VXAboutDialog::run(this);
    }
}

void VXRootWidget::onStatusCancelClicked(std::string const&)
{
    if (VXAppHost* app = theAppHost()) {
        app->cancelBackgroundWork();
        app->postUpdateWidgets(HINT_PROGRESS, nullptr);
    }
}

// Common end of both background jobs; sync only decides whether the home document is marked
// modified before it is updated and saved.
void VXRootWidget::threadFinished(bool sync)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    // The sync pass stamped its attempt in the home document; marking the document is left to
    // the main thread, which alone reads, saves and marks it.
    if (sync)
        home->setModifiedByProgram();
    home->updateDocument();
    std::string error;
    home->saveDocument(error);
    VXDocumentWrapper wrapper(home);
    // Called directly while the local wrapper still exists; a posted message would keep its
    // address beyond this method.
    onUpdateWidgets(HINT_DOCUMENTCHANGED | HINT_ATHLETECHANGED, &wrapper);
}

void VXRootWidget::onQuenlorThreadFinished(std::string const&)
{
    // Saving and refreshing come before the box, so the window already shows the new state when it
    // appears.
    threadFinished(true);
    // The saves the pass could not make reach the person in a box, once.
    VXSaveTelling::tellLeft();
}

void VXRootWidget::onImportThreadFinished(std::string const&)
{
    // The run left its outcome in the status area itself; its cancel button puts it away.
    threadFinished(false);
}
