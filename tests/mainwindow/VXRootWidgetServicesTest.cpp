#include "MainWindowTestSupport.h"
#include "TestDocument.h"

#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXChartDocument.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXClass.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "setup/VXQuenlorThread.h"
#include "vocabulary/VXGlobals.h"
#include "explorer/VXExplorerWidget.h"
#include "widgets/VXMenubarWidget.h"

#include <atomic>

namespace {

std::atomic<int> syncsStarted{0};

VXObject* makeSync()
{
    ++syncsStarted;
    return new VXQuenlorThread;
}

VXClass const syncClass("BVQuenlorThread", &makeSync);

// A shown document that records the actions passed on to it.
class RecordingDocument : public TestDocument {
public:
    using TestDocument::TestDocument;
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        seen.push_back(sender + " " + message + " " + extra);
        return false;
    }
    std::vector<std::string> seen;
};

class VXRootWidgetServicesTest : public MainWindowTest {};

// The person's edits that cannot be saved as the window lets their document go are told; the
// same failure as the window lets it go again only goes to the log, as the document still holds
// them; another cause is told anew.
TEST_F(VXRootWidgetServicesTest, FailedSaveOnASwitchIsShownNotDropped)
{
    RecordingDocument shown("/nowhere/Edited.zyl4", xWORKOUTLEVEL);
    root->setDocumentX(&shown);
    shown.setDocumentModified(true);
    shown.setFailSave("The disk is full.");
    root->setDocumentX(nullptr);
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_NE(app.alerts()[0].find("The disk is full."), std::string::npos) << app.alerts()[0];
    EXPECT_TRUE(app.logContains("The disk is full."));

    root->setDocumentX(&shown);
    root->closeDocument();
    EXPECT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(root->document(), nullptr);
    EXPECT_EQ(root->topView(), nullptr);

    root->setDocumentX(&shown);
    shown.setFailSave("The disk is on fire.");
    root->closeDocument();
    ASSERT_EQ(app.alerts().size(), 2u);
    EXPECT_NE(app.alerts()[1].find("The disk is on fire."), std::string::npos) << app.alerts()[1];
}

TEST_F(VXRootWidgetServicesTest, ActionsReachTheRootTheDocumentAndTheApplication)
{
    RecordingDocument shown("/data/Ride.zyl4", xWORKOUTLEVEL);
    root->setDocumentX(&shown);
    shown.seen.clear(); // the switch's own layout reports from the splits
    syncsStarted = 0;
    // Without an athlete linked to the service the command says so and starts nothing.
    EXPECT_TRUE(root->action("burgermenu", "clicked", xSYNCQL));
    EXPECT_EQ(syncsStarted.load(), 0);
    ASSERT_EQ(app.messageBoxes().size(), 1u);
    EXPECT_EQ(app.messageBoxes()[0].message, "No athlete syncs with Quenlor.");
    shown.seen.clear();
    linkAthleteToService();
    // The root handles it, and the document still sees it.
    EXPECT_TRUE(root->action("burgermenu", "clicked", xSYNCQL));
    EXPECT_EQ(shown.seen, (std::vector<std::string>{"burgermenu clicked syncquenlor"}));
    EXPECT_EQ(syncsStarted.load(), 1);
    EXPECT_EQ(app.messageBoxes().size(), 1u);
    EXPECT_FALSE(root->action("nobody", "nothing", ""));
    EXPECT_EQ(shown.seen.size(), 2u);
    root->setDocumentX(nullptr);
}

TEST_F(VXRootWidgetServicesTest, WindowShowsTheAthleteAndItsFirstChart)
{
    showTwoCharts();
    EXPECT_EQ(root->athleteDocument(), athlete);
    EXPECT_EQ(root->readyNotified(), true);
    // A new window on the same athlete starts with its first chart.
    // With the athletes listed on the left, the main bar shows none once no document is shown.
    root->setDocumentX(nullptr);
    EXPECT_EQ(root->topView(), nullptr);
    EXPECT_EQ(root->athleteDocument(), nullptr);
    // With the athlete's workouts listed, it keeps the athlete.
    ASSERT_TRUE(root->exploreDocumentX(athlete->absolutePath()));
    root->setDocumentX(nullptr);
    EXPECT_EQ(root->athleteDocument(), athlete);
    root->setDocumentX(athlete);
    ASSERT_NE(root->topView(), nullptr);
    EXPECT_EQ(root->selectedChart(), "B.zyl4chart");
    auto* tabs = fakePeerAs<FakeMenubarPeer>(root->topView()->tabBar());
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->chartButton);
}

TEST_F(VXRootWidgetServicesTest, TopChartSelectionBuildsTheBottomViewOfItsLinkedCharts)
{
    showTwoCharts();
    VXStringObject other("b.ZYL4CHART");
    root->onUpdateWidgets(HINT_TOPCHARTSELECTED, &other);
    EXPECT_EQ(root->bottomView(), nullptr);
    VXStringObject top("a.zyl4chart");
    root->onUpdateWidgets(HINT_TOPCHARTSELECTED, &top);
    ASSERT_NE(root->bottomView(), nullptr);
    EXPECT_TRUE(root->bottomPaneVisible());
    EXPECT_EQ(root->bottomView()->selectedChart(), "B.zyl4chart");
    auto* tabs = fakePeerAs<FakeMenubarPeer>(root->bottomView()->tabBar());
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->chartButton);

    // The top chart loses its links: a configuration change collapses the pane.
    root->topChartDocument()->config()->removeLinkedChart("B.zyl4chart");
    VXStringObject changed("A.zyl4chart");
    root->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, &changed);
    EXPECT_FALSE(root->bottomPaneVisible());
}

TEST_F(VXRootWidgetServicesTest, CursorTrackingIsRememberedPerTopChart)
{
    EXPECT_TRUE(root->globalCursorTracking());
    root->setGlobalCursorTracking(false); // no selected chart: nothing stored
    EXPECT_TRUE(root->globalCursorTracking());
    showTwoCharts();
    root->setGlobalCursorTracking(false);
    EXPECT_FALSE(root->globalCursorTracking());
    ASSERT_TRUE(root->selectChart("B.zyl4chart"));
    EXPECT_TRUE(root->globalCursorTracking());
    ASSERT_TRUE(root->selectChart("A.zyl4chart"));
    EXPECT_FALSE(root->globalCursorTracking());
}

TEST_F(VXRootWidgetServicesTest, RangesAndSportsOfTheFilterSelection)
{
    athlete->updateDocument(); // the standard ranges
    showAthlete();
    ASSERT_EQ(root->filterExplorer()->document(), athlete);
    root->filterExplorer()->selectByTags(VXTagSet{});
    root->addRangeToSelection(rALL);
    root->addRangeToSelection("ALL");
    root->addRangeToSelection("no such range");
    std::set<VXObject const*> selection;
    root->filterSelection(selection);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ((*selection.begin())->tag(), rALL);
    // Without a sport filter every sport the athlete uses counts.
    std::set<std::string, InsensitiveCompare> sports;
    root->sportFilterSelection(sports);
    EXPECT_EQ(sports, athlete->sportTypesInUse());
}

TEST_F(VXRootWidgetServicesTest, SyncTimerIsArmedByTheWindowAndStartsDueSyncs)
{
    // The home document's frequency is hourly: a repeating minute timer for this window.
    EXPECT_TRUE(app.hasTimer("synctimer"));
    EXPECT_EQ(app.timerSeconds("synctimer"), 60.0f);
    EXPECT_TRUE(app.timerRepeats("synctimer"));
    EXPECT_EQ(app.timerTarget("synctimer"), root);
    syncsStarted = 0;
    // Due, but no athlete syncs: nothing starts and nothing is logged.
    root->action(root->tag(), "synctimer", "");
    EXPECT_EQ(syncsStarted.load(), 0);
    EXPECT_FALSE(app.logContains("auto-sync"));
    linkAthleteToService();
    app.fireTimer("synctimer", root); // never synced: due
    EXPECT_EQ(syncsStarted.load(), 1);
    EXPECT_TRUE(app.logContains("[SYNC]Last attempt to sync never. Starting auto-sync."));

    windowPeer.closeWindow(root);
    root = nullptr;
    EXPECT_FALSE(app.hasTimer("synctimer"));
}

TEST(VXRootWidgetSyncDue, FollowsFrequencySafeModeAndTheHour)
{
    auto at = [](unsigned int day, unsigned int ms) {
        return VXDateTime(VXDate(day), VXTime(ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000));
    };
    unsigned int const ten = 10u * 3600u * 1000u;
    struct Case {
        char const* what;
        std::string frequency;
        bool safe;
        VXDateTime last, now;
        bool due;
    };
    for (Case const& c : {
             Case{"manual", "manualsync", false, at(40000, 0), at(40010, 0), false},
             Case{"safe mode", "hourlysync", true, at(40000, 0), at(40010, 0), false},
             Case{"next day", "hourlysync", false, at(40000, 86340000), at(40001, 60000), true},
             Case{"exactly 59 minutes", "hourlysync", false, at(40000, ten), at(40000, ten + 3540000), false},
             Case{"just past", "startupsync", false, at(40000, ten), at(40000, ten + 3540001), true},
             Case{"clock set back", "hourlysync", false, at(40000, ten), at(40000, ten - 1000), true},
         })
        EXPECT_EQ(VXRootWidget::isSyncDue(c.frequency, c.safe, c.last, c.now), c.due) << c.what;
}

} // namespace
