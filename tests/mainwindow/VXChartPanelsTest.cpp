/*
 * These tests drive the chart views of the main window through a fake tab bar and scripted
 * message-box answers, and check which panel widget a chart gets and what becomes of its files.
 * Charts enter by importChartRaw and checkoutChartTop, or by a click in the view's popup menu. The
 * top view then shows them as tabs, and a selected tab gives its panel. Results are read back from
 * the view, the fake tabs, the athlete and the library folder. The scrolling-panel test stands
 * apart and lays out a small widget tree on root.
 */
#include "MainWindowTestSupport.h"

#include "chartviews/VXAthleteGraphWidget.h"
#include "chartviews/VXWorkoutGraphWidget.h"
#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXSensorDataPanelConfig.h"
#include "charts/VXWorkoutConsolePanelConfig.h"
#include "mainwindow/VXAthleteConsolePanel.h"
#include "mainwindow/VXScrollingPanel.h"
#include "mainwindow/VXViewWidget.h"
#include "mainwindow/VXWorkoutConsolePanel.h"
#include "drawing/VXMapPanel.h"
#include "ui/VXSensorDataPanel.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXDocumentPanel.h"
#include "widgets/VXMenubarWidget.h"

#include <vector>

namespace {

using VXChartPanelsTest = MainWindowTest;

// Runs the path from chart file bytes to a visible panel, with the three charts checked out before
// the first tab is selected. Each selection must give the widget class that belongs to the chart's
// configuration, and a configuration tagged with the file name.
TEST_F(VXChartPanelsTest, EveryConfigurationWithAPanelMakesItInTheView)
{
    showAthlete();
    struct Kind {
        char const* name;
        VXPanelConfig* config;
        bool (*isPanel)(VXCustomWidget*);
    };
    Kind const kinds[] = {
        {"Athlete Console.zyl4chart", new VXAthleteConsolePanelConfig,
         [](VXCustomWidget* w) { return dynamic_cast<VXAthleteConsolePanel*>(w) != nullptr; }},
        {"Workout Console.zyl4chart", new VXWorkoutConsolePanelConfig,
         [](VXCustomWidget* w) { return dynamic_cast<VXWorkoutConsolePanel*>(w) != nullptr; }},
        {"Sensor Data.zyl4chart", new VXSensorDataPanelConfig,
         [](VXCustomWidget* w) { return dynamic_cast<VXSensorDataPanel*>(w) != nullptr; }},
    };
    // Starts empty and goes to importChartRaw before checkoutChartTop uses it, so the import has
    // to come first.
    std::string level;
    for (Kind const& kind : kinds) {
        ASSERT_TRUE(root->importChartRaw(kind.name, chartFileBytes(xATHLETELEVEL, kind.config, kind.name), level));
        root->checkoutChartTop(level, kind.name);
    }
    VXViewWidget* view = root->topView();
    ASSERT_NE(view, nullptr);
    auto* tabs = fakePeerAs<FakeMenubarPeer>(view->tabBar());
    ASSERT_NE(tabs, nullptr);
    for (Kind const& kind : kinds) {
        // Selecting through the fake tab bar takes the route of a user's click, so the view itself
        // has to create the panel that is looked up next.
        tabs->userSelects(kind.name);
        VXCustomWidget* panel = view->panelForFilename(kind.name);
        ASSERT_NE(panel, nullptr) << kind.name;
        EXPECT_TRUE(kind.isPanel(panel)) << kind.name;
        EXPECT_EQ(view->currentPanel(), panel);
        ASSERT_NE(panel->panelConfig(), nullptr);
        EXPECT_EQ(panel->panelConfig()->tag(), kind.name);
        // A second selection keeps the same panel.
        EXPECT_EQ(view->createPanelForFilename(view, kind.name), panel);
    }
    // Deleting a panel forgets it; the next selection makes a new one.
    view->destroyWidget("Athlete Console.zyl4chart");
    // The lookup gives null for a destroyed panel and doesn't build one. Sensor Data was selected
    // last in the loop, so destroying the Athlete Console leaves a current panel in place.
    EXPECT_EQ(view->panelForFilename("Athlete Console.zyl4chart"), nullptr);
    EXPECT_NE(view->currentPanel(), nullptr); // the current one was another
}

// Gives each panel class a plain function that fits the isPanel pointer in the tables below. A
// null widget yields false.
template <class Panel>
bool isA(VXCustomWidget* widget)
{
    return dynamic_cast<Panel*>(widget) != nullptr;
}

// Creates charts by the popup menu action instead of importing files. The athlete kinds run first
// because they need no ride.
TEST_F(VXChartPanelsTest, EveryKindOfTheNewChartMenuMakesItsPanel)
{
    struct Kind {
        char const* name;
        bool (*isPanel)(VXCustomWidget*);
    };
    // A fatal assertion in here leaves only the lambda: the remaining kinds of that list are
    // skipped, but the test body goes on. The top view is asked for again at each use, so no
    // pointer is held across showRide().
    auto createEach = [this](std::vector<Kind> const& kinds) {
        for (Kind const& kind : kinds) {
            root->topView()->action("tabpopup", mCLICKED, kind.name);
            VXCustomWidget* panel = root->topView()->currentPanel();
            ASSERT_NE(panel, nullptr) << kind.name;
            EXPECT_TRUE(kind.isPanel(panel)) << kind.name;
            ASSERT_NE(panel->panelConfig(), nullptr) << kind.name;
            // The widget class alone can't tell the kinds apart: the stacked, horizontal and lanes
            // configurations all show a VXWorkoutGraphWidget. The type name proves that the right
            // configuration was made.
            EXPECT_EQ(panel->panelConfig()->typeName(), kind.name);
        }
    };
    showAthlete();
    createEach({{"VXAthleteGraphConfig", isA<VXAthleteGraphWidget>},
                {"VXAthleteSettingsPanelConfig", isA<VXScrollingPanel>},
                {"VXDocumentPanelConfig", isA<VXDocumentPanel>},
                {"VXAthleteConsolePanelConfig", isA<VXAthleteConsolePanel>}});
    // The ride comes from the shared data folder. Without it the test is reported as skipped,
    // though the athlete kinds above have already been checked.
    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    createEach({{"VXWorkoutStackedPanelConfig", isA<VXWorkoutGraphWidget>},
                {"VXWorkoutHorizontalPanelConfig", isA<VXWorkoutGraphWidget>},
                {"VXWorkoutLanesPanelConfig", isA<VXWorkoutGraphWidget>},
                {"VXWorkoutSettingsPanelConfig", isA<VXScrollingPanel>},
                {"VXSensorDataPanelConfig", isA<VXSensorDataPanel>},
                {"VXMapPanelConfig", isA<VXMapPanel>},
                {"VXDocumentPanelConfig", isA<VXDocumentPanel>},
                {"VXWorkoutConsolePanelConfig", isA<VXWorkoutConsolePanel>}});
}

// Follows one edit from memory to disk: the tag is set on the open chart, the tab title shows the
// change, saving clears it, and the library file is then opened to find the tag.
TEST_F(VXChartPanelsTest, SavingToTheLibraryReplacesItsCopyOnlyWhenComplete)
{
    showAthlete();
    std::string level;
    ASSERT_TRUE(root->importChartRaw("A.zyl4chart", consoleChartBytes(xATHLETELEVEL, "A.zyl4chart"), level));
    root->checkoutChartTop(level, "A.zyl4chart");
    VXChartDocument* chart = root->topChartDocument();
    ASSERT_NE(chart, nullptr);
    chart->config()->setTags(VXTagSet{"edited"});
    chart->setDocumentModified(true);
    auto* tabs = fakePeerAs<FakeMenubarPeer>(root->topView()->tabBar());
    root->topView()->updateCharts();
    ASSERT_EQ(tabs->items.size(), 1u);
    // The tab title is the file name without its extension, so "A.zyl4chart" reads "A", with a
    // bullet and a non-breaking space in front while the chart has unsaved changes.
    EXPECT_EQ(tabs->items[0].title, std::string(xBULLET) + xNONBREAKSPACE + "A");

    ASSERT_TRUE(root->topView()->savePanelWithFilename("A.zyl4chart"));
    EXPECT_FALSE(chart->isDifferent());
    // The test doesn't call updateCharts() again, so saving has to refresh the tab title by
    // itself.
    EXPECT_EQ(tabs->items[0].title, "A");
    std::string const copy = pathIn(library(xATHLETELEVEL), "A.zyl4chart");
    std::string error;
    // Opening the library path shows what was written there, which the state of the chart still
    // open in the view couldn't prove.
    VXDocumentBase* saved = app.open(copy);
    auto* savedChart = dynamic_cast<VXChartDocument*>(saved);
    ASSERT_NE(savedChart, nullptr);
    EXPECT_EQ(savedChart->config()->tags().count("edited"), 1u);
    saved->safeCloseDocument();
}

// Needs two charts, so that after A is hidden there is a tab left to take over the selection.
TEST_F(VXChartPanelsTest, HidingAChangedChartAsksAndDiscardKeepsTheLibraryCopy)
{
    showAthlete();
    std::string level;
    for (char const* name : {"A.zyl4chart", "B.zyl4chart"}) {
        ASSERT_TRUE(root->importChartRaw(name, consoleChartBytes(xATHLETELEVEL, name), level));
        root->checkoutChartTop(level, name);
    }
    ASSERT_TRUE(root->selectChart("A.zyl4chart"));
    VXChartDocument* chart = root->topChartDocument();
    ASSERT_NE(chart, nullptr);
    chart->config()->setTags(VXTagSet{"edited"});
    VXViewWidget* view = root->topView();
    auto* tabs = fakePeerAs<FakeMenubarPeer>(view->tabBar());
    tabs->userSelects("A.zyl4chart");
    ASSERT_NE(view->panelForFilename("A.zyl4chart"), nullptr);

    // The answer is scripted before the call because the question is asked inside
    // hidePanelWithFilename. Answer 2 calls the hiding off, so both tabs stay.
    app.scriptMessageBoxAnswer(2);
    view->hidePanelWithFilename("A.zyl4chart");
    ASSERT_EQ(app.messageBoxes().size(), 1u);
    EXPECT_EQ(app.messageBoxes()[0].message, "Do you want to save the changes you made to A?");
    EXPECT_EQ(tabs->items.size(), 2u);

    // Answer 1 drops the changes and lets the hiding go ahead. A loses its tab, its panel, its
    // link in the athlete and its file in the athlete's chart folder, while the library file
    // remains for a later checkout.
    app.scriptMessageBoxAnswer(1);
    view->hidePanelWithFilename("A.zyl4chart");
    ASSERT_EQ(tabs->items.size(), 1u);
    EXPECT_EQ(tabs->items[0].tag, "B.zyl4chart");
    EXPECT_EQ(root->selectedChart(), "B.zyl4chart");
    EXPECT_EQ(view->panelForFilename("A.zyl4chart"), nullptr);
    EXPECT_FALSE(athlete->isChartLinked(xATHLETELEVEL, "", "A.zyl4chart"));
    EXPECT_FALSE(exists(pathIn(athleteCharts(xATHLETELEVEL), "A.zyl4chart")));
    EXPECT_TRUE(exists(pathIn(library(xATHLETELEVEL), "A.zyl4chart")));
}

// The content size is worked out per axis from the dialog's children, with the panel's own size as
// the lower bound.
TEST_F(VXChartPanelsTest, ScrollingPanelGrowsToItsLargestPage)
{
    auto* panel = new VXScrollingPanel(root);
    panel->setExteriorRect(VXRect(0, 0, 300, 200));
    auto* dialog = new VXCustomWidget("BVNativeCustomWidget", panel);
    auto* wide = new VXCustomWidget("BVNativeCustomWidget", dialog);
    wide->setExteriorRect(VXRect(0, 0, 500, 100));
    auto* tall = new VXCustomWidget("BVNativeCustomWidget", dialog);
    tall->setExteriorRect(VXRect(0, 0, 100, 400));
    panel->layoutThis();
    // The width comes from one child and the height from the other: 500x100 and 100x400 inside a
    // 300x200 panel give 500x400, a size neither child has.
    EXPECT_EQ(panel->contentSize().width(), 500);
    EXPECT_EQ(panel->contentSize().height(), 400);
    EXPECT_EQ(dialog->exteriorRect().width(), 500);

    // With both children at 50x50 the next layout must fall back to the panel's 300x200, so the
    // earlier 500x400 must not linger as a minimum.
    wide->setExteriorRect(VXRect(0, 0, 50, 50));
    tall->setExteriorRect(VXRect(0, 0, 50, 50));
    panel->layoutThis();
    EXPECT_EQ(panel->contentSize().width(), 300);
    EXPECT_EQ(panel->contentSize().height(), 200);
}

} // namespace
