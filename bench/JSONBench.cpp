/*
 * Measures how fast JSON text is parsed into values and values are turned back into text. Two
 * texts of about 10 MB are generated in memory, each built once on first use and kept for the rest
 * of the run. The wide one serves both parsing and serializing, the deeply nested one only
 * parsing. The parse benchmarks check the type of the outermost value on every pass, so a text
 * that is rejected shows up as an error and not as a fast result.
 */
#include "runtime/VXJSON.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A service workout of ten hours at one sample a second: metadata and 40 channel arrays of
// 36,000 samples (whole numbers, decimals, and gaps written as null), about 10 MB of text.
std::string const& serviceWorkout()
{
    static std::string const text = [] {
        // A fixed seed gives the same text on every run, so results can be compared.
        uint32_t seed = 12345;
        auto next = [&seed] {
            // The product wraps at 32 bits, which is well defined for unsigned numbers. The shift
            // drops the lowest 8 bits, which repeat after short cycles in such a generator, and
            // leaves values below 2^24.
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        // In raw strings the backslashes stay in the text, so the parser has to handle the escapes
        // \" and \/ in the title.
        std::string out = R"({"workoutId":123456789,"athleteId":4242,"title":"Long ride \"base\" \/ zone 2",)"
                          R"("startTime":"2024-05-01T07:30:00","sport":"Bike","totalStats":{"distance":180512.5,)"
                          R"("energy":4321.0,"trainingStressScoreActual":287.4},"laps":[{"start":0,"end":3600},)"
                          R"({"start":3600,"end":36000}],"channels":{)";
        for (int channel = 0; channel < 40; ++channel) {
            if (channel)
                out += ',';
            out += "\"channel" + std::to_string(channel) + "\":[";
            for (int i = 0; i < 36000; ++i) {
                if (i)
                    out += ',';
                // One number decides the whole sample. With r = 1234567 the remainder by 97 is 48,
                // so it is no gap; an even channel writes 14567, an odd one 567.205, as r >> 10 is
                // 1205.
                uint32_t r = next();
                if (r % 97 == 0)
                    out += "null";
                else if (channel % 2 == 0)
                    out += std::to_string(r % 20000);
                else {
                    // The longest result, 999.999, takes 8 bytes with its terminator.
                    char decimal[16];
                    std::snprintf(decimal, sizeof decimal, "%u.%03u", r % 1000, (r >> 10) % 1000);
                    out += decimal;
                }
            }
            out += ']';
        }
        out += "}}";
        return out;
    }();
    return text;
}

void BM_JSONParseServiceWorkout(benchmark::State& state)
{
    std::string const& text = serviceWorkout();
    for (auto _ : state) {
        // The value lives for one pass, so freeing its tree is timed along with parsing.
        json::Value value = json::Deserialize(text);
        if (value.GetType() != json::ObjectVal)
            state.SkipWithError("workout did not parse");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_JSONParseServiceWorkout)->Unit(benchmark::kMillisecond);

void BM_JSONSerializeServiceWorkout(benchmark::State& state)
{
    // Parsed once before the loop, so only serializing is timed.
    json::Value const value = json::Deserialize(serviceWorkout());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = json::Serialize(value);
        // Throughput is based on the text produced, whose length may differ from that of the
        // source text.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_JSONSerializeServiceWorkout)->Unit(benchmark::kMillisecond);

// Hostile text: about 10 MB of arrays nested as deep as the reader goes, each holding a number.
// Reading it costs about as much as reading as many bytes of flat text.
void BM_JSONParseDeepNesting(benchmark::State& state)
{
    static std::string const text = [] {
        // 255 brackets inside the outer array make 256 levels. A block has 511 characters, or 512
        // with its comma or the opening bracket, so the loop ends after 19,532 blocks.
        std::string const block = std::string(255, '[') + "1" + std::string(255, ']');
        std::string out = "[";
        while (out.size() < 10000000) {
            if (out.size() > 1)
                out += ',';
            out += block;
        }
        out += ']';
        return out;
    }();
    for (auto _ : state) {
        json::Value value = json::Deserialize(text);
        if (value.GetType() != json::ArrayVal)
            state.SkipWithError("nested text did not parse");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JSONParseDeepNesting)->Unit(benchmark::kMillisecond);

} // namespace
