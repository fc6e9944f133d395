#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr size_t kSamples = 36000; // ten hours at one sample a second

// Raw power samples with spikes, drop-outs and not-available gaps, as an import sees them.
std::vector<double> rawPower()
{
    std::vector<double> samples(kSamples);
    for (size_t i = 0; i < kSamples; ++i) {
        double v = 220 + 80 * std::sin(double(i) / 37);
        if (i % 997 == 0)
            v = 6000;
        if (i % 1013 == 0)
            v = -4;
        if (i % 503 == 0)
            v = DBL_MAX;
        samples[i] = v;
    }
    return samples;
}

// The channel's row looked up by key for every sample.
void BM_FixChannelValuePerSample(benchmark::State& state)
{
    std::vector<double> const raw = rawPower();
    std::vector<double> work(kSamples);
    for (auto _ : state) {
        for (size_t i = 0; i < kSamples; ++i)
            work[i] = fixChannelValue(kPOWER, raw[i]);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}
BENCHMARK(BM_FixChannelValuePerSample);

// The row looked up once, then the single-value call per sample.
void BM_FixChannelValueWithRow(benchmark::State& state)
{
    std::vector<double> const raw = rawPower();
    std::vector<double> work(kSamples);
    for (auto _ : state) {
        VXValidateChannel const* row = validateChannelRow(kPOWER);
        for (size_t i = 0; i < kSamples; ++i)
            work[i] = fixChannelValue(row, raw[i]);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}
BENCHMARK(BM_FixChannelValueWithRow);

// The whole array of one channel in one call.
void BM_FixChannelValuesBulk(benchmark::State& state)
{
    std::vector<double> const raw = rawPower();
    std::vector<double> work(kSamples);
    for (auto _ : state) {
        work = raw;
        fixChannelValues(kPOWER, work.data(), work.size());
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}
BENCHMARK(BM_FixChannelValuesBulk);

// A channel near the end of the table (crank position is its last row).
void BM_FixChannelValuePerSampleLastRow(benchmark::State& state)
{
    std::vector<double> const raw = rawPower();
    std::vector<double> work(kSamples);
    for (auto _ : state) {
        for (size_t i = 0; i < kSamples; ++i)
            work[i] = fixChannelValue(kCRANKPOSITION, raw[i]);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}
BENCHMARK(BM_FixChannelValuePerSampleLastRow);

} // namespace
