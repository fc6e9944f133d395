/*
 * Times sorting 5000 generated file paths, once with the application's comparePaths and once with
 * a comparison that splits the folders of both paths into lists of components. The paths are made
 * before the timed loop, and each pass sorts a new copy of them, so both benchmarks meet the same
 * unsorted input every time; the copying counts in both.
 */
#include "TestApp.h"

#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

std::vector<std::string> filePaths(size_t count)
{
    std::vector<std::string> paths;
    paths.reserve(count);
    unsigned int seed = 12345;
    for (size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps around at the top of the range, so the sequence is well
        // defined and the same in every run.
        seed = seed * 1103515245u + 12345u;
        // Riders and years give at most 7 x 15 = 105 folders, so many pairs differ only in the
        // file name.
        paths.push_back("/Users/rider/ZYL4 Data/Athletes/Rider " + std::to_string(seed % 7) + "/Workouts/" +
                        std::to_string(2010 + seed % 15) + "/ride-" + std::to_string(seed % 100000) +
                        (seed % 3 ? ".zyl4workout" : ".fit"));
    }
    return paths;
}

// Sorting a long file list with the application's path order.
void BM_SortPathsInPlace(benchmark::State& state)
{
    TestApp app;
    std::vector<std::string> const paths = filePaths(size_t(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> sorted = paths;
        std::sort(sorted.begin(), sorted.end(),
                  [&app](std::string const& a, std::string const& b) { return app.comparePaths(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortPathsInPlace)->Arg(5000);

// The same order with component lists built for every comparison, for reference.
void BM_SortPathsWithComponentLists(benchmark::State& state)
{
    TestApp app;
    auto compare = [&app](std::string const& a, std::string const& b) {
        if (app.utf8CompareNoCase(a, b) == 0)
            return 0;
        std::vector<std::string> const folderA = app.pathComponents(app.removeLastPathComponent(a));
        std::vector<std::string> const folderB = app.pathComponents(app.removeLastPathComponent(b));
        size_t const common = std::min(folderA.size(), folderB.size());
        for (size_t i = 0; i < common; ++i)
            if (int result = app.utf8CompareNoCase(folderA[i], folderB[i]))
                return result;
        // All shared components are equal here, so the shorter folder goes first: a file in /a/b
        // comes before one in /a/b/c.
        if (folderA.size() != folderB.size())
            return folderA.size() < folderB.size() ? -1 : 1;
        // The folders match by now, so the names decide; the extension comes last, which puts
        // ride-7.fit next to ride-7.zyl4workout.
        if (int result = app.utf8CompareNoCase(app.removePathExtension(a), app.removePathExtension(b)))
            return result;
        return app.utf8CompareNoCase(app.pathExtension(a), app.pathExtension(b));
    };
    std::vector<std::string> const paths = filePaths(size_t(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> sorted = paths;
        std::sort(sorted.begin(), sorted.end(),
                  [&compare](std::string const& a, std::string const& b) { return compare(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortPathsWithComponentLists)->Arg(5000);

} // namespace
