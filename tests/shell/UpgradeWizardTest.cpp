// The first-run wizard's upgrade of a previous-edition data store, through the shell's own
// documents, threads and windows: the wizard's finish, the upgrade of every athlete, the import of
// their copied workouts and the window on the result.

#include "ShellStore.h"
#include "ShellTestApp.h"

#include "FixturesZYL3.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXDeferredDeletion.h"
#include "dialogs/VXDialogPageBase.h"
#include "home/VXAthleteCacheItem.h"
#include "setup/VXFirstTimeDialog.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes from being altered by line-end translation. The stream is a
// temporary, so the file is closed and complete when the function returns.
void writeUpgradeFile(std::string const& path, std::string const& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string oldEditionWorkout(std::int32_t date, int weight)
{
    WorkoutFileZYL3 file;
    file.date = date;
    file.weight = weight;
    file.time = 3600 * 100 * 9;
    return workoutFileZYL3(file);
}

// Counts at any depth below the folder. The error code makes a folder that does not exist yet
// count as 0 instead of throwing, which matters because the test polls this while the store is
// still being made.
size_t storedRides(std::string const& folder)
{
    size_t count = 0;
    std::error_code code;
    for (auto const& entry : fs::recursive_directory_iterator(folder, code))
        if (entry.is_regular_file() && entry.path().extension() == ".zyl4")
            ++count;
    return count;
}

ShellTestApp* shellApp()
{
    return static_cast<ShellTestApp*>(theApp());
}

// The names point at string literals and are not owned; workouts is how many files are written for
// the athlete.
struct OldAthlete {
    char const *last, *first;
    int workouts;
};

// Runs the upgrade against the one application object that the process shares. SetUp demands that
// no settings or home document is open, so TearDown has to give both back and leave no document
// behind. The old data and the new store are separate folders inside one temporary directory.
class ShellUpgradeWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        app = theApp();
        ASSERT_EQ(app->settingsDocument(), nullptr);
        ASSERT_EQ(app->homeDocument(), nullptr);
        // Every question is answered with 0 at once, so no message box waits for a user.
        app->setDialogAnswerer([](std::string const&, std::string const&, std::string const&) { return 0; });
        std::string error;
        settings = app->newSettingsDocument(folder.filePath("Config/ZYL4.zyl4settings").toStdString(), error);
        ASSERT_NE(settings, nullptr) << error;
        app->setSettingsDocument(settings);
        store = folder.filePath("Store").toStdString();
        settings->setDataDirectory(store);
    }

    void TearDown() override
    {
        // The order matters: windows go first because they show documents, then the threads are
        // stopped and joined so that none works on a document being closed, then the home document
        // and last the settings.
        for (BVMainWindow* window : app->mainWindows())
            window->close();
        processUntil([this] { return app->mainWindows().empty(); });
        app->stopBackgroundThreads();
        app->joinWorkerThreads();
        if (VXHomeDocument* open = app->homeDocument()) {
            // The application lets go of the document before it is closed, so it does not keep a
            // pointer to a closed one.
            app->setHomeDocument(nullptr);
            open->safeCloseDocument();
        }
        if (VXSettingsDocument* open = app->settingsDocument()) {
            app->setSettingsDocument(nullptr);
            open->safeCloseDocument();
        }
        processUntil([this] { return app->documentController().documents().empty(); });
        EXPECT_TRUE(app->documentController().documents().empty()) << "a document was left open";
        // Runs after the check has recorded what was left open, so that a leftover fails this test
        // and does not carry over into the next.
        app->documentController().discardAll();
        app->setDialogAnswerer(nullptr);
        VXDeferredDeletion::flush();
    }

    // The previous edition's folder: its index, one file and one folder of workouts per athlete.
    std::string writeOldStore(std::vector<OldAthlete> const& athletes)
    {
        std::string const old = folder.filePath("Old Data").toStdString();
        HomeFileZYL3 index;
        // The default contents are emptied so that the index names just the athletes passed in.
        index.athletes.clear();
        index.nameMap = {};
        // The date goes up by one for each workout across all athletes. With 2, 1 and 3 workouts
        // Rita gets 40000 and 40001, Carl 40002 and Sue 40003 to 40005, so no two files are the
        // same ride.
        std::int32_t day = 40000;
        for (OldAthlete const& a : athletes) {
            index.athletes.push_back({a.last, a.first, {}});
            AthleteFileZYL3 file;
            file.lastName = a.last;
            file.firstName = a.first;
            file.dictionary.clear();
            // Ties the two parts together: "Rider Rita.dat" is the athlete's file and the folder
            // "Rider Rita" beside it holds w0.zyl and w1.zyl.
            std::string const name = std::string(a.last) + " " + a.first;
            writeUpgradeFile(old + "/" + name + ".dat", athleteFileZYL3(file));
            for (int w = 0; w < a.workouts; ++w)
                writeUpgradeFile(old + "/" + name + "/w" + std::to_string(w) + ".zyl", oldEditionWorkout(day++, 7000));
        }
        writeUpgradeFile(old + "/Tessendorfia.dat", homeFileZYL3(index));
        return old;
    }

    // Presses Next and lets events run until the page with the tag is current. The condition is
    // tested again at the end, so the result tells whether the page was reached and not merely
    // that the wait ended.
    bool goTo(VXFirstTimeDialog* wizard, std::string const& page)
    {
        wizard->action("next", "clicked", "");
        processUntil([&] { return wizard->currentPage() && wizard->currentPage()->tag() == page; });
        return wizard->currentPage() && wizard->currentPage()->tag() == page;
    }

    // Removed from the disk when the fixture is destroyed, which is after TearDown has closed the
    // documents inside it.
    QTemporaryDir folder;
    BVApp* app = nullptr;
    VXSettingsDocument* settings = nullptr;
    std::string store;
};

} // namespace

TEST_F(ShellUpgradeWizard, ThreeAthletesAreUpgradedThroughTheWizardAndTheWindowOpensOnThem)
{
    std::vector<OldAthlete> const athletes = {{"Rider", "Rita", 2}, {"Climber", "Carl", 1}, {"Sprinter", "Sue", 3}};
    std::string const old = writeOldStore(athletes);

    VXFirstTimeDialog* wizard = VXFirstTimeDialog::create();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(goTo(wizard, "location"));
    ASSERT_TRUE(goTo(wizard, "settings"));
    ASSERT_TRUE(goTo(wizard, "mode"));
    // Changing a control's value and telling the page about it are two steps here, in the order a
    // click would have them: the page finds the new state when the action arrives.
    wizard->currentPage()->setButtonSelected("upgrade", true);
    wizard->currentPage()->action("upgrade", "clicked", "");
    ASSERT_TRUE(goTo(wizard, "upgrade"));
    VXDialogPageBase* page = wizard->currentPage();
    page->setStringValue("location", old);
    page->action("location", "changed", "");
    ASSERT_TRUE(goTo(wizard, "summary"));
    // Finished: the store is made, the upgrade runs, and its end opens the window.
    wizard->action("next", "clicked", "");

    // False while the home document is missing, an athlete has no path yet, or a folder holds too
    // few rides. It accepts more rides than expected; the exact number is compared after the wait.
    auto allStored = [this, &athletes] {
        VXHomeDocument* home = app->homeDocument();
        if (!home)
            return false;
        for (OldAthlete const& a : athletes) {
            std::string const file =
                home->athletePathFromUniqueName(VXAthleteDocument::folderNameForAthlete(a.last, a.first));
            if (file.empty() || storedRides(fs::path(file).parent_path().string()) < size_t(a.workouts))
                return false;
        }
        return true;
    };
    // That nothing is running would also be true before the upgrade starts, so the wait asks for
    // the window, its document and the stored rides as well. The search of the disk comes last and
    // runs only when the cheaper conditions hold.
    processUntil([this, &allStored] {
        VXRootWidget* root = app->activeRoot();
        return root && root->document() && !shellApp()->upgradeOrImportRunning() && allStored();
    });
    VXHomeDocument* home = app->homeDocument();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->absolutePath(), settings->homeDocumentPath());
    ASSERT_NE(app->activeRoot(), nullptr) << "no window after the upgrade";
    EXPECT_NE(app->activeRoot()->document(), nullptr);
    EXPECT_FALSE(shellApp()->upgradeOrImportRunning());

    // Every athlete was upgraded, and its copied workouts were imported into its folder.
    EXPECT_EQ(home->athleteCount(), athletes.size());
    for (OldAthlete const& a : athletes) {
        std::string const unique = VXAthleteDocument::folderNameForAthlete(a.last, a.first);
        std::string const athleteFile = home->athletePathFromUniqueName(unique);
        EXPECT_TRUE(fs::is_regular_file(athleteFile)) << unique;
        // An exact match, so a workout imported twice or into the wrong athlete's folder fails
        // here.
        EXPECT_EQ(storedRides(fs::path(athleteFile).parent_path().string()), size_t(a.workouts)) << unique;
    }
    std::string error;
    std::string const import = home->importDirectory(error);
    ASSERT_FALSE(import.empty()) << error;
    // Looks only at the top level of the import folder: subfolders may remain, but a file there is
    // a workout that was not taken in.
    for (auto const& entry : fs::directory_iterator(import))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was left in the import folder";
    // The home document is still held by the window and the application only.
    EXPECT_GE(home->referenceCount(), 1u);
}
