/*
 * Times the runtime's formatting, rounding and text helpers, with the C library's snprintf beside
 * some of them for comparison. Inputs are built before the timed loop; the benchmarks on doubles
 * share one table of 1024 values. Results pass through DoNotOptimize so that the compiler cannot
 * drop the work. The registrations stand at the end, where the two functions that take a format
 * are bound to their strings.
 */
#include "runtime/VXPrintf.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<double> doubles()
{
    std::vector<double> values(1024);
    // Starting at 0.37 * 1.618 + 0.1 = 0.69866, x grows until it passes 1e9 and is then scaled
    // back to between 1 and 2, so the table covers sizes up to 1e9 again and again.
    double x = 0.37;
    for (double& v : values) {
        x = x * 1.618 + 0.1;
        if (x > 1e9)
            x /= 1e9;
        v = x;
    }
    return values;
}

void BM_PrintfDouble(benchmark::State& state, char const* format)
{
    std::vector<double> const values = doubles();
    char buffer[128];
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because the table size is a power of two: 1024 & 1023 is 0.
        // Another table size needs another mask.
        benchmark::DoNotOptimize(safe_snprintf(buffer, sizeof buffer, format, values[i++ & 1023]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_LibcDouble(benchmark::State& state, char const* format)
{
    std::vector<double> const values = doubles();
    char buffer[128];
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, format, values[i++ & 1023]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_PrintfGroupedEnglish(benchmark::State& state)
{
    // The ' flag groups thousands as the locale says, so 1234567.891 becomes 1,234,567.89 in
    // English. The locale belongs to the whole process, hence the reset to C for the benchmarks
    // that follow.
    std::setlocale(LC_NUMERIC, "en_US.UTF-8");
    BM_PrintfDouble(state, "%'.2f");
    std::setlocale(LC_NUMERIC, "C");
}

void BM_PrintfIntegers(benchmark::State& state)
{
    char buffer[128];
    int i = 0;
    for (auto _ : state) {
        ++i;
        // The types matter for large i: i * 7u wraps as unsigned, and the last product is widened
        // first, since 3000 * 1000003 = 3000009000 no longer fits a 32-bit int.
        benchmark::DoNotOptimize(safe_snprintf(buffer, sizeof buffer, "%d %5u %08x %lld", i, i * 7u, i * 13u,
                                               static_cast<long long>(i) * 1000003LL));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LibcIntegers(benchmark::State& state)
{
    char buffer[128];
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%d %5u %08x %lld", i, i * 7u, i * 13u,
                                               static_cast<long long>(i) * 1000003LL));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StringFormatShort(benchmark::State& state)
{
    std::vector<double> const values = doubles();
    size_t i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(stringFormat("%s:%f:%.1f", "path", values[i & 1023], values[(i * 7) & 1023]));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Rounding of a block of samples, as the units do for every displayed value.
void BM_RoundToDouble(benchmark::State& state)
{
    std::vector<double> const values = doubles();
    std::vector<double> rounded(values.size());
    for (auto _ : state) {
        for (size_t i = 0; i < values.size(); ++i)
            rounded[i] = roundToDouble(values[i], -2);
        benchmark::DoNotOptimize(rounded.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}

void BM_RoundToInt(benchmark::State& state)
{
    std::vector<double> const values = doubles();
    std::vector<int> rounded(values.size());
    for (auto _ : state) {
        for (size_t i = 0; i < values.size(); ++i)
            rounded[i] = roundToInt(values[i]);
        benchmark::DoNotOptimize(rounded.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}

// A comma-separated sample line of about 8 KB.
std::string csvLine()
{
    std::string line;
    // 37 and 1000 share no factor, so each number from 0 to 999 appears once, out of order: 0.25,
    // 37.25, 74.25. The line ends with a comma.
    for (int i = 0; i < 1000; ++i)
        line += std::to_string(i * 37 % 1000) + ".25,";
    return line;
}

void BM_SplitString(benchmark::State& state)
{
    std::string const line = csvLine();
    std::vector<std::string> pieces;
    for (auto _ : state)
        benchmark::DoNotOptimize(splitString(line, ',', pieces));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}

// Many escapes in one text: must stay linear in the text's length.
void BM_UnEscapeManyEscapes(benchmark::State& state)
{
    // Each piece is eight characters with three escapes (a quote, r and n), so the arguments 1000
    // and 20000 give 8000 and 160000 characters; linear work shows as a steady number of bytes per
    // second.
    std::string text;
    for (int i = 0; i < state.range(0); ++i)
        text += "ab\\\"\\r\\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(unEscapeQuenlorString(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK_CAPTURE(BM_PrintfDouble, blanked, "%f");
BENCHMARK_CAPTURE(BM_PrintfDouble, precision2, "%.2f");
BENCHMARK_CAPTURE(BM_LibcDouble, precision2, "%.2f");
BENCHMARK(BM_PrintfGroupedEnglish);
BENCHMARK(BM_PrintfIntegers);
BENCHMARK(BM_LibcIntegers);
BENCHMARK(BM_StringFormatShort);
BENCHMARK(BM_RoundToDouble);
BENCHMARK(BM_RoundToInt);
BENCHMARK(BM_SplitString);
BENCHMARK(BM_UnEscapeManyEscapes)->Arg(1000)->Arg(20000);
