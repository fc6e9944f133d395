// The explorer's workout list of an athlete with 5,000 workouts: a whole rebuild (every card
// laid out again, as a resize or a colour change does), and the rebuild one filter keystroke
// starts, read as text and as an expression.

#include "BenchAppDocuments.h"
#include "BenchAthleteHistory.h"
#include "PlainDocument.h"
#include "RecordingRoot.h"

#include "explorer/VXWorkoutListWidget.h"
#include "home/VXHomeDocument.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A window side panel with the list, over the shared athlete and a metric home document.
struct ListBench {
    ListBench() : documents(*BenchAppDocuments::app(), nullptr, &home, nullptr)
    {
        home.setDefaultUnitsSystem(UnitsMetric);
        home.initializeUnits();
        root.setExteriorRect(VXRect(0, 0, 320, 900));
        list = new VXWorkoutListWidget(&root);
        list->setExteriorRect(VXRect(0, 0, 320, 900));
    }
    PlainHome home;
    BenchAppDocuments documents;
    RecordingRoot root;
    VXWorkoutListWidget* list = nullptr;
};

void BM_WorkoutListRebuild5000(benchmark::State& state)
{
    ListBench bench;
    VXAthleteDocument* athlete = &BenchAthleteHistory::shared().athlete;
    bench.list->updateList(athlete, "All Workouts", {});
    if (bench.list->itemCount() != 5000)
        state.SkipWithError("not every workout listed");
    for (auto _ : state) {
        bench.list->updateList();
        benchmark::DoNotOptimize(bench.list->itemCount());
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_WorkoutListRebuild5000)->Unit(benchmark::kMillisecond);

// A word: no expression, so the text search decides (and lists nothing).
void BM_WorkoutListFilterKeystrokeText5000(benchmark::State& state)
{
    ListBench bench;
    VXAthleteDocument* athlete = &BenchAthleteHistory::shared().athlete;
    for (auto _ : state) {
        bench.list->updateList(athlete, "hill", {});
        benchmark::DoNotOptimize(bench.list->itemCount());
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_WorkoutListFilterKeystrokeText5000)->Unit(benchmark::kMillisecond);

// An expression true for about half of the workouts: evaluated once, then a set lookup each.
void BM_WorkoutListFilterKeystrokeExpression5000(benchmark::State& state)
{
    ListBench bench;
    VXAthleteDocument* athlete = &BenchAthleteHistory::shared().athlete;
    for (auto _ : state) {
        bench.list->updateList(athlete, "tss>80", {});
        benchmark::DoNotOptimize(bench.list->itemCount());
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_WorkoutListFilterKeystrokeExpression5000)->Unit(benchmark::kMillisecond);

} // namespace
