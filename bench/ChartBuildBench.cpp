// Chart builds end to end: the default workout chart of a ten-hour ride (36,000 samples of
// power, heart rate, cadence and speed) evaluated on its chart thread, built, laid out and drawn
// into the recording context; and an athlete chart (fitness over every day) over 5,000 cached
// workouts, with the expression cache warm after the first round.

#include "BenchAppDocuments.h"
#include "BenchAthleteHistory.h"
#include "RecordingDrawingContext.h"
#include "TestWorkoutDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "chartviews/VXAthleteChartThread.h"
#include "chartviews/VXGraphWidget.h"
#include "charts/VXAthleteGraphConfig.h"
#include "charts/VXRideGraphConfig.h"
#include "data/VXDataFrame.h"
#include "drawing/VXGraphContent.h"
#include "evaluators/VXWorkoutExpressionParser.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr unsigned int rideSeconds = 36000;

// The workout chart thread comes with the workout chart widget; this one evaluates the same way.
class RideChartThread : public VXChartThread {
public:
    using VXChartThread::VXChartThread;
    ~RideChartThread() override { wait(); }
    VXExpressionParser* newExpressionParser(VXThread* thread) override { return new VXWorkoutExpressionParser(thread); }
};

struct LongRide {
    LongRide()
    {
        auto* frame = new VXDataFrame;
        VXVector* time = frame->createVector(kTIME, rideSeconds, 0);
        VXVector* power = frame->createVector(kPOWER, rideSeconds, 0);
        VXVector* heart = frame->createVector(kHEARTRATE, rideSeconds, 0);
        VXVector* cadence = frame->createVector(kCADENCE, rideSeconds, 0);
        VXVector* speed = frame->createVector(kSPEED, rideSeconds, 0);
        for (unsigned int i = 0; i < rideSeconds; ++i) {
            time->add(i);
            power->add(220 + 120 * std::sin(i * 0.013) + (i * 7919 % 61));
            heart->add(130 + 20 * std::sin(i * 0.002));
            cadence->add(85 + (i * 31 % 11));
            speed->add(8 + 2 * std::sin(i * 0.004));
        }
        workout.addFrame(frame);
        workout.updateWorkoutRangeList();
        config.setTag("ride.zyl4chart");
        config.updateFromDocument(&workout);
    }
    TestWorkoutDocument workout;
    VXRideGraphConfig config;
};

void drawChart(VXGraphContent* chart, int dataSeriesMode)
{
    VXGraphWidget::fitChart(chart, VXRect(0, 0, 1200, 800), dataSeriesMode);
    RecordingDrawingContext context(chart->rect(), chart->rect());
    chart->draw(&context);
    benchmark::DoNotOptimize(context.ops().size());
}

void BM_DefaultWorkoutChartOfTenHourRide(benchmark::State& state)
{
    BenchAppDocuments::app();
    static LongRide* const ride = new LongRide;
    for (auto _ : state) {
        RideChartThread thread(nullptr, &ride->config, &ride->workout, {rALL}, {});
        thread.run();
        thread.wait();
        std::unique_ptr<VXGraphContent> chart(thread.chart());
        if (!chart || chart->countChildren() == 0) {
            state.SkipWithError("no chart");
            break;
        }
        drawChart(chart.get(), ride->config.dataSeriesMode());
    }
}
BENCHMARK(BM_DefaultWorkoutChartOfTenHourRide)->Unit(benchmark::kMillisecond);

// The shared 5,000-workout athlete with a fitness chart over all its days.
struct FitnessChart {
    FitnessChart()
    {
        config.setTag("fitness.zyl4chart");
        config.setRangesMode(VXGraphConfig::RangesHighlight);
        auto series = config.newDataSeries();
        series->setTitle("Fitness");
        series->setExpr("tl(tss, 42)-tl(tss, 7)");
        series->setChartType("line");
        series->setLineStyle("solid");
        series->setSymbolStyle("none");
        series->setUnitsxTag(uDATE);
        series->setUnitsyTag(uNONE);
        series->setAnnotation("none");
    }
    VXAthleteDocument& athlete = BenchAthleteHistory::shared().athlete;
    VXAthleteGraphConfig config;
};

void BM_AthleteChartOverFiveThousandWorkouts(benchmark::State& state)
{
    BenchAppDocuments::app();
    static FitnessChart* const history = new FitnessChart;
    for (auto _ : state) {
        VXAthleteChartThread thread(nullptr, &history->config, &history->athlete, {rALL}, {});
        thread.wait();
        std::unique_ptr<VXGraphContent> chart(thread.chart());
        if (!chart || chart->countChildren() == 0) {
            state.SkipWithError("no chart");
            break;
        }
        drawChart(chart.get(), history->config.dataSeriesMode());
    }
}
BENCHMARK(BM_AthleteChartOverFiveThousandWorkouts)->Unit(benchmark::kMillisecond);

} // namespace
