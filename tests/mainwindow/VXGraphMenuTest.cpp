/*
 * Exercises the popup menu of a chart: a click records which part was hit, and the entry chosen
 * next acts on that part. Parts are named by tags such as "legend|power|range1" or "yaxisWATTS".
 * Hiding and tracking are read back from the home document's widget state, styles and grid lines
 * from the chart's own configuration. Charts build on a thread, so the fixture waits for a build
 * to end before it clicks.
 */
#include "MainWindowTestSupport.h"

#include "charts/VXAthleteGraphConfig.h"
#include "charts/VXAxisConfig.h"
#include "charts/VXChartDocument.h"
#include "charts/VXDataSeriesConfig.h"
#include "chartviews/VXChartThread.h"
#include "chartviews/VXGraphWidget.h"
#include "drawing/VXSelectableGraphContent.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"

namespace {

// An athlete chart "Power" with one series "power" shown in the top view.
class VXGraphMenuTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        showAthlete();
        auto* config = new VXAthleteGraphConfig;
        config->newDataSeries()->setTag("power");
        std::string level;
        ASSERT_TRUE(root->importChartRaw("Power.zyl4chart", chartFileBytes(xATHLETELEVEL, config, "Power.zyl4chart"),
                                         level));
        root->checkoutChartTop(xATHLETELEVEL, "Power.zyl4chart");
        ASSERT_EQ(root->selectedChart(), "Power.zyl4chart");
        graph = dynamic_cast<VXGraphWidget*>(root->topView()->currentPanel());
        ASSERT_NE(graph, nullptr);
        settle();
    }
    // Waits for the build thread, then pumps the peers and the main queue so that its results are
    // delivered. This repeats while the graph still has a thread, and the limit of 100 rounds
    // keeps a chart that never finishes from looping forever.
    void settle()
    {
        for (int i = 0; i < 100 && graph->chartThread(); ++i) {
            graph->chartThread()->wait();
            FakePeers::pump();
            app.pumpMainQueue();
        }
    }
    // The user clicks a part of the chart tagged so.
    void click(std::string const& part)
    {
        settle(); // a rebuilding chart takes no clicks
        auto* node = new VXSelectableGraphContent(nullptr);
        node->setTag(part);
        // The node covers 0 to 2000 both ways, so the click at (5, 5) hits it whatever the real
        // chart would have drawn there.
        node->setRect(VXRect(0, 0, 2000, 2000));
        graph->setContent(node);
        graph->onMouseDown(VXPoint(5, 5), 0);
        ASSERT_EQ(graph->clickedContent(), part);
    }
    void choose(std::string const& entry) { root->topView()->action("graphpopup", mCLICKED, entry); }
    std::string state(std::string const& key, std::string const& entry)
    {
        return app.home()->widgetState(key)[entry];
    }
    VXChartDocument* chart() { return athlete->findChart(xATHLETELEVEL, "", "Power.zyl4chart"); }
    // Looks the series up afresh on each call and dereferences it unchecked, so the chart must
    // still have "power".
    VXDataSeriesConfig& series()
    {
        auto* config = dynamic_cast<VXGraphConfig*>(chart()->config());
        return *config->findDataSeriesByTag("power");
    }

    VXGraphWidget* graph = nullptr;
};

TEST_F(VXGraphMenuTest, HidingFlipsTheStoredFlagOfTheSeries)
{
    click("legend|power|range1");
    choose("hideitem");
    EXPECT_EQ(state("Power.zyl4chart:power", "hidden"), "1");
    EXPECT_TRUE(app.home()->documentModified());
    choose("hideitem");
    EXPECT_EQ(state("Power.zyl4chart:power", "hidden"), "0");
    // A stored value other than "1" can count as hidden too: "2" flips to "0".
    app.home()->widgetState("Power.zyl4chart:power")["hidden"] = "2";
    choose("hideitem");
    EXPECT_EQ(state("Power.zyl4chart:power", "hidden"), "0");
}

TEST_F(VXGraphMenuTest, TrackingFollowsOneLegendItemPerChart)
{
    click("legend|power|range1");
    choose("trackitem");
    EXPECT_EQ(state("Power.zyl4chart", "track"), "power|range1");
    click("legend|power|range2");
    choose("trackitem");
    EXPECT_EQ(state("Power.zyl4chart", "track"), "power|range2");
    // Choosing the item already tracked clears the entry, while choosing another one replaces it.
    choose("trackitem");
    EXPECT_EQ(state("Power.zyl4chart", "track"), "");
    // Not a legend item: nothing tracked.
    click("series|power");
    choose("trackitem");
    EXPECT_EQ(state("Power.zyl4chart", "track"), "");
}

TEST_F(VXGraphMenuTest, StylesChangeTheSeriesOfTheClickedPart)
{
    // Cleared first so that the flag checked below can come only from the style change.
    chart()->setDocumentModified(false);
    click("series|power");
    choose("lineweightthick");
    EXPECT_EQ(series().lineWeight(), "thick");
    EXPECT_TRUE(chart()->documentModified());
    click("legend|power|range1");
    choose("linestyledash");
    EXPECT_EQ(series().lineStyle(), "dash");
    // "anything" names no size, and the series is expected to read "small".
    choose("symbolsizeanything");
    EXPECT_EQ(series().symbolSize(), "small");
    choose("symbolstyletriangle");
    EXPECT_EQ(series().symbolStyle(), "triangle");
    // The prefix alone is no style; a series the chart lacks changes nothing.
    choose("lineweight");
    EXPECT_EQ(series().lineWeight(), "thick");
    click("series|heart");
    choose("lineweightmedium");
    EXPECT_EQ(series().lineWeight(), "thick");
}

TEST_F(VXGraphMenuTest, GridLinesOfAnAxisWithoutItsOwnConfiguration)
{
    auto* config = dynamic_cast<VXGraphConfig*>(chart()->config());
    click("yaxisWATTS");
    choose("showgridlines");
    // The first choice must leave a configuration for the axis with its lines on; the second flips
    // that flag back.
    ASSERT_NE(config->yAxisConfig("WATTS"), nullptr);
    EXPECT_TRUE(config->yAxisConfig("WATTS")->gridlines());
    choose("showgridlines");
    EXPECT_FALSE(config->yAxisConfig("WATTS")->gridlines());
}

TEST_F(VXGraphMenuTest, HidingWhileTheChartBuilds)
{
    // The build copies what it needs when it is made; hiding writes the home's table meanwhile.
    click("legend|power|range1");
    graph->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
    // Each change rebuilds the chart: a new thread starts while the previous one is told to stop.
    for (int i = 0; i < 20; ++i)
        choose("hideitem");
    // choose() does not wait, so builds may still be running here; they are drained before the
    // result is checked.
    settle();
    // The first hide stores "1" and the second "0", so an even count of 20 ends at "0"; a lost
    // flip would leave "1".
    EXPECT_EQ(state("Power.zyl4chart:power", "hidden"), "0");
}

} // namespace
