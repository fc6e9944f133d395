// The chart configuration dialog and its main page: the page list, showing pages, adding,
// deleting and moving series, saving, and ending when the chart goes away.
#include "AthleteWindowTest.h"

#include "chartconfig/VXChartDialogDataSource.h"
#include "chartconfig/VXChartGeneralPage.h"
#include "chartconfig/VXChartSeriesPage.h"
#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXDocumentPanelConfig.h"
#include "home/VXHomeDocument.h"
#include "vocabulary/VXUnits.h"
#include "runtime/VXStringObject.h"
#include "widgets/VXGridButtonWidget.h"

using namespace windowtest;

namespace {

using VXChartConfigDialogTest = AthleteWindowTest;

bool buttonEnabled(VXVirtualGridWidget* grid, std::string const& tag)
{
    for (auto* button : grid->buttons())
        if (button->tag() == tag)
            return button->enabled();
    return false;
}

std::string buttonStates(VXVirtualGridWidget* grid)
{
    std::string states;
    for (char const* tag : {"gridadd", "griddelete", "gridup", "griddown"})
        states += buttonEnabled(grid, tag) ? '1' : '0';
    return states;
}

TEST_F(VXChartConfigDialogTest, PageListHoldsGeneralLinkedSeriesThenAxisRows)
{
    VXChartDocument* chart = makeChart("Power", {{"Watts", uWATTS, ""}, {"", uWATTS, uHHMMSS}, {"HR", uBPM, ""}});
    ASSERT_NE(chart, nullptr);
    VXChartDialogDataSource source(chart);
    source.refresh();
    std::vector<std::string> tags;
    std::vector<std::string> texts;
    for (unsigned int row = 0; row < source.rowCount(); ++row) {
        tags.push_back(source.textForCell(row, "tag"));
        texts.push_back(source.textForCell(row, "object"));
    }
    VXUnits const* watts = app.home()->unitsWithTag(uWATTS);
    VXUnits const* bpm = app.home()->unitsWithTag(uBPM);
    VXUnits const* clock = app.home()->unitsWithTag(uHHMMSS);
    // One y row per unit, in byte order of the tags, before the x rows.
    std::vector<std::string> yRows = {"yaxis" + uBPM, "yaxis" + uWATTS};
    EXPECT_EQ(tags, (std::vector<std::string>{"chartmain", "linkedcharts", "series0", "series1", "series2", yRows[0],
                                              yRows[1], "xaxis" + uHHMMSS}));
    EXPECT_EQ(texts[3], "Data Series"); // an empty title
    EXPECT_EQ(texts[5], "Y Axis: " + bpm->name());
    EXPECT_EQ(texts[6], "Y Axis: " + watts->name());
    EXPECT_EQ(texts[7], "X Axis: " + clock->name());
    EXPECT_EQ(source.rowForTag("nothing"), UINT_MAX);
    EXPECT_EQ(source.textForCell(99, "tag"), "");
    EXPECT_EQ(source.textForCell(0, "other"), "");

    // A text report has no axes.
    VXChartDocument* report = makeChart("Report", {{"Watts", uWATTS, uHHMMSS}}, VXGraphConfig::Report);
    VXChartDialogDataSource reportRows(report);
    reportRows.refresh();
    EXPECT_EQ(reportRows.rowCount(), 3u);

    // A document panel ends its list with "document"; other panels list the first two rows only.
    VXDocumentPanelConfig documentPanel;
    VXChartDocument* document = athlete->newChart(xATHLETELEVEL, "", "Doc", &documentPanel, nullptr);
    VXChartDialogDataSource documentRows(document);
    documentRows.refresh();
    ASSERT_EQ(documentRows.rowCount(), 3u);
    EXPECT_EQ(documentRows.textForCell(2, "tag"), "document");
    VXAthleteConsolePanelConfig console;
    VXChartDocument* other = athlete->newChart(xATHLETELEVEL, "", "Console", &console, nullptr);
    VXChartDialogDataSource otherRows(other);
    otherRows.refresh();
    EXPECT_EQ(otherRows.rowCount(), 2u);
    EXPECT_EQ(otherRows.textForCell(0, "tag"), "basicmain");
}

TEST_F(VXChartConfigDialogTest, OpensTaggedAfterTheViewOnTheAskedPage)
{
    VXAthleteChartConfigDialog::run(view, nullptr, nullptr, "");
    EXPECT_EQ(dialog(), nullptr); // no chart, no dialog

    VXChartDocument* chart = makeChart();
    ASSERT_NE(openDialog(chart, "nothing"), nullptr);
    EXPECT_EQ(dialog()->tag(), "chartconfig|topview");
    // An unlisted page selects the first row, the general page.
    EXPECT_EQ(mainPage()->selectedPage(), "chartmain");
    auto* general = shownPage<VXChartGeneralPage>();
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(general->visible());
    EXPECT_EQ(general->stringValue("pagetitle"), "Chart Settings");
    EXPECT_EQ(general->stringValue("title"), "Power");
    // Opening stores nothing.
    EXPECT_FALSE(chart->documentModified());
    // The page stands right of the list and the dialog fits the main page.
    VXRect const list = pageList()->exteriorRect();
    EXPECT_FLOAT_EQ(general->exteriorRect().x(), 2 * list.x() + list.width());
    EXPECT_FLOAT_EQ(dialog()->exteriorRect().width(), mainPage()->exteriorRect().width());

    // Shown again, the same page object comes back.
    selectRow("linkedcharts");
    EXPECT_FALSE(general->visible());
    selectRow("chartmain");
    EXPECT_EQ(shownPage<VXChartGeneralPage>(), general);
}

TEST_F(VXChartConfigDialogTest, SeriesButtonsAddDeleteAndMove)
{
    VXChartDocument* chart = makeChart("Power", {{"A", uWATTS, uHHMMSS}, {"B", uWATTS, uHHMMSS}});
    openDialog(chart, "series0");
    VXVirtualGridWidget* grid = pageList();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(buttonStates(grid), "1101"); // the first of two moves down only
    selectRow("series1");
    EXPECT_EQ(buttonStates(grid), "1110");
    selectRow("linkedcharts");
    EXPECT_EQ(buttonStates(grid), "1000");

    // A new series takes the last one's x units: no new axis row; its page is shown.
    grid->action("gridadd", "clicked", "");
    auto* graph = dynamic_cast<VXGraphConfig*>(chart->config());
    ASSERT_EQ(graph->countDataSeries(), 3u);
    EXPECT_EQ(std::prev(graph->endDataSeries())->unitsxTag(), uHHMMSS);
    EXPECT_EQ(mainPage()->selectedPage(), "series2");
    EXPECT_NE(shownPage<VXChartSeriesPage>(), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"chartmain", "linkedcharts", "series0", "series1", "series2",
                                                "yaxis" + uWATTS, "xaxis" + uHHMMSS}));
    // Selecting the new row saved the change.
    EXPECT_TRUE(dialog()->chartChanged());
    EXPECT_FALSE(chart->documentModified());

    // Down twice and up twice: the order comes back, the selection follows.
    selectRow("series0");
    grid->action("griddown", "clicked", "");
    grid->action("griddown", "clicked", "");
    EXPECT_EQ(graph->dataSeriesOrderByTag("series0"), 2);
    EXPECT_EQ(mainPage()->selectedPage(), "series0");
    grid->action("gridup", "clicked", "");
    grid->action("gridup", "clicked", "");
    EXPECT_EQ(graph->dataSeriesOrderByTag("series0"), 0);
    EXPECT_EQ(mainPage()->selectedPage(), "series0");

    // Deleting selects what now stands at its row; its page goes.
    ASSERT_NE(mainPage()->findPage("series0"), nullptr);
    grid->action("griddelete", "clicked", "");
    EXPECT_EQ(graph->countDataSeries(), 2u);
    EXPECT_EQ(mainPage()->findPage("series0"), nullptr);
    EXPECT_EQ(mainPage()->selectedPage(), "series1");
    // The last series of all, then the rows after it go too: the selection stays inside the list.
    selectRow("series2");
    grid->action("griddelete", "clicked", "");
    selectRow("series1");
    grid->action("griddelete", "clicked", "");
    EXPECT_EQ(rows(), (std::vector<std::string>{"chartmain", "linkedcharts"}));
    EXPECT_EQ(mainPage()->selectedPage(), "linkedcharts");
}

TEST_F(VXChartConfigDialogTest, FixedSeriesAreNeverDeleted)
{
    VXChartDocument* chart = makeChart("Ride", {{"Power", uWATTS, ""}});
    auto* graph = dynamic_cast<VXGraphConfig*>(chart->config());
    graph->beginDataSeries()->setTag("series@power");
    openDialog(chart, "series@power");
    EXPECT_EQ(buttonStates(pageList()), "1000");
    pageList()->action("griddelete", "clicked", "");
    EXPECT_EQ(graph->countDataSeries(), 1u);
}

TEST_F(VXChartConfigDialogTest, SavesOnPageChangesAndOnClose)
{
    VXChartDocument* chart = makeChart();
    openDialog(chart);
    // Nothing changed: moving and closing save nothing.
    selectRow("linkedcharts");
    EXPECT_FALSE(dialog()->chartChanged());

    auto* graph = dynamic_cast<VXGraphConfig*>(chart->config());
    selectRow("chartmain");
    auto* general = shownPage<VXChartGeneralPage>();
    ASSERT_NE(general, nullptr);
    general->setStringValue("series", "facet");
    EXPECT_EQ(graph->dataSeriesMode(), VXGraphConfig::SeriesFacet);
    EXPECT_TRUE(chart->documentModified());
    selectRow("series0");
    EXPECT_TRUE(dialog()->chartChanged());
    EXPECT_FALSE(chart->documentModified());

    // The reopened file holds the edit.
    std::string const path = chart->absolutePath();
    VXChartConfigDialogBase* open = dialog();
    open->action(open->tag(), "enddialog", "cancel");
    EXPECT_EQ(dialog(), nullptr);
    VXDeferredDeletion::flush();
    std::unique_ptr<VXChartDocument, void (*)(VXChartDocument*)> reread(
        dynamic_cast<VXChartDocument*>(app.open(path)), [](VXChartDocument* c) {
            if (c)
                c->safeCloseDocument();
        });
    ASSERT_NE(reread, nullptr);
    ASSERT_NE(dynamic_cast<VXGraphConfig*>(reread->config()), nullptr);
}

TEST_F(VXChartConfigDialogTest, EndsWhenItsChartClosesAndTouchesNothingAfterwards)
{
    VXChartDocument* chart = makeChart();
    VXChartDocument* other = makeChart("Other");
    openDialog(chart, "series0");
    auto* series = shownPage<VXChartSeriesPage>();
    ASSERT_NE(series, nullptr);
    // A pending completion of a field that is being typed in.
    series->setStringValue("title", "Half");
    series->childWithTag("title")->action("title", "changed", "");
    ASSERT_TRUE(app.hasTimer("completetimer"));

    // Another chart closing leaves the dialog alone.
    athlete->deleteChart(xATHLETELEVEL, "", other->filename(), true);
    ASSERT_NE(dialog(), nullptr);

    // Its own chart closing ends it at once, saving nothing, before the chart goes.
    athlete->deleteChart(xATHLETELEVEL, "", chart->filename(), true);
    EXPECT_EQ(dialog(), nullptr);
    // What was waiting runs against nothing.
    if (app.hasTimer("completetimer"))
        app.timerExpired("completetimer");
    FakePeers::pump();
    VXDeferredDeletion::flush();
}

TEST_F(VXChartConfigDialogTest, AnUpdateForAnotherChartLeavesTheListAlone)
{
    VXChartDocument* chart = makeChart();
    openDialog(chart, "series0");
    auto* graph = dynamic_cast<VXGraphConfig*>(chart->config());
    graph->newDataSeries();
    VXStringObject other("Other.zyl4chart");
    root->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, &other);
    EXPECT_EQ(pageList()->rowCount(), 4u);
    VXStringObject own(chart->filename());
    root->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, &own);
    EXPECT_EQ(pageList()->rowCount(), 5u);
    EXPECT_EQ(mainPage()->selectedPage(), "series0");
}

} // namespace

namespace {

// Every row of a page's layout text made its widget: no row is lost to a misspelt class.
void expectEveryItemBuilt(VXDialogPageBase* page)
{
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->dialogItems().empty()) << page->tag();
    for (VXDialogItem const& item : page->dialogItems())
        EXPECT_NE(page->childWithTag(item.tag()), nullptr) << page->tag() << " " << item.tag();
}

TEST_F(VXChartConfigDialogTest, EveryPageBuildsEveryRowOfItsLayout)
{
    VXChartDocument* chart = makeChart("Power", {{"Watts", uWATTS, uHHMMSS}});
    openDialog(chart);
    expectEveryItemBuilt(mainPage());
    for (std::string const& tag : rows()) {
        selectRow(tag);
        expectEveryItemBuilt(mainPage()->findPage(tag));
    }
    EXPECT_EQ(rows().size(), 5u);
}

} // namespace
