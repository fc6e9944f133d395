/*
 * Times the units registry and the units objects it hands out: lookup by tag, name or variable,
 * and formatting, reading and scaling of values. One registry serves all the benchmarks. Those
 * that depend on number notation set the process-wide locale for their run and put "C" back
 * afterwards, so that later benchmarks are not affected.
 */
#include <benchmark/benchmark.h>

#include "vocabulary/VXAllUnits.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <clocale>
#include <string>
#include <vector>

namespace {

constexpr int kOwn = VXUnits::kUnitsRounding;

// Built by the first call, which the language makes safe when several threads arrive together, as
// in the four-thread tag lookup. If nothing has called it earlier, a lookup benchmark's first pass
// includes the building.
VXAllUnits& registry()
{
    static VXAllUnits units;
    return units;
}

// Axis labels and table cells: one grouped number per call.
void BM_UnitsScaleAndFormat(benchmark::State& state)
{
    // setlocale changes nothing when the named locale is not installed, so compare figures only
    // between machines that have it.
    std::setlocale(LC_ALL, "en_US.UTF-8");
    VXUnits const* miles = registry().unitsWithTag(uMPH);
    double x = 1234.567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(miles->scaleAndFormat(x, kOwn));
        // A new value for each call, so that no result can simply be reused.
        x += 0.1;
    }
    std::setlocale(LC_ALL, "C");
}
BENCHMARK(BM_UnitsScaleAndFormat);

void BM_UnitsUnformat(benchmark::State& state)
{
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    VXUnits const* kilometres = registry().unitsWithTag(uKM);
    // In German notation this is 1234.5: the point groups and the comma marks the decimals.
    std::string const text = "1.234,5";
    for (auto _ : state)
        benchmark::DoNotOptimize(kilometres->unformat(text));
    std::setlocale(LC_ALL, "C");
}
BENCHMARK(BM_UnitsUnformat);

void BM_UnitsPaceFormatAndRead(benchmark::State& state)
{
    VXUnits const* pace = registry().unitsWithTag(uPACEKM);
    double x = 4.0;
    for (auto _ : state) {
        std::string const text = pace->format(x, kOwn);
        benchmark::DoNotOptimize(pace->unformat(text));
        // Steps from 4 to just past 10, then starts again, which keeps the value in a bounded
        // range however long the run.
        x = x > 10 ? 4.0 : x + 0.01;
    }
}
BENCHMARK(BM_UnitsPaceFormatAndRead);

// A whole channel converted for display: 3600 samples a pass, in bulk.
void BM_UnitsScaleChannel(benchmark::State& state)
{
    VXUnits const* feet = registry().unitsWithTag(uFT);
    std::vector<double> samples(3600);
    // Runs from 100 to 999.75 in steps of 0.25.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 100.0 + static_cast<double>(i) * 0.25;
    std::vector<double> shown(samples.size());
    for (auto _ : state) {
        for (size_t i = 0; i < samples.size(); ++i)
            shown[i] = feet->scale(samples[i]);
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
}
BENCHMARK(BM_UnitsScaleChannel);

void BM_UnitsWithTag(benchmark::State& state)
{
    std::string const tag = uPACEKM;
    for (auto _ : state)
        benchmark::DoNotOptimize(registry().unitsWithTag(tag));
}
BENCHMARK(BM_UnitsWithTag)->Threads(1)->Threads(4);

void BM_UnitsWithName(benchmark::State& state)
{
    std::string const name = "min/km";
    for (auto _ : state)
        benchmark::DoNotOptimize(registry().unitsWithName(name));
}
BENCHMARK(BM_UnitsWithName);

void BM_UnitsForVariablePrefix(benchmark::State& state)
{
    std::string const name = "heartrate_smoothed";
    for (auto _ : state)
        benchmark::DoNotOptimize(registry().unitsForVariable(name, UnitsMetric));
}
BENCHMARK(BM_UnitsForVariablePrefix);

void BM_UnitsDateMonthRoundTrip(benchmark::State& state)
{
    VXUnits const* month = registry().unitsWithTag(uMONTH);
    unsigned int serial = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(month->unscale(month->scale(serial)));
        // 37 and 72684 have no common factor, so the serial visits every value from 0 to 72683
        // before it repeats.
        serial = (serial + 37) % 72684;
    }
}
BENCHMARK(BM_UnitsDateMonthRoundTrip);

} // namespace
