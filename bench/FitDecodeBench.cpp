/*
 * Times the FIT decoder over one large file held in memory, fed whole and in small chunks. Both
 * benchmarks go through one loop that resets the decoder, hands it the chunks in order and draws
 * messages from each until none is ready; the file is read once and shared.
 */
#include "import/VXFitDecoder.h"

#include "TestData.h"
#include "TestFiles.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The largest real device file: a multisport recording of about 1 MB and 24,000 records.
std::vector<uint8_t> const& largeFile()
{
    static std::string const read = readFileBytes(testdata::path("fit/activity-large-fenxi2-multisport.fit"));
    static std::vector<uint8_t> const bytes(read.begin(), read.end());
    return bytes;
}

void decodeIn(benchmark::State& state, size_t chunk)
{
    std::vector<uint8_t> const& bytes = largeFile();
    if (bytes.empty()) {
        state.SkipWithError("shared data not present");
        return;
    }
    VXFitDecoder decoder;
    for (auto _ : state) {
        decoder.reset();
        size_t messages = 0;
        for (size_t pos = 0; pos < bytes.size(); pos += chunk) {
            size_t const length = std::min(chunk, bytes.size() - pos);
            VXFitDecoder::Result result;
            // The same chunk is passed again until the decoder reports no further message, as one
            // chunk can complete several.
            while ((result = decoder.read(bytes.data() + pos, length)) == VXFitDecoder::kMessageAvailable) {
                ++messages;
                benchmark::DoNotOptimize(decoder.messageData());
            }
            if (result != VXFitDecoder::kContinue && result != VXFitDecoder::kEndOfFile)
                break;
        }
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_FitDecodeWholeFile(benchmark::State& state)
{
    // Without the file the chunk size is zero, but decodeIn returns before the loop that would
    // then never advance.
    decodeIn(state, largeFile().size());
}
BENCHMARK(BM_FitDecodeWholeFile)->Unit(benchmark::kMillisecond);

// The import feeds chunks of 8 bytes.
void BM_FitDecodeChunksOf8(benchmark::State& state)
{
    decodeIn(state, 8);
}
BENCHMARK(BM_FitDecodeChunksOf8)->Unit(benchmark::kMillisecond);

} // namespace
