// Data frame throughput on a ten-hour ride at one sample per second (36,000 rows) of 40
// channels: archive write and read, a slice by elapsed time, a sort by one channel, the n best
// rows, and the interval finder over the ride's power.

#include "data/VXDataFrame.h"
#include "data/VXFindIntervals.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned int rows = 36000;

// Known channels of every storage kind, then plain double channels up to 40.
VXDataFrame const& rideFrame()
{
    static VXDataFrame const frame = [] {
        VXDataFrame f;
        // One generator feeds all noisy channels in the order they are created, so adding,
        // removing or moving one changes the values of those after it.
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0, 1);
        // Fills a plain double array first and hands it over in one setValues call. The vector is
        // created with its full length, so rows 0 to 35,999 already exist when they are written.
        auto channel = [&](std::string const& name, auto generate) {
            VXVector* v = f.createVector(name, rows, rows);
            std::vector<double> values(rows);
            for (unsigned int i = 0; i < rows; ++i)
                values[i] = generate(i);
            v->setValues(0, rows, values.data());
        };
        channel("elapsedtime", [](unsigned int i) { return i + 1.0; });
        channel("elapseddistance", [](unsigned int i) { return i * 8.3; });
        channel("power", [&](unsigned int i) { return std::max(0.0, 220 + 60 * std::sin(i / 300.0) + 20 * noise(random)); });
        channel("heartrate", [](unsigned int i) { return 130 + 20 * std::sin(i / 900.0); });
        channel("cadence", [&](unsigned int) { return 88 + 3 * noise(random); });
        channel("speed", [&](unsigned int i) { return 30 + 5 * std::sin(i / 200.0); });
        channel("elevation", [](unsigned int i) { return 400 + 100 * std::sin(i / 1200.0); });
        channel("temperature", [](unsigned int i) { return 18 + i / 6000.0; });
        channel("latitude", [](unsigned int i) { return 47 + i * 1e-5; });
        channel("longitude", [](unsigned int i) { return 8 + i * 1e-5; });
        channel("balance", [&](unsigned int) { return 0.5 + 0.01 * noise(random); });
        // Counting on from the channels present keeps the total at 40 when a named one is added or
        // removed above. With the eleven there now, the extras are extra11 to extra39.
        for (unsigned int c = f.count(); c < 40; ++c)
            channel("extra" + std::to_string(c), [&](unsigned int i) { return i * 0.25 + noise(random); });
        return f;
    }();
    return frame;
}

std::string encodeBody(VXDataFrame const& frame)
{
    VXEncoder encoder(1);
    frame.encode(&encoder);
    VXMemoryWriter writer("bench");
    encoder.write(&writer);
    // Copies the bytes out, because the writer and its buffer end with this function.
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

void BM_DataFrameEncode(benchmark::State& state)
{
    VXDataFrame const& frame = rideFrame();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Encoded and written out, as a document save does; no further copy of the result.
        VXEncoder encoder(1);
        frame.encode(&encoder);
        // Encoder and writer are new in each round, so the cost of growing their buffers is part
        // of the timing.
        VXMemoryWriter writer("bench");
        encoder.write(&writer);
        bytes = writer.size();
        benchmark::DoNotOptimize(writer.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DataFrameEncode)->Unit(benchmark::kMillisecond);

void BM_DataFrameDecode(benchmark::State& state)
{
    // Must stay alive and unchanged through the loop, as the decoder is given a raw pointer to its
    // bytes.
    std::string all = encodeBody(rideFrame());
    VXDecoder outer(VXStructValue(reinterpret_cast<unsigned char*>(all.data()), static_cast<unsigned int>(all.size())));
    // Steps onto the outer element once, before the timing; frame.decode takes the struct inside
    // it, not the whole archive.
    outer.decodeNext();
    VXStructValue const body = outer.structValue();
    unsigned int length = 0;
    bool ok = false;
    for (auto _ : state) {
        VXDataFrame frame;
        ok = frame.decode(body);
        length = frame.length() * frame.count();
    }
    // A failed decode shows up as ok = 0 and does not stop the run. A full one reports 36,000 * 40
    // = 1,440,000 samples.
    state.counters["ok"] = ok;
    state.counters["samples"] = length;
}
BENCHMARK(BM_DataFrameDecode)->Unit(benchmark::kMillisecond);

void BM_DataFrameSliceOnElapsedTime(benchmark::State& state)
{
    VXDataFrame const& frame = rideFrame();
    // Elapsed times are whole seconds, so a start ending in .5 always falls between two rows.
    // Steps of 997 keep that half and vary the place: 100.5, 1097.5, ... 20040.5, then back to
    // 100.5, 21 starts in all.
    double start = 100.5;
    for (auto _ : state) {
        std::unique_ptr<VXDataFrame> slice(frame.sliceOnElapsedTime("elapsedtime", start, 7200));
        benchmark::DoNotOptimize(slice.get());
        start = start > 20000 ? 100.5 : start + 997;
    }
}
BENCHMARK(BM_DataFrameSliceOnElapsedTime)->Unit(benchmark::kMicrosecond);

void BM_DataFrameQuickSort(benchmark::State& state)
{
    for (auto _ : state) {
        // Sorting reorders the frame in place, so each round needs an unsorted copy; a second sort
        // of the same frame would measure sorted input. Copying is kept out of the timing.
        state.PauseTiming();
        VXDataFrame frame;
        for (auto it = rideFrame().beginVector(); it != rideFrame().endVector(); ++it)
            frame.addVector(it->first, it->second->copyV(0, rows - 1));
        state.ResumeTiming();
        frame.quickSortDescending("power");
        benchmark::DoNotOptimize(frame.vectorByName("power")->value(0));
    }
}
BENCHMARK(BM_DataFrameQuickSort)->Unit(benchmark::kMillisecond);

void BM_DataFrameSelect(benchmark::State& state)
{
    VXDataFrame const& frame = rideFrame();
    // Three-way comparison: negative when a is smaller, positive when greater, zero when equal, so
    // (250, 300) gives -1.
    auto greatest = [](double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); };
    for (auto _ : state) {
        // The caller owns the returned frame; the unique_ptr frees it in each round.
        std::unique_ptr<VXDataFrame> best(frame.select("power", static_cast<unsigned int>(state.range(0)), greatest));
        benchmark::DoNotOptimize(best.get());
    }
}
BENCHMARK(BM_DataFrameSelect)->Arg(10)->Arg(3600)->Unit(benchmark::kMillisecond);

// Ten hours of intervals: 20 minutes on, 10 off, over a steady base.
void BM_FindIntervals(benchmark::State& state)
{
    VXDataFrame frame;
    VXVector* t = frame.createVector("elapsedtime", rows, rows);
    VXVector* p = frame.createVector("power", rows, rows);
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 8);
    std::vector<double> times(rows), power(rows);
    for (unsigned int i = 0; i < rows; ++i) {
        times[i] = i + 1.0;
        // The test i > 1200 comes first, so the unsigned subtraction cannot wrap. Rows 0 to 1200
        // are off, 1201 to 2399 on, 2400 to 2999 off, 3000 to 4199 on, and so on. The twentieth
        // block starts at 35,400 and is cut off by the end of the ride after 600 rows.
        bool const on = i > 1200 && (i - 1200) % 1800 < 1200;
        // The levels lie 170 apart against a noise deviation of 8, so the blocks stand out clearly
        // from the base.
        power[i] = std::max(0.0, (on ? 310 : 140) + noise(random));
    }
    t->setValues(0, rows, times.data());
    p->setValues(0, rows, power.data());
    std::size_t found = 0;
    for (auto _ : state) {
        // Starts empty in each round, so the count is that of a single analysis and not a running
        // total.
        std::vector<VXInterval> intervals;
        analyzeForIntervals(&frame, 1, 50, 10, intervals);
        found = intervals.size();
    }
    state.counters["records"] = static_cast<double>(found);
}
BENCHMARK(BM_FindIntervals)->Unit(benchmark::kMillisecond);

} // namespace
