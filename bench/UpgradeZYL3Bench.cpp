// The upgrade of a previous-edition data store with one athlete and 500 workout files of an
// hour of power and heart rate each, half of them named in the calendar; and reading a calendar
// of 5,000 workout lines.

#include "FixturesZYL3.h"
#include "TestDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryWriter.h"
#include "setup/VXUpgradeZYL3.h"
#include "vocabulary/VXFileHelpers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr unsigned int workouts = 500;

class BenchAthlete : public VXAthleteDocument {
public:
    explicit BenchAthlete(std::string const& path) : _path(path) {}
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const& path, std::string& error) override
    {
        _path = path;
        return saveDocument(error);
    }
    bool saveDocument(std::string& error) override
    {
        VXMemoryWriter writer(_path);
        writeDocument(&writer);
        _modified = false;
        return stringToFile(_path, std::string(reinterpret_cast<char const*>(writer.data()), writer.size()), error);
    }
    void unsafeCloseDocument() override
    {
        unsafeReleaseDocument([this] {
            static_cast<DocumentTestApp*>(theVXApp())->forgetDocument(this);
            delete this;
        });
    }
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override { _modified = modified; }
    std::string absolutePath() const override { return _path; }

private:
    std::string _path;
    bool _modified = false;
};

class BenchHome : public VXHomeDocument {
public:
    explicit BenchHome(std::string const& path) : _path(path) {}
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return true; }
    bool saveDocument(std::string&) override { return true; }
    void unsafeCloseDocument() override { decrementReference(); }
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}
    std::string absolutePath() const override { return _path; }
    VXAthleteDocument* newAthlete() override { return nullptr; }
    void installDefaultLibrary() override {}

private:
    std::string _path;
};

class BenchSettings : public VXSettingsDocument {
public:
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return true; }
    bool saveDocument(std::string&) override { return true; }
    void unsafeCloseDocument() override {}
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}
    std::string absolutePath() const override { return ""; }
    bool isInDataStore(std::string const&) const override { return false; }
};

class BenchApp : public DocumentTestApp {
public:
    std::string applicationVersion() const override { return "412"; }
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override
    {
        VXHomeDocument* home = homeDocument();
        std::string const extension = pathExtension(path);
        if (!home || (extension != "dat" && extension != VXAthleteDocument::defaultExtension()))
            return nullptr;
        VXFileReader reader(path);
        auto* athlete = new BenchAthlete(path);
        if (!athlete->loadDocument(&reader, extension, error)) {
            delete athlete;
            return nullptr;
        }
        home->addChildDocument(athlete);
        home->incrementReference();
        athlete->incrementReference();
        openDocument(athlete);
        return athlete;
    }
    VXAthleteDocument* openAthleteDocument(std::string const& path, VXHomeDocument*, std::string& error) override
    {
        return dynamic_cast<VXAthleteDocument*>(unsafeOpenDocument(path, error));
    }
};

void writeBytes(fs::path const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string calendarLine(std::string const& name, unsigned int tss)
{
    return "2010-07-06,09:00," + name + ",Ride,a,b,c,d,e,f,g,h,i,j,k," + std::to_string(tss) + "\r\n";
}

// The old store: the index file, the athlete file and the workout folder with its calendar.
void makeOldStore(fs::path const& old)
{
    fs::create_directories(old / "Rider Rita");
    writeBytes(old / "Tessendorfia.dat", homeFileZYL3(HomeFileZYL3{11, {{"Rider", "Rita", {"Club"}}}}));
    AthleteFileZYL3 athlete;
    athlete.dictionary.clear();
    writeBytes(old / "Rider Rita.dat", athleteFileZYL3(athlete));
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
        writeBytes(old / "Rider Rita" / name, workoutFileZYL3(file));
        if (i % 2 == 0)
            calendar += calendarLine(name, 500 + i);
    }
    writeBytes(old / "Rider Rita" / "calendar.dat", calendar);
}

void BM_UpgradeZYL3FiveHundredWorkouts(benchmark::State& state)
{
    BenchApp app;
    fs::path const old = fs::path(app.tempFolder()) / "old";
    fs::path const store = fs::path(app.tempFolder()) / "new";
    makeOldStore(old);
    BenchSettings settings;
    settings.setDataDirectory(store.string());
    app.setSettingsDocument(&settings);

    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(store);
        fs::create_directories(store);
        auto* home = new BenchHome((store / "ZYL4.zyl4home").string());
        VXFileReader reader((old / "Tessendorfia.dat").string());
        std::string error;
        home->loadDocument(&reader, "dat", error);
        home->incrementReference();
        app.setHomeDocument(home);
        VXUpgradeZYL3 upgrade(old.string());
        state.ResumeTiming();

        benchmark::DoNotOptimize(upgrade.doUpgradeDataStore(upgrade.dataFilePath(), error));

        state.PauseTiming();
        if (upgrade.filesDone() != workouts)
            state.SkipWithError("not every workout was handled");
        app.pumpMainQueue();
        app.pumpDocumentUpdates();
        app.setHomeDocument(nullptr);
        delete home;
        state.ResumeTiming();
    }
    app.setSettingsDocument(nullptr);
    state.SetItemsProcessed(state.iterations() * workouts);
}
BENCHMARK(BM_UpgradeZYL3FiveHundredWorkouts)->Unit(benchmark::kMillisecond);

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
