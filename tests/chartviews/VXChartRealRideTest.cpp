// Charts of real rides: the default workout chart of a device file, built on its thread, laid out
// and drawn with its axes, plots, legend and cursor.
#include "ChartViewsTestSupport.h"

#include "RecordingDrawingContext.h"
#include "TestData.h"
#include "TestFiles.h"
#include "TestWorkoutDocument.h"

#include "chartviews/VXGraphWidget.h"
#include "charts/VXRideGraphConfig.h"
#include "charts/VXWorkoutHorizontalPanelConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXLinePlotContent.h"
#include "drawing/VXTickContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "vocabulary/VXUnits.h"

#include <memory>
#include <utility>
#include <vector>

using namespace charttest;

namespace {

using RealRideTest = RideChartTest<::testing::TestWithParam<char const*>>;
using RealWorkoutAxes = RideChartTest<::testing::Test>;

} // namespace

// The parameter is a file name below fit/, filled in by the instantiation further down. The test
// goes through load, configure, build, fit and draw in that order, as each stage reads what the
// one before it left behind.
TEST_P(RealRideTest, DefaultChartBuildsLaysOutAndDraws)
{
    ZYL4_REQUIRE_DATA(path, std::string("fit/") + GetParam());
    TestWorkoutDocument workout(path);
    std::string error;
    ASSERT_TRUE(loadDeviceFile(workout, path, error)) << error;

    VXRideGraphConfig config;
    config.setTag("ride.zyl4chart");
    config.updateFromDocument(&workout);
    ASSERT_GT(config.countDataSeries(), 0u);
    // The thread gets the addresses of the config and the workout, so both are declared before it
    // and outlive it.
    TestChartThread thread(nullptr, &config, &workout, {rALL}, {});
    thread.build();
    EXPECT_EQ(thread.displayError(), "");
    // The finished chart passes to the caller here, so the unique_ptr has to delete it and the
    // thread no longer does.
    std::unique_ptr<VXGraphContent> chart(thread.chart());
    ASSERT_NE(chart, nullptr);
    ASSERT_GT(chart->countChildren(), 0);

    // The layout must come before the loop, because the plot rectangles checked there get their
    // size from fitting the chart into 1200 by 800.
    VXGraphWidget::fitChart(chart.get(), VXRect(0, 0, 1200, 800), config.dataSeriesMode());
    bool power = false;
    // Despite its name, lastChild() is the end position and is not dereferenced, so the loop still
    // visits the final facet.
    for (auto f = chart->firstChild(); f != chart->lastChild(); ++f) {
        auto* facet = dynamic_cast<VXFacetContent*>(*f);
        ASSERT_NE(facet, nullptr);
        ASSERT_NE(facet->facetXAxis(), nullptr);
        EXPECT_EQ(facet->facetXAxis()->units()->tag(), uHHMMSS);
        EXPECT_GT(facet->plotRect().width(), 100);
        EXPECT_NE(facet->legend(), nullptr);
        // One facet with a power axis is enough. The flag gathers over the loop because the other
        // facets may show different units.
        power = power || facet->facetYAxisByUnits(uWATTS) != nullptr;
    }
    EXPECT_TRUE(power);

    RecordingDrawingContext context(chart->rect(), chart->rect());
    chart->draw(&context);
    EXPECT_FALSE(context.opsOfKind(RecordingDrawingContext::Lines).empty());
    EXPECT_FALSE(context.texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Rides, RealRideTest,
                         ::testing::Values("2019-02-17-062644-ELEMNT-297E-195-0.fit",
                                           "Edge810-Vector-2013-08-16-15-35-10.fit"));

// Every tick of every axis of a real workout's default chart shows a figure: an axis whose range
// runs beyond what its units can show would label its ticks with the not-available text.
TEST_F(RealWorkoutAxes, EveryTickShowsAFigure)
{
    // The multisport file also as a run: its rides then show as paces, down to a standstill.
    for (auto const& [name, sport] : std::vector<std::pair<char const*, std::string>>{
             {"activity-large-fenxi2-multisport.fit", ""},
             {"activity-large-fenxi2-multisport.fit", xRUN},
             {"garmin-fenix-5-run.fit", ""}}) {
        // An empty path means the file is absent. The skip then leaves the whole test, so the
        // files after it in the list are not checked either.
        std::string const path = testdata::path(std::string("fit/") + name);
        if (path.empty()) {
            GTEST_SKIP() << "shared data not present: fit/" << name;
        }
        TestWorkoutDocument workout(path);
        std::string error;
        ASSERT_TRUE(loadDeviceFile(workout, path, error)) << name << ": " << error;
        if (!sport.empty()) {
            // The sport has to change after loading and before updateFromDocument(), which sets up
            // the default chart from the document as it then stands.
            workout.setSportType(sport);
            // A crawl at a transition, as GPS records one: a pace of ten hours per kilometre.
            for (auto it = workout.beginFrame(); it != workout.endFrame(); ++it)
                if (VXVector* speed = (*it)->vectorByName(kSPEED); speed && speed->length() > 100)
                    speed->set(100, 0.1);
        }
        VXWorkoutHorizontalPanelConfig config;
        config.setTag("ride.zyl4chart");
        config.updateFromDocument(&workout);
        TestChartThread thread(nullptr, &config, &workout, {rALL}, {});
        thread.build();
        std::unique_ptr<VXGraphContent> chart(thread.chart());
        ASSERT_NE(chart, nullptr) << name;
        VXGraphWidget::fitChart(chart.get(), VXRect(0, 0, 1200, 800), config.dataSeriesMode());
        // Counts the ticks that were really examined. Without the check at the end, a chart with
        // no Y axis or no ticks would pass unnoticed.
        int ticks = 0;
        for (auto f = chart->firstChild(); f != chart->lastChild(); ++f) {
            auto* facet = dynamic_cast<VXFacetContent*>(*f);
            ASSERT_NE(facet, nullptr);
            for (auto a = facet->firstChild(); a != facet->lastChild(); ++a) {
                // Facet children of other kinds give a null cast and are passed over, so the test
                // reads the ticks of Y axes.
                auto* axis = dynamic_cast<VXYAxisGraphContent*>(*a);
                if (!axis)
                    continue;
                for (auto t = axis->firstChild(); t != axis->lastChild(); ++t) {
                    auto* tick = dynamic_cast<VXTickContent*>(*t);
                    // The tick tagged cursorY sits among the axis children too, but it is neither
                    // checked nor counted.
                    if (!tick || tick->tag() == "cursorY")
                        continue;
                    ++ticks;
                    // Two dashes in a row mark a missing figure. A single minus sign, as in -5,
                    // does not match, so negative labels pass.
                    EXPECT_EQ(tick->text().find("--"), std::string::npos)
                        << name << ": a tick of the " << axis->units()->tag() << " axis reads " << tick->text();
                }
            }
        }
        EXPECT_GT(ticks, 0) << name;
    }
}
