/*
 * Times the expression parser's statistics (aggregates, Gaussian kernel and filter, selection of
 * the greatest or least) over one synthetic ride, beside plain loops that give a figure to compare
 * with. The ride is built once, on first use, and is read-only afterwards; it holds the samples
 * both as a data frame for the parser and as an array of doubles for the reference loops. Parser
 * results are new frames owned by the caller, so each pass also pays for freeing them.
 */
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "vocabulary/VXGlobals.h"

#include <TestApp.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// A ten hour ride at one sample a second.
constexpr unsigned int kSamples = 36000;

// Power in its channel storage (scaled integers) against elapsed time, with a gap now and then.
class PowerSeries {
public:
    PowerSeries()
    {
        VXVector* time = _samples.createVector(kTIME, kSamples, kSamples);
        VXVector* power = _samples.createVector(kPOWER, kSamples, kSamples);
        for (unsigned int i = 0; i < kSamples; ++i) {
            double const t = i;
            time->set(i, t);
            // Every 997th sample from i = 0 is a gap, 37 in all. The others swing around 200 by up
            // to 80, plus 0 to 22 of repeatable jitter: i = 1 gives about 200 + 1.3 + 7 = 208.3.
            power->set(i, i % 997 == 0 ? VXVector::notAvailable : 200 + 80 * std::sin(t / 60) + (i * 7919) % 23);
        }
        frame.addVector("y", *power);
        // Units go into the frame as one-element columns beside the values they describe.
        frame.addVector("unitsy", VXVector::repV(1, uWATTS));
        frame.addVector("x", *time);
        frame.addVector("unitsx", VXVector::repV(1, uHHMMSS));
        // Read back from the channel, not computed again, so the reference loops see the values as
        // the storage returns them.
        plain = power->values();
    }

    VXDataFrame frame;
    std::vector<double> plain;

private:
    VXDataFrame _samples;
};

PowerSeries const& ride()
{
    static PowerSeries const series;
    return series;
}

// Elapsed-time units come from the application's registry.
TestApp& app()
{
    static TestApp host;
    return host;
}

using Member = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*);

void runAggregate(benchmark::State& state, Member member)
{
    // Called for its effect: the application must exist before the aggregates run, and making it
    // here keeps that out of the timing.
    app();
    VXExpressionParser parser("", nullptr);
    VXDataFrame const& power = ride().frame;
    for (auto _ : state) {
        // The inner parentheses are needed, since a call binds tighter than the member pointer
        // operator.
        std::unique_ptr<VXDataFrame> r((parser.*member)(&power));
        benchmark::DoNotOptimize(r.get());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_StatsAvgAgainstTime(benchmark::State& state)
{
    runAggregate(state, &VXExpressionParser::avg);
}
BENCHMARK(BM_StatsAvgAgainstTime);

void BM_StatsMax(benchmark::State& state)
{
    runAggregate(state, &VXExpressionParser::maxval);
}
BENCHMARK(BM_StatsMax);

void BM_StatsSum(benchmark::State& state)
{
    runAggregate(state, &VXExpressionParser::sum);
}
BENCHMARK(BM_StatsSum);

void BM_StatsCount(benchmark::State& state)
{
    runAggregate(state, &VXExpressionParser::count);
}
BENCHMARK(BM_StatsCount);

// Reference: one pass over a plain array of the same doubles, skipping gaps.
void BM_StatsReferenceSumOfArray(benchmark::State& state)
{
    std::vector<double> const& values = ride().plain;
    for (auto _ : state) {
        double sum = 0;
        // Gaps are found by equality, which works only while notAvailable is not a NaN, as a NaN
        // never equals itself.
        for (double v : values)
            sum += v != VXVector::notAvailable ? v : 0;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_StatsReferenceSumOfArray);

void BM_StatsGaussianFilter(benchmark::State& state)
{
    VXExpressionParser parser("", nullptr);
    VXDataFrame sigma(5.0), length(static_cast<double>(state.range(0))), sides(2.0);
    for (VXDataFrame* f : {&sigma, &length, &sides})
        f->addVector("unitsy", VXVector::repV(1, uNONE));
    VXDataFrame const& power = ride().frame;
    for (auto _ : state) {
        // The kernel is made anew in each pass, so its cost is part of the filter's figure.
        std::unique_ptr<VXDataFrame> kernel(parser.gaussian(&sigma, &length));
        std::unique_ptr<VXDataFrame> r(parser.filter(&power, kernel.get(), &sides));
        benchmark::DoNotOptimize(r.get());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_StatsGaussianFilter)->Arg(31)->Arg(301);

// Reference: the filter written as one loop per output over a plain array, with the same gap
// handling and renormalisation.
void BM_StatsReferenceFilterOfArray(benchmark::State& state)
{
    std::vector<double> const& y = ride().plain;
    auto const K = static_cast<size_t>(state.range(0));
    // Equal weights will do here: the loop does the same work whatever their values.
    std::vector<double> w(K, 1.0 / K);
    // For K = 31 this is 15, so output i reads samples i - 15 to i + 15. An odd K gives the window
    // a middle.
    size_t const r = (K - 1) / 2;
    std::vector<double> out(y.size());
    for (auto _ : state) {
        for (size_t i = 0; i < y.size(); ++i) {
            double a = 0, total = 0;
            for (size_t j = 0; j < K; ++j) {
                // Both sides become signed before the subtraction; unsigned, i = 0 and j = 0 would
                // wrap to a huge index instead of giving -15. The range test below must come
                // before y[u] is read.
                long const u = static_cast<long>(i + j) - static_cast<long>(r);
                if (u < 0 || u >= static_cast<long>(y.size()) || y[u] == VXVector::notAvailable)
                    continue;
                a += w[j] * y[u];
                total += w[j];
            }
            // Dividing by the weights really used makes up for gaps and ends. At i = 0 with K =
            // 31, 15 places lie before the start and sample 0 is a gap, so total is 15/31 and the
            // result is the mean of samples 1 to 15. A window without a usable sample gives a gap,
            // not 0/0.
            out[i] = total != 0 ? a / total : VXVector::notAvailable;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_StatsReferenceFilterOfArray)->Arg(31)->Arg(301);

void BM_StatsGaussianKernel(benchmark::State& state)
{
    VXExpressionParser parser("", nullptr);
    VXDataFrame sigma(50.0), length(1000.0);
    for (auto _ : state) {
        std::unique_ptr<VXDataFrame> kernel(parser.gaussian(&sigma, &length));
        benchmark::DoNotOptimize(kernel.get());
    }
}
BENCHMARK(BM_StatsGaussianKernel);

void runSelection(benchmark::State& state, bool greatest)
{
    VXExpressionParser parser("", nullptr);
    VXDataFrame count(static_cast<double>(state.range(0)));
    VXDataFrame const& power = ride().frame;
    for (auto _ : state) {
        std::unique_ptr<VXDataFrame> r(greatest ? parser.greatest(&power, &count) : parser.least(&power, &count));
        benchmark::DoNotOptimize(r.get());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_StatsGreatest(benchmark::State& state)
{
    runSelection(state, true);
}
// 18000 is half of the samples, so the two sizes show how the cost grows with the count.
BENCHMARK(BM_StatsGreatest)->Arg(100)->Arg(18000);

void BM_StatsLeast(benchmark::State& state)
{
    runSelection(state, false);
}
BENCHMARK(BM_StatsLeast)->Arg(100)->Arg(18000);

// Reference: the n greatest of a plain array by partial sort (no tie rule, no rows carried).
void BM_StatsReferenceGreatestOfArray(benchmark::State& state)
{
    std::vector<double> const& values = ride().plain;
    auto const n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        // nth_element reorders its input, so each pass needs a fresh copy; otherwise later passes
        // would start from data already partitioned. The copying is timed too.
        std::vector<double> copy = values;
        // Leaves the n greatest in front, in no particular order. n must not exceed the number of
        // values.
        std::nth_element(copy.begin(), copy.begin() + n, copy.end(), std::greater<double>());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_StatsReferenceGreatestOfArray)->Arg(100)->Arg(18000);

} // namespace
