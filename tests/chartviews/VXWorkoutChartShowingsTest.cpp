// A real ride's workout chart shown again and again, as the window shows it: at each showing the
// chart takes the channels of the workout (as imported, or read back from its file at a later
// start), is built on its thread and laid out. The person sees the same legend and axes each time.
#include "ChartViewsTestSupport.h"

#include "TestData.h"
#include "TestWorkoutDocument.h"

#include "chartviews/VXGraphWidget.h"
#include "charts/VXWorkoutHorizontalPanelConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXUnits.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace charttest;

namespace {

using WorkoutChartShowings = RideChartTest<::testing::Test>;

// What a person reads off a laid-out chart: each facet's legend in order, then its y axes left to
// right by their units and side.
std::string layoutOf(VXGraphContent* chart)
{
    std::string seen;
    for (auto f = chart->firstChild(); f != chart->lastChild(); ++f) {
        auto* facet = dynamic_cast<VXFacetContent*>(*f);
        if (!facet)
            continue;
        if (VXLegendGraphContent const* legend = facet->legend())
            for (VXLegendGraphContent::VXLegendSeries const& series : legend->series())
                seen += series.title + ", ";
        std::vector<std::pair<float, std::string>> axes;
        for (auto a = facet->beginFacetYAxis(); a != facet->endFacetYAxis(); ++a)
            if ((*a)->visible() && !(*a)->delegate())
                axes.emplace_back((*a)->rect().x(),
                                  (*a)->units()->tag() +
                                      ((*a)->align() == VXYAxisGraphContent::AlignLeft ? " left" : " right"));
        std::sort(axes.begin(), axes.end());
        seen += "|";
        for (auto const& axis : axes)
            seen += " " + axis.second;
        seen += "\n";
    }
    return seen;
}

// The chart shown for the workout: it takes the workout's channels, is built and laid out.
std::string show(VXWorkoutHorizontalPanelConfig& config, VXWorkoutDocument& workout)
{
    config.updateFromDocument(&workout);
    TestChartThread thread(nullptr, &config, &workout, {rALL}, {});
    thread.build();
    std::unique_ptr<VXGraphContent> chart(thread.chart());
    if (!chart)
        return "no chart: " + thread.displayError();
    VXGraphWidget::fitChart(chart.get(), VXRect(0, 0, 1200, 800), config.dataSeriesMode());
    return layoutOf(chart.get());
}

// The workout as a later start reads it: from the file its save wrote.
bool reopen(VXWorkoutDocument& workout, VXWorkoutDocument& reopened, std::string& error)
{
    VXMemoryWriter writer("ride.zyl4");
    if (!workout.writeDocument(&writer)) {
        error = "not saved";
        return false;
    }
    VXMemoryReader reader(writer.data(), static_cast<unsigned int>(writer.size()), "ride.zyl4");
    return reopened.loadDocument(&reader, "zyl4", error);
}

} // namespace

// The chart stays with the athlete while she looks at one ride after another; after a start it is
// read again from its file, which holds no series of the program's. The ride's legend and axes
// are the same whichever rides the chart showed before it.
TEST_F(WorkoutChartShowings, ARideShowsTheSameLegendAndAxisSidesAtEveryShowing)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    // A ride without power, shown before it: heart rate, speed, elevation and temperature.
    ZYL4_REQUIRE_DATA(otherPath, "fit/garmin-fenix-5-bike.fit");
    TestWorkoutDocument ride(path), other(otherPath);
    std::string error;
    ASSERT_TRUE(loadDeviceFile(ride, path, error)) << error;
    ASSERT_TRUE(loadDeviceFile(other, otherPath, error)) << error;

    VXWorkoutHorizontalPanelConfig chart;
    chart.setTag("ride.zyl4chart");
    std::string const first = show(chart, ride);
    // Every recorded channel has its line, each units its axis, some on either side.
    for (char const* title : {"Heart Rate", "Power", "Cadence", "Speed", "Elevation", "Temperature"})
        EXPECT_NE(first.find(std::string(title) + ", "), std::string::npos) << title << " in\n" << first;
    EXPECT_NE(first.find(" left"), std::string::npos) << first;
    EXPECT_NE(first.find(" right"), std::string::npos) << first;

    EXPECT_EQ(show(chart, ride), first) << "shown again";
    show(chart, other);
    EXPECT_EQ(show(chart, ride), first) << "shown after another ride";

    TestWorkoutDocument reopened(path);
    ASSERT_TRUE(reopen(ride, reopened, error)) << error;
    VXWorkoutHorizontalPanelConfig afterStart;
    afterStart.setTag("ride.zyl4chart");
    EXPECT_EQ(show(afterStart, reopened), first) << "after a start, the ride read from its file";
    show(afterStart, other);
    EXPECT_EQ(show(afterStart, reopened), first) << "after a start, shown after another ride";

    // A chart that first showed the other ride, as when she looked at it before this one.
    VXWorkoutHorizontalPanelConfig otherFirst;
    otherFirst.setTag("ride.zyl4chart");
    show(otherFirst, other);
    EXPECT_EQ(show(otherFirst, ride), first) << "the other ride shown first";
}
