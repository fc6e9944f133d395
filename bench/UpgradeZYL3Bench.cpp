// The per-workout part of the upgrade of a previous-edition data store: one athlete's 500
// workout files of an hour of power and heart rate each, half of them named in the calendar,
// copied into the import folder, without and with the progress dialog attached; and reading a
// calendar of 5,000 workout lines.

#include "FakePeers.h"
#include "FixturesZYL3.h"
#include "PlainDocument.h"
#include "TestApp.h"
#include "TestFiles.h"

#include "dialogs/VXDeferredDeletion.h"
#include "dialogs/VXModelessDialog.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXDate.h"
#include "runtime/VXFileList.h"
#include "setup/VXUpgradeProgressPage.h"
#include "setup/VXUpgradeZYL3.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr unsigned int workouts = 500;

class BenchHome : public PlainHome {
public:
    using PlainHome::PlainHome;
    void unsafeCloseDocument() override { decrementReference(); }
};

// The benchmarks share one application object, which other files may have made first; the
// import folder comes from the home document set here for the run.
VXApp& benchApp()
{
    if (VXApp* app = theVXApp())
        return *app;
    static TestApp* const own = new TestApp;
    return *own;
}

std::string calendarLine(std::string const& name, unsigned int tss)
{
    return "2010-07-06,09:00," + name + ",Ride,a,b,c,d,e,f,g,h,i,j,k," + std::to_string(tss) + "\r\n";
}

// The athlete's old workout folder with its calendar.
void makeWorkoutFolder(fs::path const& folder)
{
    fs::create_directories(folder);
    std::string calendar = "[Workouts]\r\n";
    for (unsigned int i = 0; i < workouts; ++i) {
        WorkoutFileZYL3 file;
        file.date = 38000 + static_cast<std::int32_t>(i);
        file.samples.resize(3600);
        for (unsigned int s = 0; s < file.samples.size(); ++s) {
            file.samples[s].repeat = s > 0;
            file.samples[s].fields = {200 + s % 100, 140 + s % 30};
        }
        std::string const name = "w" + std::to_string(i) + ".zyl";
        writeFileBytes((folder / name).string(), workoutFileZYL3(file));
        if (i % 2 == 0)
            calendar += calendarLine(name, 500 + i);
    }
    writeFileBytes((folder / "calendar.dat").string(), calendar);
}

// One athlete's workouts: date, copy, body weight and side file of each of 500 files, after
// the listing and the calendar, on a worker thread as the upgrade runs them. With the progress
// dialog, each file also queues its "value" action for the main thread, which delivers them
// afterwards (outside the timing: it runs beside the worker in the program).
void upgradeWorkouts(benchmark::State& state, bool withProgress)
{
    VXApp& app = benchApp();
    fs::path const base = fs::temp_directory_path() / ("zyl4-upgrade-bench-" + std::to_string(::getpid()));
    fs::path const old = base / "old" / "Rider Rita";
    fs::path const store = base / "new";
    makeWorkoutFolder(old);
    fs::create_directories(store);
    BenchHome home((store / "ZYL4.zyl4home").string());
    VXHomeDocument* const previous = app.homeDocument();
    app.setHomeDocument(nullptr);
    app.setHomeDocument(&home);
    VXUpgradeProgressPage* page = withProgress ? VXUpgradeZYL3::showProgressDialog() : nullptr;
    if (withProgress && !page) {
        state.SkipWithError("no progress dialog");
        return;
    }
    VXUpgradeZYL3 upgrade(old.parent_path().string(), page);

    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(store / "Import");
        state.ResumeTiming();

        std::string error;
        std::thread worker([&] {
            VXFileList files;
            app.contentsOfDirectory(old.string(), ".zyl", 0, 1, files);
            VXUpgradeZYL3::Calendar calendar;
            VXUpgradeZYL3::readCalendar((old / "calendar.dat").string(), calendar);
            std::map<VXDate, double> weights;
            upgrade.copyWorkouts(old.string(), files, "Rider_Rita", calendar, weights, error);
            benchmark::DoNotOptimize(weights.size());
        });
        worker.join();

        state.PauseTiming();
        FakePeers::pump();
        state.ResumeTiming();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    if (page) {
        auto* dialog = dynamic_cast<VXModelessDialog*>(page->parent());
        if (dialog)
            dialog->endDialog("close");
        VXDeferredDeletion::flush();
    }
    app.setHomeDocument(nullptr);
    app.setHomeDocument(previous);
    fs::remove_all(base);
    state.SetItemsProcessed(state.iterations() * workouts);
}

void BM_UpgradeZYL3FiveHundredWorkouts(benchmark::State& state)
{
    upgradeWorkouts(state, false);
}
BENCHMARK(BM_UpgradeZYL3FiveHundredWorkouts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpgradeZYL3FiveHundredWorkoutsWithProgress(benchmark::State& state)
{
    upgradeWorkouts(state, true);
}
BENCHMARK(BM_UpgradeZYL3FiveHundredWorkoutsWithProgress)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpgradeZYL3Calendar(benchmark::State& state)
{
    std::string text = "[Calendar]\r\nversion=3\r\n[Workouts]\r\n";
    for (unsigned int i = 0; i < 5000; ++i)
        text += calendarLine("workout " + std::to_string(i) + "\\, easy.zyl", i);
    for (auto _ : state) {
        std::istringstream in(text);
        VXUpgradeZYL3::Calendar calendar;
        VXUpgradeZYL3::readCalendar(in, calendar);
        benchmark::DoNotOptimize(calendar.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_UpgradeZYL3Calendar)->Unit(benchmark::kMicrosecond);

} // namespace
