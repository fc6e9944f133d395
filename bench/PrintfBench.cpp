#include "runtime/VXPrintf.h"
#include "vocabulary/VXTranslate.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <vector>

namespace {

std::vector<double> doubles()
{
    std::vector<double> values(1024);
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

} // namespace

BENCHMARK_CAPTURE(BM_PrintfDouble, blanked, "%f");
BENCHMARK_CAPTURE(BM_PrintfDouble, precision2, "%.2f");
BENCHMARK_CAPTURE(BM_LibcDouble, precision2, "%.2f");
BENCHMARK(BM_PrintfGroupedEnglish);
BENCHMARK(BM_PrintfIntegers);
BENCHMARK(BM_LibcIntegers);
BENCHMARK(BM_StringFormatShort);
