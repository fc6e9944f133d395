#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include "TestData.h"
#include "TestFiles.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

DocumentTestApp& benchApp()
{
    static DocumentTestApp app;
    static bool const versioned = (app.setApplicationVersion("812"), true);
    (void)versioned;
    return app;
}

std::vector<uint8_t> const& largeFile()
{
    static std::string const read = readFileBytes(testdata::path("fit/activity-large-fenxi2-multisport.fit"));
    static std::vector<uint8_t> const bytes(read.begin(), read.end());
    return bytes;
}

// The same file with its checksum flipped: every record is checked for samples that no device
// could record.
std::vector<uint8_t> const& largeFileFailingItsChecksum()
{
    static std::vector<uint8_t> const bytes = [] {
        std::vector<uint8_t> flipped = largeFile();
        if (!flipped.empty())
            flipped[flipped.size() - 1] ^= 0x01;
        return flipped;
    }();
    return bytes;
}

// The largest real device file (1 MB, 24,239 records, seven sessions) into a workout, with or
// without writing the workout's native file; compare with BM_FitDecodeChunksOf8. The kept
// original is compressed beside the decoding; without the native file the workout is ready when
// the load returns, and its end, which waits for that compression, is not counted.
void importFile(benchmark::State& state, bool write, bool original = false, bool failedChecksum = false)
{
    benchApp();
    std::vector<uint8_t> const& bytes = failedChecksum ? largeFileFailingItsChecksum() : largeFile();
    if (bytes.empty()) {
        state.SkipWithError("shared data not present");
        return;
    }
    for (auto _ : state) {
        auto workout = std::make_unique<TestWorkoutDocument>();
        VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), "large.fit");
        std::string error;
        if (!workout->loadDocument(&reader, "fit", error)) {
            state.SkipWithError("import failed");
            return;
        }
        // The kept original settled: its compression done and stored in the workout.
        if (original)
            benchmark::DoNotOptimize(workout->originalFileType());
        if (write) {
            VXMemoryWriter writer("large.zyl4");
            benchmark::DoNotOptimize(workout->writeDocument(&writer));
        }
        benchmark::DoNotOptimize(workout->frameCount());
        state.PauseTiming();
        workout.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_FitImportWorkout(benchmark::State& state)
{
    importFile(state, false);
}
BENCHMARK(BM_FitImportWorkout)->Unit(benchmark::kMillisecond);

void BM_FitImportWorkoutFailingItsChecksum(benchmark::State& state)
{
    importFile(state, false, false, true);
}
BENCHMARK(BM_FitImportWorkoutFailingItsChecksum)->Unit(benchmark::kMillisecond);

// The workout with its kept original file complete: the load, and the compression that runs
// beside it, whichever ends later. Real time, as the compression runs on other threads.
void BM_FitImportWorkoutWithOriginalFile(benchmark::State& state)
{
    importFile(state, false, true);
}
BENCHMARK(BM_FitImportWorkoutWithOriginalFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FitImportWorkoutAndNativeFile(benchmark::State& state)
{
    importFile(state, true);
}
BENCHMARK(BM_FitImportWorkoutAndNativeFile)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The part of the import that keeps the device file, gzip-compressed, in the workout.
void BM_FitImportKeepOriginalFile(benchmark::State& state)
{
    benchApp();
    std::vector<uint8_t> const& bytes = largeFile();
    if (bytes.empty()) {
        state.SkipWithError("shared data not present");
        return;
    }
    std::string const file(bytes.begin(), bytes.end());
    for (auto _ : state) {
        TestWorkoutDocument workout;
        workout.setOriginalFile("fit", file);
        benchmark::DoNotOptimize(workout.originalFileType());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_FitImportKeepOriginalFile)->Unit(benchmark::kMillisecond);

} // namespace
