// One window through the user's eyes: where it reopens, how its panes give way when it is
// small, that it does not repaint half-built, what the new-athlete page leaves selected, and
// what an import that did not store everything tells.

#include "BVApp.h"
#include "BVDialogWindow.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVView.h"
#include "BVWindowState.h"
#include "ShellStore.h"
#include "TestData.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"
#include "explorer/VXExplorerWidget.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "setup/VXNewAthletePage.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXStatusWidget.h"
#include "widgets/VXTwoUpWidget.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Runs the work on the next dialog window that shows, from the event loop, so that a modal
// dialog's own loop serves it.
void placeInNextDialog(std::function<void(VXDialogFrameBase&)> work)
{
    // Call this before the dialog is opened, because a modal call returns only when the dialog is
    // done. The timer has no parent and looks every 20 ms until a visible dialog window holds a
    // frame, then deletes itself.
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!qobject_cast<BVDialogWindow*>(top) || !top->isVisible())
                continue;
            for (BVView* view : top->findChildren<BVView*>())
                if (auto* frame = dynamic_cast<VXDialogFrameBase*>(view->owner())) {
                    // Stopped before the work, which may run an event loop of its own in which the
                    // timer would fire again. deleteLater() leaves the timer, and with it the
                    // captured work, alive until this handler has returned.
                    timer->stop();
                    timer->deleteLater();
                    work(*frame);
                    // Leaves both loops at once: the work is meant to run a single time, and it
                    // may have closed the window whose views are being walked.
                    return;
                }
        }
    });
    timer->start(20);
}

// Notes whether the window repaints while children join its root view.
struct PlaceChildWatch : QObject {
    // Set this before installing the filter; while it is null no widget matches and nothing is
    // noted.
    QWidget* window = nullptr;
    std::vector<bool> updatesWhileAdded;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ChildAdded to the parent, so the watched object is the widget that gains the
        // child. Comparing its window() catches additions at any depth and leaves other windows
        // out.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::ChildAdded && widget && widget->window() == window)
            updatesWhileAdded.push_back(window->updatesEnabled());
        return QObject::eventFilter(watched, event);
    }
};

// Adds to the document fixture what is needed to close a window and start again from the saved
// settings. Windows are closed before the base class takes down the documents they show.
class ShellWindowPlace : public ShellDocuments {
protected:
    void TearDown() override
    {
        closeWindows();
        ShellDocuments::TearDown();
    }

    BVMainWindow* showPlaceHome()
    {
        showHomeWindow();
        return app->mainWindow();
    }

    // The settings as the next start reads them from the disk.
    void readSettingsAgain()
    {
        // The open document is detached and closed first, so that opening the same path reads the
        // file and does not find the settings still in memory. The settings pointer is replaced,
        // and one kept from before is no longer valid.
        std::string const path = folder.filePath("Config/ZYL4.zyl4settings").toStdString();
        app->setSettingsDocument(nullptr);
        settings->safeCloseDocument();
        std::string error;
        settings = app->openSettingsDocument(path, error);
        ASSERT_NE(settings, nullptr) << error;
        app->setSettingsDocument(settings);
    }

    void closeAndReadAgain(BVMainWindow* window)
    {
        // Closing comes before the reading, since the place must be saved by then. The caller's
        // window pointer is finished after this call.
        window->close();
        processUntil([this] { return app->mainWindows().empty(); });
        ASSERT_TRUE(app->mainWindows().empty());
        readSettingsAgain();
    }
};

} // namespace

TEST_F(ShellWindowPlace, TheWindowReopensWhereAndAsItWasClosed)
{
    BVMainWindow* window = showPlaceHome();
    ASSERT_NE(window, nullptr);
    QRect const closedAt(30, 40, 700, 500);
    window->setGeometry(closedAt);
    // The window system may apply a new geometry later, so the test waits for it and then makes
    // sure, before relying on it as the place that gets saved.
    processUntil([&] { return window->geometry() == closedAt; });
    ASSERT_EQ(window->geometry(), closedAt);
    closeAndReadAgain(window);
    // A failed ASSERT inside a helper returns from the helper only, so the test has to stop
    // itself.
    if (HasFatalFailure())
        return;
    BVMainWindow* again = showPlaceHome();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->geometry(), closedAt) << "size and place as closed";

    again->showMaximized();
    processUntil([again] { return again->isMaximized(); });
    ASSERT_TRUE(again->isMaximized());
    closeAndReadAgain(again);
    if (HasFatalFailure())
        return;
    BVMainWindow* maximized = showPlaceHome();
    ASSERT_NE(maximized, nullptr);
    processUntil([maximized] { return maximized->isMaximized(); });
    EXPECT_TRUE(maximized->isMaximized()) << "maximised as closed";
    // The window was closed maximised, so this shows that the frame underneath was saved beside
    // the maximised state and came through a second restart.
    maximized->showNormal();
    processUntil([&] { return maximized->geometry() == closedAt; });
    EXPECT_EQ(maximized->geometry(), closedAt) << "and back to the frame it had before";
}

// Settings saved by earlier builds hold the window state one structure deeper.
TEST(ShellWindowState, AStateNestedOneLevelDeeperIsRead)
{
    // Builds a 301 structure inside another 301, with the frame under 302 in the inner one. The
    // value given to decode() therefore holds a further structure where the frame would otherwise
    // be, and decode() has to step into it.
    VXEncoder outer(301);
    VXEncoder* inner = outer.structArchive(301);
    inner->encode(302u, std::string("5 6 640 480"));
    inner->encode(303u, 0u);
    VXMemoryWriter writer("state");
    ASSERT_NE(outer.write(&writer), 0u);
    VXMemoryReader reader(writer.data(), static_cast<unsigned int>(writer.size()), "state");
    VXDecoder decoder(&reader);
    ASSERT_TRUE(decoder.decodeNext());
    BVWindowState state;
    EXPECT_TRUE(state.decode(decoder.structValue()));
    EXPECT_EQ(state.frame(), "5 6 640 480");
    int x = 0, y = 0, w = 0, h = 0;
    bool maximized = true;
    EXPECT_TRUE(BVWindowState::parseFrame("5 6 640 480 maximized", x, y, w, h, &maximized));
    EXPECT_TRUE(maximized);
    // The flag is written on success either way: "maximized" sets it and a frame of four numbers
    // alone clears the true left by the call before. Any other fifth word, such as "minimized",
    // refuses the frame.
    EXPECT_TRUE(BVWindowState::parseFrame("5 6 640 480", x, y, w, h, &maximized));
    EXPECT_FALSE(maximized);
    EXPECT_FALSE(BVWindowState::parseFrame("5 6 640 480 minimized", x, y, w, h, &maximized));
}

// At 640 by 400 the charts keep a place between the two lists; all three give way in
// proportion and take their widths back when the window grows again.
TEST_F(ShellWindowPlace, ASmallWindowKeepsItsChartArea)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    // Only the path is kept. The document is closed, and the window opens it again by navigating
    // there.
    std::string const athletePath = athlete->absolutePath();
    athlete->safeCloseDocument();
    BVMainWindow* window = showPlaceHome();
    ASSERT_NE(window, nullptr);
    window->activeView()->nativeWidget()->doNavigateNow(athletePath);
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->document(), nullptr);
    // The splits are nested: the client split has the athletes' list first and the document split
    // second, and that one has the charts first and the ranges' list second. This is why the right
    // list is read as a second dimension of another widget.
    ASSERT_EQ(root->clientSplit()->second(), root->documentSplit()) << "the charts are shown";
    VXTwoUpWidget* client = root->clientSplit();
    VXTwoUpWidget* document = root->documentSplit();
    window->resize(1200, 800);
    processUntil([&] { return client->exteriorRect().width() > 1000; });
    // Measured once the wide layout has settled; these widths are what the lists must shrink from
    // and later return to.
    float const left = client->firstDimension();
    float const right = document->secondDimension();
    float const charts = document->firstDimension();
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    ASSERT_GT(charts, 0);

    window->resize(640, 400);
    processUntil([&] { return client->exteriorRect().width() <= 640; });
    ASSERT_LE(client->exteriorRect().width(), 640);
    EXPECT_FALSE(document->firstCollapsed()) << "the chart area is still there";
    EXPECT_TRUE(root->viewSplit()->visible());
    EXPECT_GE(document->firstDimension(), document->minimumPaneSize());
    EXPECT_FALSE(client->firstCollapsed()) << "the athletes' list";
    EXPECT_FALSE(document->secondCollapsed()) << "the ranges' list";
    EXPECT_LT(client->firstDimension(), left);
    EXPECT_LT(document->secondDimension(), right);
    // In proportion: the lists keep about the share of the width they had.
    float const wideShare = left / (left + right + charts);
    // The share is taken of the three panes added up and not of the window's width, so dividers do
    // not count. With a tolerance of 0.1, a list that had 0.20 of the wide sum may have between
    // 0.10 and 0.30 of the small one.
    float const smallShare =
        client->firstDimension() / (client->firstDimension() + document->secondDimension() + document->firstDimension());
    EXPECT_NEAR(smallShare, wideShare, 0.1f);

    window->resize(1200, 800);
    processUntil([&] { return client->exteriorRect().width() > 1000; });
    // Equal to the first widths and not merely close, so the lists must go back to remembered
    // widths; widths that had been cut to a minimum could not be scaled back up to these.
    EXPECT_FLOAT_EQ(client->firstDimension(), left) << "the lists grow back";
    EXPECT_FLOAT_EQ(document->secondDimension(), right);
}

TEST_F(ShellWindowPlace, SwitchingDocumentsHoldsTheWindowsRepaints)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    BVMainWindow* window = showPlaceHome();
    ASSERT_NE(window, nullptr);
    BVNativeRootWidget* peer = window->activeView()->nativeWidget();
    ASSERT_NE(peer, nullptr);

    // Holds are counted. Two disables need two enables: after the first release one hold is left
    // and the window stays frozen, after the second it repaints. The extra release must not take
    // the count below zero, or the next disable would fail to hold.
    peer->disableScreenUpdates();
    EXPECT_FALSE(window->updatesEnabled());
    peer->disableScreenUpdates();
    peer->enableScreenUpdates();
    EXPECT_FALSE(window->updatesEnabled()) << "held until the last release";
    peer->enableScreenUpdates();
    EXPECT_TRUE(window->updatesEnabled());
    peer->enableScreenUpdates();
    EXPECT_TRUE(window->updatesEnabled()) << "an unmatched release changes nothing";

    PlaceChildWatch watch;
    watch.window = window;
    // Installed on the application to see the events of widgets that do not exist yet, and only
    // around the navigation, which does its work before it returns. It is removed before the local
    // watch goes out of scope.
    qApp->installEventFilter(&watch);
    peer->doNavigateNow(athlete->absolutePath());
    qApp->removeEventFilter(&watch);
    // The athlete is still open, so the window must show that same document object and not a
    // second one for the same path.
    EXPECT_EQ(app->activeRoot()->document(), athlete);
    // Without a recorded child the loop below would have nothing to check and would pass.
    EXPECT_FALSE(watch.updatesWhileAdded.empty()) << "the switch builds the window's views";
    for (bool enabled : watch.updatesWhileAdded)
        EXPECT_FALSE(enabled) << "no repaint of a half-built window";
    EXPECT_TRUE(window->updatesEnabled()) << "and repainting again once it is built";
    athlete->safeCloseDocument();
}

TEST_F(ShellWindowPlace, TheNewAthletePageSelectsTheAthleteItMade)
{
    VXAthleteDocument* first = newAthlete();
    ASSERT_NE(first, nullptr);
    std::string const firstPath = first->absolutePath();
    first->safeCloseDocument();
    home->updateDocument();
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    // The window lists the first athlete's workouts: the page lists the athletes again.
    root->exploreDocumentX(firstPath);

    // Prepared ahead of run(), which blocks in the dialog's own loop until a button ends it.
    placeInNextDialog([](VXDialogFrameBase& frame) {
        auto* page = dynamic_cast<VXDialogPageBase*>(frame.descendantWithTag("page"));
        // Cancels when the expected page is missing, so that the modal loop ends and the test
        // fails on the result instead of hanging.
        if (!page) {
            frame.action("cancel", "clicked", "");
            return;
        }
        for (auto const& [tag, text] : std::vector<std::pair<std::string, std::string>>{
                 {"first", "Ann"}, {"last", "Lee"}, {"weight", "60"}, {"mhr", "190"}, {"thr", "170"}})
            page->setStringValue(tag, text);
        page->setStringValue("gender", "female");
        frame.action("close", "clicked", "");
    });
    // The result is the tag of the button that ended the dialog, so "cancel" from the way out
    // above fails here. The count of 2 is the first athlete and the new one.
    EXPECT_EQ(VXNewAthletePage::run(root), "close");
    ASSERT_EQ(home->athleteCount(), 2u);
    processUntil([root] {
        // The cast gives null while the window shows nothing or a document of another kind, and
        // the name tells the new athlete from the first.
        auto* shown = dynamic_cast<VXAthleteDocument*>(root->document());
        return shown && shown->formattedName() == "Ann Lee";
    });
    auto* shown = dynamic_cast<VXAthleteDocument*>(root->document());
    ASSERT_NE(shown, nullptr) << "the window shows the athlete the page made";
    EXPECT_EQ(shown->formattedName(), "Ann Lee");
    EXPECT_EQ(root->leftExplorer()->document(), home);
    VXTagSet selected;
    root->leftExplorer()->selection(selected);
    // The list's selection is a set of tags, and an athlete's tag there is the document's relative
    // path.
    EXPECT_EQ(selected.count(shown->relativePath()), 1u) << "selected in the list";
}

// A drop of three files: one is refused before it is copied, one is stored and one, the same
// ride under another name, fails in the import. The window's status area says which files were
// not stored, and why.
TEST_F(ShellWindowPlace, WhatAnImportDidNotStoreReachesTheWindow)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    VXRootWidget* root = showNewAthletesWindow();
    ASSERT_NE(root, nullptr);

    std::filesystem::path const outside = folder.filePath("Downloads").toStdString();
    std::filesystem::create_directories(outside);
    // Both copies have the same bytes, so whichever is stored first makes the other a duplicate,
    // whatever its name.
    std::filesystem::copy_file(ride, outside / "morning.fit");
    std::filesystem::copy_file(ride, outside / "again.fit");
    std::ofstream(outside / "broken.fit", std::ios::binary) << "no ride in here";

    // Closes the dialog that comes up next, if one does, so that a modal loop does not hold up the
    // drop.
    placeInNextDialog([](VXDialogFrameBase& frame) { frame.action("close", "clicked", ""); });
    ASSERT_TRUE(BVMainWindow::performDragOperation(
        {(outside / "morning.fit").string(), (outside / "broken.fit").string(), (outside / "again.fit").string()}));
    EXPECT_TRUE(messages.empty()) << "no question stops the drop";

    // The import goes on after the drop has returned, so the test waits for the text of the
    // outcome and not just for the status area, which may show other messages first.
    processUntil([root] {
        return root->statusVisible() && root->statusWidget()->message()->text().find("Imported") != std::string::npos;
    });
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_TRUE(root->statusVisible()) << "the import's outcome stays in the status area";
    std::string const told = root->statusWidget()->message()->text();
    // Three files were dropped: broken.fit is refused, one copy of the ride is a duplicate, and 3
    // - 1 - 1 leaves 1. The total counts the refused file too, although it never reached the
    // import.
    EXPECT_NE(told.find("Imported 1 of 3 files."), std::string::npos) << told;
    EXPECT_NE(told.find("broken.fit: "), std::string::npos) << told;
    EXPECT_NE(told.find("has already been imported"), std::string::npos) << told;

    // The status area's button puts the report away.
    root->action("statuswidget", "clicked", "");
    processUntil([root] { return !root->statusVisible(); });
    EXPECT_FALSE(root->statusVisible());
}
