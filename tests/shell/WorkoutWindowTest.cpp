// A workout shown in the store's window and its chart tabs opened, through the shell's own
// objects: what marks the window's document as changed.
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "NextDialogPage.h"
#include "ShellStore.h"
#include "TestData.h"

#include "athlete/VXAthleteDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "widgets/VXMenubarWidget.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string const kWindowRide = "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit";

class WorkoutWindow : public ShellDocuments {
protected:
    void TearDown() override
    {
        closeWindows();
        ShellDocuments::TearDown();
    }

    // The device file stored as the athlete's workout, as an import leaves it: before its first
    // full update.
    void storeRide(std::string const& source)
    {
        VXAthleteDocument* athlete = newAthlete();
        ASSERT_NE(athlete, nullptr);
        athletePath = athlete->absolutePath();
        std::string const folder = app->removeLastPathComponent(athletePath);
        std::string error;
        auto* ride = dynamic_cast<VXWorkoutDocument*>(open(source, &error));
        ASSERT_NE(ride, nullptr) << error;
        std::filesystem::create_directories(folder + "/2019");
        ridePath = folder + "/2019/ride.zyl4";
        EXPECT_TRUE(ride->saveDocumentAs(ridePath, error)) << error;
        ride->safeCloseDocument();
        // The athlete takes the ride in, with the charts of its sport.
        athlete->updateDocument();
        athlete->setDocumentModified(true);
        EXPECT_TRUE(athlete->saveDocument(error)) << error;
        athlete->safeCloseDocument();
        home->updateDocument();
        // The import's cheaper update, which leaves the full one for the first showing.
        auto* stored = dynamic_cast<VXWorkoutDocument*>(open(ridePath, &error));
        ASSERT_NE(stored, nullptr) << error;
        stored->fastUpdateDocument();
        stored->setDocumentModified(true);
        EXPECT_TRUE(stored->saveDocument(error)) << error;
        stored->safeCloseDocument();
    }

    // What the explorer's selection does: the window switches to the path now.
    VXDocumentBase* show(std::string const& path)
    {
        auto* native = dynamic_cast<BVNativeRootWidget*>(root->nativeWidget());
        EXPECT_NE(native, nullptr);
        if (native)
            native->doNavigateNow(path);
        return root->document();
    }

    // Every chart tab of both views opened in turn, and their builds ended.
    unsigned int openEveryTab()
    {
        unsigned int opened = 0;
        for (VXViewWidget* view : {root->topView(), root->bottomView()}) {
            VXMenubarWidget* tabs = view ? view->tabBar() : nullptr;
            for (unsigned int i = 0; tabs && i < tabs->itemCount(); ++i)
                opened += view->selectChart(tabs->tagForIndex(i)) ? 1 : 0;
        }
        processUntil([this] { return app->runningWorkerCount() == 0; });
        return opened;
    }

    bool windowMarked() const
    {
        BVMainWindow* window = app->mainWindow();
        return window && window->isWindowModified();
    }

    std::string athletePath, ridePath;
    VXRootWidget* root = nullptr;
};

} // namespace

// The first showing of an imported workout runs its full update, which changes the workout (its
// derived channels, peak ranges and metrics): the mark says so, and closing it stores the result.
// Opening charts marks neither the workout nor the athlete.
TEST_F(WorkoutWindow, OnlyTheFirstFullUpdateMarksAShownWorkoutNotItsCharts)
{
    ZYL4_REQUIRE_DATA(source, kWindowRide);
    ASSERT_NO_FATAL_FAILURE(storeRide(source));
    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });

    VXDocumentBase* shown = show(ridePath);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->documentModified()) << "the full update left for the showing changed the workout";
    EXPECT_TRUE(windowMarked());

    // The athlete's window: showing the ride changed the athlete too (the ride is marked seen);
    // once that is saved, its charts change nothing.
    VXDocumentBase* athlete = show(athletePath);
    ASSERT_NE(athlete, nullptr);
    std::string error;
    ASSERT_TRUE(athlete->saveDocument(error)) << error;
    EXPECT_GT(openEveryTab(), 1u);
    EXPECT_FALSE(athlete->documentModified()) << "opening charts changes nothing in the athlete";
    EXPECT_FALSE(windowMarked());

    // Back to the ride: its update was stored when it closed.
    shown = show(ridePath);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->documentModified());
    EXPECT_FALSE(windowMarked());
    EXPECT_GT(openEveryTab(), 1u) << "the ride's sport brought its workout charts";
    EXPECT_EQ(root->document(), shown);
    EXPECT_FALSE(shown->documentModified()) << "opening charts changes nothing in the workout";
    EXPECT_FALSE(windowMarked());
}

// Save Workout As... and Save Original As... from the workout menu onto a file that is there
// already: refused with its name, as the chart export refuses, and the file keeps its bytes.
TEST_F(WorkoutWindow, AnExportOfTheWorkoutNeverReplacesAFile)
{
    ZYL4_REQUIRE_DATA(source, kWindowRide);
    ASSERT_NO_FATAL_FAILURE(storeRide(source));
    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_NE(show(ridePath), nullptr);
    std::string const exports = folder.filePath("Exports").toStdString();
    std::filesystem::create_directories(exports);
    home->widgetState("exportdialog")["path"] = exports;

    struct Case {
        char const* command;
        char const* written;
    } const cases[] = {{"saveas", "ride.zrm"}, {"saveoriginalas", "ride.fit"}};
    for (Case const& c : cases) {
        std::string const path = exports + "/" + c.written;
        // The first export writes the file; the second, onto it, is refused.
        for (bool taken : {false, true}) {
            messages.clear();
            // Export, as its button sends it: the page takes the location, the frame ends.
            onNextDialogPage([](VXDialogFrameBase&, VXDialogPageBase& page) { page.action("close", "clicked", ""); });
            root->onWorkoutmenuClicked(c.command);
            ASSERT_TRUE(std::filesystem::exists(path)) << c.command;
            if (!taken) {
                EXPECT_TRUE(messages.empty()) << c.command;
                std::ofstream(path, std::ios::binary | std::ios::trunc) << "keep me";
                continue;
            }
            ASSERT_EQ(messages.size(), 1u) << c.command;
            EXPECT_EQ(messages[0], "An item with the same name already exists: \"" + path + "\".") << c.command;
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me") << c.command;
        }
    }
}
