// Athlete-level evaluation over 5,000 cached workouts: the fitness chart (training load over every
// day of the history) and weekly averages of a cache column. Both read only the workout cache.

#include "PlainDocument.h"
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

using EvalBenchAthlete = PlainDocument<VXAthleteDocument>;

struct History {
    History()
    {
        VXDate const first(2012, 1, 1);
        for (unsigned int n = 0; n < 5000; ++n) {
            auto* item = new VXWorkoutCacheItem();
            item->setDateTime(VXDateTime(first + static_cast<int>(n * 9 / 10), VXTime(7 + n % 12, 0, 0, 0)));
            item->setSportType(n % 3 ? "Road Bike" : "Run");
            item->setRelativePath("w" + std::to_string(n) + ".zyl4");
            item->setAllRangeLength(3600);
            item->setAllRangeMetric(vTSS, 40 + n % 80);
            athlete.workoutCache().append(item);
        }
        athlete.updateAthleteRangeList();
        whole = std::unique_ptr<VXRangeItemBase>(athlete.copyRangeByTag(rALL));
    }
    EvalBenchAthlete athlete;
    std::unique_ptr<VXRangeItemBase> whole;
};

History& history()
{
    static History* const instance = new History;
    return *instance;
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
