#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include "FitTestSupport.h"
#include "TestData.h"
#include "TestFiles.h"

#include <benchmark/benchmark.h>

#include <array>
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

// The large file laid out for damaging: where its records and its records with a fix are.
struct RideToDamage {
    std::vector<uint8_t> bytes = largeFile();
    std::vector<fittest::MessageLayout> messages = fittest::layOut(bytes);
    std::vector<size_t> records, fixes;

    RideToDamage()
    {
        for (size_t i = 0; i < messages.size(); ++i) {
            fittest::MessageLayout const& m = messages[i];
            if (m.global != 20)
                continue;
            records.push_back(i);
            if (m.place4(0) != m.kAbsent && m.place4(1) != m.kAbsent &&
                fittest::get32(bytes, m.place4(0), m.bigEndian) != 0x7FFFFFFFu)
                fixes.push_back(i);
        }
    }
    // The fix of the nth record with one at 0,0.
    void lose(size_t fix)
    {
        fittest::MessageLayout const& m = messages[fixes[fix]];
        fittest::put32(bytes, m.place4(0), 0, m.bigEndian);
        fittest::put32(bytes, m.place4(1), 0, m.bigEndian);
    }
    // Every stamp from the record at the given message on less what back gives for its message.
    template <class Back>
    void setBackFrom(size_t message, Back back)
    {
        for (size_t i = message; i < messages.size(); ++i)
            if (size_t const stamp = messages[i].place4(253); stamp != messages[i].kAbsent) {
                uint32_t const ts = fittest::get32(bytes, stamp, messages[i].bigEndian);
                if (ts != 0xFFFFFFFFu)
                    fittest::put32(bytes, stamp, ts - back(i), messages[i].bigEndian);
            }
    }
    // The damaged bytes with a checksum that fails.
    std::vector<uint8_t> failingChecksum()
    {
        fittest::fixChecksum(bytes);
        bytes.back() ^= 0x01;
        return bytes;
    }
};

// The same file damaged as devices and transfers damage rides, its checksum failing: a tunnel of
// ten records at 0,0 with the fix flickering beside it at 30 % and at 70 % of the ride, and the
// clock set back 10 s at the middle record. Each stretch beside a tunnel is judged from its own
// anchor, and the set-back is taken as the device's own.
std::vector<uint8_t> const& largeFileDamagedInMidRide()
{
    static std::vector<uint8_t> const bytes = [] {
        RideToDamage ride;
        if (ride.fixes.size() < 100)
            return std::vector<uint8_t>();
        for (size_t percent : {30, 70}) {
            size_t const tunnel = ride.fixes.size() * percent / 100;
            for (size_t i = tunnel; i < tunnel + 10; ++i)
                ride.lose(i);
            for (int flicker : percent == 30 ? std::array<int, 3>{-3, -7, -8} : std::array<int, 3>{12, 16, 17})
                ride.lose(size_t(long(tunnel) + flicker));
        }
        ride.setBackFrom(ride.records[ride.records.size() / 2], [](size_t) { return 10u; });
        return ride.failingChecksum();
    }();
    return bytes;
}

// The same file with two damages close together at its middle, its checksum failing: ten records
// at 0,0, six good fixes (the third at 0,0), ten at 0,0 again with the fix flickering after them;
// and the clock set back 10 s at the middle record with the stamp of the fifth record after it
// thrown back 256 s. The set-back is told among the stamps with the thrown one filled in.
std::vector<uint8_t> const& largeFileWithTwoDamagesCloseTogether()
{
    static std::vector<uint8_t> const bytes = [] {
        RideToDamage ride;
        if (ride.fixes.size() < 100)
            return std::vector<uint8_t>();
        size_t const first = ride.fixes.size() / 2, second = first + 16;
        for (size_t i = 0; i < 10; ++i) {
            ride.lose(first + i);
            ride.lose(second + i);
        }
        for (size_t fix : {first + 12, second + 12, second + 16, second + 17})
            ride.lose(fix);
        size_t const middle = ride.records.size() / 2, thrown = ride.records[middle + 5];
        ride.setBackFrom(ride.records[middle], [thrown](size_t i) { return i == thrown ? 266u : 10u; });
        return ride.failingChecksum();
    }();
    return bytes;
}

// The same file with runs thrown beyond its own span, its checksum sound: 14 stamps ending two
// records before its end, each ahead by its own amount between an hour and a day, and 14 from its
// third record, each back by an hour to two days. Each run is told by where the ride goes after it.
std::vector<uint8_t> const& largeFileWithRunsThrownBeyondItsSpan()
{
    static std::vector<uint8_t> const bytes = [] {
        RideToDamage ride;
        if (ride.records.size() < 100)
            return std::vector<uint8_t>();
        constexpr int64_t h = 3600;
        int64_t const ahead[] = {5 * h, 1 * h, 19 * h, 3 * h, 24 * h, 11 * h, 2 * h};
        int64_t const back[] = {-30 * h, -2 * h, -47 * h, -9 * h, -1 * h, -22 * h, -48 * h};
        auto const thrown = [&](size_t record, int64_t by) {
            fittest::MessageLayout const& m = ride.messages[record];
            if (size_t const stamp = m.place4(253); stamp != m.kAbsent)
                fittest::put32(ride.bytes, stamp, uint32_t(int64_t(fittest::get32(ride.bytes, stamp, m.bigEndian)) + by),
                               m.bigEndian);
        };
        size_t const end = ride.records.size() - 2;
        for (size_t j = 0; j < 14; ++j) {
            thrown(ride.records[end - 14 + j], ahead[j % 7]);
            thrown(ride.records[2 + j], back[j % 7]);
        }
        fittest::fixChecksum(ride.bytes);
        return ride.bytes;
    }();
    return bytes;
}

// The largest real device file (1 MB, 24,239 records, seven sessions) into a workout, with or
// without writing the workout's native file; compare with BM_FitDecodeChunksOf8. The kept
// original is compressed beside the decoding; without the native file the workout is ready when
// the load returns, and its end, which waits for that compression, is not counted.
void importFile(benchmark::State& state, std::vector<uint8_t> const& bytes, bool write = false, bool original = false)
{
    benchApp();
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
    importFile(state, largeFile());
}
BENCHMARK(BM_FitImportWorkout)->Unit(benchmark::kMillisecond);

void BM_FitImportWorkoutFailingItsChecksum(benchmark::State& state)
{
    importFile(state, largeFileFailingItsChecksum());
}
BENCHMARK(BM_FitImportWorkoutFailingItsChecksum)->Unit(benchmark::kMillisecond);

void BM_FitImportWorkoutDamagedInMidRide(benchmark::State& state)
{
    importFile(state, largeFileDamagedInMidRide());
}
BENCHMARK(BM_FitImportWorkoutDamagedInMidRide)->Unit(benchmark::kMillisecond);

void BM_FitImportWorkoutWithTwoDamagesCloseTogether(benchmark::State& state)
{
    importFile(state, largeFileWithTwoDamagesCloseTogether());
}
BENCHMARK(BM_FitImportWorkoutWithTwoDamagesCloseTogether)->Unit(benchmark::kMillisecond);

void BM_FitImportWorkoutWithRunsThrownBeyondItsSpan(benchmark::State& state)
{
    importFile(state, largeFileWithRunsThrownBeyondItsSpan());
}
BENCHMARK(BM_FitImportWorkoutWithRunsThrownBeyondItsSpan)->Unit(benchmark::kMillisecond);

// The workout with its kept original file complete: the load, and the compression that runs
// beside it, whichever ends later. Real time, as the compression runs on other threads.
void BM_FitImportWorkoutWithOriginalFile(benchmark::State& state)
{
    importFile(state, largeFile(), false, true);
}
BENCHMARK(BM_FitImportWorkoutWithOriginalFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FitImportWorkoutAndNativeFile(benchmark::State& state)
{
    importFile(state, largeFile(), true);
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
