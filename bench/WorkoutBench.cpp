// Workout lookups on the paths that charts and calculations take many times per rebuild: the row
// of a time in a ten-hour recording, and a range copied by its key out of a workout with many
// laps and peak ranges (under the lock that guards the range list).

#include "TestApp.h"
#include "TestWorkoutDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

TestApp& app()
{
    static TestApp instance;
    return instance;
}

void BM_IndexFromTime(benchmark::State& state)
{
    app();
    unsigned int const rows = 36000;
    VXDataFrame frame;
    VXVector* time = frame.createVector(kTIME, rows, 0);
    for (unsigned int i = 0; i < rows; ++i)
        time->add(i + 1.0);
    double t = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1024; ++k) {
            t = t >= rows ? 0.5 : t + 37.3;
            benchmark::DoNotOptimize(VXWorkoutDocument::indexFromTime(&frame, t));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_IndexFromTime);

void BM_CopyRangeByTag(benchmark::State& state)
{
    app();
    TestWorkoutDocument workout;
    auto const count = static_cast<unsigned int>(state.range(0));
    for (unsigned int i = 0; i < count; ++i) {
        auto* range = new VXWorkoutRangeItem("Lap", workout.uniqueRangeTag(), i * 60.0, 60, true);
        range->addTag(rDEVICE);
        range->setMinMxAvg(kPOWER, 0, 500, 250);
        range->setMinMxAvg(kHEARTRATE, 90, 180, 140);
        workout.addWorkoutRange(range);
    }
    std::string const last = "range" + std::to_string(13 + count - 1);
    for (auto _ : state) {
        std::unique_ptr<VXRangeItemBase> copy(workout.copyRangeByTag(last));
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CopyRangeByTag)->Arg(10)->Arg(300);

} // namespace
