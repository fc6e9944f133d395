// Per-workout sub-expressions over an athlete of 5,000 workouts made from real rides shifted in
// time (one a day): the season's best mean-maximal curve and FTP rolled over 42 days, each over a
// year, cold (no cache: every workout of the range is opened and evaluated) and warm (caches
// fresh, nothing changed: no workout is opened). The "opened" counter is per iteration.

#include "PlainDocument.h"
#include "ReferenceRide.h"
#include "TestData.h"
#include "TestDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "evaluators/VXExprCacheDocument.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cfloat>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

using Ride = ReferenceRide;

Ride readRide(std::string const& name)
{
    return readReferenceRide(name, 0);
}

// A workout with nothing on disk behind it: saving reports success without writing, loading fails,
// and it never counts as modified. It deletes itself on close, so it must be created with new.
class BenchWorkout : public VXWorkoutDocument {
public:
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return true; }
    bool saveDocument(std::string&) override { return true; }
    void unsafeCloseDocument() override { delete this; }
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}
    std::string absolutePath() const override { return std::string(); }
    bool needsUpdateDocument() override { return false; }
    void updateDocument() override {}
    bool loadDocument(VXReader*, std::string const&, std::string&) override { return false; }
    bool writeDocument(VXWriter*) override { return false; }
};

// A cache whose save hands the object itself to the application's map, which owns it from then on;
// no file is written, and opening the same path returns it.
class BenchCache : public PlainDocument<VXExprCacheDocument> {
public:
    bool saveDocumentAs(std::string const& path, std::string&) override;
};

// Makes each workout from its ride when it is opened, as reading its file would. It is made at
// start-up and so is the application every benchmark of this program sees: it reports a numeric
// build, which loading documents requires.
class BenchApp : public DocumentTestApp {
public:
    // The workers call the overrides below and use the members: they end before those go.
    ~BenchApp() override { joinWorkers(); }
    std::string applicationVersion() const override { return "812"; }
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override
    {
        {
            // The lock covers the cache lookup alone, so workers can build workouts at the same
            // time. The workouts map and the rides are read without it and must be complete before
            // the first evaluation.
            std::lock_guard<std::mutex> guard(mutex);
            auto cache = caches.find(path);
            if (cache != caches.end())
                return cache->second.get();
        }
        auto found = workouts.find(path);
        if (found == workouts.end())
            return DocumentTestApp::unsafeOpenDocument(path, error);
        // Counts the generated workouts only; a cache found above or a path left to the host does
        // not reach this line.
        ++opened;
        // Workouts take the rides in turn: with three rides, workout 4 gets ride 1. An empty list
        // would divide by zero, which evaluate rules out before it runs a parser.
        Ride const& ride = rides[found->second % rides.size()];
        auto* workout = new BenchWorkout();
        workout->setSportType("Road Bike");
        // Channels filled in bulk, as the file reader fills them.
        auto* frame = new VXDataFrame();
        // The length of the time channel sets both vectors, so power must hold at least as many
        // values.
        auto const n = static_cast<unsigned int>(ride.time.size());
        VXVector t(n, n, VXVectorStorageBase::storageDouble, 1);
        t.setValues(0, n, ride.time.data());
        VXVector p(n, n, VXVectorStorageBase::storageDouble, 1);
        p.setValues(0, n, ride.power.data());
        frame->addVector("elapsedtime", t);
        frame->addVector("power", p);
        workout->addFrame(frame);
        workout->addWorkoutRange(new VXWorkoutRangeItem("All", rALL, 0, ride.time.back(), true));
        return workout;
    }
    bool unsafeIsValidDocument(VXDocumentBase const* document) const override
    {
        return dynamic_cast<BenchWorkout const*>(document) || dynamic_cast<BenchCache const*>(document) ||
               DocumentTestApp::unsafeIsValidDocument(document);
    }
    bool fileAttributes(std::string const& path, VXFileAttributes& attributes) const override
    {
        std::lock_guard<std::mutex> guard(mutex);
        return caches.count(path) ? true : DocumentTestApp::fileAttributes(path, attributes);
    }
    bool createDirectory(std::string const& path, std::string& error) const override
    {
        // rfind with position 0 matches only at the start of the path, so directories under
        // /bench/ count as created and nothing is made on disk.
        return path.rfind("/bench/", 0) == 0 || DocumentTestApp::createDirectory(path, error);
    }

    std::vector<Ride> rides;
    std::map<std::string, unsigned int> workouts;
    // Guards caches; mutable because the const fileAttributes locks it too.
    mutable std::mutex mutex;
    std::map<std::string, std::unique_ptr<BenchCache>> caches;
    std::atomic<long> opened{0};
};

// Made before any benchmark runs, so that it is the application the evaluators see; it behaves
// as the test host for every path outside the generated athlete.
BenchApp* const benchApp = new BenchApp;

BenchApp& app()
{
    return *benchApp;
}

bool BenchCache::saveDocumentAs(std::string const& path, std::string&)
{
    setPath(path);
    std::lock_guard<std::mutex> guard(app().mutex);
    app().caches[path].reset(this);
    return true;
}

class BenchAthlete : public PlainDocument<VXAthleteDocument> {
public:
    BenchAthlete() : PlainDocument("/bench/Rider/Rider.zyl4athlete") {}
    VXExprCacheDocument* newExprCacheDocument() override { return new BenchCache(); }
};

// The athlete, home document and year range that the evaluation benchmarks share. Its constructor
// also fills the application's rides and workouts, so it has to run before any generated workout
// is opened.
struct Season {
    Season()
    {
        BenchApp& a = app();
        home.setDefaultUnitsSystem(UnitsMetric);
        home.initializeUnits();
        if (!a.homeDocument())
            a.setHomeDocument(&home);
        for (char const* name : {"2019-02-17-062644-ELEMNT-297E-195-0.fit.records.csv", "nick.fit.records.csv",
                                 "Edge810-Vector-2013-08-16-15-35-10.fit.records.csv"}) {
            Ride ride = readRide(name);
            // A recording that yields no samples is left out, as opening a workout reads the last
            // time value.
            if (!ride.time.empty())
                a.rides.push_back(std::move(ride));
        }
        VXDate const first(2012, 1, 1);
        for (unsigned int n = 0; n < 5000; ++n) {
            auto* item = new VXWorkoutCacheItem();
            item->setDateTime(VXDateTime(first + static_cast<int>(n), VXTime(8, 0, 0, 0)));
            item->setSportType("Road Bike");
            std::string const relative = "w/" + std::to_string(n) + ".zyl4";
            item->setRelativePath(relative);
            item->setLastModified(VXDateTime(first, VXTime(1, 0, 0, 0)));
            athlete.workoutCache().append(item);
            // The key is built with the application's own path joining, since the lookup on
            // opening needs an exact match.
            a.workouts[a.appendToPath("/bench/Rider", relative)] = n;
        }
        athlete.updateAthleteRangeList();
        VXDate const last = first + 4999;
        // Day 4635 to day 4999 of the history, counted from zero: 365 days with one workout each
        // when both ends are included.
        year = std::make_unique<VXAthleteRangeItem>("Year", "year", VXDateRange(last - 364, last), true);
    }
    PlainHome home;
    BenchAthlete athlete;
    std::unique_ptr<VXAthleteRangeItem> year;
};

Season& season()
{
    // Built on first use and never destroyed, so the home document given to the application stays
    // valid until the program ends.
    static Season* const instance = new Season;
    return *instance;
}

void evaluate(benchmark::State& state, char const* text, bool warm)
{
    // Comes before the check on rides, because building the season is what loads them.
    Season& s = season();
    if (app().rides.empty()) {
        state.SkipWithError("shared data not present");
        return;
    }
    if (warm) {
        VXAthleteExpressionParser parser(nullptr);
        std::unique_ptr<VXDataFrame> const first(parser.evaluate(text, &s.athlete, s.year.get(), {}));
    }
    long opened = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            // The lock ends with this block, before the parser runs: opening and saving caches
            // take the same mutex, which is not recursive.
            std::lock_guard<std::mutex> guard(app().mutex);
            app().caches.clear();
            state.ResumeTiming();
        }
        long const before = app().opened;
        VXAthleteExpressionParser parser(nullptr);
        std::unique_ptr<VXDataFrame> result(parser.evaluate(text, &s.athlete, s.year.get(), {}));
        // The application's counter runs on across benchmarks, so the difference is added: from
        // 1000 to 1365 gives 365.
        opened += app().opened - before;
        if (!result) {
            state.SkipWithError(parser.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(result.get());
    }
    // Divided by the iterations when reported: two runs that open 365 each show 365, not 730.
    state.counters["opened"] = benchmark::Counter(static_cast<double>(opened), benchmark::Counter::kAvgIterations);
}

void BM_SeasonBestCurveCold(benchmark::State& state)
{
    evaluate(state, "max(meanmax(power))", false);
}
// The count is fixed at two, so the library does not repeat the cold runs to fill its minimum
// time.
BENCHMARK(BM_SeasonBestCurveCold)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SeasonBestCurveWarm(benchmark::State& state)
{
    evaluate(state, "max(meanmax(power))", true);
}
BENCHMARK(BM_SeasonBestCurveWarm)->Unit(benchmark::kMillisecond);

void BM_RollingFtpCold(benchmark::State& state)
{
    evaluate(state, "ftp(meanmax(power), 42)", false);
}
BENCHMARK(BM_RollingFtpCold)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RollingFtpWarm(benchmark::State& state)
{
    // The same text as the cold run, so comparing the two times shows what the caches save.
    evaluate(state, "ftp(meanmax(power), 42)", true);
}
BENCHMARK(BM_RollingFtpWarm)->Unit(benchmark::kMillisecond);

} // namespace
