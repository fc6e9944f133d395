// The athlete file of an athlete with 5,000 cached workouts, written and read back (opening an
// athlete reads no workout file), and the refresh of its workout cache from a folder of 5,000
// workout files when nothing or one workout changed.

#include "PlainDocument.h"
#include "TestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Must not pass 9000: the file names carry n + 1000, and updateWorkoutCacheItem reads exactly four
// digits of it.
constexpr unsigned int workouts = 5000;

TestApp& app()
{
    // Never deleted, so the application outlasts every athlete made here, including the one the
    // shared fixture holds.
    static TestApp* const instance = new TestApp;
    return *instance;
}

// An athlete over plain fields; a workout file is "filled" from its name alone, so that the
// refresh measures the athlete's own work.
class BenchAthlete : public PlainDocument<VXAthleteDocument> {
public:
    using PlainDocument::PlainDocument;
    // Takes the path and reports success without writing anything, so a save through this method
    // costs no disk time.
    bool saveDocumentAs(std::string const& path, std::string&) override
    {
        setPath(path);
        return true;
    }
    bool updateWorkoutCacheItem(VXWorkoutCacheItem& item, VXFileAttributes const& file) override
    {
        // The path is relative to the athlete's folder: in "2005/w2500.zyl4" the four characters
        // from index 6 are "2500", which gives n = 1500. A name of another shape would throw or
        // give a wrong number.
        unsigned int const n = static_cast<unsigned int>(std::stoul(file.path().substr(6, 4))) - 1000;
        // Every 300 workouts fill a year of 12 months with 25 days each, so each n has its own
        // date and the day is valid in any month. n = 1500 falls on 1 January 2005 and n = 4999 on
        // 25 August 2016.
        item.setDateTime(VXDateTime(2000 + n / 300, 1 + n / 25 % 12, 1 + n % 25, 8, 0, 0, 0));
        item.setSportType(n % 3 ? "Road Bike" : "Run");
        item.setAllRangeLength(3600);
        item.setAllRangeMetric(vTSS, 60);
        item.setCalculationVersion(currentCalculationVersion);
        return true;
    }
};

// A cache item as a real workout leaves it: texts, tags, planned values and range metrics.
VXWorkoutCacheItem* benchItem(unsigned int n)
{
    // Returned as a bare pointer; athleteFile hands it straight to the workout cache.
    auto* item = new VXWorkoutCacheItem;
    item->setRelativePath(std::to_string(2000 + n / 300) + "/Rider_One_" + std::to_string(n) + "_08_00_00.zyl4");
    item->setLastModified(VXDateTime(2020, 1, 1, 0, 0, 0, 0));
    item->setDateTime(VXDateTime(2000 + n / 300, 1 + n / 25 % 12, 1 + n % 25, 8, 0, 0, 0));
    item->setSportType(n % 3 ? "Road Bike" : "Run");
    item->setWorkoutTitle("Endurance ride " + std::to_string(n));
    item->setDescription("Steady aerobic work with a few short efforts on the climbs.");
    item->setNotes("Rider One wrote Monday:\nFelt strong.\n");
    item->setTags({"endurance", "outdoor"});
    // One workout in seven is left unviewed.
    item->setDocumentViewed(n % 7 != 0);
    item->setCalculationVersion(14);
    item->setPlanned(3600, 30000, 60, 900);
    item->setAllRangeLength(3650);
    // Goes through the item's own list of names, so that every range metric has a value, from 100
    // to 149 depending on n.
    for (std::string const* name : VXWorkoutCacheItem::rangeMetricNames())
        item->setAllRangeMetric(*name, 100.0 + n % 50);
    for (std::string const* name : VXWorkoutCacheItem::athleteValueNames())
        item->setAthleteValue(*name, 250);
    return item;
}

std::string const& athleteFile()
{
    static std::string const bytes = [] {
        // The application object has to exist before the first athlete is made. The benchmarks get
        // this too by calling athleteFile() or app() ahead of their own athlete.
        app();
        BenchAthlete athlete;
        athlete.setLastName("One");
        athlete.setFirstName("Rider");
        athlete.initializeMissingVariables();
        for (unsigned int n = 0; n < workouts; ++n)
            athlete.workoutCache().append(benchItem(n));
        // The dates rise with n, so the items are in order already. The range list comes after the
        // cache is filled, so that it is built with all the workouts present.
        athlete.workoutCache().sortByDate();
        athlete.updateAthleteRangeList();
        VXMemoryWriter writer("");
        athlete.writeDocument(&writer);
        return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
    }();
    return bytes;
}

void BM_AthleteSave5000(benchmark::State& state)
{
    std::string const& bytes = athleteFile();
    BenchAthlete athlete;
    std::string error;
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
    // Loaded once outside the loop; the iterations then time writeDocument alone, each into a new
    // writer.
    athlete.loadDocument(&reader, "zyl4athlete", error);
    for (auto _ : state) {
        VXMemoryWriter writer("");
        benchmark::DoNotOptimize(athlete.writeDocument(&writer));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_AthleteSave5000)->Unit(benchmark::kMillisecond);

void BM_AthleteLoad5000(benchmark::State& state)
{
    std::string const& bytes = athleteFile();
    std::string error;
    for (auto _ : state) {
        // Each iteration needs an empty athlete and a reader at the start of the bytes, so making
        // and destroying the athlete with its 5,000 items is measured too.
        BenchAthlete athlete;
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
        benchmark::DoNotOptimize(athlete.loadDocument(&reader, "zyl4athlete", error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_AthleteLoad5000)->Unit(benchmark::kMillisecond);

void BM_AthleteLoadFromFile5000(benchmark::State& state)
{
    std::string const path = (fs::path(app().tempFolder()) / "bench.zyl4athlete").string();
    std::string error;
    // The file is written once, before timing begins; the loop then opens and reads it again each
    // time.
    stringToFile(path, athleteFile(), error);
    for (auto _ : state) {
        BenchAthlete athlete;
        VXFileReader reader(path);
        benchmark::DoNotOptimize(athlete.loadDocument(&reader, "zyl4athlete", error));
    }
}
BENCHMARK(BM_AthleteLoadFromFile5000)->Unit(benchmark::kMillisecond);

// A data folder with 5,000 workout files and an athlete whose cache is up to date with it.
struct RefreshFixture {
    RefreshFixture()
    {
        folder = (fs::path(app().tempFolder()) / "data" / "One_Rider").string();
        fs::create_directories(folder);
        athlete = std::make_unique<BenchAthlete>((fs::path(folder) / "One_Rider.zyl4athlete").string());
        // The temporary stream closes at the end of the statement, so a placeholder athlete file
        // is on disk before the first refresh.
        std::ofstream(athlete->absolutePath()) << "x";
        for (unsigned int n = 0; n < workouts; ++n) {
            // Workout 0 becomes 2000/w1000.zyl4 and workout 4999 becomes 2016/w5999.zyl4. Adding
            // 1000 keeps the number at four digits, and the year folder matches the date that
            // updateWorkoutCacheItem works out.
            fs::path const file = fs::path(folder) / std::to_string(2000 + n / 300) / ("w" + std::to_string(n + 1000) + ".zyl4");
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "w";
        }
        athlete->initializeMissingVariables();
        // This first refresh reads the whole folder into the cache, so that the timed ones start
        // from a cache that is up to date.
        athlete->updateDocument();
    }
    std::string folder;
    std::unique_ptr<BenchAthlete> athlete;
};

RefreshFixture& refreshFixture()
{
    // Building 5,000 files is slow, so both refresh benchmarks share one fixture. Each must leave
    // the cache in step with the folder for the other.
    static RefreshFixture* const fixture = new RefreshFixture;
    return *fixture;
}

void BM_AthleteRefreshNothingChanged5000(benchmark::State& state)
{
    RefreshFixture& fixture = refreshFixture();
    for (auto _ : state)
        fixture.athlete->updateDocument();
    // Shown beside the time, so that a refresh that found too few workouts can be noticed.
    state.counters["workouts"] = fixture.athlete->countWorkouts();
}
BENCHMARK(BM_AthleteRefreshNothingChanged5000)->Unit(benchmark::kMillisecond);

void BM_AthleteRefreshOneChanged5000(benchmark::State& state)
{
    RefreshFixture& fixture = refreshFixture();
    // Number 2500 is n = 1500, and 1500 / 300 puts it in 2005. With 1,500 workouts or fewer this
    // file would not exist and reading its time would throw.
    fs::path const changed = fs::path(fixture.folder) / "2005" / "w2500.zyl4";
    auto stamp = fs::last_write_time(changed);
    for (auto _ : state) {
        state.PauseTiming();
        // The stamp moves on by a full second each time, so it differs from the one the last
        // refresh saw even where file times are coarse. Touching the file is kept out of the
        // timing.
        stamp += std::chrono::seconds(1);
        fs::last_write_time(changed, stamp);
        state.ResumeTiming();
        fixture.athlete->updateDocument();
    }
    state.counters["workouts"] = fixture.athlete->countWorkouts();
}
BENCHMARK(BM_AthleteRefreshOneChanged5000)->Unit(benchmark::kMillisecond);

} // namespace
