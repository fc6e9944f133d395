/*
 * Times the mean-maximal searches over made-up rides of 1, 3 and 10 hours, a recorded ride and a
 * daily series, with a plain cumulative-sum loop beside them for scale. The input is built before
 * the timed loop. Where a search is timed, each pass first refills the VXMeanMaxEntries grid with
 * its targets and then hands it to the search, so the refill is in the measured time. Pairs of
 * benchmarks that differ only in the method argument compare two code paths on equal data.
 */
#include "data/VXMeanMaxSearch.h"
#include "data/VXVector.h"

#include "ReferenceRide.h"
#include "TestData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct BenchRide {
    std::vector<double> time;
    std::vector<double> distance;
    std::vector<double> power;
};

// A 1 Hz ride of the given hours with varied power, a few dropouts and some stops.
BenchRide makeRide(int hours)
{
    size_t const n = static_cast<size_t>(hours) * 3600;
    BenchRide ride;
    ride.time.resize(n);
    ride.distance.resize(n);
    ride.power.resize(n);
    // The fixed seed makes the ride of a given length the same in every run and every benchmark
    // here, which is what lets their times be compared.
    std::mt19937 random(7);
    double d = 0;
    for (size_t k = 0; k < n; ++k) {
        ride.time[k] = k + 1.0;
        double const p = 220 + 80 * std::sin(k / 300.0) + static_cast<double>(random() % 60);
        // DBL_MAX marks a missing reading, about one sample in 500. The distance below still uses
        // p, so a dropout leaves no gap in it.
        ride.power[k] = random() % 500 == 0 ? DBL_MAX : p;
        // A stop, about one second in 100, adds nothing, so the distance may repeat but does not
        // fall. At p = 220 a second adds 0.008 + 0.0055 = 0.0135, or 48.6 an hour.
        d += random() % 100 == 0 ? 0.0 : 0.008 + p / 40000.0;
        ride.distance[k] = d;
    }
    return ride;
}

void BM_MeanMaxDurationGrid(benchmark::State& state)
{
    BenchRide const ride = makeRide(static_cast<int>(state.range(0)));
    size_t const n = ride.time.size();
    VXMeanMaxEntries grid;
    for (auto _ : state) {
        grid.setMaxDuration(static_cast<double>(n));
        // The first array is the axis the windows are measured along. Time is both that axis and
        // the third argument here; the distance grid passes distance first and keeps time third.
        searchMeanMaximalTimeOrDistance(ride.time.data(), ride.power.data(), ride.time.data(), n, 0, 0, grid);
        benchmark::DoNotOptimize(grid.entries.data());
    }
    state.counters["entries"] = static_cast<double>(grid.entries.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_MeanMaxDurationGrid)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

// The same by the loop for any steps, which the fast path replaces on even ones.
void BM_MeanMaxDurationGridGeneralLoop(benchmark::State& state)
{
    BenchRide const ride = makeRide(static_cast<int>(state.range(0)));
    size_t const n = ride.time.size();
    VXMeanMaxEntries grid;
    for (auto _ : state) {
        grid.setMaxDuration(static_cast<double>(n));
        searchMeanMaximalTimeOrDistance(ride.time.data(), ride.power.data(), ride.time.data(), n, 0, 0, grid,
            VXMeanMaxMethod::general);
        benchmark::DoNotOptimize(grid.entries.data());
    }
    state.counters["entries"] = static_cast<double>(grid.entries.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_MeanMaxDurationGridGeneralLoop)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

// The plain method to measure against: a cumulative sum of the values (missing ones as zero),
// then for each duration of the same grid the largest difference of sums that many samples
// apart, as a simple loop.
void BM_MeanMaxCumulativeSumBaseline(benchmark::State& state)
{
    BenchRide const ride = makeRide(static_cast<int>(state.range(0)));
    size_t const n = ride.power.size();
    VXMeanMaxEntries grid;
    // Built once, outside the timed loop: the baseline only reads the targets, so its times leave
    // out the cost of the grid.
    grid.setMaxDuration(static_cast<double>(n));
    std::vector<size_t> durations;
    for (VXMeanMaxEntry const& entry : grid.entries) {
        // A target beyond the ride is left out. With d <= n the innermost loop below has at least
        // one start (d = n gives i = 0 alone), so most does not stay at minus infinity.
        if (entry.target <= static_cast<double>(n))
            durations.push_back(static_cast<size_t>(entry.target));
    }
    // sums[k] holds the total of the first k values, hence one element more than the ride. Values
    // 200, 300, 100 give 0, 200, 500, 600; the best two samples are max(500 - 0, 600 - 200) = 500,
    // a mean of 250.
    std::vector<double> sums(n + 1);
    std::vector<double> best(durations.size());
    for (auto _ : state) {
        sums[0] = 0;
        // A DBL_MAX added as it stands would swallow the ordinary values in each sum after it.
        for (size_t k = 0; k < n; ++k)
            sums[k + 1] = sums[k] + (ride.power[k] == DBL_MAX ? 0.0 : ride.power[k]);
        for (size_t e = 0; e < durations.size(); ++e) {
            size_t const d = durations[e];
            double most = -std::numeric_limits<double>::infinity();
            for (size_t i = 0; i + d <= n; ++i)
                most = std::max(most, sums[i + d] - sums[i]);
            best[e] = most / static_cast<double>(d);
        }
        benchmark::DoNotOptimize(best.data());
    }
    state.counters["entries"] = static_cast<double>(durations.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_MeanMaxCumulativeSumBaseline)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

// The same through sample vectors: the copies out of the storages are part of the cost.
void BM_MeanMaxDurationGridVectors(benchmark::State& state)
{
    BenchRide const ride = makeRide(static_cast<int>(state.range(0)));
    unsigned int const n = static_cast<unsigned int>(ride.time.size());
    VXVector time(n, n, VXVectorStorageBase::storageDouble, 1);
    time.setValues(0, n, ride.time.data());
    VXVector power(n, n, VXVectorStorageBase::storageDouble, 1);
    power.setValues(0, n, ride.power.data());
    VXMeanMaxEntries grid;
    for (auto _ : state) {
        grid.setMaxDuration(n);
        searchMeanMaximalTimeOrDistance(&time, &power, &time, grid);
        benchmark::DoNotOptimize(grid.entries.data());
    }
    state.counters["entries"] = static_cast<double>(grid.entries.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_MeanMaxDurationGridVectors)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

// A real ride of 3.7 h at 1 Hz with some sixty pauses and a few missing readings: power over
// elapsed time from its reference reading. Windows at the pauses go through the general loop.
using RealRide = ReferenceRide;

// Times start at 1 s, as a recording's first sample does.
RealRide const& realRide()
{
    // Read once, at the first call, and kept for both benchmarks of this ride. The call comes
    // before the timed loop, so file reading is not measured.
    static RealRide const ride = readReferenceRide("2019-02-17-062644-ELEMNT-297E-195-0.fit.records.csv", 1);
    return ride;
}

void realRideGrid(benchmark::State& state, VXMeanMaxMethod method)
{
    RealRide const& ride = realRide();
    // SkipWithError does not leave the function, so the return is needed: back() on an empty
    // vector is undefined.
    if (ride.time.empty()) {
        state.SkipWithError("shared data not present");
        return;
    }
    size_t const n = ride.time.size();
    VXMeanMaxEntries grid;
    for (auto _ : state) {
        // The last elapsed time, not the number of samples: with pauses in the ride the first is
        // the larger.
        grid.setMaxDuration(ride.time.back());
        searchMeanMaximalTimeOrDistance(ride.time.data(), ride.power.data(), nullptr, n, 0, 0, grid, method);
        benchmark::DoNotOptimize(grid.entries.data());
    }
    state.counters["entries"] = static_cast<double>(grid.entries.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_MeanMaxRealRideDurationGrid(benchmark::State& state)
{
    realRideGrid(state, VXMeanMaxMethod::automatic);
}
BENCHMARK(BM_MeanMaxRealRideDurationGrid)->Unit(benchmark::kMillisecond);

void BM_MeanMaxRealRideDurationGridGeneralLoop(benchmark::State& state)
{
    realRideGrid(state, VXMeanMaxMethod::general);
}
BENCHMARK(BM_MeanMaxRealRideDurationGridGeneralLoop)->Unit(benchmark::kMillisecond);

void BM_MeanMaxDistanceGrid(benchmark::State& state)
{
    BenchRide const ride = makeRide(static_cast<int>(state.range(0)));
    size_t const n = ride.time.size();
    VXMeanMaxEntries grid;
    for (auto _ : state) {
        grid.setMaxDistance(ride.distance.back());
        searchMeanMaximalTimeOrDistance(ride.distance.data(), ride.power.data(), ride.time.data(), n, 0, 0, grid);
        benchmark::DoNotOptimize(grid.entries.data());
    }
    state.counters["entries"] = static_cast<double>(grid.entries.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_MeanMaxDistanceGrid)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

// Ten years of a daily series with rest days, windows of 1 to 90 days.
void BM_MeanMaxDateGrid(benchmark::State& state)
{
    std::vector<double> dates;
    std::vector<double> values;
    std::mt19937 random(3);
    for (int day = 40000; day < 40000 + 3650; ++day) {
        // A rest day gets no element at all, so about 3130 of the 3650 days remain and a window of
        // days cannot be taken as that many elements. Seven days in a row may hold only six
        // values.
        if (random() % 7 == 0)
            continue;
        dates.push_back(day);
        values.push_back(static_cast<double>(random() % 150));
    }
    VXMeanMaxEntries grid;
    for (auto _ : state) {
        grid.entries.clear();
        for (int days = 1; days <= 90; ++days)
            grid.entries.emplace_back(days);
        searchMeanMaximalDate(dates.data(), values.data(), dates.size(), grid);
        benchmark::DoNotOptimize(grid.entries.data());
    }
}
BENCHMARK(BM_MeanMaxDateGrid)->Unit(benchmark::kMicrosecond);

} // namespace
