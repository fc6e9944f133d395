/*
 * Times VXPowerDuration::solve on points taken from a curve with known parameters, for three
 * longest durations.
 */
#include "data/VXPowerDuration.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// One fit to a full curve of table durations (up to 222 points), with a little noise.
void BM_PowerDurationFit(benchmark::State& state)
{
    VXPowerDuration curve;
    curve.setFrc(20000);
    curve.setTau1(15);
    curve.setFtp(250);
    curve.setTau2(25);
    curve.setDmax(2400);
    curve.setS(-30);
    double const longest = static_cast<double>(state.range(0));
    VXPowerDuration points;
    unsigned int index = 0;
    // The noise stays within 1 either way and follows from the point's index alone, so each run
    // fits the same points.
    for (unsigned int duration : VXPowerDuration::durationsZYL3) {
        if (duration <= longest)
            points.set(duration, curve.resultPoint(duration) + std::sin(1.7 * index++));
    }
    bool fitted = false;
    for (auto _ : state) {
        // solve works on a fresh copy, so no pass starts from the result of the one before.
        VXPowerDuration model = points;
        fitted = model.solve();
        benchmark::DoNotOptimize(model.ftp());
    }
    state.counters["points"] = points.size();
    state.counters["fitted"] = fitted;
}
BENCHMARK(BM_PowerDurationFit)->Arg(7185)->Arg(36000)->Arg(373926)->Unit(benchmark::kMicrosecond);

} // namespace
