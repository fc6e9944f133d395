// Workout calculations on a ten-hour ride at one sample a second: the full update (derived
// channels, peak ranges, metrics of the whole workout and 200 laps), a drag's selection step, and
// the normalised power on its own, by the prefix-sum walk over raw arrays beside a plain loop that
// averages the 30 samples before every second again.

#include "TestApp.h"
#include "TestWorkoutDocument.h"
#include "calculations/VXDerivedChannelKernels.h"
#include "calculations/VXWorkoutCalculations.h"
#include "data/VXDataFrame.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

TestApp& app()
{
    static TestApp instance;
    return instance;
}

constexpr unsigned int kRows = 36000;

struct Ride {
    std::vector<double> time, power, heartRate, cadence, speed, distance, elevation;
};

Ride const& tenHourRide()
{
    static Ride const ride = [] {
        Ride r;
        std::mt19937 random(24);
        std::normal_distribution<double> noise(0, 25);
        double distance = 0;
        for (unsigned int i = 0; i < kRows; ++i) {
            double const t = i + 1.0;
            double const block = (i / 600) % 3;
            double const power = std::max(0.0, std::round(180 + 40 * block + noise(random)));
            double const speed = 25 + 5 * std::sin(t / 300);
            distance += speed / 3600;
            r.time.push_back(t);
            r.power.push_back(i % 997 == 0 ? DBL_MAX : power);
            r.heartRate.push_back(130 + 20 * block + std::sin(t / 50) * 3);
            r.cadence.push_back(power > 0 ? 90 : 0);
            r.speed.push_back(speed);
            r.distance.push_back(distance);
            r.elevation.push_back(400 + 150 * std::sin(t / 1800) + std::sin(t / 7));
        }
        return r;
    }();
    return ride;
}

void fill(VXDataFrame& frame, std::string const& name, std::vector<double> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    frame.createVector(name, n, n)->setValues(0, n, values.data());
}

void loadRide(TestWorkoutDocument& workout)
{
    Ride const& ride = tenHourRide();
    workout.setSportType("Road Bike");
    workout.setFtp(250);
    workout.setThresholdHeartRate(160);
    auto* frame = new VXDataFrame;
    fill(*frame, kTIME, ride.time);
    fill(*frame, kPOWER, ride.power);
    fill(*frame, kHEARTRATE, ride.heartRate);
    fill(*frame, kCADENCE, ride.cadence);
    fill(*frame, kSPEED, ride.speed);
    fill(*frame, kDISTANCE, ride.distance);
    fill(*frame, kALTITUDE, ride.elevation);
    workout.addFrame(frame);
    for (unsigned int lap = 0; lap < 200; ++lap)
        workout.addWorkoutRange(new VXWorkoutRangeItem("Lap", workout.uniqueRangeTag(), lap * 180.0, 180, true));
}

void BM_FullUpdateTenHourRide(benchmark::State& state)
{
    app();
    TestWorkoutDocument workout;
    loadRide(workout);
    // The workout's calculation version is never stamped here, so every run rebuilds everything.
    for (auto _ : state)
        benchmark::DoNotOptimize(updateWorkoutCalculations(workout, true));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FullUpdateTenHourRide)->Unit(benchmark::kMillisecond);

// The parts of the full update on their own.
void BM_DerivedChannelsTenHourRide(benchmark::State& state)
{
    app();
    TestWorkoutDocument workout;
    loadRide(workout);
    for (auto _ : state)
        benchmark::DoNotOptimize(updateDerivedChannels(workout));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DerivedChannelsTenHourRide)->Unit(benchmark::kMillisecond);

void BM_PeakRangesTenHourRide(benchmark::State& state)
{
    app();
    TestWorkoutDocument workout;
    loadRide(workout);
    for (auto _ : state)
        benchmark::DoNotOptimize(updatePeakRanges(workout, kPOWER));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PeakRangesTenHourRide)->Unit(benchmark::kMillisecond);

void BM_RangeMetricsTwoHundredLaps(benchmark::State& state)
{
    app();
    TestWorkoutDocument workout;
    loadRide(workout);
    updateWorkoutRangeList(workout);
    updateDerivedChannels(workout);
    for (auto _ : state)
        updateAllRangeMetrics(workout);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RangeMetricsTwoHundredLaps)->Unit(benchmark::kMillisecond);

// One step of a drag across the whole ride, as the workout chart makes it: the selection grows
// by a minute and its figures (the transient range's metrics, which the range list and the
// sensor panel show) are computed again. A step is one iteration; the drag wraps at the end.
void BM_DragSelectionStepTenHourRide(benchmark::State& state)
{
    app();
    TestWorkoutDocument workout;
    loadRide(workout);
    updateWorkoutCalculations(workout, true);
    workout.setTransientRange(0, 0);
    double length = 60;
    for (auto _ : state) {
        workout.setTransientRange(0, length);
        if (auto* range = dynamic_cast<VXWorkoutRangeItem*>(workout.transientRange()))
            workout.updateRangeMetrics(range);
        benchmark::DoNotOptimize(workout.transientRange()->length());
        length = length >= kRows ? 60 : length + 60;
    }
}
BENCHMARK(BM_DragSelectionStepTenHourRide)->Unit(benchmark::kMillisecond);

void BM_NormalisedPowerTenHours(benchmark::State& state)
{
    Ride const& ride = tenHourRide();
    std::vector<double> outTime, outValue;
    for (auto _ : state) {
        derivedkernels::rollingPower4(ride.time.data(), ride.power.data(), kRows, outTime, outValue);
        size_t count = 0, nonZero = 0;
        benchmark::DoNotOptimize(derivedkernels::normalisedPower(outValue.data(), outValue.size(), count, nonZero));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_NormalisedPowerTenHours)->Unit(benchmark::kMicrosecond);

// The comparison: for every second, the mean of the 30 samples up to it, summed again each time.
void BM_NormalisedPowerPlainLoop(benchmark::State& state)
{
    Ride const& ride = tenHourRide();
    for (auto _ : state) {
        double sum = 0;
        size_t counted = 0;
        for (size_t i = 0; i < kRows; ++i) {
            double window = 0;
            size_t valid = 0;
            for (size_t j = i >= 29 ? i - 29 : 0; j <= i; ++j) {
                if (ride.power[j] != DBL_MAX) {
                    window += ride.power[j];
                    ++valid;
                }
            }
            if (!valid)
                continue;
            double const mean = window / static_cast<double>(valid);
            sum += mean * mean * mean * mean;
            ++counted;
        }
        benchmark::DoNotOptimize(std::pow(sum / static_cast<double>(counted), 0.25));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_NormalisedPowerPlainLoop)->Unit(benchmark::kMicrosecond);

} // namespace
