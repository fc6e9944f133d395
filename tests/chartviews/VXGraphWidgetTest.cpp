/*
 * Drives the chart widget through builds, reports, pointer gestures and menus, with a fake athlete
 * document that gives prepared answers. A build runs on its own thread, and its result reaches the
 * widget only when the completion is handled on the test's thread, so tests rebuild, settle or
 * pump before they look at the chart. Plots are found by tags such as "plot|power|a", series first
 * and range second, which tells whose result is on show. Pointer positions are worked out from the
 * laid-out contents, so a gesture needs a finished build before it.
 */
#include "ChartViewsTestSupport.h"

#include "FakeDialogPeers.h"
#include "FakeTextEditPeer.h"

#include "chartviews/VXChartThread.h"
#include "chartviews/VXCursorContent.h"
#include "chartviews/VXGraphSelection.h"
#include "dialogs/VXDialogPageBase.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXLegendItem.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXStringPairs.h"
#include "ui/VXReportWidget.h"
#include "widgets/VXFont.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace charttest;

namespace {

class GraphWidgetTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The first list holds the days, the second the values at those days: sample 3 of "p" is
        // day 103 with value 250, which the cursor test reads back.
        athlete.answers["p"] = {{100, 101, 102, 103, 104}, {200, 210, 190, 250, 230}};
        athlete.answers["h"] = {{100, 101, 102, 103, 104}, {120, 130, 125, 140, 150}};
        // Both days belong to the range. Its own end is one past the last day, so days 100 to 104
        // read back as from 100 to 105 in the highlight test.
        athlete.addRange("a", "Week A", 100, 104);
        athlete.addRange("b", "Week B", 200, 206);
    }
    // Gives an empty list while the widget has no graph: the test of g in the loop condition comes
    // before lastChild() is called on it. Children that are no facets are passed over, and
    // lastChild() serves as the end mark, not as an element to visit.
    std::vector<VXFacetContent*> facets()
    {
        std::vector<VXFacetContent*> list;
        VXGraphContent* g = widget->graph();
        for (auto it = g ? g->firstChild() : VXContent::ChildIterator(); g && it != g->lastChild(); ++it)
            if (auto* f = dynamic_cast<VXFacetContent*>(*it))
                list.push_back(f);
        return list;
    }
    // Searches the facets in order and takes the first child with the tag. Null means either that
    // no child has the tag or that the one found is not a plot.
    VXPlotContent* plotTagged(std::string const& tag)
    {
        for (VXFacetContent* f : facets())
            for (auto it = f->firstChild(); it != f->lastChild(); ++it)
                if ((*it)->tag() == tag)
                    return dynamic_cast<VXPlotContent*>(*it);
        return nullptr;
    }
    // The centre of a content in the widget's (root content's) coordinates.
    VXPoint centreOf(VXContent* node)
    {
        VXRect const r = node->convertToAncestor(widget->content(), node->rect());
        return VXPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
    }
    // Lists the menu shown last, one string per item. An item with a title but no tag appears as
    // its title in brackets, and one with neither as an empty string, so the expected lists also
    // pin down where the gaps between groups are.
    static std::vector<std::string> shownTags()
    {
        std::vector<std::string> tags;
        for (VXMenuItem const& item : FakePopupMenuPeer::lastShown)
            tags.push_back(item.tag().empty() && !item.title().empty() ? "[" + item.title() + "]" : item.tag());
        return tags;
    }
};

} // namespace

TEST_F(GraphWidgetTest, ConfigurationMakesAnAthleteWidgetWithItsOwnCopy)
{
    addSeries("power", "p");
    makeWidget({"a"});
    // The widget works on its own copy, so a later change to config does not reach it until
    // setPanelConfig() is called. Tests therefore finish the configuration before makeWidget().
    EXPECT_NE(widget->panelConfig(), &config);
    EXPECT_EQ(widget->panelConfig()->tag(), config.tag());
    EXPECT_FLOAT_EQ(widget->minimumPlotHeight(), 12 * app.font(100, false, false, false)->lineHeight());
    EXPECT_EQ(widget->athleteDocument(), &athlete);
    EXPECT_FALSE(widget->reportWidget()->visible());
}

TEST_F(GraphWidgetTest, DialogPageLineMakesTheAthleteChartWidget)
{
    root->setDocumentX(&athlete);
    struct Page : VXDialogPageBase {
        // In the page's line the first field is the tag that childWithTag() looks up below, and
        // the second names the widget class to create.
        Page(VXCustomWidget* parent)
            : VXDialogPageBase("BVNativeCustomWidget", parent, "page", "chart, VXAthleteGraphWidget, 1, 1, 30, 10, , \"\"\n", 0)
        {
        }
    };
    auto* page = new Page(root);
    page->initialize();
    page->setVisible(true);
    auto* chart = dynamic_cast<VXAthleteGraphWidget*>(page->childWithTag("chart"));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->parent(), page);
}

TEST_F(GraphWidgetTest, BuildShowsTheChartAndClearsBusy)
{
    addSeries("power", "p");
    makeWidget({"a"});
    rebuild();
    EXPECT_FALSE(widget->busy());
    // The thread object is let go once its completion has been handled, so null here means that no
    // build is under way or waiting to be taken.
    EXPECT_EQ(widget->chartThread(), nullptr);
    std::vector<VXFacetContent*> list = facets();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_GT(list[0]->plotRect().width(), 0);
    EXPECT_NE(std::find(root->hintsSeen.begin(), root->hintsSeen.end(), HINT_GRAPHLAYOUTCHANGED), root->hintsSeen.end());
    VXPlotContent* plot = plotTagged("plot|power|a");
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->xAxis()->minScale(), 100); // the range's first day
    EXPECT_EQ(plot->xAxis()->maxScale(), 104); // and its last
}

TEST_F(GraphWidgetTest, ARebuildStopsTheRunningBuildAndShowsOnlyItsOwnResult)
{
    addSeries("power", "p");
    makeWidget({"a"});
    athlete.gate(true);
    widget->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
    // Returns once the worker has reached its first query, where the closed gate holds it. Without
    // this wait the next update could come before the build had begun its work.
    ASSERT_TRUE(athlete.waitForQueries(1));
    std::string const first = widget->chartThread()->uniqueId();
    EXPECT_TRUE(widget->busy());
    // The first build is held in a long evaluation: the next update quits it and waits for it.
    athlete.gate(false);
    select({"b"});
    // The gate has to be open by now: this call waits for the old worker, and with the gate closed
    // that worker would never end.
    widget->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
    EXPECT_NE(widget->chartThread()->uniqueId(), first);
    // Completions are matched by the thread's id, so the old id neither takes a chart nor clears
    // the busy state of the new build.
    widget->onThreadFinished(first); // a late completion of the replaced build changes nothing
    EXPECT_TRUE(widget->busy());
    settle();
    EXPECT_FALSE(widget->busy());
    EXPECT_EQ(plotTagged("plot|power|a"), nullptr);
    EXPECT_NE(plotTagged("plot|power|b"), nullptr);
}

TEST_F(GraphWidgetTest, ACompletionHandledBeforeTheWorkerEndsStillTakesTheChart)
{
    addSeries("power", "p");
    home.widgetState("chart.zyl4chart")["track"] = "power|a";
    makeWidget({"a"});
    athlete.gate(true);
    widget->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
    ASSERT_TRUE(athlete.waitForQueries(1));
    // The gate is opened from a second thread because the call below blocks this one until the
    // worker ends. The delay makes it likely that the call is already waiting by then.
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        athlete.gate(false);
    });
    // Called directly instead of through the posted completion, while the worker is still held in
    // its query. It has to wait for the worker before it takes the chart.
    widget->onThreadFinished(widget->chartThread()->uniqueId());
    opener.join();
    EXPECT_EQ(widget->chartThread(), nullptr);
    EXPECT_NE(plotTagged("plot|power|a"), nullptr);
    EXPECT_EQ(home.widgetState("chart.zyl4chart")["track"], "power|a");
    FakePeers::pump(); // the posted completion now finds no thread
}

TEST_F(GraphWidgetTest, TrackEntrySurvivesOnlyWithAVisiblePlot)
{
    addSeries("power", "p");
    makeWidget({"a"});
    // Names a range that is not selected, so no plot matches the entry and the build empties it.
    home.widgetState("chart.zyl4chart")["track"] = "power|b";
    rebuild();
    EXPECT_EQ(home.widgetState("chart.zyl4chart")["track"], "");
    home.widgetState("chart.zyl4chart")["track"] = "power|a";
    rebuild();
    EXPECT_EQ(home.widgetState("chart.zyl4chart")["track"], "power|a");
    // Hiding is stored under the series' own key, chart tag and series tag joined by a colon. The
    // range is still selected here, yet the entry is dropped because its plot is not visible.
    home.widgetState("chart.zyl4chart:power")["hidden"] = "1";
    rebuild();
    EXPECT_EQ(home.widgetState("chart.zyl4chart")["track"], "");
}

TEST_F(GraphWidgetTest, WithoutAHomeDocumentTheWidgetDoesNotStayBusy)
{
    addSeries("power", "p");
    makeWidget({"a"});
    widget->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
    // Lets the worker finish while its completion is still unhandled, so that the home document is
    // gone by the time pump() delivers it.
    widget->chartThread()->wait();
    app.setHomeDocument(nullptr);
    FakePeers::pump();
    EXPECT_FALSE(widget->busy());
    EXPECT_NE(widget->chartThread(), nullptr); // held until the next update or the destructor
    app.setHomeDocument(&home);
}

TEST_F(GraphWidgetTest, WithoutADocumentTheBuildEndsWithAMessage)
{
    addSeries("power", "p");
    makeWidget({}, nullptr);
    root->setDocumentX(nullptr);
    auto* orphan = dynamic_cast<VXAthleteGraphWidget*>(config.createWidget(root));
    ASSERT_NE(orphan, nullptr);
    orphan->setExteriorRect(VXRect(0, 0, 300, 200));
    orphan->setVisible(true);
    orphan->update();
    EXPECT_TRUE(orphan->busy());
    // Each round lets the worker end and then handles what it posted. The limit of 100 rounds
    // turns a thread that is never released into a failed check below instead of an endless loop.
    for (int i = 0; i < 100 && orphan->chartThread(); ++i) {
        orphan->chartThread()->wait();
        FakePeers::pump();
    }
    EXPECT_FALSE(orphan->busy());
    ASSERT_NE(orphan->graph(), nullptr);
    ASSERT_EQ(orphan->graph()->countChildren(), 1);
    EXPECT_FALSE((*orphan->graph()->firstChild())->text().empty());
}

TEST_F(GraphWidgetTest, BlankChartShowsItsMessageCentred)
{
    addSeries("power", "p");
    makeWidget({});
    rebuild();
    ASSERT_NE(widget->graph(), nullptr);
    ASSERT_EQ(widget->graph()->countChildren(), 1);
    VXContent* message = *widget->graph()->firstChild();
    EXPECT_EQ(message->text(),
              "This chart is blank because no range is selected. Select a range using the right side explorer.");
    EXPECT_EQ(message->horzAlign(), HorzAlignCenter);
    EXPECT_EQ(message->vertAlign(), VertAlignMiddle);
    EXPECT_EQ(message->font(), app.font(130, false, false, false));
    // The message takes the whole layout rectangle, so its centre and middle alignment put the
    // text in the middle of the widget.
    EXPECT_EQ(message->rect(), widget->layoutRect());
    EXPECT_FALSE(widget->reportWidget()->visible());
}

TEST_F(GraphWidgetTest, ReportShowsItsBlocksWithTabStopsByColumn)
{
    config.setConfigType(VXGraphConfig::Report);
    addSeries("power", "p", "DATE", "WATTS");
    makeWidget({"a"});
    rebuild();
    EXPECT_TRUE(widget->reportWidget()->visible());
    EXPECT_EQ(widget->content(), nullptr);
    auto* peer = fakePeerAs<FakeTextEditPeer>(widget->reportWidget());
    ASSERT_NE(peer, nullptr);
    EXPECT_NE(peer->text().find("Week A"), std::string::npos);
    // Counted first, because indexing the map in the next check would add an entry that is not
    // there.
    ASSERT_EQ(peer->tabTypes.count(0), 1u);
    EXPECT_EQ(peer->tabTypes[0], TabstopRight);
}

TEST_F(GraphWidgetTest, HighlightModeShowsTheSelectedRangesButNotAll)
{
    auto* all = new VXAthleteRangeItem("All", rALL, VXDateRange(VXDate(90), VXDate(300)), true);
    ASSERT_TRUE(athlete.addAthleteRange(all));
    // Replaces the fixture's samples, which end at day 104, with ones from 90 to 300, so that the
    // days of both weeks, 100 to 104 and 200 to 206, lie within the data.
    athlete.answers["p"] = {{90, 150, 300}, {200, 210, 190}};
    addSeries("power", "p");
    config.setRangesMode(VXGraphConfig::RangesHighlight);
    makeWidget({rALL, "a", "b"});
    rebuild();
    // Three ranges are selected but only two are highlighted: the one tagged rALL is the
    // background on which the others are marked.
    ASSERT_EQ(widget->selections().size(), 2u);
    VXGraphSelection const* a = widget->selections().at("a");
    EXPECT_EQ(a->from(), 100);
    EXPECT_EQ(a->to(), 105);
    EXPECT_EQ(a->label(), "Week A");
    EXPECT_FALSE(a->contents().empty());
    EXPECT_EQ(widget->zoomHistory().size(), 1u);

    config.setRangesMode(VXGraphConfig::RangesOverlap);
    // Hands the changed mode to the widget, whose copy still says highlight. The update after it
    // then clears the selections with no rebuild in between.
    widget->setPanelConfig(&config);
    widget->updateHighlightWithRanges();
    EXPECT_TRUE(widget->selections().empty());
}

TEST_F(GraphWidgetTest, DraggingOnADateAxisMakesTheTransientRangeAndSaveKeepsIt)
{
    addSeries("power", "p");
    config.setRangesMode(VXGraphConfig::RangesHighlight);
    auto* all = new VXAthleteRangeItem("All", rALL, VXDateRange(VXDate(90), VXDate(300)), true);
    ASSERT_TRUE(athlete.addAthleteRange(all));
    makeWidget({rALL});
    rebuild();
    VXPlotContent* plot = plotTagged("plot|power|all");
    ASSERT_NE(plot, nullptr);
    VXFacetContent* facet = facets()[0];
    VXRect const area = widget->plotRectForFacet(facet);
    // Gives the widget point above sample i. The plot's points are relative to the plot area, so
    // the area's left edge is added; the height is simply the middle of the area, whatever the
    // sample's value.
    auto at = [&](unsigned int i) {
        VXPoint p = plot->pointAtIndex(i);
        return VXPoint(area.x() + p.x(), area.y() + area.height() / 2);
    };
    widget->onMouseMove(at(0));
    widget->onMouseDown(at(0), 0);
    ASSERT_EQ(widget->anchorFacet(), facet);
    EXPECT_EQ(widget->anchorValue(), 100);
    widget->onMouseDrag(at(2));
    // The first step makes a one-day range at the lower value, the next its full length.
    EXPECT_EQ(athlete.transientRange()->from(), 100);
    EXPECT_EQ(athlete.transientRange()->length(), 1);
    widget->onMouseDrag(at(3));
    // From the anchor at day 100 to sample 3 at day 103 gives 103 - 100 = 3, so the day under the
    // pointer is not counted.
    EXPECT_EQ(athlete.transientRange()->length(), 3);
    widget->onMouseUp(at(3), 0);

    // "Save Selection" stores it as a user range, selects it and opens the range editor on it.
    std::vector<std::string> edited;
    // Stands in for the range editor and notes the tag it is opened with. It has to be set before
    // onSaveRange(), which calls it.
    VXAthleteGraphWidget::setRangeEditor([&edited](VXCustomWidget*, std::string const& tag) {
        edited.push_back(tag);
        return std::string("ok");
    });
    // Asking for a tag uses up its number, so the save will get the one after it: if "range7"
    // comes back here, substr(5) leaves "7" and the saved range is expected as "range8".
    std::string const next = "range" + std::to_string(std::stoul(athlete.uniqueRangeTag().substr(5)) + 1);
    widget->setRangeHighlight(rTRANSIENT, uDATE, 100.4, 103.6, "", colorWhite);
    widget->onSaveRange();
    VXRangeItemBase* saved = athlete.findRangeByTag(next);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->displayName(), "New Range");
    EXPECT_TRUE(saved->hasTag(rUSER));
    EXPECT_EQ(saved->from(), 100);
    // The fractional ends 100.4 and 103.6 become the whole days 100 to 104, both counted, which
    // makes 5.
    EXPECT_EQ(saved->length(), 5);
    EXPECT_EQ(edited, std::vector<std::string>{next});
    // Saving also resets the transient range; NA as its start means that there is none.
    EXPECT_EQ(athlete.transientRange()->from(), NA);
    std::set<VXObject const*> selection;
    root->filterSelection(selection);
    std::set<std::string> selected;
    for (VXObject const* row : selection)
        selected.insert(row->tag());
    // The new range joins the selection, and the one selected before stays in it.
    EXPECT_EQ(selected, (std::set<std::string>{rALL, next}));
}

TEST_F(GraphWidgetTest, PressOnAnAxisThatIsNoDateAxisDropsNoAnchor)
{
    addSeries("power", "p", "HHMMSS");
    makeWidget({"a"});
    rebuild();
    VXFacetContent* facet = facets()[0];
    VXRect const area = widget->plotRectForFacet(facet);
    VXPoint const inside(area.x() + 5, area.y() + 5);
    widget->onMouseMove(inside);
    widget->onMouseDown(inside, 0);
    EXPECT_EQ(widget->anchorFacet(), nullptr);
    widget->onMouseDrag(VXPoint(inside.x() + 50, inside.y()));
    // With no anchor there is no value to measure the drag from, so the transient range stays
    // unset.
    EXPECT_EQ(athlete.transientRange()->from(), NA);
}

TEST_F(GraphWidgetTest, CursorFollowsThePointerAndReadsOutTheLegend)
{
    addSeries("power", "p");
    makeWidget({"a"});
    rebuild();
    VXPlotContent* plot = plotTagged("plot|power|a");
    ASSERT_NE(plot, nullptr);
    VXFacetContent* facet = facets()[0];
    VXRect const area = widget->plotRectForFacet(facet);
    VXPoint const sample = plot->pointAtIndex(3);
    // One pixel right of sample 3 and near the top of the area. The cursor snaps to the sample, so
    // the checks below expect day 103, value 250 and the sample's own x without the extra pixel.
    widget->onMouseMove(VXPoint(area.x() + sample.x() + 1, area.y() + 2));
    double x, y;
    std::string xu, yu;
    root->globalCursorPosition(x, xu, y, yu);
    EXPECT_EQ(x, 103);
    EXPECT_EQ(xu, uDATE);
    EXPECT_EQ(y, 250);
    VXCursorContent* vertical = widget->cursors().at("facet0X");
    EXPECT_TRUE(vertical->visible());
    EXPECT_TRUE(vertical->trackingMouse());
    EXPECT_FLOAT_EQ(vertical->rect().x(), area.x() + sample.x());
    EXPECT_NE(plot->legend()->valueText()->text().find("250"), std::string::npos);
    EXPECT_EQ(plot->xAxis()->highlight(), 103);

    root->clearGlobalCursorPosition();
    // With the shared position cleared, this hint hides the cursor line and puts "--" in place of
    // the legend's value.
    widget->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    EXPECT_FALSE(vertical->visible());
    EXPECT_NE(plot->legend()->valueText()->text().find("--"), std::string::npos);

    // Tracking is remembered per chart of the top view: with none selected, a click leaves the
    // pointer in charge of the cursor.
    widget->onMouseDown(VXPoint(area.x() + sample.x() + 1, area.y() + 2), 0);
    EXPECT_TRUE(root->globalCursorTracking());
    root->clearGlobalCursorPosition();
    // The position was cleared after the click, so reading 103 again shows that the cursor still
    // follows the pointer and was not frozen by the click.
    widget->onMouseMove(VXPoint(area.x() + sample.x() + 1, area.y() + 2));
    root->globalCursorPosition(x, xu, y, yu);
    EXPECT_EQ(x, 103);
}

TEST_F(GraphWidgetTest, HoveringALegendEntryShowsItsPlotAlone)
{
    addSeries("power", "p");
    addSeries("heart", "h", "DATE", "BPM");
    makeWidget({"a"});
    rebuild();
    VXPlotContent* power = plotTagged("plot|power|a");
    VXPlotContent* heart = plotTagged("plot|heart|a");
    ASSERT_TRUE(power && heart);
    widget->onMouseMove(centreOf(power->legend()));
    EXPECT_EQ(widget->hoverSoloContent(), power->legend());
    EXPECT_TRUE(power->visible());
    EXPECT_FALSE(heart->visible());
    EXPECT_EQ(widget->hoverSelectable(), power->legend());
    // Moves straight from one entry to the other with no exit between, so the plot hidden by the
    // first hover has to come back by itself.
    widget->onMouseMove(centreOf(heart->legend()));
    EXPECT_FALSE(power->visible());
    EXPECT_TRUE(heart->visible());
    widget->onMouseExit(VXPoint(-10, -10));
    EXPECT_EQ(widget->hoverSoloContent(), nullptr);
    EXPECT_TRUE(power->visible());
    EXPECT_TRUE(heart->visible());
    // The value of maxPoint stands for a pointer that is outside the widget.
    EXPECT_EQ(widget->mousePosition(), maxPoint);
}

TEST_F(GraphWidgetTest, LegendEntryMenuOffersTrackingHidingAndStyles)
{
    addSeries("power", "p");
    home.widgetState("chart.zyl4chart:power")["hidden"] = "2";
    makeWidget({"a"});
    rebuild();
    VXPlotContent* power = plotTagged("plot|power|a");
    ASSERT_NE(power, nullptr);
    FakePopupMenuPeer::lastShown.clear();
    // Hidden plots are not hit, so press on the legend entry of a shown one.
    home.widgetState("chart.zyl4chart:power")["hidden"] = "2";
    widget->onMouseDown(centreOf(power->legend()), 0);
    EXPECT_EQ(widget->clickedContent(), "legend|power|a");
    EXPECT_EQ(shownTags(), (std::vector<std::string>{"trackitem", "hideitem", "", "[Line style]", "[Line weight]",
                                                     "[Symbol style]", "[Symbol size]", "", "configure"}));
    EXPECT_EQ(FakePopupMenuPeer::lastShown[1].flags(), 2u); // "Hide" marked for the stored "2"
    // Index 8 is the last of the nine items, the two gaps included.
    EXPECT_EQ(FakePopupMenuPeer::lastShown[8].title(), "Configure power...");
}

TEST_F(GraphWidgetTest, YAxisMenuAndRangeMenu)
{
    addSeries("power", "p");
    config.setRangesMode(VXGraphConfig::RangesHighlight);
    auto* all = new VXAthleteRangeItem("All", rALL, VXDateRange(VXDate(90), VXDate(300)), true);
    ASSERT_TRUE(athlete.addAthleteRange(all));
    athlete.findRangeByTag("a")->addTag(rUSER);
    makeWidget({rALL, "a"});
    rebuild();
    VXYAxisGraphContent* axis = widget->graph()->findYAxis("WATTS");
    ASSERT_NE(axis, nullptr);
    widget->onMouseDown(centreOf(axis), 0);
    ASSERT_FALSE(FakePopupMenuPeer::lastShown.empty());
    EXPECT_EQ(FakePopupMenuPeer::lastShown[0].title(), "Always Show Grid Lines for W");

    VXContent* label = nullptr;
    // A selection can hold other contents besides its label, so the label is picked by its tag.
    for (VXContent* c : widget->selections().at("a")->contents())
        if (c->tag() == "range|a")
            label = c;
    ASSERT_NE(label, nullptr);
    widget->onMouseDown(centreOf(label), 0);
    EXPECT_EQ(shownTags(), (std::vector<std::string>{"editrange", "", "zoomrange", "zoomprev", "zoomall", "",
                                                     "cutrange", "copyrange", "pasterange"}));
    EXPECT_EQ(FakePopupMenuPeer::lastShown[0].title(), "Edit Week A\n");
    EXPECT_EQ(FakePopupMenuPeer::lastShown[3].flags(), 0u); // the history has its bottom entry

    // Zooming to the range narrows the x axis; "Zoom Fit All" goes back.
    FakePopupMenuPeer::nextPick = "zoomrange";
    // The fake menu answers with nextPick instead of waiting for a choice, so this one press opens
    // the menu and also runs the zoom.
    widget->onMouseDown(centreOf(label), 0);
    ASSERT_EQ(widget->zoomHistory().size(), 2u);
    VXXAxisGraphContent* x = facets()[0]->facetXAxis();
    EXPECT_EQ(x->minScale(), 100);
    // The zoom goes to the range's end, one past its last day 104, whereas fitting all ends at the
    // last sample, 104.
    EXPECT_EQ(x->maxScale(), 105);
    widget->onZoomAll();
    EXPECT_EQ(widget->zoomHistory().size(), 1u);
    EXPECT_EQ(facets()[0]->facetXAxis()->maxScale(), 104); // the data's extent again
}

TEST_F(GraphWidgetTest, UpdatesForAnotherChartAreIgnoredAndHiddenWidgetsWait)
{
    addSeries("power", "p");
    makeWidget({"a"});
    rebuild();
    // Names a chart other than the widget's own "chart.zyl4chart", so the hint must start no
    // build.
    VXStringObject other("other.zyl4chart");
    widget->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, &other);
    EXPECT_EQ(widget->chartThread(), nullptr);
    widget->setVisible(false);
    widget->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
    // A hidden widget only notes that an update is due and starts no thread.
    EXPECT_TRUE(widget->updatePending());
    EXPECT_EQ(widget->chartThread(), nullptr);
    // Showing the widget starts the noted build by itself, with no further hint.
    widget->setVisible(true);
    EXPECT_NE(widget->chartThread(), nullptr);
    settle();
    EXPECT_FALSE(widget->updatePending());
}
