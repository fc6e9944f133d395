// The sensor-data grid over a ten-hour ride of two frames (1 s samples and 0.5 s samples): the
// rebuild of its rows (the union of the frames' times) beside a plain sort of the same raw
// arrays, and the cells of one screenful as the grid control asks for them.

#include "TestApp.h"
#include "TestWorkoutDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "ui/VXSensorDataSource.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TestApp& app()
{
    static TestApp instance;
    return instance;
}

constexpr unsigned int rideSeconds = 36000;

void fillRide(TestWorkoutDocument& workout)
{
    auto* ride = new VXDataFrame;
    VXVector* time = ride->createVector(kTIME, rideSeconds, 0);
    VXVector* power = ride->createVector(kPOWER, rideSeconds, 0);
    VXVector* heart = ride->createVector(kHEARTRATE, rideSeconds, 0);
    for (unsigned int i = 0; i < rideSeconds; ++i) {
        time->add(i);
        power->add(150 + i % 200);
        heart->add(120 + i % 40);
    }
    workout.addFrame(ride);
    auto* pedals = new VXDataFrame;
    VXVector* halves = pedals->createVector(kTIME, 2 * rideSeconds, 0);
    VXVector* smoothness = pedals->createVector("smoothnessleft", 2 * rideSeconds, 0);
    for (unsigned int i = 0; i < 2 * rideSeconds; ++i) {
        halves->add(i * 0.5);
        smoothness->add((i % 100) / 100.0);
    }
    workout.addFrame(pedals);
}

void BM_SensorDataRows(benchmark::State& state)
{
    app();
    TestWorkoutDocument workout;
    fillRide(workout);
    VXSensorDataSource source(&workout);
    for (auto _ : state) {
        source.refresh();
        benchmark::DoNotOptimize(source.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * 3 * rideSeconds);
}
BENCHMARK(BM_SensorDataRows)->Unit(benchmark::kMillisecond);

// Baseline: the same union over plain arrays, sorted and deduplicated.
void BM_SensorDataRowsPlainArrays(benchmark::State& state)
{
    std::vector<double> a(rideSeconds), b(2 * rideSeconds);
    for (unsigned int i = 0; i < rideSeconds; ++i)
        a[i] = i;
    for (unsigned int i = 0; i < 2 * rideSeconds; ++i)
        b[i] = i * 0.5;
    for (auto _ : state) {
        std::vector<double> all(a);
        all.insert(all.end(), b.begin(), b.end());
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        benchmark::DoNotOptimize(all.data());
    }
    state.SetItemsProcessed(state.iterations() * 3 * rideSeconds);
}
BENCHMARK(BM_SensorDataRowsPlainArrays)->Unit(benchmark::kMillisecond);

// Forty rows of five columns from the middle of the ride.
void BM_SensorDataScreenOfCells(benchmark::State& state)
{
    app();
    TestWorkoutDocument workout;
    fillRide(workout);
    VXSensorDataSource source(&workout);
    std::string const columns[] = {kTIME, kPOWER, kHEARTRATE, "smoothnessleft", ""};
    for (auto _ : state) {
        for (unsigned int row = rideSeconds; row < rideSeconds + 40; ++row) {
            for (std::string const& column : columns)
                benchmark::DoNotOptimize(source.displayTextForCell(row, column));
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_SensorDataScreenOfCells);

} // namespace
