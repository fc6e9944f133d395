// Two windows: every command, drop, link and worker completion acts on the window the user
// activated last, never on one behind it.

#include "BVApp.h"
#include "BVContentView.h"
#include "BVChartDocument.h"
#include "BVDialogWindow.h"
#include "BVMainWindow.h"
#include "BVNativeDialogWidget.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVView.h"
#include "BrevloApplication.h"
#include "ShellStore.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXAthleteConsolePanelConfig.h"
#include "dialogs/VXDialogFrameBase.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXTwoUpWidget.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace {

// Ends the next dialog that shows with its "close" button and notes the window it sits over.
void frontCloseNextDialog(QPointer<QWidget>* over)
{
    // The timer has no parent and frees itself once it has found a dialog. It has to poll because
    // the command that opens a modal dialog does not return until the dialog ends, so only ticks
    // served by the dialog's own event loop can reach it. What `over` points to must outlive that
    // tick.
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, over] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!qobject_cast<BVDialogWindow*>(top) || !top->isVisible())
                continue;
            // The frame is not a QWidget, so it is reached as the owner of one of the window's
            // views.
            for (BVView* view : top->findChildren<BVView*>())
                if (auto* frame = dynamic_cast<VXDialogFrameBase*>(view->owner())) {
                    auto* peer = dynamic_cast<BVNativeDialogWidget*>(frame->nativeWidget());
                    *over = peer ? peer->parentWindow() : nullptr;
                    // Stopped before the close, so that no further tick can act on a later dialog.
                    // The return then leaves both loops, whose widget lists may be out of date
                    // once the dialog has ended.
                    timer->stop();
                    timer->deleteLater();
                    frame->action("close", "clicked", "");
                    return;
                }
        }
    });
    timer->start(20);
}

// Builds a chart file in memory. The tag set from `name` matches the file name the test later
// gives to findChart.
std::string frontChartBytes(std::string const& name)
{
    BVChartDocument chart;
    chart.setDocumentType(xATHLETELEVEL);
    auto* config = new VXAthleteConsolePanelConfig;
    config->setTag(name);
    chart.setPanelConfig(config);
    VXMemoryWriter writer(name);
    EXPECT_TRUE(chart.writeDocument(&writer));
    // Copied with an explicit length, so zero bytes survive, and before the writer and its buffer
    // go out of scope.
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// Returns null when the window, its active view or the view's peer is missing, which lets openTwo
// poll a window that is still being built.
VXRootWidget* frontRootOf(BVMainWindow* window)
{
    BVRootView* view = window ? window->activeView() : nullptr;
    BVNativeRootWidget* peer = view ? view->nativeWidget() : nullptr;
    return peer ? peer->rootWidget() : nullptr;
}

class ShellFrontWindows : public ShellDocuments {
protected:
    void TearDown() override
    {
        // What a test that stopped early still holds.
        closeAthletes();
        closeWindows();
        ShellDocuments::TearDown();
    }

    // The user brings the window to the front.
    void activate(BVMainWindow* window)
    {
        window->raise();
        window->activateWindow();
        // Activation arrives through the event loop, so it is awaited. The assertion below returns
        // from this helper only; callers must check HasFatalFailure themselves.
        processUntil([window] { return QApplication::activeWindow() == window; });
        ASSERT_EQ(QApplication::activeWindow(), window);
    }

    // Two windows, each showing an athlete of its own.
    void openTwo()
    {
        first = newAthlete();
        ASSERT_NE(first, nullptr);
        second = home->newAthlete("Jones", "Mary");
        ASSERT_NE(second, nullptr);
        VXRootWidget* root = showHomeWindow();
        ASSERT_NE(root, nullptr);
        // Taken before the second window opens, because mainWindow() names the front window and
        // would then give the newer one.
        one = app->mainWindow();
        one->activeView()->nativeWidget()->doNavigateNow(first->absolutePath());
        app->newWindow();
        processUntil([this] {
            return app->mainWindows().size() == 2 && frontRootOf(app->mainWindows().front()) &&
                   app->mainWindows().front() != one;
        });
        ASSERT_EQ(app->mainWindows().size(), 2u);
        two = app->mainWindows().front();
        ASSERT_NE(two, one);
        // A navigation of the new window's own that is still pending could land after the one
        // requested next and replace the second athlete.
        processUntil([this] { return !two->activeView()->navigationPending(); });
        two->activeView()->nativeWidget()->doNavigateNow(second->absolutePath());
        ASSERT_EQ(frontRootOf(one)->document(), first);
        ASSERT_EQ(frontRootOf(two)->document(), second);
    }

    // Gives back the athletes the test opened. Clearing both pointers makes the TearDown call
    // harmless after a test that has already closed them.
    void closeAthletes()
    {
        for (VXAthleteDocument* athlete : {first, second})
            if (athlete)
                athlete->safeCloseDocument();
        first = second = nullptr;
    }

    VXAthleteDocument* first = nullptr;
    VXAthleteDocument* second = nullptr;
    BVMainWindow* one = nullptr;
    BVMainWindow* two = nullptr;
};

} // namespace

TEST_F(ShellFrontWindows, CommandsReachTheWindowActivatedLast)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    openTwo();
    if (HasFatalFailure())
        return;

    // Each window in turn at the front, the older one first: neither the first window opened
    // nor the newest one may stand in for the front one.
    for (BVMainWindow* front : {one, two}) {
        BVMainWindow* back = front == one ? two : one;
        activate(front);
        if (HasFatalFailure())
            return;
        VXRootWidget* frontRoot = frontRootOf(front);
        VXRootWidget* backRoot = frontRootOf(back);
        ASSERT_NE(frontRoot, nullptr);
        ASSERT_NE(backRoot, nullptr);
        EXPECT_EQ(app->mainWindow(), front);
        EXPECT_EQ(app->mainWindows().front(), front);
        EXPECT_EQ(app->activeRoot(), frontRoot);

        // View menu.
        bool const backShown = backRoot->clientSplit()->firstCollapsed();
        // Both explorers are showing when a round starts, so one toggle must collapse the front
        // one. The back one is compared with its state just before the toggle.
        application->toggleLeftHandExplorer();
        EXPECT_TRUE(frontRoot->clientSplit()->firstCollapsed()) << "the front window's explorer hides";
        EXPECT_EQ(backRoot->clientSplit()->firstCollapsed(), backShown) << "the window behind is untouched";
        application->restoreLayout();
        EXPECT_FALSE(frontRoot->clientSplit()->firstCollapsed());

        // A worker's action for the window.
        onWorker([this] { app->dispatchGuiAction("documentsplit", mDOUBLECLICKED, ""); });
        // The worker only hands the action over; it takes effect when the main thread runs its
        // events.
        processUntil([frontRoot] { return frontRoot->documentSplit()->secondCollapsed(); });
        EXPECT_TRUE(frontRoot->documentSplit()->secondCollapsed()) << "a worker's action reaches the front";
        EXPECT_FALSE(backRoot->documentSplit()->secondCollapsed());
        // Needed for the next round: window one is the front in round one and the back in round
        // two, where its document split must be found open.
        application->restoreLayout();

        // About and Preferences show over the front window.
        QPointer<QWidget> over;
        // Armed before the panel opens, since aboutPanel returns only after the dialog has been
        // closed.
        frontCloseNextDialog(&over);
        application->aboutPanel();
        EXPECT_EQ(over.data(), front) << "About";
        // Cleared so that the window noted for About cannot pass for the one under Preferences.
        over = nullptr;
        frontCloseNextDialog(&over);
        application->preferencesPanel();
        EXPECT_EQ(over.data(), front) << "Preferences";
        // The dialogs took the activation, so the window is made active again before the drop.
        activate(front);
        if (HasFatalFailure())
            return;

        // A dropped chart is checked out into what the front window shows.
        auto* shown = dynamic_cast<VXAthleteDocument*>(frontRoot->document());
        ASSERT_NE(shown, nullptr);
        // Each round has its own name. In round two the window behind still holds
        // FirstLoad.zyl4chart from round one, so only a new name can show that the drop did not
        // reach it.
        std::string const name = front == one ? "FirstLoad.zyl4chart" : "SecondLoad.zyl4chart";
        std::string const chart = folder.filePath("Downloads").toStdString() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(chart).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is dropped. Downloads lies outside the data store, whose own files a drop does not
        // take.
        std::ofstream(chart, std::ios::binary) << frontChartBytes(name);
        // The call names no window; the target follows from which one is in front.
        ASSERT_TRUE(BVMainWindow::performDragOperation({chart}));
        EXPECT_NE(shown->findChart(xATHLETELEVEL, "", name), nullptr) << "checked out in the front window";
        auto* behind = dynamic_cast<VXAthleteDocument*>(backRoot->document());
        ASSERT_NE(behind, nullptr);
        EXPECT_EQ(behind->findChart(xATHLETELEVEL, "", name), nullptr) << "not in the window behind";
    }

    // File > New Athlete shows the new athlete in the front window (the first one again).
    activate(one);
    if (HasFatalFailure())
        return;
    VXRootWidget* oneRoot = frontRootOf(one);
    VXDocumentBase* twoShows = frontRootOf(two)->document();
    application->newAthlete();
    // Waits for the name and not just for a document, because this window already shows the first
    // athlete and would satisfy a null check at once.
    processUntil([oneRoot] {
        auto* shown = dynamic_cast<VXAthleteDocument*>(oneRoot->document());
        return shown && shown->formattedName() == "New Athlete";
    });
    auto* made = dynamic_cast<VXAthleteDocument*>(oneRoot->document());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->formattedName(), "New Athlete");
    // Compares identity: the window behind must still show the very same document object.
    EXPECT_EQ(frontRootOf(two)->document(), twoShows);
    closeAthletes();
}

// Closing the front window hands the front to the one behind it.
TEST_F(ShellFrontWindows, ClosingTheFrontWindowLeavesTheOneBehindInFront)
{
    openTwo();
    if (HasFatalFailure())
        return;
    activate(one);
    if (HasFatalFailure())
        return;
    // Fetched while both windows exist, to compare with the active root after the close.
    VXRootWidget* twoRoot = frontRootOf(two);
    one->close();
    // The closed window leaves the list through the event loop, so `one` must not be used from
    // here on.
    processUntil([this] { return app->mainWindows().size() == 1; });
    ASSERT_EQ(app->mainWindows().size(), 1u);
    EXPECT_EQ(app->mainWindows().front(), two);
    EXPECT_EQ(app->activeRoot(), twoRoot);
    onWorker([this] { app->dispatchGuiAction("documentsplit", mDOUBLECLICKED, ""); });
    // Polls the remaining root directly, so an action lost with the closed window shows up as a
    // failed expectation below.
    processUntil([twoRoot] { return twoRoot->documentSplit()->secondCollapsed(); });
    EXPECT_TRUE(twoRoot->documentSplit()->secondCollapsed()) << "a worker's action reaches the window left";
    closeAthletes();
}
