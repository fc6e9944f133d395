// Decoding the bit-packed samples of a previous-edition workout: ten hours at one record per
// second with power, heart rate, cadence, speed, elevation, distance and position.

#include "FixturesZYL3.h"
#include "TestApp.h"
#include "TestWorkoutDocument.h"

#include "legacy/VXReaderZYL.h"
#include "legacy/VXWorkoutSamplesZYL3.h"
#include "runtime/VXMemoryReader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned int records = 36000;
std::string const letters = "PHCSADG";

// Builds the section once, on first use: record count, length of the packed block, the block
// itself, then the byte sum. loadSamples() reads it in this layout.
std::string const& sampleSection()
{
    static std::string const bytes = [] {
        std::vector<SampleRecordZYL3> list(records);
        for (unsigned int i = 0; i < records; ++i) {
            // Only the first record has the flag off, as there is no record before it.
            list[i].repeat = i > 0;
            // Eight values go with seven letters, as a position takes two. The cast comes before
            // the subtraction because i is unsigned: at i = 0 the result must be -200, not a huge
            // positive number.
            list[i].fields = {200 + i % 100, 140 + i % 30, 90, 300 + i % 50, static_cast<std::int64_t>(i % 400) - 200,
                              830, 1 << 28, -(1 << 28)};
        }
        std::vector<std::uint8_t> const block = packSamplesZYL3(list, letters, 31);
        unsigned int sum = 0;
        for (std::uint8_t b : block)
            sum += b;
        ArchiveWriterZYL w;
        w.count(records).count(static_cast<std::uint32_t>(block.size()));
        // Only the low 16 bits of the sum are stored.
        w.raw(std::string(block.begin(), block.end())).u16(static_cast<std::uint16_t>(sum));
        return w.bytes;
    }();
    return bytes;
}

void BM_LegacySamplesTenHours(benchmark::State& state)
{
    TestApp app;
    std::string const& bytes = sampleSection();
    for (auto _ : state) {
        // Workout and readers are new for each pass, since reading uses up the source and the
        // samples should land in an empty workout.
        TestWorkoutDocument workout;
        VXMemoryReader source(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
        VXReaderZYL reader(&source);
        std::vector<VXWorkoutRangeZYL3> ranges;
        // The 31 and the letters must be the same as those given to packSamplesZYL3().
        benchmark::DoNotOptimize(loadSamples(workout, reader, 31, letters, ranges));
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_LegacySamplesTenHours)->Unit(benchmark::kMillisecond);

} // namespace
