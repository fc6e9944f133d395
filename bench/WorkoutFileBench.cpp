// The native workout file: a ten-hour workout of 40 channels (one sample per second, stored as
// doubles like the archive benchmark's channels, so the two figures compare) with 200 laps,
// written to and read from memory, saved to disk through a temporary file; and the date probe on
// a file with a small and with a 5 MB original file.

#include "TestApp.h"
#include "TestWorkoutDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr unsigned int channels = 40;
constexpr unsigned int samples = 36000;
constexpr unsigned int laps = 200;

// A host of a recent build, so that the files written here load again.
TestApp& app()
{
    static TestApp instance;
    static bool const versioned = (instance.setApplicationVersion("812"), true);
    (void)versioned;
    return instance;
}

std::string noise(std::size_t size)
{
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

std::unique_ptr<TestWorkoutDocument> longWorkout(std::size_t originalFileBytes)
{
    app();
    auto workout = std::make_unique<TestWorkoutDocument>();
    workout->setDateTimeX(VXDateTime(2023, 6, 10, 6, 0, 0, 0));
    workout->setSportType(sportROADBIKE);
    workout->setWorkoutTitle("Ten hours");
    auto* frame = new VXDataFrame();
    VXVector* time = frame->createVector(kTIME, samples, 0);
    for (unsigned int i = 0; i < samples; ++i)
        time->add(i + 1.0);
    for (unsigned int c = 0; c < channels - 1; ++c) {
        VXVector* v = frame->createVector("channel" + std::to_string(c), samples, 0);
        for (unsigned int i = 0; i < samples; ++i)
            v->add(200.0 + 50.0 * std::sin(i * 0.01 + c));
    }
    workout->addFrame(frame);
    for (unsigned int lap = 0; lap < laps; ++lap) {
        auto* range = new VXWorkoutRangeItem("Lap", workout->uniqueRangeTag(), lap * 180.0, 180, true);
        range->addTag(rDEVICE);
        for (unsigned int m = 0; m < VXWorkoutRangeItem::MetricCount; ++m)
            range->setMetric(static_cast<VXWorkoutRangeItem::Metric>(m), lap + m * 0.5);
        for (unsigned int c = 0; c < 8; ++c)
            range->setMinMxAvg("channel" + std::to_string(c), 100, 300, 200 + c);
        workout->addWorkoutRange(range);
    }
    if (originalFileBytes)
        workout->setOriginalFile("fit", noise(originalFileBytes));
    return workout;
}

std::string fileBytes(TestWorkoutDocument& workout)
{
    VXMemoryWriter writer("bench");
    workout.writeDocument(&writer);
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

void BM_WorkoutFileWrite(benchmark::State& state)
{
    auto workout = longWorkout(0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        VXMemoryWriter writer("bench");
        if (!workout->writeDocument(&writer))
            state.SkipWithError("write failed");
        bytes = writer.size();
        benchmark::DoNotOptimize(writer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WorkoutFileWrite)->Unit(benchmark::kMillisecond);

void BM_WorkoutFileRead(benchmark::State& state)
{
    auto workout = longWorkout(0);
    std::string const bytes = fileBytes(*workout);
    for (auto _ : state) {
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                              "bench.zyl4");
        TestWorkoutDocument loaded;
        std::string error;
        if (!loaded.loadDocument(&reader, "zyl4", error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(loaded.frameCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_WorkoutFileRead)->Unit(benchmark::kMillisecond);

// The whole save as the application does it: a temporary file beside the target, synced, renamed.
void BM_WorkoutFileSaveToDisk(benchmark::State& state)
{
    auto workout = longWorkout(0);
    std::filesystem::path const path = std::filesystem::path(app().tempFolder()) / "bench.zyl4";
    std::size_t const bytes = fileBytes(*workout).size();
    for (auto _ : state) {
        std::string error;
        if (!workout->writeDocumentToFile(path.string(), error))
            state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WorkoutFileSaveToDisk)->Unit(benchmark::kMillisecond)->Iterations(10);

// Argument: the original file's size in bytes. The probe's time must not follow it.
void BM_WorkoutDateProbe(benchmark::State& state)
{
    auto workout = longWorkout(static_cast<std::size_t>(state.range(0)));
    std::filesystem::path const path =
        std::filesystem::path(app().tempFolder()) / ("probe" + std::to_string(state.range(0)) + ".zyl4");
    std::string const bytes = fileBytes(*workout);
    std::ofstream(path, std::ios::binary) << bytes;
    for (auto _ : state) {
        VXFileReader reader(path.string());
        VXDateTime start;
        if (!workoutDateTimeFromZYL4(reader, start))
            state.SkipWithError("no start");
        benchmark::DoNotOptimize(start);
    }
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_WorkoutDateProbe)->Arg(1000)->Arg(5 << 20)->Unit(benchmark::kMicrosecond);

} // namespace
