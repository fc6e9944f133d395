/*
 * Drives the athlete and workout console panels with typed commands and checks the text they
 * print. Each test shows a document, lets a chart configuration build a panel in the root window,
 * and reads the fake peer behind that panel instead of a screen. What is evaluated depends on the
 * ranges selected in the filter explorer, so tests that expect values set that selection first.
 * The helpers share the peer of the latest console, so a console has to exist before a command is
 * run.
 */
#include "MainWindowTestSupport.h"
#include "TestData.h"
#include "TestFiles.h"

#include "charts/VXAthleteConsolePanelConfig.h"
#include "explorer/VXExplorerWidget.h"
#include "charts/VXWorkoutConsolePanelConfig.h"
#include "mainwindow/VXAthleteConsolePanel.h"
#include "mainwindow/VXWorkoutConsolePanel.h"
#include "app/VXApp.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class VXConsolePanelTest : public MainWindowTest {
protected:
    // The window goes first, as its panels may still show the ride; then the ride is closed, and
    // the base fixture ends last. root is nulled so that nothing later uses the closed window.
    void TearDown() override
    {
        if (root)
            windowPeer.closeWindow(root);
        root = nullptr;
        if (workout)
            workout->safeCloseDocument();
        MainWindowTest::TearDown();
    }
    // Builds the panel through the configuration's own factory and points peer at its fake. If no
    // console results, both the return value and peer are null, so callers assert before using
    // them.
    template <class Config>
    VXConsolePanel* console(std::string const& name)
    {
        Config config;
        config.setTag(name);
        auto* panel = dynamic_cast<VXConsolePanel*>(config.createWidget(root));
        peer = panel ? fakePeerAs<FakeConsolePeer>(panel) : nullptr;
        return panel;
    }
    // Opens a real ride as a workout of the athlete.
    bool openRide()
    {
        std::string const source = testdata::path("fit/2013-02-06-12-11-14.fit");
        if (source.empty())
            return false;
        // The copy lies under the athlete's folder and a year, as a workout of Smith_John; the
        // shared source is only read.
        std::string const target = pathIn(pathIn(pathIn(app.storeFolder(), "Smith_John"), "2013"), "ride.fit");
        writeFileBytes(target, readFileBytes(source));
        workout = dynamic_cast<VXWorkoutDocument*>(app.open(target));
        return workout != nullptr;
    }
    // Text and ready flag are reset first, so the result is this command's output alone and the
    // prompt must have come back because of it. A failed evaluation still counts as accepted: "1+"
    // prints an error, yet onCommand returns true.
    std::string run(VXConsolePanel* panel, std::string const& command)
    {
        peer->text.clear();
        peer->isReady = false;
        EXPECT_TRUE(panel->onCommand(command)) << command;
        EXPECT_TRUE(peer->isReady) << command;
        return peer->text;
    }

    FakeConsolePeer* peer = nullptr;
    VXWorkoutDocument* workout = nullptr;
};

TEST_F(VXConsolePanelTest, ConfigurationsMakeReadyConsolesTitledByTheChart)
{
    showAthlete();
    VXConsolePanel* athleteConsole = console<VXAthleteConsolePanelConfig>("History.zyl4chart");
    ASSERT_NE(dynamic_cast<VXAthleteConsolePanel*>(athleteConsole), nullptr);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->text, "History\n");
    EXPECT_TRUE(peer->isReady);
    EXPECT_EQ(peer->backgroundColour, app.color(VXApp::ColorBackground));
    EXPECT_EQ(peer->textColour, app.color(VXApp::ColorText));
    ASSERT_NE(athleteConsole->panelConfig(), nullptr);
    EXPECT_EQ(athleteConsole->panelConfig()->tag(), "History.zyl4chart");
    VXConsolePanel* workoutConsole = console<VXWorkoutConsolePanelConfig>("Laps.zyl4chart");
    ASSERT_NE(dynamic_cast<VXWorkoutConsolePanel*>(workoutConsole), nullptr);
    // console() has moved peer to the new panel, so this is the second title.
    EXPECT_EQ(peer->text, "Laps\n");
}

TEST_F(VXConsolePanelTest, KeywordsAndTheWrongDocument)
{
    showAthlete();
    VXConsolePanel* panel = console<VXWorkoutConsolePanelConfig>("Laps.zyl4chart");
    ASSERT_NE(panel, nullptr);
    peer->text = "old";
    EXPECT_EQ(run(panel, "   "), "");
    peer->text = "old";
    peer->isReady = false;
    EXPECT_TRUE(panel->onCommand("  clear "));
    EXPECT_TRUE(peer->text.empty());
    EXPECT_TRUE(peer->isReady);
    // A workout console over an athlete evaluates nothing, and the prompt comes back.
    peer->isReady = false;
    // Called directly because run() expects onCommand to return true.
    EXPECT_FALSE(panel->onCommand("1+2"));
    EXPECT_TRUE(peer->isReady);
    EXPECT_TRUE(peer->text.empty());
}

TEST_F(VXConsolePanelTest, AthleteConsoleEvaluatesEachSelectedRange)
{
    athlete->updateDocument(); // the standard ranges
    showAthlete();
    VXConsolePanel* panel = console<VXAthleteConsolePanelConfig>("History.zyl4chart");
    ASSERT_NE(panel, nullptr);
    // Nothing selected: nothing printed.
    root->filterExplorer()->selectByTags(VXTagSet{});
    EXPECT_EQ(run(panel, "1+2"), "");
    VXRangeItemBase const* range = athlete->findRangeByTag(rALL);
    ASSERT_NE(range, nullptr);
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{rALL}));
    EXPECT_EQ(run(panel, " 1+2 "), "3.0000000\n"); // the null units' own precision
    std::string const error = run(panel, "1+");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(error.rfind("Error: ", 0), 0u) << error;
    EXPECT_NE(error.back(), '\n');
    // "CLEAR" is no keyword: it is evaluated.
    EXPECT_EQ(run(panel, "CLEAR").rfind("Error: ", 0), 0u);
}

TEST_F(VXConsolePanelTest, WorkoutConsoleEvaluatesOverARealRide)
{
    if (!openRide())
        GTEST_SKIP() << "shared ride not present";
    root->setDocumentX(workout);
    VXConsolePanel* panel = console<VXWorkoutConsolePanelConfig>("Laps.zyl4chart");
    ASSERT_NE(panel, nullptr);
    VXRangeItemBase const* range = workout->findRangeByTag(rALL);
    ASSERT_NE(range, nullptr);
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{rALL}));
    std::string const single = run(panel, "2*3");
    EXPECT_EQ(single, range->displayName() + "\n6.0000000\n");
    // A series: the unit line, one row per sample, then the row count.
    std::string const table = run(panel, "heartrate");
    EXPECT_EQ(table.rfind(range->displayName() + "\nh:m:s\tbpm\n0:00:02\t73\n0:00:05\t77\n", 0), 0u)
        << table.substr(0, 200);
    // The tail " rows)\n" has 7 characters; without this check a shorter text would make size() -
    // 7 wrap around and substr throw.
    ASSERT_GT(table.size(), 8u);
    EXPECT_EQ(table.substr(table.size() - 7), " rows)\n");
    // A value with units, and an unknown name reported as an error for the range.
    EXPECT_EQ(run(panel, "distance").rfind(range->displayName() + "\n4.8", 0), 0u);
    // The range's name still comes first, and no line end follows the message.
    EXPECT_EQ(run(panel, "altitude"), range->displayName() + "\nError: Unknown symbol 'altitude'.");
}

} // namespace
