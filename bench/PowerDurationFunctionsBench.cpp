#include "athlete/VXAthleteDocument.h"
#include "data/VXDataFrame.h"
#include "expressions/VXExpressionParser.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include "PlainDocument.h"
#include "TestApp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

TestApp& app()
{
    static TestApp* const instance = new TestApp;
    return *instance;
}

class BenchAthlete : public PlainDocument<VXAthleteDocument> {
public:
    BenchAthlete() : PlainDocument("/data/a/a.zyl4athlete") {}
};

// Ten hours at 1 Hz: endurance pace with sprints, five-minute, twenty-minute and one-hour
// efforts, so that the curve fits a rider.
VXDataFrame const& tenHourRide()
{
    static VXDataFrame const* const ride = [] {
        unsigned int const n = 36000;
        std::vector<double> x(n);
        std::vector<double> y(n);
        for (unsigned int i = 0; i < n; ++i) {
            double const t = i + 1;
            double p = 170 + 25 * std::sin(t / 317.0) + 15 * std::sin(t / 13.0);
            unsigned int const inHour = i % 3600;
            if (inHour < 12)
                p = 950 - 30.0 * inHour;
            else if (inHour >= 600 && inHour < 900)
                p = 360 + 10 * std::sin(t);
            else if (i >= 7200 && i < 8400)
                p = 300;
            else if (i >= 18000 && i < 21600)
                p = 262;
            x[i] = t;
            y[i] = p;
        }
        auto* frame = new VXDataFrame;
        frame->createVector("x", n, n)->setValues(0, n, x.data());
        frame->createVector("y", n, n)->setValues(0, n, y.data());
        frame->addVector("unitsx", VXVector::repV(1, uHHMMSS));
        frame->addVector("unitsy", VXVector::repV(1, uWATTS));
        return frame;
    }();
    return *ride;
}

// An evaluator that answers "power" with the ride, as a workout's evaluator does.
class RideParser : public VXExpressionParser {
public:
    RideParser() : VXExpressionParser("", nullptr) {}
    VXDataFrame* symbol(std::string const& name) override
    {
        return name == "power" ? new VXDataFrame(tenHourRide()) : VXExpressionParser::symbol(name);
    }
};

void evaluateFtp(benchmark::State& state, bool cold)
{
    app();
    BenchAthlete athlete;
    VXWorkoutRangeItem const range("All", "all", 0, 36000, true);
    RideParser parser;
    VXDataFrame::forgetPowerDurationFits();
    double ftp = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            VXDataFrame::forgetPowerDurationFits();
            state.ResumeTiming();
        }
        std::unique_ptr<VXDataFrame> out(parser.evaluate("ftp(meanmax(power))", &athlete, &range, {}));
        ftp = out ? out->vectorByName("y")->value(0) : -1;
        benchmark::DoNotOptimize(ftp);
    }
    state.counters["ftp"] = ftp;
}

// Every evaluation fits the curve afresh.
void BM_FtpOfMeanMax10hCold(benchmark::State& state)
{
    evaluateFtp(state, true);
}
BENCHMARK(BM_FtpOfMeanMax10hCold)->Unit(benchmark::kMillisecond);

// The curve was fitted before: the search runs, the fit is remembered.
void BM_FtpOfMeanMax10hWarm(benchmark::State& state)
{
    evaluateFtp(state, false);
}
BENCHMARK(BM_FtpOfMeanMax10hWarm)->Unit(benchmark::kMillisecond);

// The mean-maximal curve alone, for the share of the search.
void BM_MeanMaxCurve10h(benchmark::State& state)
{
    app();
    VXWorkoutRangeItem const range("All", "all", 0, 36000, true);
    RideParser parser;
    BenchAthlete athlete;
    for (auto _ : state) {
        std::unique_ptr<VXDataFrame> out(parser.evaluate("meanmax(power)", &athlete, &range, {}));
        benchmark::DoNotOptimize(out.get());
    }
}
BENCHMARK(BM_MeanMaxCurve10h)->Unit(benchmark::kMillisecond);

// A hostile list of extents over the ride: the ones beyond it cost no pass. Argument 0 lists
// 964000 extents beyond the ride, argument 1 a million from 1 s on, 36000 of them within it.
void BM_MeanMaxMillionExtents10h(benchmark::State& state)
{
    char const* const text = state.range(0) ? "meanmax(power, {1:1000000})" : "meanmax(power, {36001:1000000})";
    app();
    VXWorkoutRangeItem const range("All", "all", 0, 36000, true);
    RideParser parser;
    BenchAthlete athlete;
    for (auto _ : state) {
        std::unique_ptr<VXDataFrame> out(parser.evaluate(text, &athlete, &range, {}));
        if (!out)
            state.SkipWithError(parser.error().c_str());
        benchmark::DoNotOptimize(out.get());
    }
}
BENCHMARK(BM_MeanMaxMillionExtents10h)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The athlete's eight model metrics of one curve, starting from no remembered fit; with the
// argument 0 every call forgets first, which is what fitting each call afresh costs.
void BM_EightModelMetricsOfOneCurve(benchmark::State& state)
{
    app();
    BenchAthlete athlete;
    VXWorkoutRangeItem const range("All", "all", 0, 36000, true);
    RideParser parser;
    std::unique_ptr<VXDataFrame> curve(parser.evaluate("meanmax(power)", &athlete, &range, {}));
    using Member = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*);
    Member const members[] = {&VXExpressionParser::frc,  &VXExpressionParser::ftp,  &VXExpressionParser::pmax,
                              &VXExpressionParser::tau1, &VXExpressionParser::tau2, &VXExpressionParser::dmax,
                              &VXExpressionParser::s,    &VXExpressionParser::phenotype};
    struct Access : VXExpressionParser {
        using VXExpressionParser::VXExpressionParser;
        void setDocument(VXDocumentBase* d) { document = d; }
    } direct("", nullptr);
    direct.setDocument(&athlete);
    bool const remember = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        VXDataFrame::forgetPowerDurationFits();
        state.ResumeTiming();
        for (Member m : members) {
            if (!remember) {
                state.PauseTiming();
                VXDataFrame::forgetPowerDurationFits();
                state.ResumeTiming();
            }
            std::unique_ptr<VXDataFrame> out((direct.*m)(curve.get()));
            benchmark::DoNotOptimize(out.get());
        }
    }
}
BENCHMARK(BM_EightModelMetricsOfOneCurve)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
