#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A ten hour ride at one sample a second.
constexpr unsigned int kSamples = 36000;

// Channels of the ride in their own storage kinds (scaled integers), with the elapsed time.
class Ride {
public:
    Ride()
    {
        VXVector* time = _samples.createVector(kTIME, kSamples, kSamples);
        VXVector* power = _samples.createVector(kPOWER, kSamples, kSamples);
        VXVector* heartrate = _samples.createVector(kHEARTRATE, kSamples, kSamples);
        VXVector* cadence = _samples.createVector(kCADENCE, kSamples, kSamples);
        VXVector* speed = _samples.createVector(kSPEED, kSamples, kSamples);
        for (unsigned int i = 0; i < kSamples; ++i) {
            double const t = i;
            time->set(i, t);
            power->set(i, 200 + 80 * std::sin(t / 60));
            heartrate->set(i, 140 + 20 * std::sin(t / 300));
            cadence->set(i, i % 997 == 0 ? VXVector::notAvailable : 85 + 10 * std::cos(t / 45));
            speed->set(i, 32 + 6 * std::sin(t / 120));
        }
        _units = {{kPOWER, uWATTS}, {kHEARTRATE, uBPM}, {kCADENCE, uRPM}, {kSPEED, uKPH}};
    }

    // The expression value of a channel: a series over elapsed time, sharing the samples.
    VXDataFrame* channel(std::string const& name, bool withAxis) const
    {
        auto units = _units.find(name);
        if (units == _units.end())
            return nullptr;
        auto* frame = new VXDataFrame;
        frame->addVector("y", *_samples.vectorByName(name));
        frame->addVector("unitsy", VXVector::repV(1, units->second));
        if (withAxis) {
            frame->addVector("x", *_samples.vectorByName(kTIME));
            frame->addVector("unitsx", VXVector::repV(1, uSECONDS));
        }
        return frame;
    }

private:
    VXDataFrame _samples;
    std::map<std::string, std::string> _units;
};

Ride const& ride()
{
    static Ride const r;
    return r;
}

// Page faults the calling thread has taken so far (fresh pages it touched).
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// An evaluator that knows the ride's channels by name.
class RideParser : public VXExpressionParser {
public:
    explicit RideParser(bool withAxis)
        : VXExpressionParser("", nullptr)
        , _withAxis(withAxis)
    {
    }

    VXDataFrame* symbol(std::string const& name) override
    {
        if (VXDataFrame* frame = ride().channel(name, _withAxis))
            return frame;
        return VXExpressionParser::symbol(name);
    }

private:
    bool _withAxis;
};

VXDataFrame* constant(double v)
{
    auto* frame = new VXDataFrame;
    frame->addVector("y", VXVector::repV(1, v));
    frame->addVector("unitsy", VXVector::repV(1, uNONE));
    return frame;
}

using Binary = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*, VXDataFrame const*);

// Applies a member and releases both operands, as precedence climbing does.
VXDataFrame* apply(VXExpressionParser& p, Binary member, VXDataFrame* a, VXDataFrame* b)
{
    VXDataFrame* r = (p.*member)(a, b);
    delete a;
    delete b;
    return r;
}

// (power * 1.05 + 10 - heartrate / 2) ^ 1 >= 120 and cadence > 60 or speed < 30, member by member.
void BM_ExpressionOperatorsDirect(benchmark::State& state)
{
    bool const withAxis = state.range(0) != 0;
    Ride const& r = ride();
    VXExpressionParser p("", nullptr);
    using P = VXExpressionParser;
    for (auto _ : state) {
        VXDataFrame* v = apply(p, &P::multiply, r.channel(kPOWER, withAxis), constant(1.05));
        v = apply(p, &P::add, v, constant(10));
        v = apply(p, &P::subtract, v, apply(p, &P::divide, r.channel(kHEARTRATE, withAxis), constant(2)));
        v = apply(p, &P::power, v, constant(1));
        v = apply(p, &P::greaterthanequal, v, constant(120));
        v = apply(p, &P::logicaland, v, apply(p, &P::greaterthan, r.channel(kCADENCE, withAxis), constant(60)));
        v = apply(p, &P::logicalor, v, apply(p, &P::lessthan, r.channel(kSPEED, withAxis), constant(30)));
        benchmark::DoNotOptimize(v);
        delete v;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples * 10);
}
BENCHMARK(BM_ExpressionOperatorsDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same expression as text, parsed and evaluated in one pass; chains of operators computed
// in one pass over the rows (fused) or operator by operator.
void evaluateExpression(benchmark::State& state, bool fused)
{
    bool const withAxis = state.range(0) != 0;
    ride();
    RideParser p(withAxis);
    p.setFusedEvaluation(fused);
    std::string const text = "(power * 1.05 + 10 - heartrate / 2) ^ 1 >= 120 and cadence > 60 or speed < 30";
    std::set<std::string, InsensitiveCompare> const tags;
    // One evaluation before the timed ones: the steady state is what is counted.
    delete p.evaluate(text, nullptr, nullptr, tags);
    long const faults = minorFaults();
    for (auto _ : state) {
        VXDataFrame* v = p.evaluate(text, nullptr, nullptr, tags);
        if (!v || !p.error().empty()) {
            state.SkipWithError(p.error().c_str());
            delete v;
            break;
        }
        benchmark::DoNotOptimize(v);
        delete v;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples * 10);
    state.counters["faults"] =
        benchmark::Counter(double(minorFaults() - faults), benchmark::Counter::kAvgIterations);
}

void BM_ExpressionEvaluate(benchmark::State& state)
{
    evaluateExpression(state, true);
}
BENCHMARK(BM_ExpressionEvaluate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExpressionEvaluateByOperator(benchmark::State& state)
{
    evaluateExpression(state, false);
}
BENCHMARK(BM_ExpressionEvaluateByOperator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same arithmetic in plain C++ over arrays of doubles, without not-available handling: the
// baseline for the evaluation above. One array per operator, as an array library makes them:
// kept from one run to the next (0, arrays stay warm) or made fresh for every operator (1).
void BM_ExpressionEvaluateBaseline(benchmark::State& state)
{
    bool const fresh = state.range(0) != 0;
    std::vector<double> const power = ride().channel(kPOWER, false)->vectorByName("y")->values();
    std::vector<double> const heartrate = ride().channel(kHEARTRATE, false)->vectorByName("y")->values();
    std::vector<double> const cadence = ride().channel(kCADENCE, false)->vectorByName("y")->values();
    std::vector<double> const speed = ride().channel(kSPEED, false)->vectorByName("y")->values();
    size_t const n = power.size();
    std::vector<std::vector<double>> kept(10, std::vector<double>(n));
    auto array = [&](int k) -> std::vector<double>& {
        if (fresh)
            kept[k] = std::vector<double>(n);
        return kept[k];
    };
    auto map1 = [&](int k, std::vector<double> const& a, auto f) -> std::vector<double> const& {
        std::vector<double>& out = array(k);
        for (size_t i = 0; i < n; ++i)
            out[i] = f(a[i]);
        return out;
    };
    auto map2 = [&](int k, std::vector<double> const& a, std::vector<double> const& b, auto f)
        -> std::vector<double> const& {
        std::vector<double>& out = array(k);
        for (size_t i = 0; i < n; ++i)
            out[i] = f(a[i], b[i]);
        return out;
    };
    for (auto _ : state) {
        if (fresh)
            for (auto& a : kept)
                std::vector<double>().swap(a);
        auto const& t1 = map1(0, power, [](double x) { return x * 1.05; });
        auto const& t2 = map1(1, t1, [](double x) { return x + 10; });
        auto const& t3 = map1(2, heartrate, [](double x) { return x / 2; });
        auto const& t4 = map2(3, t2, t3, [](double x, double y) { return x - y; });
        // A power of 1 as an array library does it: a copy.
        auto const& t5 = map1(4, t4, [](double x) { return x; });
        auto const& t6 = map1(5, t5, [](double x) { return x >= 120 ? 1.0 : 0.0; });
        auto const& t7 = map1(6, cadence, [](double x) { return x > 60 ? 1.0 : 0.0; });
        auto const& t8 = map2(7, t6, t7, [](double x, double y) { return x != 0 && y != 0 ? 1.0 : 0.0; });
        auto const& t9 = map1(8, speed, [](double x) { return x < 30 ? 1.0 : 0.0; });
        auto const& t10 = map2(9, t8, t9, [](double x, double y) { return x != 0 || y != 0 ? 1.0 : 0.0; });
        benchmark::DoNotOptimize(t10.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples * 10);
}
BENCHMARK(BM_ExpressionEvaluateBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Membership of every sample of one channel among every sample of another.
void BM_ExpressionInLongSeries(benchmark::State& state)
{
    Ride const& r = ride();
    VXExpressionParser p("", nullptr);
    std::unique_ptr<VXDataFrame> power(r.channel(kPOWER, true));
    std::unique_ptr<VXDataFrame> heartrate(r.channel(kHEARTRATE, false));
    for (auto _ : state) {
        std::unique_ptr<VXDataFrame> v(p.in(power.get(), heartrate.get()));
        benchmark::DoNotOptimize(v.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}
BENCHMARK(BM_ExpressionInLongSeries)->Unit(benchmark::kMillisecond);

// "if" over the axis: a condition series choosing between two series.
void BM_ExpressionIfOnAxis(benchmark::State& state)
{
    Ride const& r = ride();
    VXExpressionParser p("", nullptr);
    std::unique_ptr<VXDataFrame> condition(
        apply(p, &VXExpressionParser::greaterthan, r.channel(kPOWER, true), constant(200)));
    std::unique_ptr<VXDataFrame> power(r.channel(kPOWER, true));
    std::unique_ptr<VXDataFrame> zero(constant(0));
    zero->deleteVector("unitsy");
    for (auto _ : state) {
        std::unique_ptr<VXDataFrame> v(p.iffn3(condition.get(), power.get(), zero.get()));
        benchmark::DoNotOptimize(v.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}
BENCHMARK(BM_ExpressionIfOnAxis)->Unit(benchmark::kMillisecond);

// Arithmetic on two series over different axes (a channel of every other second against one of
// every second): the rows are joined by the parser's merge.
void BM_ExpressionOnDifferentAxes(benchmark::State& state)
{
    Ride const& r = ride();
    VXExpressionParser p("", nullptr);
    std::unique_ptr<VXDataFrame> power(r.channel(kPOWER, true));
    auto halfRate = std::make_unique<VXDataFrame>();
    {
        VXVector* x = halfRate->createVector("x", kSamples / 2, kSamples / 2);
        VXVector* y = halfRate->createVector("y", kSamples / 2, kSamples / 2);
        for (unsigned int i = 0; i < kSamples / 2; ++i) {
            x->set(i, 2.0 * i);
            y->set(i, 140 + 20 * std::sin(i / 150.0));
        }
        halfRate->addVector("unitsy", VXVector::repV(1, uBPM));
        halfRate->addVector("unitsx", VXVector::repV(1, uSECONDS));
    }
    for (auto _ : state) {
        std::unique_ptr<VXDataFrame> v(p.subtract(power.get(), halfRate.get()));
        benchmark::DoNotOptimize(v.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}
BENCHMARK(BM_ExpressionOnDifferentAxes)->Unit(benchmark::kMillisecond);

} // namespace
