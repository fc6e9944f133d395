#pragma once

#include "FixturesZYL3.h"
#include "FileDocument.h"
#include "PlainDocument.h"
#include "TestDocument.h"
#include "TestFiles.h"
#include "setup/VXUpgradeZYL3.h"
#include "widgets/VXWidgetBase.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// An athlete of the upgrade tests: saved through writeDocument into its file; closes as the
// platform does, saving a modified document by its closing hook.
class UpgradeAthlete : public FileAthlete {
public:
    using FileAthlete::FileAthlete;
    bool saveDocumentAs(std::string const& path, std::string& error) override;

protected:
    void released() override;
};

// A chart file of the tests, read from and written to its path; never marked modified.
class UpgradeChart : public FileChart {
public:
    using FileChart::FileChart;
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}

protected:
    void released() override;
};

// The new data store's home document; its default library holds the two default athlete charts,
// the first of which links a third chart (and a name that would leave the folder).
class UpgradeHome : public FileHome {
public:
    using FileHome::FileHome;
    void installDefaultLibrary() override;
};

// The host of the upgrade tests: opens athlete files of either edition as children of the home
// document. A document open takes one reference of the home, each close gives it back; the open
// of a child through openAthleteDocument takes none, as the platform's does.
class UpgradeTestApp : public DocumentTestApp {
public:
    UpgradeTestApp() { setApplicationVersion("412"); }
    ~UpgradeTestApp() override { joinWorkers(); }
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override;
    VXDocumentBase* unsafeFindOpenDocument(std::string const& path) const override;
    VXAthleteDocument* openAthleteDocument(std::string const& path, VXHomeDocument* parent,
                                           std::string& error) override;
    using VXApp::newUpgradeThread;
    VXThread* upgradeThread() const { return _upgradeThread; }

    // Saving an athlete under a new path fails; the document keeps its old path.
    std::atomic<bool> failAthleteSaves{false};
    // Opened athletes come up marked modified, as a platform may mark a converted document.
    std::atomic<bool> openModified{false};
    std::atomic<int> openAthletes{0};
    std::atomic<int> openCharts{0};
};

// Stands in for the progress page: records every action the worker sends, and may act on one
// while the worker waits (on the worker's thread).
class RecordingPage : public VXWidgetBase {
public:
    struct Action {
        std::string sender, message, extra;
    };

    RecordingPage();
    ~RecordingPage() override;

    void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra) override;
    std::vector<Action> actions() const;

    std::function<void(Action const&)> onAction;

private:
    VXWidgetBase _dialog;
    mutable std::mutex _mutex;
    std::vector<Action> _actions;
};

// A previous-edition data store in a folder of its own and an empty new data store beside it,
// with the home document opened from the old index file, as the first-run wizard leaves them.
class UpgradeStores {
public:
    struct Athlete {
        std::string lastName, firstName;
        std::vector<std::string> tags;
        // Workout files by name; empty text: no file.
        std::map<std::string, std::string> workouts;
        std::string calendar;     // "calendar.dat" unless empty
        std::string athleteFile;  // the athlete file's bytes; made from the names when empty
        bool hasAthleteFile = true;
        bool hasWorkoutFolder = true;
    };

    explicit UpgradeStores(UpgradeTestApp& app);
    ~UpgradeStores();

    // Writes the old store and opens the home document of the new one.
    void create(std::vector<Athlete> const& athletes, StringPairsZYL3 const& dictionary = {},
                StringPairsZYL3 const& nameMap = {});

    std::string const& oldFolder() const { return _old; }
    std::string const& newFolder() const { return _new; }
    std::string importFolder() const;
    UpgradeHome* home() const { return _home; }

    // Every file below the old store with its bytes.
    std::map<std::string, std::string> oldSnapshot() const;
    // Files of the import folder by name, with their bytes.
    std::map<std::string, std::string> importFiles() const;
    // The new store's athlete file of that folder, read back; null when it does not load.
    std::unique_ptr<UpgradeAthlete> readAthlete(std::string const& folder) const;

    // Runs the upgrade to its end and delivers what it posted.
    void runUpgrade(VXUpgradeZYL3& upgrade);

private:
    UpgradeTestApp& _app;
    std::string _old, _new;
    PlainSettings _settings;
    UpgradeHome* _home = nullptr;
};

// A previous-edition workout file of that date (a day serial) and weight in hundredths.
std::string oldWorkout(std::int32_t date, int weight = 7234, std::int32_t time = 3600 * 100 * 9);
