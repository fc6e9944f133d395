// Device-file transfer coding: base64 of a 4 MiB file (a long ride's FIT file, compressed) one
// way and back, and the whole download decoding (base64, then gunzip) of such a file.

#include "service/Quenlor.h"
#include "vocabulary/VXFileHelpers.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string const& deviceBytes()
{
    static std::string const bytes = [] {
        std::string b(size_t(4) << 20, '\0');
        unsigned int state = 12345;
        for (char& c : b) {
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        return b;
    }();
    return bytes;
}

void Base64Encode(benchmark::State& state)
{
    std::string text;
    for (auto _ : state) {
        Quenlor::b64encode(deviceBytes(), text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(deviceBytes().size()));
}
BENCHMARK(Base64Encode);

void Base64Decode(benchmark::State& state)
{
    std::string text, bytes;
    Quenlor::b64encode(deviceBytes(), text);
    for (auto _ : state) {
        Quenlor::b64decode(text, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(Base64Decode);

void DownloadDecoding(benchmark::State& state)
{
    // A text-like file, as device files compress: repeated records with a varying field.
    std::string file;
    for (int i = 0; file.size() < (size_t(4) << 20); ++i)
        file += "record " + std::to_string(i % 977) + " power 250 cadence 90\n";
    std::string packed, text, bytes, reason;
    gzcompress(file, packed);
    Quenlor::b64encode(packed, text);
    for (auto _ : state) {
        Quenlor::decodeFileData(text, bytes, reason);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(DownloadDecoding);

} // namespace
