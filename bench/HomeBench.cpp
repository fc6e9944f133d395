// The home file of a data store with 2,000 athletes (each with tags and training values) and
// 50 accounts, written and read back; and the refresh of the athlete cache from a data folder of
// 2,000 athlete folders when nothing or one athlete changed.

#include "BenchAppDocuments.h"
#include "PlainDocument.h"
#include "TestDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr unsigned int athletes = 2000;

// An athlete document without a window: handle() is null, the path is its only state of its own,
// and it never reports unsaved changes.
class BenchAthlete : public VXAthleteDocument {
public:
    explicit BenchAthlete(std::string const& path) : _path(path) {}
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const& path, std::string& error) override
    {
        // The new path is set before the save because saveDocument() takes its target from _path.
        // It stays set even when the write fails.
        _path = path;
        return saveDocument(error);
    }
    bool saveDocument(std::string& error) override
    {
        // The document is written to memory first and reaches the disk as one string through
        // stringToFile(), whose result is also the result of the save.
        VXMemoryWriter writer(_path);
        writeDocument(&writer);
        return stringToFile(_path, std::string(reinterpret_cast<char const*>(writer.data()), writer.size()), error);
    }
    void unsafeCloseDocument() override
    {
        // The callback takes the document off the application's list before freeing it, so that
        // the list keeps no pointer to a deleted object. Since it ends in delete this, it fits
        // only documents made with new, and nothing may touch the document afterwards.
        unsafeReleaseDocument([this] {
            static_cast<DocumentTestApp*>(theVXApp())->forgetDocument(this);
            delete this;
        });
    }
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}
    std::string absolutePath() const override { return _path; }

private:
    std::string _path;
};

class BenchHome : public PlainHome {
public:
    // Closing gives up one reference instead of deleting the object directly, unlike BenchAthlete
    // above.
    void unsafeCloseDocument() override { decrementReference(); }
};

// Opens athlete files as children of the home document.
class AthleteOpener : public TestApp::DocumentHost {
public:
    VXDocumentBase* open(std::string const& path, std::string& error) override
    {
        DocumentTestApp* app = BenchAppDocuments::app();
        VXHomeDocument* home = app->homeDocument();
        // A path that is already open yields the existing document, so one file doesn't get two
        // documents under the same home.
        if (VXDocumentBase* open = findOpen(path))
            return DocumentTestApp::reopenDocument(open);
        VXFileReader reader(path);
        auto* athlete = new BenchAthlete(path);
        // Without a home document the load isn't even tried, since || stops at the first true
        // operand. On either failure the athlete isn't yet attached to anything, so a plain delete
        // is enough.
        if (!home || !athlete->loadDocument(&reader, "zyl4athlete", error)) {
            delete athlete;
            return nullptr;
        }
        // From here on the document is a child of the home document, and findOpen() can find it by
        // its path. It must not be deleted here any more.
        app->openChildDocument(home, athlete);
        return athlete;
    }
    VXDocumentBase* findOpen(std::string const& path) const override
    {
        VXHomeDocument* home = BenchAppDocuments::app()->homeDocument();
        return home ? home->findChildDocument(path) : nullptr;
    }
};

DocumentTestApp* app()
{
    return BenchAppDocuments::app();
}

std::string name(unsigned int i)
{
    // Starting at 1000 keeps the number at four digits for all 2,000 athletes, Athlete1000 to
    // Athlete2999, so that names have equal length and sort as text in the order of i.
    return "Athlete" + std::to_string(1000 + i);
}

class BenchSettingsDoc : public PlainDocument<VXSettingsDocument> {
public:
    // Every path counts as part of the data store, whatever folder it is in.
    bool isInDataStore(std::string const&) const override { return true; }
};

// The application is handed the addresses of settings and opener, so a store must stay in place
// while a scope uses it. store() allocates it once and never frees it.
class BenchStore {
public:
    BenchHome* home = nullptr;
    BenchSettingsDoc settings;
    AthleteOpener opener;
};

// A data folder of athlete folders, made once, with a home document over it whose cache is full.
BenchStore* store()
{
    static BenchStore* made = nullptr;
    // Without an application this returns null and leaves made null, so a later call tries again.
    // Once built, the same store serves all benchmarks of the file.
    if (made || !app())
        return made;
    std::string const folder = app()->tempFolder() + "/store";
    for (unsigned int i = 0; i < athletes; ++i) {
        std::string const dir = folder + "/" + name(i) + "_Bench";
        fs::create_directories(dir);
        // This athlete lives on the stack and is only filled and saved. It must not go through
        // unsafeCloseDocument(), which would delete it.
        BenchAthlete athlete(dir + "/" + name(i) + "_Bench.zyl4athlete");
        athlete.setLastName(name(i));
        athlete.setFirstName("Bench");
        athlete.addTag(i % 2 ? "Road" : "Track");
        // Values run from 50 to 89 and then repeat: athlete 45 gets 50 + 5 = 55.
        athlete.setMetric(mCTL, 50 + i % 40);
        std::string error;
        athlete.saveDocument(error);
    }
    made = new BenchStore;
    made->settings.setDataDirectory(folder);
    made->home = new BenchHome;
    made->home->setPath(folder + "/ZYL4.zyl4home");
    app()->openDocument(made->home);
    // The settings, home and opener have to be on the application during the first cache update.
    // The scope ends with this function, and each benchmark sets up its own through StoreScope.
    BenchAppDocuments const scope(*app(), &made->settings, made->home, &made->opener);
    // This first update meets an empty cache and does the full work here, so that the benchmarks
    // time only later refreshes.
    made->home->updateAthleteCache();
    return made;
}

// The store's documents on the program's application while one benchmark runs.
struct StoreScope {
    // Callers check store() for null first: a store exists only if there was an application, which
    // app() is dereferenced for here.
    explicit StoreScope(BenchStore* store)
        : documents(*app(), &store->settings, store->home, &store->opener), home(store->home)
    {
    }
    BenchAppDocuments documents;
    BenchHome* home;
};

// Puts 50 accounts into the given home document and returns its file as bytes. The accounts stay
// in the document, which the benchmarks share.
std::string homeBytes(BenchHome* home)
{
    for (unsigned int i = 0; i < 50; ++i) {
        VXQuenlorAccount account;
        account.setUserName("user" + std::to_string(i));
        account.setPass("password" + std::to_string(i));
        home->setQuenlorAccount(account);
    }
    home->setCalculationVersion(14);
    VXMemoryWriter writer("");
    home->writeDocument(&writer);
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

void BM_HomeFileWrite(benchmark::State& state)
{
    if (!store()) {
        state.SkipWithError("the program's application is no document host");
        return;
    }
    StoreScope const scope(store());
    // Called for its effect on the home document, not for its result: the accounts must be in
    // place before the timed writes.
    homeBytes(scope.home);
    for (auto _ : state) {
        // A new writer for each pass starts empty, so the growth of its buffer is part of the
        // measured time.
        VXMemoryWriter writer("");
        benchmark::DoNotOptimize(scope.home->writeDocument(&writer));
        benchmark::DoNotOptimize(writer.size());
    }
    state.SetItemsProcessed(state.iterations() * athletes);
}
BENCHMARK(BM_HomeFileWrite)->Unit(benchmark::kMillisecond);

void BM_HomeFileRead(benchmark::State& state)
{
    if (!store()) {
        state.SkipWithError("the program's application is no document host");
        return;
    }
    StoreScope const scope(store());
    std::string const bytes = homeBytes(scope.home);
    // Reading goes into a separate home document, which leaves the store's own untouched. It is
    // reused, so from the second pass on each load replaces what the previous one read.
    BenchHome home;
    for (auto _ : state) {
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()),
                              static_cast<unsigned int>(bytes.size()), "ZYL4.zyl4home");
        std::string error;
        if (!home.loadDocument(&reader, "zyl4home", error))
            state.SkipWithError("the home file did not load");
        benchmark::DoNotOptimize(home.athleteCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.SetItemsProcessed(state.iterations() * athletes);
}
BENCHMARK(BM_HomeFileRead)->Unit(benchmark::kMillisecond);

void BM_AthleteCacheRefreshUnchanged(benchmark::State& state)
{
    if (!store()) {
        state.SkipWithError("the program's application is no document host");
        return;
    }
    StoreScope const scope(store());
    BenchHome* home = scope.home;
    // Nothing on disk changes between passes, so this is the cost of finding out that all athletes
    // are up to date.
    for (auto _ : state)
        benchmark::DoNotOptimize(home->updateAthleteCache());
    state.SetItemsProcessed(state.iterations() * athletes);
}
BENCHMARK(BM_AthleteCacheRefreshUnchanged)->Unit(benchmark::kMillisecond);

void BM_AthleteCacheRefreshOneChanged(benchmark::State& state)
{
    if (!store()) {
        state.SkipWithError("the program's application is no document host");
        return;
    }
    StoreScope const scope(store());
    BenchHome* home = scope.home;
    // Must be built just as store() builds it. Number 7 gives
    // Athlete1007_Bench/Athlete1007_Bench.zyl4athlete.
    std::string const file = app()->tempFolder() + "/store/" + name(7) + "_Bench/" + name(7) + "_Bench.zyl4athlete";
    for (auto _ : state) {
        state.PauseTiming();
        // Moves the file's time one second past its own previous value, so each pass sees a time
        // it hasn't seen before, while the content stays the same. The clock is paused to keep
        // these file calls out of the result.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(home->updateAthleteCache());
    }
    // Counts all athletes although one changed, which keeps the rate comparable with the unchanged
    // refresh.
    state.SetItemsProcessed(state.iterations() * athletes);
}
BENCHMARK(BM_AthleteCacheRefreshOneChanged)->Unit(benchmark::kMillisecond);

} // namespace
