/*
 * Checks how the workout panel configurations turn a document's channels into data series, and
 * what stays of those series when further workouts are shown. The tests fill documents through
 * addChannels, pass them to updateFromDocument, and read the result back through listed or
 * enabledTags. Later tests bring a second configuration level with the first through
 * takeProgramsPartOf and compare the two with ==. The application object is declared first in each
 * test, so it outlives the documents and configurations.
 */
#include "ChartTestSupport.h"
#include "TestWorkoutDocument.h"

#include "charts/VXWorkoutHorizontalPanelConfig.h"
#include "charts/VXWorkoutLanesPanelConfig.h"
#include "charts/VXWorkoutStackedPanelConfig.h"
#include "data/VXDataFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// One call makes one frame, so calling twice on a workout splits its channels over two frames. The
// ASSERT needs a void function, and on failure it leaves only this helper: the calling test runs
// on.
void addChannels(TestWorkoutDocument& workout, std::vector<std::string> const& names)
{
    auto* frame = new VXDataFrame;
    for (std::string const& name : names)
        frame->createVector(name, 4, 4);
    ASSERT_TRUE(workout.addFrame(frame));
}

// Holds its own copies of the strings, so a listing stays valid after the configuration changes.
struct Listed {
    std::string tag, expr, title;
    bool enabled;
};

std::vector<Listed> listed(VXGraphConfig& graph)
{
    std::vector<Listed> out;
    for (auto it = graph.beginDataSeries(); it != graph.endDataSeries(); ++it)
        out.push_back({it->tag(), it->expr(), it->title(), it->enabled()});
    return out;
}

// Only the first four become series; the elapsed time, the latitude and the name with a leading
// underscore must yield none.
std::vector<std::string> const channels{"power", "heartrate", "cadence", "speed", "elapsedtime", "latitude",
                                        "_elevation"};

TEST(VXRideGraphConfigTest, OneSeriesPerGraphChannelInCaseInsensitiveOrder)
{
    TestApp app;
    TestWorkoutDocument workout;
    workout.setSportType("Bike");
    addChannels(workout, channels);
    VXWorkoutStackedPanelConfig graph;
    // A minimum left over from before the update; the check for 0.0 below proves that showing a
    // workout resets the time axis.
    graph.xAxisConfig("HHMMSS")->setMinScaleX(50.0);
    graph.updateFromDocument(&workout);
    std::vector<std::string> tags;
    for (Listed const& series : listed(graph)) {
        tags.push_back(series.tag);
        // The tag is built from the expression, so "power" gives "series@power". Lookups by tag
        // throughout these tests rest on this.
        EXPECT_EQ(series.tag, "series@" + series.expr);
        EXPECT_TRUE(series.enabled);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"series@cadence", "series@heartrate", "series@power", "series@speed"}));
    EXPECT_EQ(graph.xAxisConfig("HHMMSS")->minScaleX(), 0.0);
    EXPECT_EQ(graph.findDataSeriesByTag("series@power")->color(), colorPower);
    EXPECT_TRUE(graph.findDataSeriesByTag("series@power")->yaxisMatchesColor());
    EXPECT_EQ(graph.layoutMode(), VXGraphConfig::LayoutStacked);
}

TEST(VXRideGraphConfigTest, RunsArePlottedAsPace)
{
    TestApp app;
    TestWorkoutDocument workout;
    workout.setSportType("Run");
    addChannels(workout, channels);
    VXWorkoutLanesPanelConfig graph;
    graph.updateFromDocument(&workout);
    auto const series = listed(graph);
    ASSERT_EQ(series.size(), 4u);
    // Pace takes the place of speed instead of joining it, so the count stays at four. A speed of
    // 12 plots as 60/12 = 5. The series also moves to the front, where the plain channel name
    // would have come last.
    EXPECT_EQ(series[0].expr, "60/speed");
    EXPECT_EQ(series[0].title, "Pace");
    EXPECT_EQ(graph.beginDataSeries()->color(), colorSpeed);
    // A lookup that finds nothing returns the end iterator; here it shows that no plain speed
    // series was left beside the pace.
    EXPECT_EQ(graph.findDataSeriesByTag("series@speed"), graph.endDataSeries());
}

TEST(VXRideGraphConfigTest, RepeatedUpdatesKeepUserChangesAndDisableMissingChannels)
{
    TestApp app;
    TestWorkoutDocument first, second;
    first.setSportType("Bike");
    addChannels(first, {"power", "heartrate"});
    second.setSportType("Bike");
    addChannels(second, {"power"});
    VXWorkoutStackedPanelConfig graph;
    graph.updateFromDocument(&first);
    auto power = graph.findDataSeriesByTag("series@power");
    power->setTitle("My Power");
    power->setChartType("bar");
    auto mine = graph.newDataSeries();
    mine->setEnabled(false);
    // The tag is copied so that the series can be found again after the updates, without relying
    // on an iterator taken before them.
    std::string const mineTag = mine->tag();
    graph.updateFromDocument(&first);
    // Power, heartrate and the person's own series: showing the same workout again adds no
    // duplicates.
    EXPECT_EQ(graph.countDataSeries(), 3u);
    EXPECT_EQ(graph.findDataSeriesByTag("series@power")->title(), "My Power");
    // Not every change survives an update: the title does, while the "bar" set above goes back to
    // "line".
    EXPECT_EQ(graph.findDataSeriesByTag("series@power")->chartType(), "line");

    // This workout has no heartrate. Its series is disabled, not removed, so it can still be
    // looked up by tag.
    graph.updateFromDocument(&second);
    EXPECT_FALSE(graph.findDataSeriesByTag("series@heartrate")->enabled());
    EXPECT_TRUE(graph.findDataSeriesByTag("series@power")->enabled());
    // The person switched this one off, and an update must not switch it on again.
    EXPECT_FALSE(graph.findDataSeriesByTag(mineTag)->enabled());
}

} // namespace

TEST(VXRideGraphConfigTest, SeriesAreValidatedByTheWorkoutEvaluator)
{
    TestApp app;
    TestWorkoutDocument workout;
    workout.setSportType("Bike");
    addChannels(workout, channels);
    VXWorkoutStackedPanelConfig graph;
    graph.updateFromDocument(&workout);
    auto const power = graph.findDataSeriesByTag("series@power");
    // Stops the test here if the series is missing, since the end iterator must not be
    // dereferenced below.
    ASSERT_NE(power, graph.endDataSeries());
    EXPECT_FALSE(power->unitsyTag().empty());
    EXPECT_FALSE(power->unitsxTag().empty());
    EXPECT_TRUE(graph.hasYAxisConfig(power->unitsyTag()));
}

// A chart file keeps the series of every workout it was shown with, in the order they came; its
// reference copy (the library's chart) takes in that part of the program's, so that the two
// compare equal, and stay so as both are shown the next workout. An edit of the person's still
// tells them apart.
TEST(VXRideGraphConfigTest, AReferenceTakesInWhatShowingsMadeButNoEditOfThePersons)
{
    TestApp app;
    TestWorkoutDocument first, second, third;
    // The pairs hold pointers, so the loop fills the three documents declared above and not
    // copies. Power is the one channel they share; the others come and go between showings.
    for (auto& [workout, names] : std::vector<std::pair<TestWorkoutDocument*, std::vector<std::string>>>{
             {&first, {"power", "heartrate"}}, {&second, {"cadence", "power", "elevation"}},
             {&third, {"temperature", "power"}}}) {
        workout->setSportType("Bike");
        addChannels(*workout, names);
    }
    VXWorkoutHorizontalPanelConfig shown;
    shown.updateFromDocument(&first);
    shown.updateFromDocument(&second);

    // The library's chart: the preset's modes and name, no workout shown yet.
    VXWorkoutHorizontalPanelConfig reference;
    reference.updateFromDocument(nullptr);
    // The reference has seen neither workout, yet must gain heartrate, cadence and elevation as
    // well as power, in the same order.
    reference.takeProgramsPartOf(shown);
    EXPECT_TRUE(reference == shown);
    shown.updateFromDocument(&third);
    reference.updateFromDocument(&third);
    EXPECT_TRUE(reference == shown);
    // Nothing is taken twice.
    reference.takeProgramsPartOf(shown);
    EXPECT_TRUE(reference == shown);

    struct Edit {
        char const* what;
        // A plain function pointer, so the lambdas below cannot capture; they work only on the
        // configuration handed to them.
        void (*apply)(VXWorkoutHorizontalPanelConfig&);
    };
    for (Edit const& edit : std::vector<Edit>{
             {"a series' title", [](VXWorkoutHorizontalPanelConfig& g) { g.findDataSeriesByTag("series@power")->setTitle("Watts"); }},
             {"a series' colour", [](VXWorkoutHorizontalPanelConfig& g) { g.findDataSeriesByTag("series@cadence")->setColor(colorPower); }},
             {"a series' line", [](VXWorkoutHorizontalPanelConfig& g) { g.findDataSeriesByTag("series@heartrate")->setLineWeight("thick"); }},
             {"an axis of a series' units",
              [](VXWorkoutHorizontalPanelConfig& g) { g.yAxisConfig(g.findDataSeriesByTag("series@elevation")->unitsyTag())->setGridlines(true); }},
             {"the time axis", [](VXWorkoutHorizontalPanelConfig& g) { g.xAxisConfig("HHMMSS")->setMaxScaleX(600); }},
             {"a series of the person's own", [](VXWorkoutHorizontalPanelConfig& g) { g.newDataSeries()->setExpr("power*2"); }}}) {
        SCOPED_TRACE(edit.what);
        // A fresh copy for each edit keeps the edits from adding up, so a failure points at one of
        // them.
        VXWorkoutHorizontalPanelConfig edited(shown);
        edit.apply(edited);
        VXWorkoutHorizontalPanelConfig library;
        library.updateFromDocument(nullptr);
        // Takes from the edited chart itself, so the edit is within reach and must still be left
        // behind.
        library.takeProgramsPartOf(edited);
        EXPECT_FALSE(library == edited);
    }

    // A library chart saved with the person's own title keeps it.
    VXWorkoutHorizontalPanelConfig saved;
    saved.updateFromDocument(&first);
    saved.findDataSeriesByTag("series@power")->setTitle("Watts");
    // The power series in shown has its original title. Taking in must add the series that saved
    // lacks, such as elevation, without overwriting those it has.
    saved.takeProgramsPartOf(shown);
    EXPECT_EQ(saved.findDataSeriesByTag("series@power")->title(), "Watts");
    EXPECT_NE(saved.findDataSeriesByTag("series@elevation"), saved.endDataSeries());
}

namespace {

// Leaves out the series that earlier workouts left behind disabled, so that an order can be
// compared for the current workout alone.
std::vector<std::string> enabledTags(VXGraphConfig& graph)
{
    std::vector<std::string> tags;
    for (Listed const& series : listed(graph))
        if (series.enabled)
            tags.push_back(series.tag);
    return tags;
}

} // namespace

// The series of a workout's channels come in one order, whichever way its frames are split (a
// workout as imported and as read back from its file) and whichever workouts the chart showed
// before; series the chart already lists keep their places.
TEST(VXRideGraphConfigTest, TheWorkoutsChannelsComeInOneOrderAtEveryShowing)
{
    TestApp app;
    std::vector<std::string> const all{"power", "heartrate", "cadence", "speed", "elevation", "temperature", "balance"};
    std::vector<std::string> const inOrder{"series@balance",   "series@cadence", "series@elevation",
                                           "series@heartrate", "series@power",   "series@speed",
                                           "series@temperature"};
    TestWorkoutDocument whole;
    whole.setSportType("Bike");
    addChannels(whole, all);
    {
        VXWorkoutHorizontalPanelConfig graph;
        graph.updateFromDocument(&whole);
        EXPECT_EQ(enabledTags(graph), inOrder);
    }

    TestWorkoutDocument split;
    split.setSportType("Bike");
    // Going frame by frame would list heartrate and temperature ahead of balance; the expected
    // order shows that the frames are taken together.
    addChannels(split, {"heartrate", "temperature"});
    addChannels(split, {"power", "cadence", "speed", "elevation", "balance"});
    TestWorkoutDocument earlier;
    earlier.setSportType("Bike");
    // Once this is shown, the missing channels must be slotted in: balance, cadence and elevation
    // before heartrate, and power between heartrate and speed.
    addChannels(earlier, {"temperature", "heartrate", "speed"});

    struct Case {
        char const* what;
        std::vector<TestWorkoutDocument*> shown;
    };
    // Every case ends with a workout that has all seven channels, so one expected list serves them
    // all.
    for (Case const& c : std::vector<Case>{{"frames split", {&split}},
                                           {"another workout first", {&earlier, &whole}},
                                           {"another workout first, frames split", {&earlier, &split}},
                                           {"the split one first", {&split, &whole}}}) {
        SCOPED_TRACE(c.what);
        VXWorkoutHorizontalPanelConfig graph;
        for (TestWorkoutDocument* workout : c.shown)
            graph.updateFromDocument(workout);
        EXPECT_EQ(enabledTags(graph), inOrder);
        // The library's copy, taking in what the showings made, lists them alike.
        VXWorkoutHorizontalPanelConfig reference;
        reference.updateFromDocument(nullptr);
        reference.takeProgramsPartOf(graph);
        EXPECT_TRUE(reference == graph);
    }

    // A chart that lists its series in an order of the person's keeps it; the channels it lacks
    // come among them in their order.
    VXWorkoutHorizontalPanelConfig listing;
    listing.updateFromDocument(&earlier);
    // The update gives heartrate, speed, temperature. The first move makes it heartrate,
    // temperature, speed; the second puts temperature in front.
    listing.moveDataSeriesUpByTag("series@temperature");
    listing.moveDataSeriesUpByTag("series@temperature");
    ASSERT_EQ(enabledTags(listing), (std::vector<std::string>{"series@temperature", "series@heartrate", "series@speed"}));
    listing.updateFromDocument(&whole);
    std::vector<std::string> const tags = enabledTags(listing);
    // Gives the position in the list; a tag that is not listed gives tags.size(), one past the
    // last position.
    auto const at = [&tags](char const* tag) { return std::find(tags.begin(), tags.end(), tag) - tags.begin(); };
    EXPECT_EQ(tags.size(), inOrder.size());
    // Only relative places are checked: the person's order of the three old series holds, and the
    // new ones keep their order among themselves. Where they fall around the moved temperature is
    // left open.
    EXPECT_LT(at("series@temperature"), at("series@heartrate"));
    EXPECT_LT(at("series@heartrate"), at("series@speed"));
    EXPECT_LT(at("series@balance"), at("series@cadence"));
    EXPECT_LT(at("series@cadence"), at("series@elevation"));
    EXPECT_LT(at("series@power"), at("series@speed"));
}
