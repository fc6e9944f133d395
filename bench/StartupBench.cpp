// Start-up with a history: a data store on disk with one athlete of 5,000 workouts (each the
// same real ride under its own date), opened as start-up opens it: the home file and its update,
// the athlete file and the update a window gives it when it shows it, and the workout list the
// window's side panel builds. Once with the home's athlete cache and the athlete's workout cache
// in their files, once with both removed, so that every workout file is read again. The window
// itself (Qt) is not made here, nor the settings file read (a few hundred bytes).

#include "BenchAppDocuments.h"
#include "RecordingRoot.h"
#include "StoreTestApp.h"
#include "TestData.h"
#include "TestFiles.h"
#include "TestWorkoutDocument.h"

#include "explorer/VXWorkoutListWidget.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "runtime/VXTranslate.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr unsigned int kStartupWorkouts = 5000;

// A real ride with power (148 kB, 2013).
char const* const kStartupRide = "fit/Edge810-Vector-2013-08-16-15-35-10.fit";

DocumentTestApp* startupApp()
{
    return BenchAppDocuments::app();
}

// The athlete and home files as start-up finds them: with their caches (as the program saved
// them after a rebuild) or without (a new athlete file asking for its update, an empty home).
struct StartupFiles {
    std::string home, athlete;
};

struct StartupStore {
    StoreDocuments* documents = nullptr;
    VXSettingsDocument* settings = nullptr;
    VXHomeDocument* heldHome = nullptr;
    std::string homePath, athletePath;
    StartupFiles cached, bare;
    fs::file_time_type athleteStamp;
    int64_t workoutBytes = 0;
};

// What one start-up leaves to look at.
struct StartupResult {
    size_t listed = 0;
    bool opened = false;
};

// Start-up's steps from the home file to the listed workouts; saving as a quit does when asked.
StartupResult startUp(StartupStore const& store, bool save, benchmark::State* state)
{
    DocumentTestApp* app = startupApp();
    StartupResult result;
    std::string error;
    FileHome* home = loadFileDocument<FileHome>(store.homePath, "zyl4home", error);
    if (!home)
        return result;
    home->incrementReference();
    app->openDocument(home);
    {
        BenchAppDocuments const scope(*app, store.settings, home, store.documents);
        home->postOpenDocument();
        if (home->needsUpdateDocument())
            home->updateDocument();
        VXDocumentBase* document = app->safeOpenDocument(store.athletePath, error);
        VXAthleteDocument* athlete = document ? document->asAthleteDocument() : nullptr;
        if (athlete) {
            // The window brings the document it shows up to date, then lists its workouts.
            if (athlete->needsUpdateDocument())
                athlete->updateDocument();
            RecordingRoot root;
            root.setExteriorRect(VXRect(0, 0, 320, 900));
            auto* list = new VXWorkoutListWidget(&root);
            list->setExteriorRect(VXRect(0, 0, 320, 900));
            list->updateList(athlete, "", {});
            result.listed = list->itemCount();
            result.opened = true;
            if (state)
                state->PauseTiming();
            if (save) {
                athlete->saveDocument(error);
                // The home's entry for the athlete takes the stamp of the file just saved.
                home->updateDocument();
                home->saveDocument(error);
            }
        } else if (state) {
            state->PauseTiming();
        }
        // Document updates are left queued, as the import benchmark leaves them: the program's
        // application may test a closed document's type before it looks in its list of open ones.
        if (document)
            document->safeCloseDocument();
    }
    app->forgetDocument(home);
    delete home;
    if (state)
        state->ResumeTiming();
    return result;
}

// The store's files (over a gigabyte) go when the program ends: the benchmark program's
// application, whose temporary folder holds them, is never destroyed.
struct StartupFolder {
    std::string path;
    ~StartupFolder()
    {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
} startupFolder;

void putFiles(StartupStore const& store, StartupFiles const& files)
{
    std::string error;
    stringToFile(store.homePath, files.home, error);
    stringToFile(store.athletePath, files.athlete, error);
    // The home's cache knows the athlete file by its stamp.
    fs::last_write_time(store.athletePath, store.athleteStamp);
}

// The store, made once and never destroyed: 5,000 workout files, then one start-up that
// rebuilds the caches and saves them.
StartupStore const* startupStore()
{
    static StartupStore const* const made = []() -> StartupStore const* {
        DocumentTestApp* app = startupApp();
        std::string const ride = readFileBytes(testdata::path(kStartupRide));
        if (!app || ride.empty())
            return nullptr;
        BenchAppDocuments const empty(*app, nullptr, nullptr, nullptr);
        auto* store = new StartupStore;
        store->documents = new StoreDocuments(*app, app->tempFolder() + "/StartupBench");
        startupFolder.path = store->documents->storeFolder();
        store->settings = app->settingsDocument();
        store->heldHome = app->homeDocument();
        store->homePath = store->heldHome->absolutePath();
        app->setDocumentHost(store->documents);
        store->bare.home = readFileBytes(store->homePath);
        store->documents->addAthlete("Rider_Bench", "Rider", "Bench");
        std::string const folder = app->appendToPath(store->documents->storeFolder(), "Rider_Bench");
        store->athletePath = app->appendToPath(folder, "Rider_Bench.zyl4athlete");

        // An athlete file without workouts that asks for its update.
        std::string error;
        {
            FileAthlete* athlete = loadFileDocument<FileAthlete>(store->athletePath, "zyl4athlete", error);
            if (!athlete)
                return nullptr;
            athlete->setNeedsUpdate(true);
            athlete->saveDocument(error);
            delete athlete;
        }
        store->bare.athlete = readFileBytes(store->athletePath);

        // The ride read once and given its full update in the athlete, as an import leaves it;
        // then saved under each date. Its figures stay in step with the athlete at every date
        // (one set of athlete values), so that opening it again asks for no update.
        auto const pathOf = [&](unsigned int n) {
            VXDateTime const when(VXDate(2012, 1, 1) + static_cast<int>(n * 9 / 10), VXTime(7 + n % 12, 0, 0, 0));
            std::string const year = app->appendToPath(folder, stringFormat("%04u", when.year()));
            app->createDirectory(year, error);
            return std::make_pair(when, app->appendToPath(year, stringFormat("Rider_Bench_%04u_%02u_%02u_%02u_00_00.zyl4",
                                                                             when.year(), when.month(), when.day(),
                                                                             when.hour())));
        };
        {
            TestWorkoutDocument imported;
            VXMemoryReader reader(reinterpret_cast<unsigned char const*>(ride.data()),
                                  static_cast<unsigned int>(ride.size()), "ride.fit");
            if (!imported.loadDocument(&reader, "fit", error))
                return nullptr;
            imported.fastUpdateDocument();
            imported.setDateTimeX(pathOf(0).first);
            if (!imported.writeDocumentToFile(pathOf(0).second, error))
                return nullptr;
        }
        auto* workout = dynamic_cast<FileWorkout*>(app->safeOpenDocument(pathOf(0).second, error));
        if (!workout)
            return nullptr;
        workout->updateDocument();
        for (unsigned int n = 0; n < kStartupWorkouts; ++n) {
            auto const [when, path] = pathOf(n);
            workout->setDateTimeX(when);
            workout->saveDocumentAs(path, error);
            store->workoutBytes += static_cast<int64_t>(fs::file_size(path));
        }
        workout->safeCloseDocument();

        store->athleteStamp = fs::last_write_time(store->athletePath);
        putFiles(*store, store->bare);
        if (startUp(*store, true, nullptr).listed != kStartupWorkouts)
            return nullptr;
        store->cached.home = readFileBytes(store->homePath);
        store->cached.athlete = readFileBytes(store->athletePath);
        store->athleteStamp = fs::last_write_time(store->athletePath);
        return store;
    }();
    return made;
}

void runStartup(benchmark::State& state, bool cached)
{
    StartupStore const* store = startupStore();
    if (!store) {
        state.SkipWithError("shared data not present, or the store could not be made");
        return;
    }
    size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        putFiles(*store, cached ? store->cached : store->bare);
        state.ResumeTiming();
        StartupResult const result = startUp(*store, false, &state);
        if (!result.opened) {
            state.SkipWithError("the athlete did not open");
            break;
        }
        listed = result.listed;
    }
    putFiles(*store, store->cached);
    state.counters["workouts"] = static_cast<double>(listed);
    state.counters["workout_MB"] = static_cast<double>(store->workoutBytes) / 1e6;
}

// The caches in the home and athlete files: the list comes from them, each workout file only
// looked at for its stamp.
void BM_StartupWithCaches5000(benchmark::State& state)
{
    runStartup(state, true);
}
BENCHMARK(BM_StartupWithCaches5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The caches removed: the home finds the athlete again and the athlete reads all 5,000 workouts.
void BM_StartupRebuildingCaches5000(benchmark::State& state)
{
    runStartup(state, false);
}
BENCHMARK(BM_StartupRebuildingCaches5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
