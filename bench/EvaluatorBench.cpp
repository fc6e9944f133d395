// Athlete-level evaluation over 5,000 cached workouts: the fitness chart (training load over every
// day of the history) and weekly averages of a cache column. Both read only the workout cache.

#include "BenchAthleteHistory.h"
#include "TestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "data/VXDataFrame.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using History = BenchAthleteHistory;

History& history()
{
    return BenchAthleteHistory::shared();
}

void evaluate(benchmark::State& state, char const* text)
{
    History& h = history();
    for (auto _ : state) {
        VXAthleteExpressionParser parser(nullptr);
        std::unique_ptr<VXDataFrame> result(parser.evaluate(text, &h.athlete, h.whole.get(), {}));
        benchmark::DoNotOptimize(result.get());
        if (!result)
            state.SkipWithError(parser.error().c_str());
    }
}

void BM_FitnessChartOverAllDays(benchmark::State& state)
{
    evaluate(state, "tl(tss, 42)-tl(tss, 7)");
}
BENCHMARK(BM_FitnessChartOverAllDays)->Unit(benchmark::kMillisecond);

void BM_WeeklyAverageTss(benchmark::State& state)
{
    evaluate(state, "avg(tss, \"week\")");
}
BENCHMARK(BM_WeeklyAverageTss)->Unit(benchmark::kMillisecond);

} // namespace
