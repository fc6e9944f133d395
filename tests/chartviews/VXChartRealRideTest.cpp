// Charts of real rides: the default workout chart of a device file, built on its thread, laid out
// and drawn with its axes, plots, legend and cursor.
#include "ChartViewsTestSupport.h"

#include "RecordingDrawingContext.h"
#include "TestData.h"
#include "TestFiles.h"
#include "TestWorkoutDocument.h"

#include "chartviews/VXGraphWidget.h"
#include "charts/VXRideGraphConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXLinePlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "vocabulary/VXUnits.h"

#include <memory>

using namespace charttest;

namespace {

using RealRideTest = RideChartTest<::testing::TestWithParam<char const*>>;

} // namespace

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
    TestChartThread thread(nullptr, &config, &workout, {rALL}, {});
    thread.build();
    EXPECT_EQ(thread.displayError(), "");
    std::unique_ptr<VXGraphContent> chart(thread.chart());
    ASSERT_NE(chart, nullptr);
    ASSERT_GT(chart->countChildren(), 0);

    VXGraphWidget::fitChart(chart.get(), VXRect(0, 0, 1200, 800), config.dataSeriesMode());
    bool power = false;
    for (auto f = chart->firstChild(); f != chart->lastChild(); ++f) {
        auto* facet = dynamic_cast<VXFacetContent*>(*f);
        ASSERT_NE(facet, nullptr);
        ASSERT_NE(facet->facetXAxis(), nullptr);
        EXPECT_EQ(facet->facetXAxis()->units()->tag(), uHHMMSS);
        EXPECT_GT(facet->plotRect().width(), 100);
        EXPECT_NE(facet->legend(), nullptr);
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
