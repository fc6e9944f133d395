// The workout chart widget and its thread: the widget its configurations make, the stacked
// chart of a real ride built on the thread, the transient range a drag makes and the ranges
// saved from it.
#include "ChartViewsTestSupport.h"

#include "TestData.h"
#include "TestFiles.h"
#include "TestWorkoutDocument.h"

#include "chartviews/VXGraphSelection.h"
#include "chartviews/VXWorkoutChartThread.h"
#include "chartviews/VXWorkoutGraphWidget.h"
#include "charts/VXRideGraphConfig.h"
#include "charts/VXWorkoutGraphConfig.h"
#include "charts/VXWorkoutHorizontalPanelConfig.h"
#include "charts/VXWorkoutLanesPanelConfig.h"
#include "charts/VXWorkoutStackedPanelConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

using namespace charttest;

namespace {

// A workout whose queries answer one series over elapsed time, 0 to length seconds.
class AnsweringWorkout : public PlainDocument<VXWorkoutDocument> {
public:
    double length = 3600;
    VXDataFrame* query(VXThread*, VXRangeItemBase const*, VXTagSet const&, std::string const&) override
    {
        ++queries;
        auto* frame = new VXDataFrame;
        unsigned int const n = static_cast<unsigned int>(length) + 1;
        VXVector* x = frame->createVector("x", n, 0);
        VXVector* y = frame->createVector("y", n, 0);
        for (unsigned int i = 0; i < n; ++i) {
            x->add(i);
            y->add(200 + (i % 50));
        }
        frame->createStringVector("unitsx", 1, 0)->add(uHHMMSS);
        frame->createStringVector("unitsy", 1, 0)->add(uWATTS);
        return frame;
    }
    // Misses this tag once, as a stale lookup would: the next "range%u" then collides.
    VXRangeItemBase* findRangeByTag(std::string const& tag) override
    {
        if (!missOnce.empty() && tag == missOnce) {
            missOnce.clear();
            return nullptr;
        }
        return VXWorkoutDocument::findRangeByTag(tag);
    }
    using VXWorkoutDocument::findRangeByTag;
    std::atomic<int> queries{0};
    std::string missOnce;
};

// The widget with its pointer state open to the test.
class ProbeWidget : public VXWorkoutGraphWidget {
public:
    using VXWorkoutGraphWidget::VXWorkoutGraphWidget;
    void setAnchor(VXFacetContent* facet, double x)
    {
        _anchorFacet = facet;
        _anchorValue = x;
        _anchorPoint = VXPoint(0, 0);
    }
    void setCursor(VXFacetContent* facet, double x)
    {
        _cursorFacet = facet;
        _cursorValue = x;
        _cursorPoint = VXPoint(0, 0);
    }
};

class WorkoutChartTest : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        root = new WindowRoot(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 1200, 800));
    }
    void TearDown() override
    {
        // The window lets go of the workout before the workout goes.
        root->setDocumentX(nullptr);
        windowPeer.closeWindow(root);
        root = nullptr;
        FakePeers::pump();
        VXWorkoutGraphWidget::setRangeEditor(nullptr);
        ChartTest::TearDown();
    }
    ProbeWidget* makeWidget(VXWorkoutDocument* workout, VXGraphConfig const& cfg)
    {
        root->setDocumentX(workout);
        auto* widget = new ProbeWidget(root);
        widget->setPanelConfig(&cfg);
        widget->setExteriorRect(VXRect(0, 0, 1000, 600));
        widget->setVisible(true);
        return widget;
    }
    static void settle(VXGraphWidget* widget)
    {
        for (int i = 0; i < 100 && widget->chartThread(); ++i) {
            widget->chartThread()->wait();
            FakePeers::pump();
            if (!widget->busy())
                break;
        }
    }
    static std::vector<VXFacetContent*> facets(VXGraphWidget* widget)
    {
        std::vector<VXFacetContent*> out;
        VXGraphContent* chart = widget->graph();
        if (!chart)
            return out;
        for (auto f = chart->firstChild(); f != chart->lastChild(); ++f)
            if (auto* facet = dynamic_cast<VXFacetContent*>(*f))
                out.push_back(facet);
        return out;
    }
    // A stacked power chart of the fixture's workout, built and shown.
    ProbeWidget* builtStackedWidget()
    {
        VXWorkoutGraphConfig cfg;
        cfg.setTag("stack.zyl4chart");
        stacked(cfg);
        addPower(cfg);
        ProbeWidget* widget = makeWidget(&workout, cfg);
        widget->update();
        settle(widget);
        return widget;
    }
    static void stacked(VXGraphConfig& cfg)
    {
        cfg.setLayoutMode(VXGraphConfig::LayoutStacked);
        cfg.setRangesMode(VXGraphConfig::RangesHighlight);
    }
    VXDataSeriesConfig& addPower(VXGraphConfig& cfg)
    {
        auto it = cfg.newDataSeries();
        it->setTag("power");
        it->setTitle("Power");
        it->setExpr("power");
        it->setChartType("line");
        it->setLineStyle("solid");
        it->setLineWeight("thin");
        it->setSymbolStyle("none");
        it->setSymbolSize("small");
        it->setUnitsxTag(uHHMMSS);
        it->setUnitsyTag(uWATTS);
        it->setAnnotation("none");
        it->setEnabled(true);
        it->setColor(VXColor::colorWithHSV(0.5f, 1, 1, 1));
        return *it;
    }

    AnsweringWorkout workout;
    FakeWindowPeer windowPeer;
    WindowRoot* root = nullptr;
};

} // namespace

TEST_F(WorkoutChartTest, EveryWorkoutChartConfigurationMakesAWorkoutWidgetWithItsOwnCopy)
{
    VXWorkoutGraphConfig plain;
    VXRideGraphConfig ride;
    VXWorkoutHorizontalPanelConfig horizontal;
    VXWorkoutLanesPanelConfig lanes;
    VXWorkoutStackedPanelConfig stack;
    for (VXWorkoutGraphConfig* cfg : std::vector<VXWorkoutGraphConfig*>{&plain, &ride, &horizontal, &lanes, &stack}) {
        cfg->setTag("w.zyl4chart");
        VXCustomWidget* made = cfg->createWidget(root);
        auto* widget = dynamic_cast<VXWorkoutGraphWidget*>(made);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parent(), root);
        ASSERT_NE(widget->panelConfig(), nullptr);
        EXPECT_NE(widget->panelConfig(), cfg);
        EXPECT_EQ(widget->panelConfig()->tag(), "w.zyl4chart");
        VXPanelConfig const& copy = *widget->panelConfig();
        VXPanelConfig const& original = *cfg;
        EXPECT_EQ(typeid(copy), typeid(original));
        EXPECT_FLOAT_EQ(widget->minimumPlotHeight(), 12 * app.font(100, false, false, false)->lineHeight());
        root->removeChild(widget);
        delete widget;
    }
}

// The timeline wraps into rows one pixel per second; each row continues where the last ended.
TEST_F(WorkoutChartTest, StackedChartWrapsTheWorkoutIntoRowsOfOnePixelPerSecond)
{
    workout.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", rALL, 0, 3600, true));
    VXWorkoutGraphConfig cfg;
    cfg.setTag("stack.zyl4chart");
    stacked(cfg);
    addPower(cfg);
    ProbeWidget* widget = makeWidget(&workout, cfg);
    widget->update();
    auto* thread = dynamic_cast<VXWorkoutChartThread*>(widget->chartThread());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->widgetArea(), widget->interiorRect());
    settle(widget);

    std::vector<VXFacetContent*> const rows = facets(widget);
    ASSERT_GE(rows.size(), 2u);
    double const width = rows[0]->facetXAxis()->maxScale() - rows[0]->facetXAxis()->minScale();
    EXPECT_GT(width, 100);
    EXPECT_LT(width, 1000);
    double expected = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k]->tag(), "facet" + std::to_string(k));
        VXXAxisGraphContent* x = rows[k]->facetXAxis();
        ASSERT_NE(x, nullptr);
        EXPECT_DOUBLE_EQ(x->minScale(), expected) << k;
        expected = std::min(expected + width, 3600.0);
        EXPECT_DOUBLE_EQ(x->maxScale(), expected) << k;
    }
    EXPECT_DOUBLE_EQ(expected, 3600);
    EXPECT_EQ(rows.size(), static_cast<size_t>(std::ceil(3600 / width)));
}

// A workout without a time channel has an "all" range without a length: the rows would never
// reach its end. The build ends with an empty chart instead.
TEST_F(WorkoutChartTest, StackedChartOfAWorkoutWithoutLengthIsEmpty)
{
    workout.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", rALL, DBL_MAX, DBL_MAX, true));
    ProbeWidget* widget = builtStackedWidget();
    EXPECT_FALSE(widget->busy());
    EXPECT_TRUE(facets(widget).empty());
    EXPECT_EQ(workout.queries.load(), 0);
}

class WorkoutChartRideTest : public WorkoutChartTest, public ::testing::WithParamInterface<char const*> {};

TEST_P(WorkoutChartRideTest, StackedChartOfARealRideBuildsOnItsThread)
{
    ZYL4_REQUIRE_DATA(path, std::string("fit/") + GetParam());
    app.setApplicationVersion("812");
    TestWorkoutDocument workout(path);
    std::string error;
    ASSERT_TRUE(loadDeviceFile(workout, path, error)) << error;
    VXRangeItemBase const* all = workout.findRangeByTag(rALL);
    ASSERT_NE(all, nullptr);
    ASSERT_NE(all->length(), DBL_MAX);

    VXWorkoutStackedPanelConfig cfg;
    cfg.updateFromDocument(&workout);
    ASSERT_GT(cfg.countDataSeries(), 0u);
    ProbeWidget* widget = makeWidget(&workout, cfg);
    size_t const zoomBefore = widget->zoomHistory().size();
    widget->update();
    settle(widget);
    EXPECT_FALSE(widget->busy());
    std::vector<VXFacetContent*> const rows = facets(widget);
    ASSERT_FALSE(rows.empty());
    VXXAxisGraphContent* last = rows.back()->facetXAxis();
    ASSERT_NE(last, nullptr);
    // One pixel per second: a ride shorter than a row leaves the rest of its one row empty;
    // a longer one ends its last row where it ends.
    EXPECT_LT(last->minScale(), all->length());
    if (rows.size() > 1)
        EXPECT_NEAR(last->maxScale(), all->length(), 1e-6);
    else
        EXPECT_GE(last->maxScale(), all->length());
    // The worker left the widget's own state alone; the main thread laid the result out.
    EXPECT_GE(widget->zoomHistory().size(), zoomBefore);
    // The widget and the window let go of the workout before it goes.
    root->removeChild(widget);
    delete widget;
    root->setDocumentX(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rides, WorkoutChartRideTest,
                         ::testing::Values("2019-02-17-062644-ELEMNT-297E-195-0.fit", "garmin-edge-820-bike.fit"));

TEST_F(WorkoutChartTest, DragOnATimeAxisMakesThenClearsTheTransientRange)
{
    workout.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", rALL, 0, 3600, true));
    ProbeWidget* widget = builtStackedWidget();
    std::vector<VXFacetContent*> const rows = facets(widget);
    ASSERT_GE(rows.size(), 2u);

    // The press anchors; the first move makes a point, later moves the interval.
    widget->setCursor(rows[0], 100);
    widget->dropAnchor();
    EXPECT_EQ(workout.transientRange()->from(), DBL_MAX);
    widget->setCursor(rows[0], 50);
    root->hintsSeen.clear();
    widget->transientSelectionChanged();
    EXPECT_DOUBLE_EQ(workout.transientRange()->from(), 50);
    EXPECT_DOUBLE_EQ(workout.transientRange()->length(), 0);
    ASSERT_FALSE(root->hintsSeen.empty());
    EXPECT_EQ(root->hintsSeen.front(), HINT_TRANSIENTSELECTION);
    // Into the next row, on the same units: still a selection.
    widget->setCursor(rows[1], 900);
    widget->transientSelectionChanged();
    EXPECT_DOUBLE_EQ(workout.transientRange()->from(), 100);
    EXPECT_DOUBLE_EQ(workout.transientRange()->length(), 800);

    // A press without a time axis clears it with HINT_RANGECHANGED alone.
    root->hintsSeen.clear();
    widget->setCursor(nullptr, DBL_MAX);
    widget->dropAnchor();
    EXPECT_EQ(workout.transientRange()->from(), DBL_MAX);
    // The window's filter explorer answers the range change by announcing its selection.
    ASSERT_FALSE(root->hintsSeen.empty());
    EXPECT_EQ(root->hintsSeen.front(), HINT_RANGECHANGED);
    for (unsigned int hints : root->hintsSeen)
        EXPECT_EQ(hints & HINT_TRANSIENTSELECTION, 0u);
    // Nothing to clear: no hint.
    root->hintsSeen.clear();
    widget->transientSelectionChanged();
    EXPECT_TRUE(root->hintsSeen.empty());
}

TEST_F(WorkoutChartTest, SavingTheSelectionAddsAUserRangeAndOpensTheDialogOnIt)
{
    workout.setSportType("Road Bike");
    workout.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", rALL, 0, 3600, true));
    ProbeWidget* widget = builtStackedWidget();
    std::vector<std::string> edited;
    VXWorkoutGraphWidget::setRangeEditor([&edited](VXCustomWidget*, VXWorkoutRangeItem* range) {
        edited.push_back(range->tag());
        return std::string("close");
    });
    widget->setRangeHighlight(rTRANSIENT, uHHMMSS, 120, 60, "", colorWhite);
    widget->onSaveRange();
    ASSERT_EQ(edited.size(), 1u);
    auto* saved = dynamic_cast<VXWorkoutRangeItem*>(workout.findRangeByTag(edited[0]));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->displayName(), "New Range");
    EXPECT_TRUE(saved->hasTag(rUSER));
    EXPECT_EQ(saved->sportType(), "Road Bike");
    EXPECT_DOUBLE_EQ(saved->from(), 60);
    EXPECT_DOUBLE_EQ(saved->length(), 60);
}

// The next "range%u" tag may already be taken (an imported or edited range): the refused range
// is deleted, and no dialog opens on the range that holds the tag.
TEST_F(WorkoutChartTest, ARefusedSavedRangeIsDeletedAndNoDialogOpens)
{
    workout.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", rALL, 0, 3600, true));
    std::string const first = workout.uniqueRangeTag();
    ASSERT_EQ(first.rfind("range", 0), 0u);
    std::string const next = "range" + std::to_string(std::stoul(first.substr(5)) + 1);
    workout.addWorkoutRange(new VXWorkoutRangeItem("Imported", next, 10, 20, true));
    workout.missOnce = next;
    ProbeWidget* widget = builtStackedWidget();
    int dialogs = 0;
    VXWorkoutGraphWidget::setRangeEditor([&dialogs](VXCustomWidget*, VXWorkoutRangeItem*) {
        ++dialogs;
        return std::string("close");
    });
    widget->setRangeHighlight(rTRANSIENT, uHHMMSS, 100, 200, "", colorWhite);
    widget->onSaveRange();
    EXPECT_EQ(dialogs, 0);
    ASSERT_NE(workout.findRangeByTag(next), nullptr);
    EXPECT_EQ(workout.findRangeByTag(next)->displayName(), "Imported");
}

TEST_F(WorkoutChartTest, HighlightsFollowTheRangesMode)
{
    workout.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", rALL, 0, 3600, true));
    auto* lap = new VXWorkoutRangeItem("Lap", "lap1", 100, 200, true);
    workout.addWorkoutRange(lap);
    workout.setTransientRange(500, 100);
    ProbeWidget* widget = builtStackedWidget();
    root->setFilterSelection({rALL, lap->tag(), rTRANSIENT});
    auto* own = dynamic_cast<VXGraphConfig*>(widget->panelConfig());
    own->setRangesMode(VXGraphConfig::RangesOverlap);
    widget->updateHighlightWithRanges();
    EXPECT_EQ(widget->selections().size(), 1u);
    EXPECT_TRUE(widget->selections().count(rTRANSIENT));
    own->setRangesMode(VXGraphConfig::RangesHighlight);
    widget->updateHighlightWithRanges();
    EXPECT_EQ(widget->selections().size(), 2u);
    EXPECT_TRUE(widget->selections().count("lap1"));
}

// The user's path: press, drag and release with the menu key on a stacked chart. The release
// reports the range to the window at once and offers to save or zoom to the selection.
TEST_F(WorkoutChartTest, ReleasingADragWithTheMenuKeyOffersToSaveAndZoom)
{
    workout.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", rALL, 0, 3600, true));
    ProbeWidget* widget = builtStackedWidget();
    std::vector<VXFacetContent*> const rows = facets(widget);
    ASSERT_FALSE(rows.empty());
    VXRect const area = widget->plotRectForFacet(rows[0]);
    VXPoint const from(area.x() + 100, area.y() + area.height() / 2);
    VXPoint const to(area.x() + 400, area.y() + area.height() / 2);
    widget->onMouseMove(from);
    widget->onMouseDown(from, 0);
    ASSERT_EQ(widget->anchorFacet(), rows[0]);
    widget->onMouseDrag(VXPoint(from.x() + 10, from.y()));
    EXPECT_DOUBLE_EQ(workout.transientRange()->length(), 0);
    widget->onMouseDrag(to);
    EXPECT_GT(workout.transientRange()->length(), 250);

    std::vector<std::string> edited;
    VXWorkoutGraphWidget::setRangeEditor([&edited](VXCustomWidget*, VXWorkoutRangeItem* range) {
        edited.push_back(range->tag());
        return std::string("close");
    });
    root->hintsSeen.clear();
    FakePopupMenuPeer::lastShown.clear();
    FakePopupMenuPeer::nextPick = "";
    widget->onMouseUp(to, 2);
    ASSERT_FALSE(root->hintsSeen.empty());
    EXPECT_NE(std::find(root->hintsSeen.begin(), root->hintsSeen.end(), HINT_RANGECHANGED), root->hintsSeen.end());
    ASSERT_EQ(FakePopupMenuPeer::lastShown.size(), 2u);
    EXPECT_EQ(FakePopupMenuPeer::lastShown[0].tag(), "saverange");
    EXPECT_EQ(FakePopupMenuPeer::lastShown[0].title(), "Save Selection");
    EXPECT_EQ(FakePopupMenuPeer::lastShown[1].tag(), "zoomrange");
    std::string const zoom = FakePopupMenuPeer::lastShown[1].title();
    EXPECT_EQ(zoom.rfind("Zoom ", 0), 0u);
    EXPECT_EQ(zoom.back(), '\n');

    // Zooming to the selection adds a state to the zoom history.
    size_t const states = widget->zoomHistory().size();
    widget->onGraphPopup("zoomrange");
    EXPECT_EQ(widget->zoomHistory().size(), states + 1);

    // A click without a drag: the menu key gives the general menu.
    widget->onMouseDown(to, 0);
    FakePopupMenuPeer::lastShown.clear();
    widget->onMouseUp(to, 2);
    ASSERT_GE(FakePopupMenuPeer::lastShown.size(), 2u);
    EXPECT_EQ(FakePopupMenuPeer::lastShown[0].tag(), "zoomprev");
    EXPECT_EQ(FakePopupMenuPeer::lastShown[1].tag(), "zoomall");
}
