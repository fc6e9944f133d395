#include "BenchAppDocuments.h"
#include "StoreTestApp.h"
#include "TestData.h"
#include "TestFiles.h"
#include "TestWorkoutDocument.h"

#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "setup/VXImportFilesThread.h"
#include "runtime/VXTranslate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A real ride with power (148 kB, 2013).
char const* const kRide = "fit/Edge810-Vector-2013-08-16-15-35-10.fit";

std::string const& rideBytes()
{
    static std::string const bytes = readFileBytes(testdata::path(kRide));
    return bytes;
}

// The store of the benchmark with its own settings and home documents, made once and never
// destroyed; they are on the program's application only while a benchmark of this file runs.
struct ImportStore {
    StoreDocuments* documents = nullptr;
    VXSettingsDocument* settings = nullptr;
    VXHomeDocument* home = nullptr;
};

ImportStore const* store()
{
    static ImportStore const* const made = []() -> ImportStore const* {
        DocumentTestApp* app = BenchAppDocuments::app();
        if (!app)
            return nullptr;
        // The store takes documents of its own only where the application holds none.
        BenchAppDocuments const empty(*app, nullptr, nullptr, nullptr);
        auto* result = new ImportStore;
        result->documents = new StoreDocuments(*app, app->tempFolder() + "/ImportBench");
        result->settings = app->settingsDocument();
        result->home = app->homeDocument();
        app->setDocumentHost(result->documents);
        result->documents->addAthlete("Rider_Bench", "Rider", "Bench");
        return result;
    }();
    return made;
}

DocumentTestApp* app()
{
    return BenchAppDocuments::app();
}

// The import of a folder of N copies of the ride, each under its own import name, into an
// athlete without workouts: open, calculate, store, delete and the athlete's update once.
void BM_ImportFolder(benchmark::State& state)
{
    if (!store()) {
        state.SkipWithError("the program's application is no document host");
        return;
    }
    BenchAppDocuments const scope(*app(), store()->settings, store()->home, store()->documents);
    StoreDocuments* documents = store()->documents;
    if (rideBytes().empty()) {
        state.SkipWithError("shared data not present");
        return;
    }
    auto const files = static_cast<unsigned int>(state.range(0));
    std::string const athleteFolder = app()->appendToPath(documents->storeFolder(), "Rider_Bench");
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        for (fs::directory_iterator it(athleteFolder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory())
                fs::remove_all(it->path(), ec);
        for (unsigned int i = 0; i < files; ++i) {
            std::string const name = stringFormat("Rider_Bench_2016_01_01_%02u_%02u_00.fit", i / 60, i % 60);
            std::ofstream(app()->appendToPath(documents->importFolder(), name), std::ios::binary) << rideBytes();
        }
        state.ResumeTiming();

        VXImportFilesThread import;
        import.run();
        import.wait();
        // Document updates are left queued: the program's application may test a closed
        // document's type before it looks in its list of open documents.
        app()->pumpMainQueue();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * files);
    state.SetBytesProcessed(int64_t(state.iterations()) * files * int64_t(rideBytes().size()));
}
BENCHMARK(BM_ImportFolder)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small real ride (4 kB).
char const* const kSmallRide = "fit/garmin-edge-820-bike.fit";

// The import of 1,000 small files nobody writes, each under its own import name, into an athlete
// without workouts. Arg 1: written an hour before, which no import waits for; arg 0: written just
// before the run, which settles once per run (VXImportFilesThread::settleSeconds) before it is read.
void BM_ImportFolderSmallFiles(benchmark::State& state)
{
    if (!store()) {
        state.SkipWithError("the program's application is no document host");
        return;
    }
    BenchAppDocuments const scope(*app(), store()->settings, store()->home, store()->documents);
    StoreDocuments* documents = store()->documents;
    static std::string const bytes = readFileBytes(testdata::path(kSmallRide));
    if (bytes.empty()) {
        state.SkipWithError("shared data not present");
        return;
    }
    constexpr unsigned int files = 1000;
    bool const old = state.range(0) != 0;
    std::string const athleteFolder = app()->appendToPath(documents->storeFolder(), "Rider_Bench");
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        for (fs::directory_iterator it(athleteFolder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory())
                fs::remove_all(it->path(), ec);
        auto const hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (unsigned int i = 0; i < files; ++i) {
            std::string const name =
                stringFormat("Rider_Bench_2016_01_%02u_%02u_%02u_00.fit", 1 + i / 600, i / 60 % 10, i % 60);
            std::string const path = app()->appendToPath(documents->importFolder(), name);
            std::ofstream(path, std::ios::binary) << bytes;
            if (old)
                fs::last_write_time(path, hourAgo, ec);
        }
        state.ResumeTiming();

        VXImportFilesThread import;
        import.run();
        import.wait();
        app()->pumpMainQueue();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * files);
}
BENCHMARK(BM_ImportFolderSmallFiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The least work per file of the same ride: read into a workout, calculate the whole-workout
// range and write the native file to memory.
void BM_ImportFolderPerFileFloor(benchmark::State& state)
{
    if (!store()) {
        state.SkipWithError("the program's application is no document host");
        return;
    }
    BenchAppDocuments const scope(*app(), store()->settings, store()->home, store()->documents);
    std::string const& bytes = rideBytes();
    if (bytes.empty()) {
        state.SkipWithError("shared data not present");
        return;
    }
    for (auto _ : state) {
        TestWorkoutDocument workout;
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()),
                              static_cast<unsigned int>(bytes.size()), "ride.fit");
        std::string error;
        if (!workout.loadDocument(&reader, "fit", error)) {
            state.SkipWithError("import failed");
            return;
        }
        workout.fastUpdateDocument();
        VXMemoryWriter writer("ride.zyl4");
        benchmark::DoNotOptimize(workout.writeDocument(&writer));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ImportFolderPerFileFloor)->Unit(benchmark::kMillisecond);

} // namespace
