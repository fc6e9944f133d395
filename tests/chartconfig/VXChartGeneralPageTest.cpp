// The general page: renaming the chart's file through its title, and the chart-wide settings.
#include "AthleteWindowTest.h"

#include "chartconfig/VXChartGeneralPage.h"
#include "widgets/VXSliderWidget.h"

#include <filesystem>

using namespace windowtest;

namespace {

class VXChartGeneralPageTest : public AthleteWindowTest {
protected:
    VXChartGeneralPage* openGeneral(VXChartDocument* chart)
    {
        openDialog(chart);
        return shownPage<VXChartGeneralPage>();
    }
};

TEST_F(VXChartGeneralPageTest, ATitleRenamesTheFileAndEveryLinkToIt)
{
    VXChartDocument* power = makeChart("Power");
    VXChartDocument* chart = makeChart("Speed");
    VXChartDocument* top = makeChart("Top");
    ASSERT_TRUE(power && chart && top);
    top->config()->addLinkedChart("Speed.zyl4chart", "");
    std::string error;
    ASSERT_TRUE(top->saveDocument(error));

    VXChartGeneralPage* page = openGeneral(chart);
    ASSERT_NE(page, nullptr);
    // Unchanged, or with blanks around it: nothing happens.
    complete(page, "title", "  Speed ");
    EXPECT_TRUE(chartFileExists("Speed.zyl4chart"));
    EXPECT_EQ(hintCount(HINT_CHARTRENAMED), 0);

    // A title that is taken gets the next free counter.
    complete(page, "title", "Power");
    EXPECT_EQ(chart->filename(), "Power #2.zyl4chart");
    EXPECT_EQ(chart->config()->tag(), "Power #2.zyl4chart");
    EXPECT_EQ(page->stringValue("title"), "Power #2");
    EXPECT_FALSE(chartFileExists("Speed.zyl4chart"));
    EXPECT_TRUE(chartFileExists("Power #2.zyl4chart"));
    EXPECT_EQ(hintCount(HINT_CHARTRENAMED), 1);
    // The athlete's list and the chart that linked it follow, and are saved.
    VXChartList const list = athlete->linkedChartsCopy(xATHLETELEVEL, "");
    EXPECT_NE(std::find(list.begin(), list.end(), "Power #2.zyl4chart"), list.end());
    EXPECT_EQ(std::find(list.begin(), list.end(), "Speed.zyl4chart"), list.end());
    EXPECT_EQ(top->config()->linkedChartsOrderByTag("Power #2.zyl4chart"), 0);
    EXPECT_FALSE(top->documentModified());
    EXPECT_FALSE(athlete->documentModified());

    // A case change alone names the same file: reported, the file keeps its name.
    complete(page, "title", "power #2");
    EXPECT_EQ(chart->filename(), "Power #2.zyl4chart");
    EXPECT_EQ(page->stringValue("title"), "Power #2");

    // An empty title names no chart: the old title comes back.
    complete(page, "title", "");
    EXPECT_EQ(chart->filename(), "Power #2.zyl4chart");
    EXPECT_EQ(page->stringValue("title"), "Power #2");
}

TEST_F(VXChartGeneralPageTest, RenameRefusesATakenOrUnsafeName)
{
    VXChartDocument* chart = makeChart("Speed");
    makeChart("Power");
    EXPECT_TRUE(athlete->renameChart(xATHLETELEVEL, "", "Speed.zyl4chart", "SPEED.zyl4chart"));
    EXPECT_FALSE(athlete->renameChart(xATHLETELEVEL, "", "Speed.zyl4chart", "Power.zyl4chart"));
    EXPECT_FALSE(athlete->renameChart(xATHLETELEVEL, "", "Speed.zyl4chart", "../Speed.zyl4chart"));
    EXPECT_FALSE(athlete->renameChart(xATHLETELEVEL, "", "Missing.zyl4chart", "Other.zyl4chart"));
    EXPECT_EQ(chart->config()->tag(), "Speed.zyl4chart");
    EXPECT_TRUE(chartFileExists("Speed.zyl4chart"));
    EXPECT_TRUE(chartFileExists("Power.zyl4chart"));
}

TEST_F(VXChartGeneralPageTest, ChartSettingsAreStoredAtOnce)
{
    VXChartDocument* chart = makeChart();
    auto* graph = dynamic_cast<VXGraphConfig*>(chart->config());
    graph->setRangesMode(VXGraphConfig::RangesCombine);
    graph->setSmoothing(2.5);
    std::string error;
    chart->saveDocument(error);
    VXChartGeneralPage* page = openGeneral(chart);
    ASSERT_NE(page, nullptr);
    // A stored combine mode selects no segment and opening stores nothing.
    EXPECT_EQ(page->stringValue("ranges"), "combine");
    EXPECT_FALSE(chart->documentModified());
    auto* slider = dynamic_cast<VXSliderWidget*>(page->childWithTag("smoothing"));
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(slider->pos(), 2.5);

    page->setStringValue("ranges", "highlight");
    EXPECT_EQ(graph->rangesMode(), VXGraphConfig::RangesHighlight);
    page->setStringValue("layout", "horizontal");
    EXPECT_EQ(graph->facetDirection(), "horizontal");
    page->action("layout", "changed", "sideways"); // not a direction
    EXPECT_EQ(graph->facetDirection(), "horizontal");
    slider->setPos(7);
    slider->action("smoothing", "changed", "");
    EXPECT_DOUBLE_EQ(graph->smoothing(), 7);

    // A report has neither smoothing nor layout rows; a chart shows them again.
    page->setStringValue("type", "report");
    EXPECT_EQ(graph->configType(), VXGraphConfig::Report);
    EXPECT_FALSE(page->widgetVisible("smoothing"));
    EXPECT_FALSE(page->widgetVisible("layout"));
    page->setStringValue("type", "chart");
    EXPECT_TRUE(page->widgetVisible("smoothing"));

    // Two tags that differ in case are one; a change of case alone is stored.
    page->setTokenValue("tags", VXTagSet{"Race", "race", "Hills"});
    page->childWithTag("tags")->action("tags", "tokenchanged", "");
    EXPECT_EQ(chart->config()->tags().size(), 2u);
    page->setTokenValue("tags", VXTagSet{"RACE", "Hills"});
    page->childWithTag("tags")->action("tags", "tokenchanged", "");
    EXPECT_EQ(*chart->config()->tags().rbegin(), "RACE");
    EXPECT_TRUE(chart->documentModified());
}

TEST_F(VXChartGeneralPageTest, AnOutOfTableModeIsReplacedOnOpening)
{
    VXChartDocument* chart = makeChart();
    auto* graph = dynamic_cast<VXGraphConfig*>(chart->config());
    graph->setRangesMode(static_cast<VXGraphConfig::RangesMode>(7));
    std::string error;
    chart->saveDocument(error);
    openGeneral(chart);
    EXPECT_EQ(graph->rangesMode(), VXGraphConfig::RangesOverlap);
    // Marked modified, and saved at once by the first selection of the page list.
    EXPECT_TRUE(dialog()->chartChanged());
}

} // namespace
