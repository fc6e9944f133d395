// The axes of built charts read as their numbers: every label of a y axis, on either side and in
// every locale, is the value at the height of its tick, and an axis whose range crosses zero
// labels zero.
#include "ChartViewsTestSupport.h"

#include "TestData.h"
#include "TestWorkoutDocument.h"

#include "../vocabulary/UnitsTestSupport.h"

#include "chartviews/VXGraphWidget.h"
#include "charts/VXWorkoutHorizontalPanelConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXTickContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "vocabulary/VXUnits.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace charttest;

namespace {

char const* const locales[] = {"en_US.UTF-8", "de_DE.UTF-8"};

std::vector<VXYAxisGraphContent*> yAxesOf(VXGraphContent* chart)
{
    std::vector<VXYAxisGraphContent*> axes;
    for (auto f = chart->firstChild(); f != chart->lastChild(); ++f)
        if (auto* facet = dynamic_cast<VXFacetContent*>(*f))
            for (auto a = facet->beginFacetYAxis(); a != facet->endFacetYAxis(); ++a)
                if ((*a)->visible() && !(*a)->delegate())
                    axes.push_back(*a);
    return axes;
}

// Checks every label of the laid-out axis against the value at its tick; whether one reads "0".
bool expectLabelsAreTheirValues(VXYAxisGraphContent* axis)
{
    std::string const units = axis->units() ? axis->units()->tag() : std::string("?");
    // A pixel's worth of value: the labels' boxes sit on whole pixels.
    double const pixel = std::fabs(axis->unscale(0) - axis->unscale(1));
    bool zero = false;
    int labels = 0;
    for (auto t = axis->firstChild(); t != axis->lastChild(); ++t) {
        auto* tick = dynamic_cast<VXTickContent*>(*t);
        if (!tick || tick->tag() == "cursorY" || !tick->visible() || tick->text().empty())
            continue;
        ++labels;
        double value = 0;
        EXPECT_TRUE(VXUnits::parseLocaleNumber(tick->text(), value))
            << "a label of the " << units << " axis reads " << tick->text();
        double const atTick = axis->unscale(tick->rect().y() + tick->rect().height() / 2);
        EXPECT_NEAR(value, atTick, pixel) << "a label of the " << units << " axis reads " << tick->text();
        zero = zero || tick->text() == "0";
    }
    EXPECT_GE(labels, 3) << "the " << units << " axis is labelled";
    return zero;
}

using FitnessChartLabels = ChartTest;
using RideChartLabels = RideChartTest<::testing::Test>;

} // namespace

// The fitness chart as the library makes it (stress as bars on its own axis, fitness, fatigue and
// form on the TSS/day axis) over a year whose form runs from -50 to +60.
TEST_F(FitnessChartLabels, EveryLabelOfTheTssPerDayAxisIsItsValueAndZeroIsLabelled)
{
    std::vector<double> days, stress, fitness, fatigue, form;
    for (int day = 0; day < 365; ++day) {
        days.push_back(day);
        // Lowest (-50) on day 90, highest (+60) on day 30 of each 120.
        double const f = 5 + 55 * std::sin(2 * std::numbers::pi * day / 120.0);
        form.push_back(f);
        fitness.push_back(70 + 10 * std::cos(2 * std::numbers::pi * day / 120.0));
        fatigue.push_back(fitness.back() - f);
        stress.push_back(day % 3 == 0 ? 0 : 100 + day % 7 * 40);
    }
    athlete.answers["tss"] = {days, stress};
    athlete.answers["tl(tss,42)"] = {days, fitness};
    athlete.answers["tl(tss,7)"] = {days, fatigue};
    athlete.answers["tl(tss,42)-tl(tss,7)"] = {days, form};
    athlete.addRange("year", "Year", 0, 364);
    addSeries("stress", "tss", "DATE", "TSS").setChartType("bar");
    addSeries("fitness", "tl(tss,42)", "DATE", "TSSPERDAY");
    addSeries("fatigue", "tl(tss,7)", "DATE", "TSSPERDAY");
    addSeries("form", "tl(tss,42)-tl(tss,7)", "DATE", "TSSPERDAY");
    // As the library's chart: form may fall below zero, so its axis finds its own minimum.
    config.yAxisConfig(uTSSPERDAY)->setMinScaleX(vxunits::kNA);
    config.setRangesMode(VXGraphConfig::RangesCombine);
    for (char const* locale : locales) {
        ZYL4_USE_LOCALE(scoped, locale);
        for (float const height : {800.0f, 420.0f, 250.0f}) {
            SCOPED_TRACE(std::string(locale) + ", " + std::to_string(static_cast<int>(height)) + " high");
            auto thread = this->thread({"year"});
            thread->build();
            ASSERT_EQ(thread->displayError(), "");
            std::unique_ptr<VXGraphContent> chart(thread->chart());
            ASSERT_NE(chart, nullptr);
            VXGraphWidget::fitChart(chart.get(), VXRect(0, 0, 1200, height), config.dataSeriesMode());
            VXYAxisGraphContent* perDay = nullptr;
            for (VXYAxisGraphContent* axis : yAxesOf(chart.get()))
                if (axis->units() && axis->units()->tag() == uTSSPERDAY)
                    perDay = axis;
            ASSERT_NE(perDay, nullptr);
            EXPECT_EQ(perDay->align(), VXYAxisGraphContent::AlignRight);
            EXPECT_LE(perDay->minScale(), -50);
            EXPECT_GE(perDay->maxScale(), 60);
            EXPECT_TRUE(expectLabelsAreTheirValues(perDay)) << "zero is labelled";
        }
    }
}

// A real ride whose elevation is laid onto -27 ... +9 m, in the default workout chart: every axis
// reads as its numbers, and the elevation axis labels zero, whether it stands on the left (the
// program's order of the channels) or on the right (a chart that lists elevation last).
TEST_F(RideChartLabels, EveryLabelOfARideBelowSeaLevelIsItsValueOnEitherSide)
{
    ZYL4_REQUIRE_DATA(path, "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit");
    TestWorkoutDocument ride(path);
    std::string error;
    ASSERT_TRUE(loadDeviceFile(ride, path, error)) << error;
    double low = DBL_MAX, high = -DBL_MAX;
    for (auto frame = ride.beginFrame(); frame != ride.endFrame(); ++frame)
        if (VXVector* elevation = (*frame)->vectorByName(kALTITUDE))
            for (unsigned int i = 0; i < elevation->length(); ++i)
                if (!elevation->isNA(i)) {
                    low = std::min(low, elevation->value(i));
                    high = std::max(high, elevation->value(i));
                }
    ASSERT_LT(low, high) << "the ride records its elevation";
    for (auto frame = ride.beginFrame(); frame != ride.endFrame(); ++frame)
        if (VXVector* elevation = (*frame)->vectorByName(kALTITUDE))
            for (unsigned int i = 0; i < elevation->length(); ++i)
                if (!elevation->isNA(i))
                    elevation->set(i, -27.0 + (elevation->value(i) - low) * 36.0 / (high - low));

    for (bool const elevationLast : {false, true}) {
        VXWorkoutHorizontalPanelConfig config;
        config.setTag("ride.zyl4chart");
        // As the library's chart: an elevation axis finds its own minimum.
        config.yAxisConfig(uMETERS)->setMinScaleX(vxunits::kNA);
        config.updateFromDocument(&ride);
        std::string const elevationTag = "series@" + kALTITUDE;
        ASSERT_NE(config.findDataSeriesByTag(elevationTag), config.endDataSeries());
        if (elevationLast)
            for (unsigned int i = 0; i < config.countDataSeries(); ++i)
                config.moveDataSeriesDownByTag(elevationTag);
        for (char const* locale : locales) {
            ZYL4_USE_LOCALE(scoped, locale);
            SCOPED_TRACE(std::string(locale) + (elevationLast ? ", elevation last" : ", the program's order"));
            TestChartThread thread(nullptr, &config, &ride, {rALL}, {});
            thread.build();
            std::unique_ptr<VXGraphContent> chart(thread.chart());
            ASSERT_NE(chart, nullptr);
            VXGraphWidget::fitChart(chart.get(), VXRect(0, 0, 1200, 800), config.dataSeriesMode());
            bool sawElevation = false, sawRight = false;
            for (VXYAxisGraphContent* axis : yAxesOf(chart.get())) {
                // The left/right balance reads as its pair of shares ("40/60"), no one number.
                if (axis->units()->tag() == uBALANCE)
                    continue;
                bool const zero = expectLabelsAreTheirValues(axis);
                sawRight = sawRight || axis->align() == VXYAxisGraphContent::AlignRight;
                if (axis->units()->tag() != uMETERS)
                    continue;
                sawElevation = true;
                EXPECT_LE(axis->minScale(), -27.0);
                EXPECT_GE(axis->maxScale(), 9.0);
                EXPECT_TRUE(zero) << "the elevation axis labels zero";
                if (elevationLast) {
                    EXPECT_EQ(axis->align(), VXYAxisGraphContent::AlignRight);
                }
            }
            EXPECT_TRUE(sawElevation);
            EXPECT_TRUE(sawRight);
        }
    }
}
