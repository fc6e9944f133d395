/*
 * Drives the first-time wizard to its end and checks what it leaves on disk and in the test host,
 * for a fresh start, an upgrade of an old store and an upgrade whose save fails. The Finish
 * fixture shares the host, the wizard and the store path between tests; the test that needs a
 * slower upgrade thread builds its own host instead. An upgrade has two workers in turn, the
 * conversion and then the import, and what they post takes effect when a test pumps the main
 * thread. The usual order is therefore wait, pump, then read the results.
 */
#include "ImportTestSupport.h"
#include "WizardTestSupport.h"

#include "FakePeers.h"
#include "FakeProgressPeer.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXLock.h"
#include "setup/VXUpgradeProgressPage.h"
#include "ui/VXProgressWidget.h"
#include "ui/VXStaticWidget.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

using importtest::filesIn;
using importtest::storedWorkouts;

constexpr std::int32_t firstDay = 40000; // 6 July 2010

// Every file below a folder with its bytes.
std::map<std::string, std::string> snapshot(std::string const& folder)
{
    // Keyed by path relative to the folder, so comparing two snapshots shows added, removed and
    // changed files alike. Folders are not recorded: an empty new one leaves the snapshot equal.
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readFileBytes(entry.path().string());
    return files;
}

// Loads the athlete from disk, not from the running application, so the tests see what was really
// saved. "Lee_Ann" is read from Lee_Ann/Lee_Ann.zyl4athlete below the store. The caller owns the
// document and must check it for null before use.
std::unique_ptr<UpgradeAthlete> readAthlete(std::string const& store, std::string const& folder)
{
    std::string error;
    std::string const path = store + "/" + folder + "/" + folder + ".zyl4athlete";
    return std::unique_ptr<UpgradeAthlete>(loadFileDocument<UpgradeAthlete>(path, "zyl4athlete", error));
}

// The store path is where the wizard is expected to put its data. A test that sends the wizard
// elsewhere must change it too, or the later checks look in the wrong folder.
struct Finish : WizardFixture {
    std::string store = app.tempFolder() + "/Data";

    // A previous-edition store of two athletes with three workouts, one with a calendar entry.
    std::string writeOldStore()
    {
        std::string const old = app.tempFolder() + "/ZYL+ Data";
        // The previous edition's files hold names in Windows-1252; its file names are UTF-8.
        HomeFileZYL3 index;
        // A hex escape takes in all hex digits that follow it. These names work because l and r
        // are not hex digits; a name with a letter from a to f after the escape would need its
        // literal split.
        index.athletes = {{"M\xFCller", "J\xFCrgen", {"Club"}}, {"Rider", "Rita", {}}};
        index.nameMap = {};
        writeFileBytes(old + "/Tessendorfia.dat", homeFileZYL3(index));
        struct Names {
            char const *last, *first, *file;
        } const names[] = {{"M\xFCller", "J\xFCrgen", "Müller Jürgen.dat"}, {"Rider", "Rita", "Rider Rita.dat"}};
        // The name inside the file is Windows-1252 and the file name is UTF-8, so each athlete
        // needs both spellings. The workout folders below carry the file name without its
        // extension.
        for (Names const& n : names) {
            AthleteFileZYL3 file;
            file.lastName = n.last;
            file.firstName = n.first;
            file.dictionary.clear();
            writeFileBytes(old + "/" + n.file, athleteFileZYL3(file));
        }
        // The three workouts lie on days 40000, 40001 and 40002, two for the first athlete and one
        // for the second. The upgrade test counts on this split.
        writeFileBytes(old + "/Müller Jürgen/a.zyl", oldWorkout(firstDay));
        writeFileBytes(old + "/Müller Jürgen/b.zyl", oldWorkout(firstDay + 1, 7300));
        writeFileBytes(old + "/Rider Rita/c.zyl", oldWorkout(firstDay + 2));
        return old;
    }
    // Leaves the wizard on the summary page, so that one more next() finishes it. The picker's
    // answer has to be set before the click that asks for it. A failed ASSERT here leaves only
    // this helper, and the calling test goes on.
    void chooseOldStore(std::string const& old)
    {
        wizard.toModePage("upgrade");
        app.pickerAnswer = {old + "/Tessendorfia.dat"};
        wizard.click("upgrade", "browse");
        ASSERT_TRUE(wizard.next());
        ASSERT_EQ(wizard.current(), "summary");
    }
};

TEST_F(Finish, AFreshStartMakesTheStoreTheSettingsAndTheFirstAthlete)
{
    fs::create_directories(app.tempFolder() + "/Elsewhere");
    ASSERT_TRUE(wizard.next());
    app.pickerAnswer = {app.tempFolder() + "/Elsewhere"};
    wizard.click("location", "browse");
    // Browsing picks the parent folder; the store itself is expected in Data below it.
    store = app.tempFolder() + "/Elsewhere/Data";
    ASSERT_TRUE(wizard.next());
    wizard.segment("settings", "appearance", "light");
    // With English units the figures typed later count as pounds and minutes per mile.
    wizard.segment("settings", "units", "english");
    wizard.toModePage("fresh");
    wizard.type("fresh", "first", "Zoë");
    wizard.type("fresh", "last", "Ångström");
    wizard.choose("fresh", "gender", "female");
    wizard.type("fresh", "weight", "154");
    wizard.type("fresh", "ftp", "250");
    wizard.type("fresh", "tpace", "5:00"); // hidden for a cyclist: not taken
    wizard.type("fresh", "mhr", "185");
    wizard.type("fresh", "thr", "170");
    ASSERT_TRUE(wizard.next());
    ASSERT_TRUE(wizard.next()); // Finished
    ASSERT_TRUE(wizard.ended());

    EXPECT_EQ(app.settings.dataDirectory(), store);
    EXPECT_EQ(app.settings.colorScheme(), ColorSchemeLight);
    VXHomeDocument* home = app.homeDocument();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->absolutePath(), store + "/ZYL4.zyl4home");
    EXPECT_TRUE(fs::is_regular_file(store + "/ZYL4.zyl4home"));
    EXPECT_EQ(home->defaultUnitsSystem(), UnitsEnglish);
    EXPECT_EQ(home->athleteCount(), 1u);
    EXPECT_EQ(app.windows, 1);
    EXPECT_EQ(app.openAthletes.load(), 0);

    // The names hold letters outside ASCII, so the folder name is taken from the application's own
    // rule instead of being spelled out.
    std::string const folder = VXAthleteDocument::folderNameForAthlete("Ångström", "Zoë");
    auto athlete = readAthlete(store, folder);
    ASSERT_TRUE(athlete) << folder;
    EXPECT_EQ(athlete->firstName(), "Zoë");
    EXPECT_EQ(athlete->gender(), "female");
    // No birth date was typed, so this is the one the wizard fills in by itself.
    EXPECT_EQ(athlete->dateOfBirth().serial(), VXDate(1945, 6, 17).serial());
    // Weights are stored in kilograms: 154 / 2.204623 is about 69.85.
    EXPECT_NEAR(athlete->variableValue(vWEIGHT, firstValidWorkoutDate, true), 154 / 2.204623, 1e-3);
    EXPECT_NEAR(athlete->variableValue(vSFTP, firstValidWorkoutDate, true), 250, 1e-9);
    // The typed 5:00 would give 5 / 1.609344, about 3.11 minutes per kilometre. The expected 7.5 /
    // 1.609344, about 4.66, shows that the untouched default was stored instead.
    EXPECT_NEAR(athlete->variableValue(vTRUNPACE, firstValidWorkoutDate, true), 7.5 / 1.609344, 1e-3);
    EXPECT_NEAR(athlete->variableValue(vMHR, firstValidWorkoutDate, true), 185, 1e-9);
    EXPECT_NEAR(athlete->variableValue(vTHR, firstValidWorkoutDate, true), 170, 1e-9);
    VXChartList* charts = athlete->linkedCharts(xATHLETELEVEL, "");
    ASSERT_TRUE(charts);
    EXPECT_EQ(std::vector<std::string>(charts->begin(), charts->end()),
              (std::vector<std::string>{"Athlete Details.zyl4chart", "Calendar.zyl4chart"}));
    EXPECT_TRUE(fs::exists(store + "/" + folder + "/Charts/Athlete/Calendar.zyl4chart"));
}

TEST_F(Finish, TheSportDecidesWhichThresholdsAreTaken)
{
    // Each sport gets the same input, 250 for power and 4:00 for pace, so the stored values tell
    // which fields counted. A runner keeps the default power of 60, a swimmer keeps both defaults,
    // 60 and 7.5, and a triathlete takes both typed values.
    struct Case {
        char const* sport;
        double power, pace; // stored; pace in minutes per kilometre
    } const cases[] = {
        {"runner", 60, 4.0},
        {"swimmer", 60, 7.5},
        {"triathlete", 250, 4.0},
    };
    int run = 0;
    for (Case const& c : cases) {
        // Each run in a store of its own, which the location page proposes.
        store = app.tempFolder() + "/Data" + std::to_string(++run);
        // The directory and the missing home document are set before start(), so that the new
        // wizard begins from them.
        app.settings.setDataDirectory(store);
        app.setHomeDocument(nullptr); // a first start has none
        finish();
        start();
        wizard.toModePage("fresh");
        wizard.type("fresh", "first", "Ann");
        wizard.type("fresh", "last", "Lee");
        wizard.type("fresh", "weight", "70");
        wizard.choose("fresh", "type", c.sport);
        wizard.type("fresh", "ftp", "250");
        wizard.type("fresh", "tpace", "4:00");
        wizard.type("fresh", "mhr", "185");
        wizard.type("fresh", "thr", "170");
        ASSERT_TRUE(wizard.next()) << c.sport;
        ASSERT_TRUE(wizard.next()) << c.sport;
        // The athlete has the same name in each round; only the store path, Data1 to Data3, keeps
        // one round from reading another's file.
        auto athlete = readAthlete(store, "Lee_Ann");
        ASSERT_TRUE(athlete) << c.sport;
        EXPECT_NEAR(athlete->variableValue(vSFTP, firstValidWorkoutDate, true), c.power, 1e-9) << c.sport;
        EXPECT_NEAR(athlete->variableValue(vTRUNPACE, firstValidWorkoutDate, true), c.pace, 1e-9) << c.sport;
        // No units are chosen in this test, and 70 comes back unconverted, as does the pace of
        // 4:00: both are taken as metric.
        EXPECT_NEAR(athlete->variableValue(vWEIGHT, firstValidWorkoutDate, true), 70, 1e-9) << c.sport;
    }
}

TEST_F(Finish, AnUpgradeConvertsTheOldStoreShowsItsProgressAndImportsItsWorkouts)
{
    std::string const old = writeOldStore();
    // Taken before the wizard first opens the old store, so that a change made while browsing or
    // on the summary page would show as well.
    auto const before = snapshot(old);
    chooseOldStore(old);
    ASSERT_TRUE(wizard.next()); // Finished
    ASSERT_TRUE(wizard.ended());
    EXPECT_EQ(app.windows, 0); // the progress dialog's end opens it

    auto* upgrade = dynamic_cast<VXUpgradeZYL3*>(app.upgradeThread());
    ASSERT_NE(upgrade, nullptr);
    auto* page = dynamic_cast<VXUpgradeProgressPage*>(upgrade->progressPage());
    ASSERT_NE(page, nullptr);
    auto* dialog = dynamic_cast<VXModelessDialog*>(page->parent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cancelButton(), nullptr); // nothing but the upgrade ends it
    // The page's first title is not checked here: the worker runs already and may have replaced
    // it by the time the wizard has ended (the progress page's own tests check it).
    upgrade->wait();
    // The wait comes first so that the worker's posts are all queued before this single pump. The
    // page, its bar and the dialog are read afterwards, so they must outlive the end of the
    // dialog.
    FakePeers::pump();

    // The worker's actions reached the page before its dialog ended.
    auto* bar = fakePeerAs<FakeProgressPeer>(page->progressBar());
    EXPECT_EQ(bar->minimum, 0);
    // The bar counts workouts, not athletes: three files for two athletes.
    EXPECT_EQ(bar->maximum, 3);
    EXPECT_EQ(bar->current, 3);
    EXPECT_EQ(page->titleText()->text(), "ZYL4 is preparing to import 2 athletes and 3 files.");
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(app.windows, 1);

    // The import started after the upgrade and stores every workout under its athlete.
    ASSERT_NE(app.importThread(), nullptr);
    // The import thread is joined before the queues are pumped; pumping earlier could miss what it
    // posts last.
    app.importThread()->wait();
    app.pumpMainQueue();
    app.pumpDocumentUpdates();
    EXPECT_EQ(storedWorkouts(store + "/Müller_Jürgen").size(), 2u);
    EXPECT_EQ(storedWorkouts(store + "/Rider_Rita").size(), 1u);
    std::string error;
    // Imported files must not stay behind in the import folder.
    EXPECT_TRUE(filesIn(app.homeDocument()->importDirectory(error)).empty());
    auto athlete = readAthlete(store, "Müller_Jürgen");
    ASSERT_TRUE(athlete);
    EXPECT_EQ(athlete->lastName(), "Müller");
    EXPECT_NEAR(athlete->variableValue(vWEIGHT, firstValidWorkoutDate, true), 72.3, 0.05);

    // The previous edition's store is only read.
    EXPECT_EQ(snapshot(old), before);
    EXPECT_TRUE(fs::is_regular_file(store + "/ZYL4.zyl4home"));
}

// An upgrade whose thread still runs a while after its last action, as a real worker may.
class LingeringUpgrade : public VXUpgradeZYL3 {
public:
    using VXUpgradeZYL3::VXUpgradeZYL3;
    // The thread runs this class's override, so it has to end before this part of the object is
    // destroyed.
    ~LingeringUpgrade() override { wait(); }
    unsigned int thread() override
    {
        // The base class does the whole upgrade and posts its actions first. The sleep then leaves
        // 400 ms in which the main thread can handle them while this thread is still running.
        VXUpgradeZYL3::thread();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return 0;
    }
};

class LingeringApp : public WizardTestApp {
public:
    // The import thread the upgrade starts calls back into this host: it ends before this part goes.
    ~LingeringApp() override { joinWorkers(); }
    // Puts the lingering thread in place of the usual one, still with the progress dialog, so the
    // wizard needs no change for this test.
    VXThread* newUpgradeThread(std::string const& folder) override
    {
        return new LingeringUpgrade(folder, VXUpgradeZYL3::showProgressDialog());
    }
};

TEST(FinishUpgrade, TheImportStartsEvenWhenTheDialogEndsBeforeTheUpgradeThread)
{
    LingeringApp app;
    WizardDriver wizard{VXFirstTimeDialog::create()};
    std::string const old = app.tempFolder() + "/Old";
    // Only the index file is written, with no athlete files or workouts; an import thread is
    // expected all the same.
    writeFileBytes(old + "/Tessendorfia.dat", homeFileZYL3(HomeFileZYL3{}));
    wizard.toModePage("upgrade");
    app.pickerAnswer = {old + "/Tessendorfia.dat"};
    wizard.click("upgrade", "browse");
    ASSERT_TRUE(wizard.next());
    ASSERT_TRUE(wizard.next());
    VXDeferredDeletion::flush();
    // Deliver the worker's actions as soon as they come, while its thread still lingers.
    for (int i = 0; i < 5000 && app.windows == 0; ++i) {
        // Pumping without waiting for the thread is the point here: the dialog can end within the
        // 400 ms. The loop stops once the window opens, and gives up after 5000 rounds of at least
        // 1 ms, so a failure cannot hang the test.
        FakePeers::pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(app.windows, 1);
    EXPECT_NE(app.importThread(), nullptr);
    // The window opened through a pumped action, yet the lingering thread must be over by now.
    // That holds only if the dialog's end waits for the thread before going on.
    EXPECT_TRUE(app.upgradeThread()->isFinished());
}

TEST_F(Finish, AFailedSaveOfTheConvertedStoreStopsWithAMessageAndTouchesNothing)
{
    std::string const old = writeOldStore();
    auto const before = snapshot(old);
    chooseOldStore(old);
    // Set only after the summary page is reached, so the failure hits the finishing step and not
    // the way there.
    app.failHomeSaves = true;
    ASSERT_TRUE(wizard.next());
    ASSERT_TRUE(wizard.ended());
    EXPECT_EQ(app.homeDocument(), nullptr);
    // The failed save must stop things before the upgrade thread is created; a started worker
    // would go on to copy workouts.
    EXPECT_EQ(app.upgradeThread(), nullptr);
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_NE(app.alerts()[0].find("The disk is full."), std::string::npos);
    EXPECT_FALSE(fs::exists(store + "/ZYL4.zyl4home"));
    // Checked on its own because the snapshot below records files only and would not notice an
    // empty folder.
    EXPECT_FALSE(fs::exists(old + "/Import"));
    EXPECT_EQ(snapshot(old), before);
    EXPECT_EQ(app.windows, 0);
}

} // namespace
