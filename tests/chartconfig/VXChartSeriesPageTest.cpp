// The data series pages: every field stored at once, the expression validated against the
// window's document with its units taken over, and the ready-made expressions.
#include "AthleteWindowTest.h"
#include "FileDocument.h"

#include "chartconfig/VXChartSeriesPage.h"
#include "chartconfig/VXWorkoutChartConfigDialog.h"
#include "charts/VXWorkoutGraphConfig.h"
#include "charts/VXDataSeriesConfig.h"
#include "home/VXHomeDocument.h"
#include "ui/VXComboWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXColorPickerWidget.h"

#include <memory>

using namespace windowtest;

namespace {

class VXChartSeriesPageTest : public AthleteWindowTest {
protected:
    void SetUp() override
    {
        AthleteWindowTest::SetUp();
        chart = makeChart("Load", {{"Stress", "", ""}});
        ASSERT_NE(chart, nullptr);
        openDialog(chart, "series0");
        page = shownPage<VXChartSeriesPage>();
        ASSERT_NE(page, nullptr);
    }
    VXDataSeriesConfig* series() { return page->series(); }

    VXChartDocument* chart = nullptr;
    VXChartSeriesPage* page = nullptr;
};

TEST_F(VXChartSeriesPageTest, ATypedExpressionValidatesChangesTheChartAndSurvivesAReload)
{
    FakePeers::pump();
    ASSERT_EQ(page->exprError(), ""); // "tss" validates against the athlete
    EXPECT_FALSE(chart->documentModified());

    complete(page, "expr", "  sum(tss,\"week\") ");
    EXPECT_EQ(series()->expr(), "sum(tss,\"week\")");
    EXPECT_EQ(page->exprError(), "");
    // The result's units became the series' units, and the axis row follows in the list.
    EXPECT_EQ(series()->unitsyTag(), "TSS");
    EXPECT_EQ(page->stringValue("unitsy"), app.unitsWithTag("TSS")->name());
    EXPECT_NE(std::find(rows().begin(), rows().end(), "yaxisTSS"), rows().end());
    EXPECT_TRUE(chart->documentModified());
    EXPECT_GT(hintCount(HINT_CHARTCONFIGCHANGED), 0);

    // Closing saves it; the file read again holds the expression and its units.
    std::string const path = chart->absolutePath();
    dialog()->action(dialog()->tag(), "enddialog", "cancel");
    EXPECT_FALSE(chart->documentModified());
    VXDeferredDeletion::flush();
    std::string error;
    std::unique_ptr<VXChartDocument> reread(loadFileDocument<FileChart>(path, "zyl4chart", error));
    ASSERT_NE(reread, nullptr) << error;
    auto* graph = dynamic_cast<VXGraphConfig*>(reread->config());
    ASSERT_NE(graph, nullptr);
    auto it = graph->findDataSeriesByTag("series0");
    ASSERT_NE(it, graph->endDataSeries());
    EXPECT_EQ(it->expr(), "sum(tss,\"week\")");
    EXPECT_EQ(it->unitsyTag(), "TSS");
}

TEST_F(VXChartSeriesPageTest, AnExpressionErrorShowsBelowTheFieldAndClearsTheUnits)
{
    series()->setUnitsyTag(uWATTS);
    complete(page, "expr", "tss +");
    EXPECT_NE(page->exprError(), "");
    EXPECT_EQ(series()->expr(), "tss +"); // stored all the same
    EXPECT_EQ(series()->unitsyTag(), "");
    EXPECT_TRUE(page->widgetVisible("exprerror"));
    auto* error = dynamic_cast<VXStaticTextFieldWidget*>(page->childWithTag("exprerror"));
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->valid());
    EXPECT_TRUE(page->validatePage()); // an expression error does not hold the dialog back

    complete(page, "expr", "tss");
    EXPECT_EQ(page->exprError(), "");
    EXPECT_FALSE(page->widgetVisible("exprerror"));
}

// Showing a series whose expression does not validate here keeps its units: the next save
// writes the series as it was read.
TEST_F(AthleteWindowTest, ShowingASeriesThatDoesNotValidateKeepsItsUnits)
{
    VXChartDocument* chart = makeChart("Profile", {{"Best", uWATTS, uDATE}});
    ASSERT_NE(chart, nullptr);
    auto* graph = dynamic_cast<VXGraphConfig*>(chart->config());
    ASSERT_NE(graph, nullptr);
    graph->beginDataSeries()->setExpr("nosuchname + 1");
    std::string error;
    ASSERT_TRUE(chart->saveDocument(error)) << error;
    openDialog(chart, graph->beginDataSeries()->tag());
    auto* page = shownPage<VXChartSeriesPage>();
    ASSERT_NE(page, nullptr);
    FakePeers::pump();
    EXPECT_NE(page->exprError(), "") << "the error is shown";
    EXPECT_EQ(page->series()->unitsyTag(), uWATTS);
    EXPECT_EQ(page->series()->unitsxTag(), uDATE);
    // Completing the unchanged expression checks it again and keeps them too.
    complete(page, "expr", "nosuchname + 1");
    EXPECT_EQ(page->series()->unitsyTag(), uWATTS);
    EXPECT_FALSE(chart->documentModified());

    std::string const path = chart->absolutePath();
    dialog()->action(dialog()->tag(), "enddialog", "cancel");
    VXDeferredDeletion::flush();
    std::unique_ptr<VXChartDocument> reread(loadFileDocument<FileChart>(path, "zyl4chart", error));
    ASSERT_NE(reread, nullptr) << error;
    auto* stored = dynamic_cast<VXGraphConfig*>(reread->config());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->beginDataSeries()->unitsyTag(), uWATTS);
    EXPECT_EQ(stored->beginDataSeries()->unitsxTag(), uDATE);
}

TEST_F(VXChartSeriesPageTest, FieldsAreStoredOnlyWhenTheyChange)
{
    std::string error;
    chart->saveDocument(error);
    // The same choice again stores nothing.
    page->action("linestyle", "changed", series()->lineStyle());
    page->action("rounding", "changed", "");
    EXPECT_FALSE(chart->documentModified());

    page->action("linestyle", "changed", "none");
    EXPECT_EQ(series()->lineStyle(), "none");
    EXPECT_FALSE(page->widgetVisible("lineweight"));
    page->action("charttype", "changed", "bar");
    EXPECT_FALSE(page->widgetVisible("symbolstyle"));
    page->action("charttype", "changed", "line");
    EXPECT_TRUE(page->widgetVisible("lineweight")); // all four rows, whatever the styles
    page->setStringValue("rounding", "-2");
    EXPECT_EQ(series()->rounding(), -2);

    // A colour is stored every time.
    chart->saveDocument(error);
    page->childWithTag("color")->action("color", "changed", "");
    EXPECT_TRUE(chart->documentModified());

    // An empty name is stored and makes the page invalid.
    page->setStringValue("title", "  ");
    page->childWithTag("title")->action("title", "changed", "");
    EXPECT_EQ(series()->title(), "");
    EXPECT_EQ(page->stringValue("pagetitle"), "Data Series");
    EXPECT_FALSE(page->validatePage());

    // A unit name no unit bears makes a custom unit.
    complete(page, "unitsy", "Furlongs");
    EXPECT_EQ(series()->unitsyTag(), "CUSTOMFurlongs");
}

TEST_F(VXChartSeriesPageTest, TheExpressionMenuReplacesTheWholeExpression)
{
    FakePopupMenuPeer::nextPick = "expr|meanmax(power, 3600)";
    page->childWithTag("exprlabel")->action("exprlabel", "clicked", "");
    ASSERT_EQ(FakePopupMenuPeer::lastShown.size(), 3u);
    size_t entries = 0;
    for (auto const& submenu : FakePopupMenuPeer::lastShown)
        entries += submenu.items().size();
    EXPECT_EQ(entries, 9u);
    FakePeers::pump();
    EXPECT_EQ(series()->expr(), "meanmax(power, 3600)");

    // A tag of "expr|" alone is no expression.
    page->action("expressionmenu", "clicked", "expr|");
    FakePeers::pump();
    EXPECT_EQ(series()->expr(), "meanmax(power, 3600)");
}

TEST_F(VXChartSeriesPageTest, AFixedSeriesKeepsItsExpressionAndUnits)
{
    VXChartDocument* ride = makeChart("Ride", {{"Power", uWATTS, ""}});
    dynamic_cast<VXGraphConfig*>(ride->config())->beginDataSeries()->setTag("series@power");
    dialog()->action(dialog()->tag(), "enddialog", "cancel");
    VXDeferredDeletion::flush();
    openDialog(ride, "series@power");
    auto* fixed = shownPage<VXChartSeriesPage>();
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(fixed->fixedSeries());
    for (char const* tag : {"charttype", "expr", "unitsy", "unitsx", "annotation"})
        EXPECT_FALSE(fixed->childWithTag(tag)->enabled()) << tag;
    FakePopupMenuPeer::lastShown.clear();
    fixed->childWithTag("exprlabel")->action("exprlabel", "clicked", "");
    EXPECT_TRUE(FakePopupMenuPeer::lastShown.empty());
}

} // namespace

namespace {

// A workout chart's series validates against the ride the window shows.
TEST_F(AthleteWindowTest, AWorkoutSeriesTakesTheUnitsOfAReadyMadeExpression)
{
    if (!openRide())
        GTEST_SKIP() << "shared data not present";
    VXWorkoutGraphConfig config;
    config.newDataSeries()->setExpr("power");
    VXChartDocument* chart = athlete->newChart(xWORKOUTLEVEL, "Bike", "Ride", &config, nullptr);
    ASSERT_NE(chart, nullptr);
    VXWorkoutChartConfigDialog::run(view, nullptr, chart, "series0");
    auto* page = shownPage<VXChartSeriesPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->exprError(), "");

    FakePopupMenuPeer::nextPick = "expr|60/speed";
    page->childWithTag("exprlabel")->action("exprlabel", "clicked", "");
    ASSERT_EQ(FakePopupMenuPeer::lastShown.size(), 3u);
    FakePeers::pump();
    VXDataSeriesConfig* series = page->series();
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->expr(), "60/speed");
    EXPECT_EQ(page->exprError(), "");
    EXPECT_FALSE(series->unitsyTag().empty());

    // The chart closing with its athlete ends the dialog first.
    dialog()->onUpdateWidgets(HINT_DOCUMENTCLOSING, chart);
    EXPECT_EQ(dialog(), nullptr);
}

} // namespace
