// Sample vectors at workout size: 36,000 samples (ten hours at one sample per second). An
// element-wise operator, archive writing and reading for every storage kind, and aggregates.

#include "data/VXVector.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr unsigned int samples = 36000;
using Kind = VXVectorStorageBase::StorageType;

// Kind 0 holds power in whole watts, kind 1 a double channel, kind 2 a text per sample.
VXVector channel(Kind kind, double multiplier = 1, double phase = 0)
{
    VXVector v(samples, samples, kind, multiplier);
    if (kind == Kind::storageString) {
        std::vector<std::string> texts(samples);
        // Indexes 0, 7, 14 and so on get "--", 5,143 of the 36,000 texts; phase has no effect on
        // this kind.
        for (unsigned int i = 0; i < samples; ++i)
            texts[i] = i % 7 ? "Road Bike" : "--";
        v.setStringValues(0, samples, texts.data());
    } else {
        std::vector<double> values(samples);
        // A sine between 150 and 250 that repeats about every 628 samples. phase shifts it in
        // radians, so sample 0 is 200 with phase 0 and about 242 with phase 1.
        for (unsigned int i = 0; i < samples; ++i)
            values[i] = 200.0 + 50.0 * std::sin(i * 0.01 + phase);
        v.setValues(0, samples, values.data());
    }
    return v;
}

// Gives the bytes that VXVector::decode takes: v is encoded under a root and written to memory,
// then read back up to the first item, whose body is returned. The body is copied into a string
// because writer, reader and decoder all end with this function.
std::string archiveBody(VXVector const& v)
{
    VXEncoder root(1);
    v.encode(&root);
    VXMemoryWriter writer("bench");
    root.write(&writer);
    VXMemoryReader reader(writer.data(), writer.size(), "bench");
    VXDecoder decoder(&reader);
    decoder.decodeNext();
    VXStructValue const body = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(body.buffer()), body.size());
}

void BM_VectorAdd(benchmark::State& state)
{
    VXVector const a = channel(static_cast<Kind>(state.range(0)), 1, 0);
    // The operands are built before the loop so that computing their sines is not timed, and the
    // phase of 1 makes them differ.
    VXVector const b = channel(static_cast<Kind>(state.range(0)), 1, 1);
    for (auto _ : state) {
        VXVector sum = a + b;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_VectorAdd)->Arg(Kind::storageInteger)->Arg(Kind::storageDouble)->Unit(benchmark::kMicrosecond);

// The same sum in plain C++ over arrays of doubles: the baseline for the above, into an array
// kept from one run to the next (0) or a new one each time (1).
void BM_VectorAddBaseline(benchmark::State& state)
{
    bool const fresh = state.range(0) != 0;
    std::vector<double> const a = channel(Kind::storageDouble, 1, 0).values();
    std::vector<double> const b = channel(Kind::storageDouble, 1, 1).values();
    std::vector<double> sum(a.size());
    for (auto _ : state) {
        // The new array is allocated and zeroed while sum still holds the old one, which the move
        // assignment then frees: 288,000 bytes of values each time.
        if (fresh)
            sum = std::vector<double>(a.size());
        for (size_t i = 0; i < a.size(); ++i)
            sum[i] = a[i] + b[i];
        benchmark::DoNotOptimize(sum.data());
        // Makes the compiler treat the array as read here; otherwise it could drop stores that the
        // next round overwrites.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_VectorAddBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_VectorEncode(benchmark::State& state)
{
    VXVector const v = channel(static_cast<Kind>(state.range(0)), 1);
    for (auto _ : state) {
        // Encoder and writer are new in each round, so the time covers encoding, writing to memory
        // and freeing both.
        VXEncoder root(1);
        v.encode(&root);
        VXMemoryWriter writer("bench");
        root.write(&writer);
        benchmark::DoNotOptimize(writer.size());
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_VectorEncode)
    ->Arg(Kind::storageInteger)
    ->Arg(Kind::storageDouble)
    ->Arg(Kind::storageString)
    ->Unit(benchmark::kMicrosecond);

void BM_VectorDecode(benchmark::State& state)
{
    // Encoding happens once, outside the loop. The string is not const because the cast below
    // needs a mutable pointer from data().
    std::string body = archiveBody(channel(static_cast<Kind>(state.range(0)), 1));
    VXStructValue const value(reinterpret_cast<unsigned char*>(body.data()), static_cast<unsigned int>(body.size()));
    for (auto _ : state) {
        VXVector v;
        bool const ok = v.decode(value);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * samples);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_VectorDecode)
    ->Arg(Kind::storageInteger)
    ->Arg(Kind::storageDouble)
    ->Arg(Kind::storageString)
    ->Unit(benchmark::kMicrosecond);

void BM_VectorSum(benchmark::State& state)
{
    // Same kind and multiplier as in BM_VectorSumByElement, so the two figures compare the ways of
    // summing, not the data.
    VXVector const v = channel(Kind::storageInteger, 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.sumV().value(0));
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_VectorSum)->Unit(benchmark::kMicrosecond);

void BM_VectorMax(benchmark::State& state)
{
    VXVector const v = channel(Kind::storageDouble);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.maxV().value(0));
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_VectorMax)->Unit(benchmark::kMicrosecond);

// The same sum one locked element access at a time, for comparison with the bulk path.
void BM_VectorSumByElement(benchmark::State& state)
{
    VXVector const v = channel(Kind::storageInteger, 10);
    for (auto _ : state) {
        double sum = 0;
        // Takes two calls per sample, isNA and then value, so 72,000 a round when no sample is
        // missing; a missing one is left out of the sum.
        for (unsigned int i = 0; i < samples; ++i)
            if (!v.isNA(i))
                sum += v.value(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_VectorSumByElement)->Unit(benchmark::kMicrosecond);

void BM_VectorCopy(benchmark::State& state)
{
    VXVector const v = channel(Kind::storageInteger, 10);
    for (auto _ : state) {
        // The second argument is the last index, 35,999, so the copy spans the whole vector, as
        // the item count below assumes.
        VXVector copy = v.copyV(0, samples - 1);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_VectorCopy)->Unit(benchmark::kMicrosecond);

} // namespace
