#include "ChartTestSupport.h"
#include "TestWorkoutDocument.h"

#include "charts/VXWorkoutLanesPanelConfig.h"
#include "charts/VXWorkoutStackedPanelConfig.h"
#include "data/VXDataFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void addChannels(TestWorkoutDocument& workout, std::vector<std::string> const& names)
{
    auto* frame = new VXDataFrame;
    for (std::string const& name : names)
        frame->createVector(name, 4, 4);
    ASSERT_TRUE(workout.addFrame(frame));
}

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

std::vector<std::string> const channels{"power", "heartrate", "cadence", "speed", "elapsedtime", "latitude",
                                        "_elevation"};

TEST(VXRideGraphConfigTest, OneSeriesPerGraphChannelInCaseInsensitiveOrder)
{
    TestApp app;
    TestWorkoutDocument workout;
    workout.setSportType("Bike");
    addChannels(workout, channels);
    VXWorkoutStackedPanelConfig graph;
    graph.xAxisConfig("HHMMSS")->setMinScaleX(50.0);
    graph.updateFromDocument(&workout);
    std::vector<std::string> tags;
    for (Listed const& series : listed(graph)) {
        tags.push_back(series.tag);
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
    EXPECT_EQ(series[0].expr, "60/speed");
    EXPECT_EQ(series[0].title, "Pace");
    EXPECT_EQ(graph.beginDataSeries()->color(), colorSpeed);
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
    std::string const mineTag = mine->tag();
    graph.updateFromDocument(&first);
    EXPECT_EQ(graph.countDataSeries(), 3u);
    EXPECT_EQ(graph.findDataSeriesByTag("series@power")->title(), "My Power");
    EXPECT_EQ(graph.findDataSeriesByTag("series@power")->chartType(), "line");

    graph.updateFromDocument(&second);
    EXPECT_FALSE(graph.findDataSeriesByTag("series@heartrate")->enabled());
    EXPECT_TRUE(graph.findDataSeriesByTag("series@power")->enabled());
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
    ASSERT_NE(power, graph.endDataSeries());
    EXPECT_FALSE(power->unitsyTag().empty());
    EXPECT_FALSE(power->unitsxTag().empty());
    EXPECT_TRUE(graph.hasYAxisConfig(power->unitsyTag()));
}
