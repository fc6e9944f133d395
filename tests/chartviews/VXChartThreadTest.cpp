/*
 * Checks how a chart thread turns ranges and data series into a tree of facets holding axes, plots
 * and annotations. Most tests fill the athlete's ranges and answers and the config, build directly
 * on the test's own thread and inspect the tree; a few call the range functions alone or start a
 * real worker. The thread clones its ranges when it is created, so they must be added before that.
 * Charts and range lists taken from the thread belong to the test, which deletes them.
 */
#include "ChartViewsTestSupport.h"

#include "drawing/VXAnnotationContent.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXGridlinePlotContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "runtime/VXStringPairs.h"
#include "workout/VXRangeItemBase.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace charttest;

namespace {

// The bounds of a range with both ends included, comparable so that whole lists can be checked at
// once.
struct Bounds {
    double first, last;
    bool operator==(Bounds const&) const = default;
};

// Lets a failed comparison print the bounds in readable form.
std::ostream& operator<<(std::ostream& out, Bounds const& b)
{
    return out << "[" << b.first << ", " << b.last << "]";
}

class ChartThreadTest : public ChartTest {
protected:
    // Runs combineRanges() alone, without a build, and reduces the result to bounds. The name and
    // tag are checked on each range, as even one that merged with nothing is renamed.
    std::vector<Bounds> combined(std::list<std::string> const& tags)
    {
        auto t = thread(tags);
        VXChartThread::RangeList list = t->combineRanges(tags);
        std::vector<Bounds> result;
        for (VXRangeItemBase* r : list) {
            EXPECT_EQ(r->displayName(), "Combined");
            EXPECT_EQ(r->tag(), "combined");
            // The length counts both ends, hence the -1: a start of 10 and a length of 21 end at
            // 30.
            result.push_back({r->from(), r->from() + r->length() - 1});
            // The list holds plain pointers that the caller owns, so each range is deleted once
            // its bounds are read.
            delete r;
        }
        return result;
    }
    // The returned pointers still belong to the chart and are valid only while it lives.
    std::vector<VXFacetContent*> facets(VXGraphContent* chart)
    {
        std::vector<VXFacetContent*> list;
        for (auto it = chart->firstChild(); it != chart->lastChild(); ++it)
            if (auto* f = dynamic_cast<VXFacetContent*>(*it))
                list.push_back(f);
        return list;
    }
    // Grid lines are plots as well. They are left out unless asked for, so that the counts in the
    // tests mean data plots.
    std::vector<VXPlotContent*> plots(VXFacetContent* facet, bool withGridlines = false)
    {
        std::vector<VXPlotContent*> list;
        for (auto it = facet->firstChild(); it != facet->lastChild(); ++it)
            if (auto* p = dynamic_cast<VXPlotContent*>(*it))
                if (withGridlines || !dynamic_cast<VXGridlinePlotContent*>(p))
                    list.push_back(p);
        return list;
    }
    // Builds and hands the chart over.
    std::unique_ptr<VXGraphContent> build(std::list<std::string> const& tags, std::string* error = nullptr)
    {
        auto t = thread(tags);
        t->build();
        if (error)
            *error = t->displayError();
        // The chart is taken before the thread goes out of scope; a chart left with the thread
        // would be deleted along with it.
        return std::unique_ptr<VXGraphContent>(t->chart());
    }
};

} // namespace

// Ranges merge when they share at least one position. 10 to 20 and 21 to 30 merely touch and stay
// apart, while f joins d and e, which do not meet, although it comes last in the list. A tag that
// matches no range is dropped.
TEST_F(ChartThreadTest, CombinesOverlappingRangesOnly)
{
    athlete.addRange("a", "A", 10, 20);
    athlete.addRange("b", "B", 15, 30);
    athlete.addRange("c", "C", 21, 30);
    athlete.addRange("d", "D", 1000, 1050);
    athlete.addRange("e", "E", 1100, 1150);
    athlete.addRange("f", "F", 1040, 1110);
    EXPECT_EQ(combined({"a", "b"}), (std::vector<Bounds>{{10, 30}}));
    EXPECT_EQ(combined({"a", "c"}), (std::vector<Bounds>{{10, 20}, {21, 30}}));
    EXPECT_EQ(combined({"d", "e", "f"}), (std::vector<Bounds>{{1000, 1150}}));
    EXPECT_EQ(combined({"a", "nosuchrange"}), (std::vector<Bounds>{{10, 20}}));
}

TEST_F(ChartThreadTest, RangeWithoutBoundsIsKeptUncombined)
{
    // A range without a start: its bounds are not computed (no out-of-range conversion) and it
    // absorbs nothing, nor is absorbed.
    auto* open = new VXAthleteRangeItem("Open", "open", nullDateRange, true);
    // The athlete takes the range in, and the next check makes sure that its start really is NA,
    // which the rest of the test depends on.
    ASSERT_TRUE(athlete.addAthleteRange(open));
    ASSERT_EQ(open->from(), NA);
    athlete.addRange("a", "A", 10, 20);
    auto t = thread({"open", "a"});
    VXChartThread::RangeList list = t->combineRanges({"open", "a"});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->from(), NA);
    // The range was not merged, yet it carries the combined tag and name like the others.
    EXPECT_EQ(list[0]->tag(), "combined");
    EXPECT_EQ(list[0]->displayName(), "Combined");
    EXPECT_EQ(list[1]->from(), 10);
    for (VXRangeItemBase* r : list)
        delete r;
}

TEST_F(ChartThreadTest, TransientRangeIsCombinedButNotCopied)
{
    athlete.addRange("a", "A", 10, 20);
    // The arguments are a start and a length: 15 with 10 positions ends at 24, so combining with
    // 10 to 20 gives 10 to 24.
    athlete.setTransientRange(15, 10);
    auto t = thread({"a", rTRANSIENT});
    VXChartThread::RangeList copied = t->copyRanges({"a", rTRANSIENT});
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]->tag(), "a");
    delete copied[0];
    EXPECT_EQ(combined({"a", rTRANSIENT}), (std::vector<Bounds>{{10, 24}}));
}

TEST_F(ChartThreadTest, RangesAreClonedWhenTheBuildIsAsked)
{
    // What the main thread does to the ranges afterwards never reaches the worker.
    VXAthleteRangeItem* a = athlete.addRange("a", "A", 10, 20);
    // The thread must exist before setFrom() is called, because creating it takes the clones. The
    // start of 500 would otherwise show up in the copy.
    auto t = thread({"a"});
    a->setFrom(500);
    VXChartThread::RangeList copied = t->copyRanges({"a"});
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]->from(), 10);
    delete copied[0];
}

// The order is read from the queries, which are logged as the build evaluates the ranges. Two
// ranges start at 200 to settle ties: athlete charts put the longer one first and workout charts
// the shorter one, so one order is the exact reverse of the other.
TEST_F(ChartThreadTest, AthleteChartsListTheLatestRangeFirstWorkoutChartsTheEarliest)
{
    addSeries("s", "power");
    athlete.addRange("early", "Early", 100, 109);
    athlete.addRange("late", "Late", 200, 209);
    athlete.addRange("lateshort", "Late short", 200, 204);
    // The returned chart is dropped at once, since the test needs only the queries logged by the
    // athlete.
    build({"early", "late", "lateshort"});
    std::vector<std::string> order;
    for (Query const& q : athlete.queries())
        order.push_back(q.rangeTag);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "lateshort", "early"}));

    ChartAthlete workoutLike;
    // The level decides the sort direction, so it is set before the thread is created.
    workoutLike.level = xWORKOUTLEVEL;
    workoutLike.addRange("early", "Early", 100, 109);
    workoutLike.addRange("late", "Late", 200, 209);
    workoutLike.addRange("lateshort", "Late short", 200, 204);
    // The tags are passed in neither expected order, which shows that sorting and not the
    // selection decides.
    TestChartThread t(nullptr, &config, &workoutLike, {"late", "early", "lateshort"}, {});
    t.build();
    order.clear();
    for (Query const& q : workoutLike.queries())
        order.push_back(q.rangeTag);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "lateshort", "late"}));
}

// A flag counts as hidden when the number at its start is not zero. Leading blanks and a sign are
// accepted and trailing text is ignored: 12abc reads as 12 and hides, while abc has no number and
// does not.
TEST_F(ChartThreadTest, HiddenFlagsAreReadAsLeadingIntegers)
{
    struct Case {
        char const* stored;
        bool hidden;
    };
    for (Case c : {Case{"1", true}, Case{"12abc", true}, Case{" -3", true}, Case{"0", false}, Case{"abc", false},
                   Case{nullptr, false}}) {
        config.removeAllDataSeries();
        addSeries("s", "power");
        if (c.stored)
            home.widgetState("chart.zyl4chart:s")["hidden"] = c.stored;
        else
            home.widgetState("chart.zyl4chart:s")["hidden"] = "";
        // No build is needed: the flag can be asked from the thread as soon as it is created,
        // after the state is stored.
        auto t = thread({});
        EXPECT_EQ(t->isSeriesHidden("s"), c.hidden) << (c.stored ? c.stored : "(none)");
    }
}

// The steps build on each other: first nothing is selected, then a range without series, then a
// series that is disabled.
TEST_F(ChartThreadTest, BlankChartsCarryTheirMessage)
{
    std::string error;
    std::unique_ptr<VXGraphContent> chart = build({}, &error);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(error, "This chart is blank because no range is selected. Select a range using the right side explorer.");

    athlete.addRange("a", "A", 10, 20);
    chart = build({"a"}, &error);
    EXPECT_EQ(error, "This chart is blank because no data series are configured. Add one or more data series to the "
                     "chart configuration.");

    // A disabled series still counts as configured, so there is no message, but it adds nothing
    // and the chart stays without children.
    addSeries("s", "power").setEnabled(false);
    chart = build({"a"}, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(chart->countChildren(), 0);
}

// Three ranges and two series give the counts: one facet per range is 3, one per range and series
// is 3 x 2 = 6, everything overlapping is 1, and one per series is 2.
TEST_F(ChartThreadTest, FacetsFollowTheModes)
{
    athlete.answers["p"] = {{1, 2, 3}, {100, 200, 300}};
    athlete.answers["h"] = {{1, 2, 3}, {120, 130, 140}};
    for (char const* t : {"a", "b", "c"})
        athlete.addRange(t, t, 10, 20);
    addSeries("power", "p");
    addSeries("heart", "h", "DATE", "BPM");
    struct Case {
        VXGraphConfig::RangesMode ranges;
        VXGraphConfig::DataSeriesMode series;
        size_t facets;
    };
    for (Case c : {Case{VXGraphConfig::RangesFacet, VXGraphConfig::SeriesOverlap, 3},
                   Case{VXGraphConfig::RangesFacet, VXGraphConfig::SeriesFacet, 6},
                   Case{VXGraphConfig::RangesOverlap, VXGraphConfig::SeriesOverlap, 1},
                   Case{VXGraphConfig::RangesOverlap, VXGraphConfig::SeriesFacet, 2}}) {
        config.setRangesMode(c.ranges);
        config.setDataSeriesMode(c.series);
        std::unique_ptr<VXGraphContent> chart = build({"a", "b", "c"});
        std::vector<VXFacetContent*> list = facets(chart.get());
        ASSERT_EQ(list.size(), c.facets) << c.ranges << "/" << c.series;
        // Facet tags count from 0 through the whole chart and do not restart for a new range or
        // series.
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->tag(), "facet" + std::to_string(i));
    }
}

// The first two series share the HHMMSS facet. The third measures x in DATE and cannot use that
// axis, so it opens a facet of its own.
TEST_F(ChartThreadTest, ANewXUnitsTagStartsANewFacet)
{
    athlete.answers["p"] = {{1, 2, 3}, {100, 200, 300}};
    athlete.addRange("a", "A", 10, 20);
    addSeries("one", "p", "HHMMSS");
    addSeries("two", "p", "HHMMSS");
    addSeries("three", "p", "DATE");
    std::unique_ptr<VXGraphContent> chart = build({"a"});
    std::vector<VXFacetContent*> list = facets(chart.get());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(plots(list[0]).size(), 2u);
    EXPECT_EQ(plots(list[1]).size(), 1u);
}

// A flat 50 is widened to 45 to 55 so that the axis has a height, and no data gives 0 to 10. A
// flat -3 in percent lies below the floor and falls back to 0 to 1, while 0.2 to 0.4 is kept as it
// is.
TEST_F(ChartThreadTest, AutomaticAxesComeFromTheData)
{
    struct Case {
        std::vector<double> y;
        char const* units;
        double low, high;
    };
    athlete.addRange("a", "A", 10, 20);
    // Percent units have floor 0 and ceiling 1.
    for (Case c : {Case{{50, 50}, "WATTS", 45, 55}, Case{{}, "WATTS", 0, 10}, Case{{-3, -3}, "PERCENT", 0, 1},
                   Case{{0.2, 0.4}, "PERCENT", 0.2, 0.4}}) {
        config.removeAllDataSeries();
        // The x list is empty together with y, so both always have the same length.
        athlete.answers["nothingknown"] = {c.y.empty() ? std::vector<double>() : std::vector<double>{1, 2}, c.y};
        addSeries("s", "nothingknown", "DATE", c.units);
        // NA clears a set minimum, leaving the scale to the data. The setter is named for x but
        // applies to Y axes too.
        config.yAxisConfig(c.units)->setMinScaleX(NA);
        std::unique_ptr<VXGraphContent> chart = build({"a"});
        VXYAxisGraphContent* axis = chart->findYAxis(c.units);
        ASSERT_NE(axis, nullptr) << c.units;
        EXPECT_DOUBLE_EQ(axis->minScale(), c.low) << c.units;
        EXPECT_DOUBLE_EQ(axis->maxScale(), c.high) << c.units;
    }
}

// Both axes get a minimum of 100 above data that ends at 50. The x maximum stays at the data's 50,
// whereas the y maximum moves to 110, a tenth above the set minimum.
TEST_F(ChartThreadTest, SetBoundsEnterTheXAndYPassesDifferently)
{
    athlete.answers["v"] = {{0, 50}, {0, 50}};
    athlete.addRange("a", "A", 10, 20);
    addSeries("s", "v", "DATE", "WATTS");
    config.xAxisConfig("DATE")->setMinScaleX(100);
    config.yAxisConfig("WATTS")->setMinScaleX(100);
    std::unique_ptr<VXGraphContent> chart = build({"a"});
    VXXAxisGraphContent* x = chart->findXAxis("DATE", "a");
    ASSERT_NE(x, nullptr);
    EXPECT_DOUBLE_EQ(x->maxScale(), 50);
    EXPECT_DOUBLE_EQ(chart->findYAxis("WATTS")->maxScale(), 110);
}

TEST_F(ChartThreadTest, RangesTakeColoursAroundTheCircle)
{
    athlete.answers["v"] = {{1, 2}, {3, 4}};
    for (int i = 0; i < 6; ++i)
        athlete.addRange("r" + std::to_string(i), "R", 10 + i, 20 + i);
    addSeries("s", "v");
    std::unique_ptr<VXGraphContent> chart = build({"r0", "r1", "r2", "r3", "r4", "r5"});
    std::vector<VXPlotContent*> list = plots(facets(chart.get())[0]);
    ASSERT_EQ(list.size(), 6u);
    // Athlete charts list the latest range first, so r5 has index 0.
    std::map<std::string, float> hue;
    for (VXPlotContent* p : list)
        hue[p->rangeTag()] = p->plotColor().h();
    // Hues start at 0.5 and advance by a ninth of the circle for each range. r4 has index 1 and
    // gets 0.5 + 0.1111; r0 has index 5 and reaches 1.0556, which wraps round to 0.0556.
    EXPECT_NEAR(hue["r5"], 0.5, 1e-4);
    EXPECT_NEAR(hue["r4"], 0.6111111, 1e-4);
    EXPECT_NEAR(hue["r0"], 0.0555556, 1e-4);
    // A plot's tag joins the series and the range, so it identifies one plot among several ranges.
    EXPECT_EQ(list[0]->tag(), "plot|s|r5");
}

// With one facet per range, both facets show watts on the same scale. The first facet holds the
// real axis and the second holds one that delegates to it, so a change to the scale has a single
// place.
TEST_F(ChartThreadTest, SharedAxesLinkToOneMaster)
{
    athlete.answers["v"] = {{1, 2}, {3, 4}};
    athlete.answers["h"] = {{1, 2}, {60, 70}};
    athlete.addRange("a", "A", 10, 20);
    athlete.addRange("b", "B", 30, 40);
    addSeries("power", "v");
    addSeries("heart", "h", "DATE", "BPM");
    config.setRangesMode(VXGraphConfig::RangesFacet);
    std::unique_ptr<VXGraphContent> chart = build({"a", "b"});
    std::vector<VXFacetContent*> list = facets(chart.get());
    ASSERT_EQ(list.size(), 2u);
    VXYAxisGraphContent* master = chart->findYAxis("WATTS");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(list[0]->facetYAxisByUnits("WATTS"), master);
    VXYAxisGraphContent* linked = list[1]->facetYAxisByUnits("WATTS");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->delegate(), master);
    EXPECT_EQ(std::distance(master->beginPlot(), master->endPlot()), 3); // grid lines and both plots
    // Each facet carries one Y axis per unit, here watts and beats per minute.
    EXPECT_EQ(std::distance(list[0]->beginFacetYAxis(), list[0]->endFacetYAxis()), 2);
    size_t gridlines = 0;
    // Grid lines are asked for explicitly, as plots() hides them by default. They belong to the
    // master's facet and are not repeated in the second one.
    for (VXPlotContent* p : plots(list[1], true))
        gridlines += dynamic_cast<VXGridlinePlotContent*>(p) ? 1 : 0;
    EXPECT_EQ(gridlines, 0u);
    // x axes are shared range by range: each facet shows its own range here.
    EXPECT_NE(chart->findXAxis("DATE", "a"), nullptr);
    EXPECT_NE(chart->findXAxis("DATE", "b"), nullptr);
}

// A scatter series makes no plot, and its different x units open no facet either. A line style of
// none still makes a plot, but one without axes that keeps its legend.
TEST_F(ChartThreadTest, ChartTypesWithoutPlotAndStylesWithoutAxes)
{
    athlete.answers["v"] = {{1, 2}, {3, 4}};
    athlete.addRange("a", "A", 10, 20);
    addSeries("scatter", "v").setChartType("scatter");
    VXDataSeriesConfig& plain = addSeries("plain", "v", "HHMMSS", "BPM");
    plain.setLineStyle("none");
    std::unique_ptr<VXGraphContent> chart = build({"a"});
    std::vector<VXFacetContent*> list = facets(chart.get());
    ASSERT_EQ(list.size(), 1u);
    std::vector<VXPlotContent*> made = plots(list[0]);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->tag(), "plot|plain|a");
    EXPECT_EQ(made[0]->yAxis(), nullptr);
    EXPECT_EQ(made[0]->xAxis(), nullptr);
    EXPECT_NE(made[0]->legend(), nullptr);
}

TEST_F(ChartThreadTest, AnnotationTexts)
{
    athlete.answers["one"] = {{}, {250}};
    // The first value is NA, so the annotation has to skip it and show 180.
    athlete.answers["many"] = {{1, 2, 3}, {NA, 180, 190}};
    athlete.addRange("a", "A", 10, 20);
    athlete.addRange("b", "B", 30, 40);
    addSeries("Average", "one").setAnnotation(xTOPRIGHT);
    addSeries("First", "many").setAnnotation(xBELOWLEFT);
    for (auto mode : {VXGraphConfig::RangesOverlap, VXGraphConfig::RangesFacet}) {
        config.setRangesMode(mode);
        std::unique_ptr<VXGraphContent> chart = build({"a", "b"});
        std::vector<std::string> texts;
        for (VXFacetContent* f : facets(chart.get()))
            for (auto it = f->firstChild(); it != f->lastChild(); ++it)
                if (auto* note = dynamic_cast<VXAnnotationContent*>(*it))
                    texts.push_back(note->text());
        // Two series on two ranges make four notes. When ranges overlap, they run series by series
        // with the later range B first, so index 2 is the second series on B.
        ASSERT_EQ(texts.size(), 4u);
        if (mode == VXGraphConfig::RangesOverlap) {
            EXPECT_EQ(texts[0], "Average - B - 250\u2009W");
            EXPECT_EQ(texts[2], "First - B - 180\u2009W");
        } else {
            // In a facet of its own the range needs no mention, so its name is left out. The notes
            // now run facet by facet, which puts the second series at index 1.
            EXPECT_EQ(texts[0], "Average - 250\u2009W");
            EXPECT_EQ(texts[1], "First - 180\u2009W");
        }
    }
}

// Hiding does not skip the series: its plot and annotation are still built but are marked
// invisible.
TEST_F(ChartThreadTest, HiddenSeriesBuildInvisible)
{
    athlete.answers["v"] = {{1, 2}, {3, 4}};
    athlete.addRange("a", "A", 10, 20);
    addSeries("s", "v").setAnnotation(xTOPLEFT);
    home.widgetState("chart.zyl4chart:s")["hidden"] = "1";
    std::unique_ptr<VXGraphContent> chart = build({"a"});
    VXFacetContent* f = facets(chart.get())[0];
    for (auto it = f->firstChild(); it != f->lastChild(); ++it) {
        // Grid lines must be excluded by type, because they too are plots but do not belong to the
        // hidden series.
        bool const seriesPart = dynamic_cast<VXAnnotationContent*>(*it) ||
                                (dynamic_cast<VXPlotContent*>(*it) && !dynamic_cast<VXGridlinePlotContent*>(*it));
        if (seriesPart) {
            EXPECT_FALSE((*it)->visible()) << (*it)->tag();
        }
    }
}

TEST_F(ChartThreadTest, LateEvaluationUsesTheBuildsOwnRangeAndSports)
{
    // The first evaluation gives nothing; the late one evaluates "whichrange" once the x axis
    // knows its range, on the combined range and with the sport filter of the build.
    athlete.answers["whichrange"] = {{}, {}};
    athlete.addRange("a", "A", 10, 20);
    athlete.addRange("b", "B", 15, 30);
    addSeries("s", "whichrange");
    config.setRangesMode(VXGraphConfig::RangesCombine);
    // The list of seen queries is static and may hold entries from earlier tests; clearing it
    // makes the count of 1 refer to this build.
    RecordingParser::seen().clear();
    auto t = thread({"a", "b"}, {"Bike"});
    t->build();
    std::unique_ptr<VXGraphContent> chart(t->chart());
    ASSERT_EQ(RecordingParser::seen().size(), 1u);
    Query const late = RecordingParser::seen()[0];
    EXPECT_EQ(late.rangeTag, "combined");
    EXPECT_EQ(late.from, 10);
    // Ranges 10 to 20 and 15 to 30 combine to 10 to 30, which is 21 positions with both ends
    // counted.
    EXPECT_EQ(late.length, 21);
    EXPECT_EQ(late.sports, std::vector<std::string>{"Bike"});
    std::vector<VXPlotContent*> list = plots(facets(chart.get())[0]);
    ASSERT_EQ(list.size(), 1u);
    // The x axis was 0 to 10 (no data), so the generated axis runs over it.
    ASSERT_GT(list[0]->xV().length(), 2u);
    EXPECT_DOUBLE_EQ(list[0]->xV().value(0), 0);
}

TEST_F(ChartThreadTest, QuitBuildKeepsItsChartUntilDeleted)
{
    athlete.answers["v"] = {{1, 2}, {3, 4}};
    athlete.addRange("a", "A", 10, 20);
    addSeries("s", "v");
    // The gate is closed before the worker starts. Otherwise the build could finish first and
    // chart() would no longer be null below.
    athlete.gate(true);
    auto t = thread({"a"});
    t->run();
    // Waits until the worker has reached its first query, so the build is known to be under way
    // when it is told to quit.
    ASSERT_TRUE(athlete.waitForQueries(1));
    EXPECT_EQ(t->chart(), nullptr); // not finished: the chart stays with the thread
    // Quitting comes before the gate opens, so that the build is stopped in the middle and does
    // not run to its end.
    t->quitAndWait();
    athlete.gate(false);
    EXPECT_TRUE(t->isFinished());
    // Deleting the thread deletes what it built (the sanitizers see a leak otherwise).
}

TEST_F(ChartThreadTest, AnUnknownRangesModeEndsWithAMessageInsteadOfSilence)
{
    athlete.addRange("a", "A", 10, 20);
    addSeries("s", "power");
    // The cast produces a value outside the known modes, which the build's choice by mode cannot
    // match.
    config.setRangesMode(static_cast<VXGraphConfig::RangesMode>(7));
    auto t = thread({"a"});
    t->build();
    EXPECT_FALSE(t->displayError().empty());
    // The build must give up before it evaluates anything, so no query is logged.
    EXPECT_TRUE(athlete.queries().empty());
}
