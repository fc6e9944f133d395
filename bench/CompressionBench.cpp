/*
 * Measures the speed of gzip compression and decompression on two inputs of exactly 10 MiB, one
 * text and one binary. Each input is built on first use, held in a function-local static and
 * shared by both benchmarks. The benchmark argument picks the input: 0 is text, 1 is binary.
 * Decompression packs its input once before the timed loop, so it depends on gzcompress working.
 * Both rates are counted in unpacked bytes, which makes them directly comparable.
 */
#include "vocabulary/VXFileHelpers.h"

#include <benchmark/benchmark.h>

#if __has_include("TestData.h")
#include "TestData.h"
// Set only when the header is found, because the folder scan below calls testdata::path and would
// not compile without it.
#define ZYL4_BENCH_HAVE_DATA 1
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kSampleSize = 10u << 20;

// A workout exported as text: one line per second with slowly wandering channels.
std::string const& textSample()
{
    static std::string const text = [] {
        // A fixed seed repeats the same text on each run with the same standard library, so
        // timings and ratios can be compared.
        std::mt19937 gen(7);
        std::normal_distribution<double> step(0, 1);
        double power = 220, hr = 135, cadence = 88, speed = 32, altitude = 410;
        std::string s = "seconds,power,heartrate,cadence,speed,altitude\n";
        char line[160];
        for (unsigned t = 0; s.size() < kSampleSize; ++t) {
            power = std::max(0.0, power + 8 * step(gen));
            hr = std::clamp(hr + 0.3 * step(gen), 60.0, 200.0);
            cadence = std::clamp(cadence + step(gen), 0.0, 130.0);
            speed = std::max(0.0, speed + 0.2 * step(gen));
            altitude += 0.1 * step(gen);
            char* p = line;
            char* const end = line + sizeof line;
            for (double v : {double(t), power, hr, cadence, speed, altitude}) {
                // to_chars writes no terminating zero and returns the position after the last
                // digit, where the comma goes. The comma after the sixth value then becomes the
                // line end: 1, 220, 135, 88, 32 and 410 give "1.0,220.0,135.0,88.0,32.0,410.0".
                p = std::to_chars(p, end, v, std::chars_format::fixed, 1).ptr;
                *p++ = ',';
            }
            p[-1] = '\n';
            s.append(line, p);
        }
        // The loop stops at or just past the target, so this usually cuts the last line short to
        // reach the exact size.
        s.resize(kSampleSize);
        return s;
    }();
    return text;
}

// Device files as the workout documents keep them: the shared FIT samples one after the other,
// or, without them, packed little-endian records of the same kind of channels.
std::string const& binarySample()
{
    static std::string const bytes = [] {
        std::string s;
#ifdef ZYL4_BENCH_HAVE_DATA
        std::string const folder = testdata::path("fit");
        if (!folder.empty()) {
            // Directory order is unspecified, so the files may be joined in a different order on
            // another file system.
            for (auto const& entry : std::filesystem::directory_iterator(folder)) {
                if (entry.path().extension() != ".fit")
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream file;
                file << in.rdbuf();
                s += file.str();
            }
        }
#endif
        // Reached without the header, without a folder, or when no .fit file supplied any bytes.
        if (s.empty()) {
            std::mt19937 gen(11);
            std::uniform_int_distribution<int> wobble(-3, 3);
            std::uint32_t time = 1000000000;
            std::uint16_t power = 220;
            std::uint8_t hr = 135, cadence = 88;
            while (s.size() < kSampleSize) {
                time += 1;
                // The sum is an int, so a drop below zero is caught before the cast: 5 + 4 * -3 =
                // -7 becomes 0 instead of wrapping to 65529.
                power = static_cast<std::uint16_t>(std::max(0, power + 4 * wobble(gen)));
                hr = static_cast<std::uint8_t>(hr + (wobble(gen) > 2) - (wobble(gen) < -2));
                // Integer division rounds toward zero, so -3 and -2 give -1, -1 to 1 give 0, and 2
                // and 3 give 1.
                cadence = static_cast<std::uint8_t>(cadence + wobble(gen) / 2);
                // Shifting the bytes out by hand fixes the order whatever the host's own: a power
                // of 300 (0x012C) is stored as 2C 01. A record is 9 bytes.
                unsigned char record[] = {0x05,
                                          static_cast<unsigned char>(time),
                                          static_cast<unsigned char>(time >> 8),
                                          static_cast<unsigned char>(time >> 16),
                                          static_cast<unsigned char>(time >> 24),
                                          static_cast<unsigned char>(power),
                                          static_cast<unsigned char>(power >> 8),
                                          hr,
                                          cadence};
                s.append(reinterpret_cast<char*>(record), sizeof record);
            }
        }
        // Repeats the original bytes, not the growing string: 3 MiB grows to 6, 9 and 12 and is
        // then cut to 10. The fallback above guarantees that s is not empty here; an empty one
        // would loop forever.
        std::string const once = s;
        while (s.size() < kSampleSize)
            s += once;
        s.resize(kSampleSize);
        return s;
    }();
    return bytes;
}

std::string const& sample(std::int64_t which)
{
    return which == 0 ? textSample() : binarySample();
}

void BM_GzCompress(benchmark::State& state)
{
    std::string const& input = sample(state.range(0));
    std::string packed;
    for (auto _ : state) {
        packed.clear();
        if (!gzcompress(input, packed))
            state.SkipWithError("gzcompress failed");
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    // Uses the result of the last round; 10 MiB packed into 2.5 MiB reports 4.
    state.counters["ratio"] = double(input.size()) / double(packed.size());
    state.SetLabel(state.range(0) == 0 ? "text" : "binary");
}

void BM_GzUncompress(benchmark::State& state)
{
    std::string const& input = sample(state.range(0));
    std::string packed;
    gzcompress(input, packed);
    std::string out;
    for (auto _ : state) {
        out.clear();
        if (!gzuncompress(packed, out))
            state.SkipWithError("gzuncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counted in inflated bytes, the size the callers care about.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.SetLabel(state.range(0) == 0 ? "text" : "binary");
}

} // namespace

BENCHMARK(BM_GzCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GzUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
