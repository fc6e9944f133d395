/*
 * Builds a previous-edition data store and an empty new one in the test's temp folder, and hosts
 * the documents an upgrade opens between them. UpgradeStores::create writes the old files, loads
 * their index as the home document and hands it to the app; runUpgrade then runs the upgrade and
 * delivers its posted work. Files opened on the way pass through UpgradeTestApp, which raises a
 * counter for each document it loads, and the released() hooks lower it again, so a test can see
 * whether opens and closes balance. RecordingPage collects the worker's messages under a mutex,
 * since they arrive from another thread.
 */
#include "VXUpgradeZYL3TestSupport.h"

#include "charts/VXMapPanelConfig.h"
#include "runtime/VXFileReader.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Gives null when the running app is of another type, so callers test the result. A WizardTestApp
// passes the cast too, as it derives from UpgradeTestApp.
UpgradeTestApp* upgradeApp()
{
    return dynamic_cast<UpgradeTestApp*>(theVXApp());
}

} // namespace

// --- Documents ---

bool UpgradeAthlete::saveDocumentAs(std::string const& path, std::string& error)
{
    // The switch is tested before the base class is reached, so a forced failure writes nothing.
    if (UpgradeTestApp* app = upgradeApp(); app && app->failAthleteSaves) {
        // The document stays at its old path, as after a platform save panel's failure.
        error = "The disk is full.";
        return false;
    }
    return FileAthlete::saveDocumentAs(path, error);
}

void UpgradeAthlete::released()
{
    if (UpgradeTestApp* app = upgradeApp())
        --app->openAthletes;
}

void UpgradeChart::released()
{
    if (UpgradeTestApp* app = upgradeApp())
        --app->openCharts;
}

void UpgradeHome::installDefaultLibrary()
{
    // The folder follows from the home's own path: a home at "ZYL4 Data/ZYL4.zyl4home" gets "ZYL4
    // Data/Chart Library/Athlete".
    fs::path const folder = fs::path(absolutePath()).parent_path() / "Chart Library" / "Athlete";
    fs::create_directories(folder);
    UpgradeChart details((folder / "Athlete Details.zyl4chart").string());
    details.setDocumentType(xATHLETELEVEL);
    details.setPanelConfig(new VXMapPanelConfig);
    // The second link climbs one level, to "Chart Library/Escaped.zyl4chart", where no file is
    // written.
    details.config()->linkedCharts() = {"Linked.zyl4chart", "../Escaped.zyl4chart"};
    std::string error;
    details.saveDocument(error);
    // These two hold plain text, such as "library chart Calendar.zyl4chart", so a copy can be
    // recognised by its bytes, but they are not real chart documents.
    for (char const* name : {"Calendar.zyl4chart", "Linked.zyl4chart"})
        writeFileBytes((folder / name).string(), std::string("library chart ") + name);
}

// --- Host ---

VXDocumentBase* UpgradeTestApp::unsafeOpenDocument(std::string const& path, std::string& error)
{
    // An athlete already open is handed out again without raising openAthletes, so the counter
    // follows loaded documents, not calls.
    if (VXDocumentBase* open = unsafeFindOpenDocument(path))
        return reopenDocument(open);
    std::string const extension = pathExtension(path);
    if (extension == VXChartDocument::defaultExtension()) {
        auto* chart = loadFileDocument<UpgradeChart>(path, extension, error);
        if (!chart)
            return nullptr;
        ++openCharts;
        chart->incrementReference();
        openDocument(chart);
        return chart;
    }
    VXHomeDocument* home = homeDocument();
    // Athletes open as children of the home, so without a home they are refused just like an
    // unknown extension.
    if (!home || (extension != "dat" && extension != VXAthleteDocument::defaultExtension())) {
        error = "No document of this kind opens here.";
        return nullptr;
    }
    auto* athlete = loadFileDocument<UpgradeAthlete>(path, extension, error);
    if (!athlete)
        return nullptr;
    ++openAthletes;
    openChildDocument(home, athlete);
    // Sets the flag both ways: with openModified false, a mark left by loading is cleared.
    athlete->setDocumentModified(openModified);
    return athlete;
}

VXDocumentBase* UpgradeTestApp::unsafeFindOpenDocument(std::string const& path) const
{
    VXHomeDocument* home = homeDocument();
    return home ? home->findChildDocument(path) : nullptr;
}

VXAthleteDocument* UpgradeTestApp::openAthleteDocument(std::string const& path, VXHomeDocument* parent,
                                                       std::string& error)
{
    VXDocumentBase* document = unsafeOpenDocument(path, error);
    auto* athlete = dynamic_cast<VXAthleteDocument*>(document);
    // A chart path opens successfully but is no athlete. The caller gets null and could not close
    // it, so it is closed here. If the open itself failed, the error from unsafeOpenDocument
    // stands.
    if (document && !athlete) {
        document->unsafeCloseDocument();
        error = "Not an athlete file.";
        return nullptr;
    }
    // As the platform's open of a child: the document takes a reference, its parent none (the
    // caller holds one); the athlete's close still gives one back.
    if (athlete && parent)
        parent->decrementReference();
    return athlete;
}

// --- Progress page ---

RecordingPage::RecordingPage()
{
    setTag("page");
    _dialog.setTag("upgradedialog");
    setParent(&_dialog);
}

RecordingPage::~RecordingPage()
{
    // The stand-in dialog goes first, as a member; the page must not leave it afterwards.
    setParent(nullptr);
}

void RecordingPage::dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    Action const action{sender, message, extra};
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _actions.push_back(action);
    }
    // Called after the lock is released, so the callback may call actions() without deadlocking on
    // the non-recursive mutex. onAction itself is read without the lock, so set it before the
    // worker starts.
    if (onAction)
        onAction(action);
}

std::vector<RecordingPage::Action> RecordingPage::actions() const
{
    // The copy is made under the lock, so a test may read the list while the worker is still
    // sending.
    std::lock_guard<std::mutex> guard(_mutex);
    return _actions;
}

// --- Stores ---

UpgradeStores::UpgradeStores(UpgradeTestApp& app) : _app(app)
{
    _old = (fs::path(app.tempFolder()) / "Tessendorfia Data").string();
    _new = (fs::path(app.tempFolder()) / "ZYL4 Data").string();
    fs::create_directories(_old);
    fs::create_directories(_new);
    _settings.setDataDirectory(_new);
    app.setSettingsDocument(&_settings);
}

UpgradeStores::~UpgradeStores()
{
    // A home that a test put in place of this one stays registered. The app's pointers are cleared
    // before the delete so that it keeps none to a dead document.
    if (_app.homeDocument() == _home)
        _app.setHomeDocument(nullptr);
    _app.setSettingsDocument(nullptr);
    delete _home;
}

void UpgradeStores::create(std::vector<Athlete> const& athletes, StringPairsZYL3 const& dictionary,
                           StringPairsZYL3 const& nameMap)
{
    HomeFileZYL3 index;
    // Drops whatever athletes a new HomeFileZYL3 starts with, so the index lists just the ones
    // given.
    index.athletes.clear();
    index.dictionary = dictionary;
    index.nameMap = nameMap;
    for (Athlete const& a : athletes) {
        index.athletes.push_back({a.lastName, a.firstName, a.tags});
        // "Lee" and "Ann" give "Lee Ann"; with one part empty there is no space. This name is the
        // stem of both the athlete file and the workout folder.
        std::string name = a.lastName;
        if (!name.empty() && !a.firstName.empty())
            name += ' ';
        name += a.firstName;
        fs::path const base = fs::path(_old) / name;
        // The index entry was already added above, so the upgrade still meets a name such as "..",
        // while nothing is written outside the old folder.
        if (name.find('/') != std::string::npos || name == ".." || name == ".")
            continue; // the test of hostile names writes no files for them
        if (a.hasAthleteFile) {
            AthleteFileZYL3 file;
            file.lastName = a.lastName;
            file.firstName = a.firstName;
            file.dictionary.clear();
            writeFileBytes(base.string() + ".dat", a.athleteFile.empty() ? athleteFileZYL3(file) : a.athleteFile);
        }
        if (a.hasWorkoutFolder) {
            fs::create_directories(base);
            for (auto const& [file, bytes] : a.workouts)
                writeFileBytes((base / file).string(), bytes);
            if (!a.calendar.empty())
                writeFileBytes((base / "calendar.dat").string(), a.calendar);
        }
    }
    writeFileBytes((fs::path(_old) / "Tessendorfia.dat").string(), homeFileZYL3(index));

    // The document gets its path in the new store but is loaded from the old index, with "dat"
    // naming the format.
    _home = new UpgradeHome((fs::path(_new) / "ZYL4.zyl4home").string());
    VXFileReader reader((fs::path(_old) / "Tessendorfia.dat").string());
    std::string error;
    // On failure this leaves create() only, not the test: the home is then not registered with the
    // app, but the destructor still deletes it.
    ASSERT_TRUE(_home->loadDocument(&reader, "dat", error)) << error;
    _home->incrementReference();
    _app.setHomeDocument(_home);
}

std::string UpgradeStores::importFolder() const
{
    return (fs::path(_new) / "Import").string();
}

std::map<std::string, std::string> UpgradeStores::oldSnapshot() const
{
    std::map<std::string, std::string> files;
    // Folders are entered as "<dir>", so comparing two snapshots also shows an empty folder added
    // or removed.
    for (auto const& entry : fs::recursive_directory_iterator(_old))
        files[fs::relative(entry.path(), _old).string()] = entry.is_regular_file() ? readFileBytes(entry.path()) : "<dir>";
    return files;
}

std::map<std::string, std::string> UpgradeStores::importFiles() const
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    // With the error code, a missing import folder yields an empty map instead of an exception.
    for (auto const& entry : fs::directory_iterator(importFolder(), ec))
        files[entry.path().filename().string()] = readFileBytes(entry.path());
    return files;
}

std::unique_ptr<UpgradeAthlete> UpgradeStores::readAthlete(std::string const& folder) const
{
    // Folder "Lee Ann" is read from "Lee Ann/Lee Ann.zyl4athlete". The athlete is not registered
    // with the app; the caller owns it.
    fs::path const path = fs::path(_new) / folder / (folder + ".zyl4athlete");
    auto athlete = std::make_unique<UpgradeAthlete>(path.string());
    VXFileReader reader(path.string());
    std::string error;
    if (!fs::exists(path) || !athlete->loadDocument(&reader, "zyl4athlete", error))
        return nullptr;
    return athlete;
}

void UpgradeStores::runUpgrade(VXUpgradeZYL3& upgrade)
{
    upgrade.run();
    // The wait comes before pumping, so that work posted up to the worker's end is delivered too.
    upgrade.wait();
    _app.pumpMainQueue();
    _app.pumpDocumentUpdates();
}

// --- Files ---

std::string oldWorkout(std::int32_t date, int weight, std::int32_t time)
{
    // Fields not set here keep the defaults of WorkoutFileZYL3. The default weight 7234 stands for
    // 72.34.
    WorkoutFileZYL3 file;
    file.date = date;
    file.weight = weight;
    file.time = time;
    return workoutFileZYL3(file);
}
