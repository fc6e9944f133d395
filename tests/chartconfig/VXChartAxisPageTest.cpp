// The axis pages: bounds shown and typed in the editing units, ordered, rounded and cleared.
#include "AthleteWindowTest.h"

#include "chartconfig/VXChartXAxisPage.h"
#include "chartviews/VXAthleteGraphWidget.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "home/VXHomeDocument.h"
#include "chartconfig/VXChartYAxisPage.h"
#include "charts/VXAxisConfig.h"
#include "vocabulary/VXUnits.h"

#include <cfloat>

using namespace windowtest;

namespace {

class VXChartAxisPageTest : public AthleteWindowTest {
protected:
    void SetUp() override
    {
        AthleteWindowTest::SetUp();
        chart = makeChart("Power", {{"Watts", uWATTS, uHMSSHORT}});
        ASSERT_NE(chart, nullptr);
        graph = dynamic_cast<VXGraphConfig*>(chart->config());
        openDialog(chart, "yaxis" + uWATTS);
        page = shownPage<VXChartYAxisPage>();
        ASSERT_NE(page, nullptr);
    }
    VXAxisConfig* axis() { return graph->yAxisConfig(uWATTS); }

    VXChartDocument* chart = nullptr;
    VXGraphConfig* graph = nullptr;
    VXChartYAxisPage* page = nullptr;
};

TEST_F(VXChartAxisPageTest, TypedBoundsAreOrderedRoundedAndCleared)
{
    // Without a drawn axis, clearing "Automatic Maximum" reads the empty field: still automatic.
    click(page, "autoscalemax", false);
    EXPECT_EQ(axis()->maxScaleX(), DBL_MAX);
    EXPECT_TRUE(page->buttonSelected("autoscalemax"));

    axis()->setMaxScaleX(400);
    axis()->setMinScaleX(100);
    page->update();
    EXPECT_FALSE(page->buttonSelected("autoscalemax"));
    EXPECT_EQ(page->stringValue("maxscale"), "400");
    EXPECT_EQ(page->stringValue("maxscaleunits"), page->pageUnits()->name());

    // Below the minimum field's value: raised to it.
    complete(page, "maxscale", "50");
    EXPECT_DOUBLE_EQ(axis()->maxScaleX(), 100);
    EXPECT_EQ(page->stringValue("maxscale"), "100");
    // Rounded to the unit's precision.
    complete(page, "maxscale", "350.4");
    EXPECT_DOUBLE_EQ(axis()->maxScaleX(), 350);
    // Above the maximum field's value: lowered to it.
    complete(page, "minscale", "500");
    EXPECT_DOUBLE_EQ(axis()->minScaleX(), 350);
    EXPECT_TRUE(chart->documentModified());

    // Emptied (or "--"): automatic again.
    complete(page, "maxscale", "--");
    EXPECT_EQ(axis()->maxScaleX(), DBL_MAX);
    EXPECT_TRUE(page->buttonSelected("autoscalemax"));

    // Ticking the box makes it automatic; the field is disabled.
    click(page, "autoscalemin", true);
    EXPECT_EQ(axis()->minScaleX(), DBL_MAX);
}

TEST_F(VXChartAxisPageTest, AnEmptyFieldIsNoBoundToOrderAgainst)
{
    axis()->setMaxScaleX(400);
    axis()->setMinScaleX(100);
    page->update();
    // Emptying the minimum under a fixed maximum makes the minimum automatic, not the maximum.
    for (std::string const emptied : {"", "--"}) {
        complete(page, "minscale", emptied);
        EXPECT_EQ(axis()->minScaleX(), DBL_MAX) << emptied;
        EXPECT_DOUBLE_EQ(axis()->maxScaleX(), 400) << emptied;
        EXPECT_TRUE(page->buttonSelected("autoscalemin")) << emptied;
        axis()->setMinScaleX(100);
        page->update();
    }

    // With an automatic minimum and no drawn axis the minimum field is empty: a typed maximum
    // is stored as typed, not made automatic.
    axis()->setMinScaleX(DBL_MAX);
    page->update();
    EXPECT_EQ(page->stringValue("minscale"), "");
    complete(page, "maxscale", "420");
    EXPECT_DOUBLE_EQ(axis()->maxScaleX(), 420);
    EXPECT_FALSE(page->buttonSelected("autoscalemax"));
    EXPECT_EQ(axis()->minScaleX(), DBL_MAX);
}

TEST_F(VXChartAxisPageTest, AMistypedBoundStoresNothing)
{
    axis()->setMaxScaleX(400);
    axis()->setMinScaleX(100);
    page->update();
    // Half-typed or mistyped: no 0 lands in the chart, the stored bound comes back.
    for (std::string const typed : {"abc", "-", "x12"}) {
        complete(page, "maxscale", typed);
        EXPECT_DOUBLE_EQ(axis()->maxScaleX(), 400) << typed;
        EXPECT_EQ(page->stringValue("maxscale"), "400") << typed;
        complete(page, "minscale", typed);
        EXPECT_DOUBLE_EQ(axis()->minScaleX(), 100) << typed;
    }
}

TEST_F(VXChartAxisPageTest, CheckBoxesStoreTheirState)
{
    click(page, "gridlines", true);
    EXPECT_TRUE(axis()->gridlines());
    click(page, "invert", true);
    EXPECT_TRUE(axis()->invert());
    click(page, "label", false);
    EXPECT_FALSE(axis()->displayLabel());

    // The x axis of compact durations: logarithmic at first, edited in hours, minutes and seconds.
    selectRow("xaxis" + uHMSSHORT);
    auto* xPage = shownPage<VXChartXAxisPage>();
    ASSERT_NE(xPage, nullptr);
    EXPECT_TRUE(xPage->buttonSelected("logscale"));
    EXPECT_EQ(xPage->unitsForEditing()->tag(), uHHMMSS);
    EXPECT_EQ(xPage->stringValue("maxscaleunits"), xPage->unitsForEditing()->name());
    graph->xAxisConfig(uHMSSHORT)->setMaxScaleX(3600);
    graph->xAxisConfig(uHMSSHORT)->setMinScaleX(0);
    xPage->update();
    EXPECT_EQ(xPage->stringValue("maxscale"), "1:00:00");
    complete(xPage, "maxscale", "1:30");
    EXPECT_DOUBLE_EQ(graph->xAxisConfig(uHMSSHORT)->maxScaleX(), 5400);
    EXPECT_EQ(xPage->stringValue("maxscale"), "1:30:00");
    click(xPage, "logscale", false);
    EXPECT_EQ(graph->xAxisConfig(uHMSSHORT)->scaleFunction(), VXAxisConfig::Linear);
}

} // namespace

namespace {

// An automatic bound shows, greyed, what the chart draws; clearing the box fixes it there.
TEST_F(AthleteWindowTest, AnAutomaticBoundShowsTheDrawnBound)
{
    VXChartDocument* chart = makeChart("Power", {{"Watts", uWATTS, ""}});
    ASSERT_NE(chart, nullptr);
    auto* widget = new VXAthleteGraphWidget(view);
    auto* graph = new VXGraphContent(nullptr);
    widget->setContent(graph);
    auto* facet = new VXFacetContent(graph);
    VXYAxisGraphContent* drawn = graph->createYAxis(facet, *app.home()->unitsWithTag(uWATTS));
    drawn->setMinScale(0);
    drawn->setMaxScale(412.4);
    ASSERT_EQ(widget->findYAxis(uWATTS), drawn);
    EXPECT_EQ(widget->findXAxis(uWATTS), nullptr);

    openDialog(chart, "yaxis" + uWATTS, widget);
    auto* page = shownPage<VXChartYAxisPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->buttonSelected("autoscalemax"));
    EXPECT_EQ(page->stringValue("maxscale"), "412");
    EXPECT_FALSE(page->childWithTag("maxscale")->enabled());

    // A new layout of the chart refreshes the page.
    drawn->setMaxScale(500);
    root->onUpdateWidgets(HINT_GRAPHLAYOUTCHANGED, nullptr);
    EXPECT_EQ(page->stringValue("maxscale"), "500");

    click(page, "autoscalemax", false);
    VXGraphConfig* config = dynamic_cast<VXGraphConfig*>(chart->config());
    EXPECT_DOUBLE_EQ(config->yAxisConfig(uWATTS)->maxScaleX(), 500);
    EXPECT_TRUE(page->childWithTag("maxscale")->enabled());

    // Closing takes the thumbnail from the chart widget.
    dialog()->action(dialog()->tag(), "enddialog", "cancel");
    EXPECT_FALSE(chart->documentModified());
}

} // namespace
