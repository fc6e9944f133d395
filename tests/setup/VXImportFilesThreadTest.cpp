#include "ImportTestSupport.h"
#include "TestData.h"
#include "UnwritableFile.h"

#include "../import/FitActivityWriter.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "data/VXDataFrame.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "import/VXFitImport.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXLock.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

using namespace importtest;

namespace {

// Real device files through the whole import into an athlete of a temporary data store.
class ImportFiles : public testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        athleteFolder = app.appendToPath(app.storeFolder(), "Smith_John");
        athletePath = app.appendToPath(athleteFolder, "Smith_John.zyl4athlete");
    }

    std::string importPath(std::string const& name) { return app.appendToPath(app.importFolder(), name); }

    void runImport()
    {
        VXImportFilesThread import;
        runToEnd(app, import);
        told = import.outcome().text();
        failed = import.outcome().failedCount();
        notices = import.outcome().noticeCount();
    }

    // The start and sport that the workout of a device file gets.
    void readWorkout(std::string const& path, std::string const& extension, VXDateTime& start, std::string& sport)
    {
        FileWorkout workout(path);
        VXFileReader reader(path);
        std::string error;
        ASSERT_TRUE(workout.loadDocument(&reader, extension, error)) << error;
        start = workout.dateTime();
        sport = workout.sportType();
    }

    StoreTestApp app;
    std::string athleteFolder;
    std::string athletePath;
    // What the last run told.
    std::string told;
    std::size_t failed = 0;
    std::size_t notices = 0;
};

TEST_F(ImportFiles, RealFitAndSrmFilesLandInTheAthleteWithTheirCacheEntries)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    ZYL4_REQUIRE_DATA(srm, "srm/2009_12_21_05_42_14.srm");
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_02_03_04_05.fit"));
    ASSERT_TRUE(app.placeInImport(srm, "Smith_John_2015_12_21_05_42_14.srm"));
    runImport();

    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    std::vector<std::string> const stored = storedWorkouts(athleteFolder);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NE(stored[0].find("Smith_John_"), std::string::npos);
    EXPECT_TRUE(app.logContains("IMPORT:     Imported 2 of 2 files for John Smith"));

    // The athlete was brought up to date and saved: each workout has its entry, with data.
    VXDocumentBase* document = app.open(athletePath);
    auto* athlete = dynamic_cast<VXAthleteDocument*>(document);
    ASSERT_NE(athlete, nullptr);
    for (std::string const& relative : stored) {
        VXWorkoutCacheItem* item = athlete->findWorkoutByRelativePath(relative);
        ASSERT_NE(item, nullptr) << relative;
        EXPECT_TRUE(item->isCompleted()) << relative;
        // The year folder is the workout's own start year.
        EXPECT_EQ(relative.substr(0, 4), stringFormat("%04u", item->dateTime().year()));
    }
    document->safeCloseDocument();

    VXDocumentBase* workout = app.open(app.appendToPath(athleteFolder, stored[1]));
    ASSERT_NE(dynamic_cast<VXWorkoutDocument*>(workout), nullptr);
    EXPECT_GT(static_cast<VXWorkoutDocument*>(workout)->frameCount(), 0);
    workout->safeCloseDocument();
}

TEST_F(ImportFiles, TheSameDeviceFileAgainIsADuplicateAndAnotherFormatOfTheNameIsKeptApart)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    ZYL4_REQUIRE_DATA(srm, "srm/2009_12_21_05_42_14.srm");
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_02_03_04_05.fit"));
    runImport();
    std::vector<std::string> const first = storedWorkouts(athleteFolder);
    ASSERT_EQ(first.size(), 1u);
    std::string const firstBytes = readFileBytes(app.appendToPath(athleteFolder, first[0]));

    // The same ride handed in again, once under its own name and once with a clash suffix: told
    // as already stored, no failure, and gone from the import folder, since the stored workout
    // keeps its very bytes.
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_02_03_04_05.fit"));
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_02_03_04_05#2.fit"));
    runImport();
    EXPECT_EQ(storedWorkouts(athleteFolder), first);
    EXPECT_EQ(readFileBytes(app.appendToPath(athleteFolder, first[0])), firstBytes);
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    EXPECT_TRUE(filesIn(fail).empty());
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_TRUE(app.logContains("Smith_John_2016_01_02_03_04_05.fit has already been imported."));
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(notices, 2u);
    EXPECT_EQ(told.rfind("Imported 0 of 2 files.\n", 0), 0u) << told;
    EXPECT_NE(told.find("Smith_John_2016_01_02_03_04_05#2.fit: Smith_John_2016_01_02_03_04_05#2.fit has already "
                        "been imported."),
              std::string::npos)
        << told;
    EXPECT_FALSE(app.logContains("FAILED TO IMPORT"));

    // Another device file that gets the same stored name (its side file gives it the same start)
    // does not replace the first.
    VXDateTime start;
    std::string sport;
    readWorkout(fit, "fit", start, sport);
    ASSERT_TRUE(app.placeInImport(srm, "Smith_John_2016_01_02_03_04_05.srm"));
    writeFileBytes(importPath("Smith_John_2016_01_02_03_04_05.srm.meta"), "{\"dateTime\":\"" + start.displayISO() + "\"}");
    runImport();
    std::vector<std::string> const both = storedWorkouts(athleteFolder);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(readFileBytes(app.appendToPath(athleteFolder, first[0])), firstBytes);
    EXPECT_NE(both[0].find("Smith_John_2016_01_02_03_04_05"), std::string::npos);
    EXPECT_TRUE(both[0].find("#2.zyl4") != std::string::npos || both[1].find("#2.zyl4") != std::string::npos);
}

TEST_F(ImportFiles, AStoredCopyBeyondAFreeClashNameIsStillADuplicate)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    ZYL4_REQUIRE_DATA(srm, "srm/2009_12_21_05_42_14.srm");
    VXDateTime start;
    std::string sport;
    readWorkout(fit, "fit", start, sport);
    std::string const meta = "{\"dateTime\":\"" + start.displayISO() + "\"}";
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_02_03_04_05.fit"));
    runImport();
    ASSERT_TRUE(app.placeInImport(srm, "Smith_John_2016_01_02_03_04_05.srm"));
    writeFileBytes(importPath("Smith_John_2016_01_02_03_04_05.srm.meta"), meta);
    runImport();
    std::vector<std::string> stored = storedWorkouts(athleteFolder);
    ASSERT_EQ(stored.size(), 2u);

    // The first one goes (deleted by the user): its name is free, the second keeps its clash name.
    std::string const second = stored[0].find("#2") != std::string::npos ? stored[0] : stored[1];
    std::string const first = second == stored[0] ? stored[1] : stored[0];
    std::error_code ec;
    fs::remove(app.appendToPath(athleteFolder, first), ec);
    ASSERT_TRUE(app.placeInImport(srm, "Smith_John_2016_01_02_03_04_05.srm"));
    writeFileBytes(importPath("Smith_John_2016_01_02_03_04_05.srm.meta"), meta);
    runImport();
    EXPECT_EQ(storedWorkouts(athleteFolder), std::vector<std::string>{second});
    EXPECT_TRUE(app.logContains("Smith_John_2016_01_02_03_04_05.srm has already been imported."));
}

// A run killed between storing a workout and removing its import file leaves that file behind:
// the next run finds the workout stored from its bytes. The file goes, logged, and the run
// neither counts it as failed nor tells it as handed in twice; its side file goes with it.
TEST_F(ImportFiles, AFileLeftInImportAfterItsWorkoutWasStoredGoesQuietly)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    std::string const name = "Smith_John_2016_01_02_03_04_05.fit";
    ASSERT_TRUE(app.placeInImport(fit, name));
    runImport();
    std::vector<std::string> const first = storedWorkouts(athleteFolder);
    ASSERT_EQ(first.size(), 1u);
    std::string const storedPath = app.appendToPath(athleteFolder, first[0]);
    std::string const storedBytes = readFileBytes(storedPath);
    EXPECT_EQ(told, "Imported 1 of 1 files.") << "an import where every file was stored tells so";

    // As the kill leaves it: the import file as it lay before the workout was written.
    ASSERT_TRUE(app.placeInImport(fit, name));
    writeFileBytes(importPath(name + ".meta"), "{\"tssOverride\":85.0}");
    auto const before = fs::last_write_time(storedPath) - std::chrono::seconds(5);
    fs::last_write_time(importPath(name), before);
    fs::last_write_time(importPath(name + ".meta"), before);
    runImport();

    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_TRUE(filesIn(app.appendToPath(app.importFolder(), "fail")).empty()) << "not moved to fail";
    EXPECT_EQ(storedWorkouts(athleteFolder), first);
    EXPECT_EQ(readFileBytes(storedPath), storedBytes);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(notices, 0u);
    EXPECT_EQ(told, "") << "nothing was handed in";
    EXPECT_TRUE(app.logContains(name + " is stored as " + storedPath + " already"));
    EXPECT_FALSE(app.logContains("FAILED TO IMPORT"));
    EXPECT_FALSE(app.logContains("Error importing"));
}

// A new athlete renamed in the run that imported for her, the run ended by a signal after her
// first file: the next start moves her folder to her new name, and the files still waiting under
// the old one are hers. Each is stored once, the one whose removal the end cut off included, and
// none goes to "fail".
TEST_F(ImportFiles, FilesWaitingUnderTheFolderAnAthleteHadBeforeHerMoveAreHers)
{
    ZYL4_REQUIRE_DATA(bike, "fit/garmin-edge-820-bike.fit");
    ZYL4_REQUIRE_DATA(run, "fit/garmin-fenix-5-run.fit");
    ZYL4_REQUIRE_DATA(walk, "fit/garmin-fenix-5-walk.fit");
    app.addAthlete("Athlete_New", "Athlete", "New");
    std::string const oldFolder = app.appendToPath(app.storeFolder(), "Athlete_New");
    std::string const newFolder = app.appendToPath(app.storeFolder(), "Term_Sig");
    // Renamed in the run: her document and the home's item have the new name, her folder not yet.
    {
        VXDocumentBase* document = app.open(app.appendToPath(oldFolder, "Athlete_New.zyl4athlete"));
        auto* athlete = dynamic_cast<VXAthleteDocument*>(document);
        ASSERT_NE(athlete, nullptr);
        athlete->setLastName("Term");
        athlete->setFirstName("Sig");
        athlete->setDocumentModified(true);
        std::string error;
        ASSERT_TRUE(athlete->saveDocument(error)) << error;
        document->safeCloseDocument();
        VXLock lock("athlete cache", app.home()->athleteCacheMutex());
        VXAthleteCacheItem* item = app.home()->findAthleteByUniqueName("Athlete_New");
        ASSERT_NE(item, nullptr);
        item->setLastName("Term");
        item->setFirstName("Sig");
    }
    std::string const first = "Athlete_New_2017_05_01_08_00_00.fit";
    std::vector<std::string> const waiting = {"Athlete_New_2017_03_01_08_00_00.fit",
                                              "Athlete_New_2017_01_01_08_00_00.fit"};
    ASSERT_TRUE(app.placeInImport(bike, first));
    ASSERT_TRUE(app.placeInImport(run, waiting[0]));
    ASSERT_TRUE(app.placeInImport(walk, waiting[1]));
    writeFileBytes(importPath(waiting[0] + ".meta"), "{\"tssOverride\":85.0}");
    // The signal: the run ends after its first file.
    class EndedAfterOne : public VXImportFilesThread {
    public:
        bool importWorkoutFile(VXAthleteDocument* athlete, std::string const& path) override
        {
            bool const stored = VXImportFilesThread::importWorkoutFile(athlete, path);
            quitNoWait();
            return stored;
        }
    } cut;
    runToEnd(app, cut);
    ASSERT_EQ(storedWorkouts(oldFolder).size(), 1u);
    ASSERT_EQ(filesIn(app.importFolder()).size(), 3u);
    // A kill between storing the first workout and removing its import file leaves that too.
    ASSERT_TRUE(app.placeInImport(bike, first));
    auto const before = fs::last_write_time(app.appendToPath(oldFolder, storedWorkouts(oldFolder)[0])) -
                        std::chrono::seconds(5);
    fs::last_write_time(importPath(first), before);

    // The next start.
    app.home()->updateDocument();
    ASSERT_TRUE(fs::exists(app.appendToPath(newFolder, "Term_Sig.zyl4athlete")));
    ASSERT_FALSE(fs::exists(oldFolder));
    runImport();

    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_TRUE(filesIn(app.appendToPath(app.importFolder(), "fail")).empty());
    EXPECT_EQ(failed, 0u) << told;
    EXPECT_FALSE(app.logContains("Unable to match"));
    std::vector<std::string> const stored = storedWorkouts(newFolder);
    EXPECT_EQ(stored.size(), 3u) << "each file stored once";
    EXPECT_TRUE(app.logContains("Imported 2 of 3 files for Sig Term"));
}

// The store holds what the reader kept of the file, but not the file's very bytes (a reader that
// keeps less than the whole file, here one byte less): it is told as already stored, and kept in
// "fail" as it came with its side file, never deleted.
TEST_F(ImportFiles, ADuplicateWhoseBytesTheStoreDoesNotKeepStaysInFail)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    std::string const name = "Smith_John_2016_01_02_03_04_05.fit";
    std::string const bytes = readFileBytes(fit);
    ASSERT_TRUE(app.placeInImport(fit, name));
    runImport();
    ASSERT_EQ(storedWorkouts(athleteFolder).size(), 1u);

    std::string const longer = bytes + std::string(1, '\0');
    writeFileBytes(importPath(name), longer);
    writeFileBytes(importPath(name + ".meta"), "{\"tssOverride\":85.0}");
    app.setReadHook([&](VXWorkoutDocument& workout, std::string const& path) {
        if (app.lastPathComponent(path) == name)
            workout.setOriginalFile("fit", bytes);
    });
    runImport();
    app.setReadHook(nullptr);
    EXPECT_EQ(storedWorkouts(athleteFolder).size(), 1u);
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    ASSERT_EQ(filesIn(fail), (std::vector<std::string>{name, name + ".meta"})) << "with its side file";
    EXPECT_EQ(readFileBytes(app.appendToPath(fail, name)), longer);
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(notices, 1u);
    EXPECT_NE(told.find(name + " has already been imported."), std::string::npos) << told;
}

// What the reading of a device file left out is told with the file, which counts as imported,
// and logged.
TEST_F(ImportFiles, TheNoteOfAFilesReadingIsToldWithTheStoredFile)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    std::string const noted = "Smith_John_2016_01_02_03_04_05.fit";
    std::string const plain = "Smith_John_2016_01_03_03_04_05.fit";
    ASSERT_TRUE(app.placeInImport(fit, noted));
    writeFileBytes(importPath(plain), readFileBytes(fit) + std::string(1, '\0'));
    std::string const note = "Its checksum does not match: 3 samples were left out.";
    app.setReadHook([&](VXWorkoutDocument& workout, std::string const& path) {
        if (app.lastPathComponent(path) == noted)
            workout.setImportNote(note);
    });
    runImport();
    app.setReadHook(nullptr);
    EXPECT_EQ(storedWorkouts(athleteFolder).size(), 2u);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(notices, 1u);
    EXPECT_EQ(told, "Imported 2 of 2 files.\n" + noted + ": " + note);
    EXPECT_TRUE(app.logContains(noted + ": " + note));
}

TEST_F(ImportFiles, DamagedFilesMoveToFailWithTheirSideFilesAndNothingIsStored)
{
    writeFileBytes(importPath("Smith_John_2016_01_02_03_04_05.fit"), std::string("\x0e\x10garbage", 9) + std::string(300, 'x'));
    writeFileBytes(importPath("Smith_John_2016_01_02_03_04_05.fit.meta"), "{\"tssOverride\":85.0}");
    writeFileBytes(importPath("Smith_John_2016_01_03_03_04_05.srm"), "SRM7");
    runImport();

    EXPECT_TRUE(storedWorkouts(athleteFolder).empty());
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    EXPECT_EQ(filesIn(fail), (std::vector<std::string>{"Smith_John_2016_01_02_03_04_05.fit",
                                                       "Smith_John_2016_01_02_03_04_05.fit.meta",
                                                       "Smith_John_2016_01_03_03_04_05.srm"}));
    EXPECT_TRUE(app.logContains("IMPORT:        FAILED TO IMPORT: Smith_John_2016_01_02_03_04_05.fit ("));
    EXPECT_TRUE(app.logContains("IMPORT:     Imported 0 of 2 files for John Smith"));
    // The failed file is moved as it came: no workout was written over it.
    EXPECT_EQ(readFileBytes(app.appendToPath(fail, "Smith_John_2016_01_02_03_04_05.fit")).substr(2, 7), "garbage");
}

// Bytes that are no file of the format their name gives: each goes to "fail" as it came, and no
// workout without a sample is stored from it, whichever extension the import reads.
TEST_F(ImportFiles, RandomBytesOfEveryExtensionGoToFailUnchanged)
{
    char const* const extensions[] = {"fit", "FIT", "tcx", "TCX", "srm", "zrm", "json", "log", "zyl", "zyl4"};
    std::mt19937 random(98);
    std::vector<std::string> names;
    std::vector<std::string> contents;
    unsigned second = 0;
    for (char const* extension : extensions) {
        // Three files of each, of several sizes.
        for (std::size_t size : {std::size_t(1), std::size_t(700), std::size_t(70001)}) {
            std::string bytes(size, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random() & 0xFF);
            std::string const name = stringFormat("Smith_John_2011_04_05_06_07_%02u.%s", second++, extension);
            writeFileBytes(importPath(name), bytes);
            names.push_back(name);
            contents.push_back(bytes);
        }
    }
    runImport();

    EXPECT_TRUE(storedWorkouts(athleteFolder).empty()) << storedWorkouts(athleteFolder).front();
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_EQ(failed, names.size()) << told;
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(filesIn(fail), sorted);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(readFileBytes(app.appendToPath(fail, names[i])) == contents[i]) << names[i] << " was changed";
}

TEST_F(ImportFiles, RealDamagedFitFilesAreEitherStoredOrKeptInFail)
{
    ZYL4_REQUIRE_DATA(corrupt, "fit/activity-settings-corruptheader.fit");
    ZYL4_REQUIRE_DATA(cut, "fit/activity-unexpected-eof.fit");
    ASSERT_TRUE(app.placeInImport(corrupt, "Smith_John_2016_01_02_03_04_05.fit"));
    ASSERT_TRUE(app.placeInImport(cut, "Smith_John_2016_01_03_03_04_05.fit"));
    runImport();
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_EQ(storedWorkouts(athleteFolder).size() + filesIn(app.appendToPath(app.importFolder(), "fail")).size(), 2u);
}

TEST_F(ImportFiles, AnEarlierFailedFileOfTheSameNameIsKept)
{
    std::string const name = "Smith_John_2016_01_02_03_04_05.fit";
    writeFileBytes(importPath(name), "first damaged file");
    runImport();
    writeFileBytes(importPath(name), "second damaged file");
    runImport();
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    EXPECT_EQ(filesIn(fail), (std::vector<std::string>{"Smith_John_2016_01_02_03_04_05 (2).fit", name}));
    EXPECT_EQ(readFileBytes(app.appendToPath(fail, name)), "first damaged file");
}

// A file whose move to "fail" fails stays in the import folder as it came, where a later run
// finds it, and the log tells the file, where it was to go and why.
TEST_F(ImportFiles, AFileThatCannotGoToFailStaysAndTheLogSaysWhy)
{
    std::string const name = "Smith_John_2016_01_02_03_04_05.fit";
    std::string const bytes = "damaged file";
    writeFileBytes(importPath(name), bytes);
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    fs::create_directories(fail);
    {
        UnwritableFile const closed(fail);
        if (!closed.holds())
            GTEST_SKIP() << "the fail folder cannot be closed to new files here (" << closed.how() << ")";
        runImport();
    }
    EXPECT_EQ(failed, 1u) << told;
    EXPECT_EQ(filesIn(app.importFolder()), std::vector<std::string>{name});
    EXPECT_EQ(readFileBytes(importPath(name)), bytes);
    EXPECT_TRUE(filesIn(fail).empty());
    // Root meets the immutable flag, anyone else the permissions.
    int const refusal = ::geteuid() == 0 ? EPERM : EACCES;
    std::string const logged =
        "Error moving " + importPath(name) + " to " + app.appendToPath(fail, name) + ": " + std::strerror(refusal);
    EXPECT_TRUE(app.logContains(logged)) << logged << "\n" << app.logText();

    runImport();
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_EQ(filesIn(fail), std::vector<std::string>{name});
    EXPECT_EQ(readFileBytes(app.appendToPath(fail, name)), bytes);
}

TEST_F(ImportFiles, AnotherKindOfDocumentWithAnImportNameFails)
{
    ASSERT_TRUE(fs::copy_file(athletePath, importPath("Smith_John_2016_01_02_03_04_05.zyl4athlete")));
    runImport();
    EXPECT_EQ(filesIn(app.appendToPath(app.importFolder(), "fail")),
              (std::vector<std::string>{"Smith_John_2016_01_02_03_04_05.zyl4athlete"}));
    EXPECT_TRUE(app.logContains("Smith_John_2016_01_02_03_04_05.zyl4athlete is not a recognized workout file."));
}

TEST_F(ImportFiles, SideFilesApplyTheirKeysOfTheRightTypeAndAreDeleted)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_02_03_04_05.fit"));
    writeFileBytes(importPath("Smith_John_2016_01_02_03_04_05.fit.meta"),
              "{\"dateTime\":\"2016-02-03T04:05:06\",\"quenlorId\":12,\"quenlorAthleteId\":7,\"tssOverride\":85.0}");
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_01_03_04_05.fit"));
    writeFileBytes(importPath("Smith_John_2016_01_01_03_04_05.fit.meta"),
              "{\"dateTime\":\"2016-02-03 04:05:06\",\"quenlorId\":\"12\",\"tssOverride\":85}");
    runImport();
    EXPECT_TRUE(filesIn(app.importFolder()).empty());

    VXDocumentBase* applied = app.open(app.appendToPath(athleteFolder, "2016/Smith_John_2016_01_02_03_04_05.zyl4"));
    auto* workout = dynamic_cast<VXWorkoutDocument*>(applied);
    ASSERT_NE(workout, nullptr) << "the side file's date decides the year folder";
    EXPECT_EQ(workout->dateTime(), VXDateTime(2016, 2, 3, 4, 5, 6, 0));
    EXPECT_EQ(workout->qlWorkoutId(), 12);
    EXPECT_EQ(workout->overrideTss(), 85.0);
    applied->safeCloseDocument();

    std::vector<std::string> const stored = storedWorkouts(athleteFolder);
    ASSERT_EQ(stored.size(), 2u);
    std::string const other = stored[0].find("01_01") != std::string::npos ? stored[0] : stored[1];
    VXDocumentBase* passed = app.open(app.appendToPath(athleteFolder, other));
    auto* plain = dynamic_cast<VXWorkoutDocument*>(passed);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->dateTime(), VXDateTime(2016, 2, 3, 4, 5, 6, 0));
    EXPECT_NE(plain->qlWorkoutId(), 12);
    EXPECT_EQ(plain->overrideTss(), vxunits::kNA);
    passed->safeCloseDocument();
}

TEST_F(ImportFiles, StartsFrom1980ToNinetyDaysAheadAreAcceptedAndOthersFailAsDeviceFiles)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    struct Case {
        VXDate date;
        bool stored;
        std::string reason; // why a refused date is refused
    };
    VXDate const today = VXDate::currentDate();
    std::string const early = ": it lies before " + VXDate(1980, 1, 1).displayDate() + ", the earliest date taken.";
    std::string const late =
        ": it lies in the future, after " + (today + 90).displayDate() + ", the latest date taken.";
    Case const cases[] = {{VXDate(1979, 12, 31), false, early},
                          {VXDate(1980, 1, 1), true, ""},
                          {today + 90, true, ""},
                          {today + 91, false, late},
                          {VXDate(2092, 6, 1), false, late}};
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    unsigned int hour = 0;
    for (Case const& c : cases) {
        std::string const name = stringFormat("Smith_John_2016_01_02_%02u_04_05.fit", hour++);
        ASSERT_TRUE(app.placeInImport(fit, name));
        VXDateTime const start(c.date, VXTime(10, 0, 0, 0));
        writeFileBytes(importPath(name + ".meta"), "{\"dateTime\":\"" + start.displayISO() + "\"}");
        runImport();
        std::string const stored = app.appendToPath(
            athleteFolder, stringFormat("%04u/", c.date.year()) + app.removePathExtension(name) + ".zyl4");
        EXPECT_EQ(fs::exists(stored), c.stored) << start.displayISO();
        std::vector<std::string> const failed = filesIn(fail);
        bool const inFail = std::find(failed.begin(), failed.end(), name) != failed.end();
        EXPECT_EQ(inFail, !c.stored) << start.displayISO();
        if (inFail) {
            // Moved as the device file it was; its side file was read and is gone.
            EXPECT_EQ(readFileBytes(app.appendToPath(fail, name)), readFileBytes(fit));
            EXPECT_FALSE(fs::exists(app.appendToPath(fail, name + ".meta")));
            // Told which end the date lies beyond.
            std::string const invalid = name + ": Invalid date " + c.date.displayDate() + " for ";
            size_t const at = told.find(invalid);
            ASSERT_NE(at, std::string::npos) << told;
            std::string const line = told.substr(at, told.find('\n', at) - at);
            EXPECT_TRUE(line.ends_with(c.reason)) << line;
        }
    }
    EXPECT_TRUE(app.logContains("(Invalid date "));
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
}

// A planned workout of the ride's day, stored and cached; its path.
std::string planWorkout(StoreTestApp& app, std::string const& athleteFolder, std::string const& athletePath,
                        VXDateTime const& start, std::string const& sport)
{
    std::string const year = app.appendToPath(athleteFolder, stringFormat("%04u", start.year()));
    fs::create_directories(year);
    std::string const plannedPath = app.appendToPath(year, "planned.zyl4");
    FileWorkout planned(plannedPath);
    planned.setDateTimeX(VXDateTime(start.date(), VXTime(6, 0, 0, 0)));
    planned.setSportType(sport);
    planned.setPlannedTss(60);
    planned.setWorkoutTitle("Tempo intervals");
    planned.setDescription("Two by twenty at tempo");
    planned.addNote("Keep the cadence high");
    std::string error;
    EXPECT_TRUE(planned.saveDocument(error)) << error;
    VXDocumentBase* athlete = app.open(athletePath);
    EXPECT_NE(athlete, nullptr);
    if (athlete) {
        athlete->updateDocument();
        athlete->saveDocument(error);
        athlete->safeCloseDocument();
    }
    return plannedPath;
}

TEST_F(ImportFiles, APlannedWorkoutWhoseSportDiffersInLetterCaseStaysPlanned)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    VXDateTime start;
    std::string sport;
    readWorkout(fit, "fit", start, sport);
    ASSERT_NE(lowercase(sport), uppercase(sport));
    std::string const other = sport == uppercase(sport) ? lowercase(sport) : uppercase(sport);
    std::string const plannedPath = planWorkout(app, athleteFolder, athletePath, start, other);
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_02_03_04_05.fit"));
    runImport();
    EXPECT_EQ(storedWorkouts(athleteFolder).size(), 2u);
    VXDocumentBase* document = app.open(plannedPath);
    auto* planned = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(planned, nullptr);
    EXPECT_EQ(planned->frameCount(), 0);
    document->safeCloseDocument();
}

// The number of rows of a workout's time channel; 0 when it has none.
unsigned int timeRows(VXWorkoutDocument* workout)
{
    VXDataFrame const* time = workout->findVector(kTIME);
    return time ? time->length() : 0;
}

// The planned workout takes the ride's rows and keeps its device file as a workout stored from
// the file would, so that it can be read again from it; what was planned stays.
TEST_F(ImportFiles, APlannedWorkoutOfTheDayAndSportReceivesTheSamples)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    VXDateTime start;
    std::string sport;
    readWorkout(fit, "fit", start, sport);
    unsigned int rows = 0;
    {
        FileWorkout ride(fit);
        VXFileReader reader(fit);
        std::string error;
        ASSERT_TRUE(ride.loadDocument(&reader, "fit", error)) << error;
        rows = timeRows(&ride);
        ASSERT_GT(rows, 0u);
    }
    std::string const plannedPath = planWorkout(app, athleteFolder, athletePath, start, sport);
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_02_03_04_05.fit"));
    runImport();
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_EQ(storedWorkouts(athleteFolder),
              (std::vector<std::string>{stringFormat("%04u/planned.zyl4", start.year())}));
    VXDocumentBase* merged = app.open(plannedPath);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(merged);
    ASSERT_NE(workout, nullptr);
    EXPECT_GT(workout->frameCount(), 0);
    EXPECT_EQ(timeRows(workout), rows);
    EXPECT_EQ(workout->dateTime(), start);
    EXPECT_EQ(workout->plannedTss(), 60);
    EXPECT_EQ(workout->workoutTitleNoDefault(), "Tempo intervals");
    EXPECT_EQ(workout->description(), "Two by twenty at tempo");
    ASSERT_NE(workout->beginNote(), workout->endNote());
    EXPECT_EQ(workout->beginNote()->body(), "Keep the cadence high");
    EXPECT_EQ(std::next(workout->beginNote()), workout->endNote());
    EXPECT_EQ(workout->originalFileType(), "fit");
    EXPECT_TRUE(workout->originalFileContents() == readFileBytes(fit)) << "the ride's file is kept byte for byte";
    merged->safeCloseDocument();
}

// A file of the device's own clock is read dated at the import: the planned workout it joins is
// the one of the day its side file or its import name gives, never one planned for today.
TEST_F(ImportFiles, ADeviceClockFileJoinsThePlannedWorkoutOfItsOwnDay)
{
    ZYL4_REQUIRE_DATA(fit, "fit/compressed-speed-distance.fit");
    VXDateTime loaded;
    std::string sport;
    readWorkout(fit, "fit", loaded, sport);
    VXDateTime const start(2012, 2, 13, 11, 23, 51, 0);
    struct Case {
        char const* what;
        std::string athlete;
        std::string sideFile;
    };
    app.addAthlete("Jones_Ann", "Jones", "Ann");
    std::string const sideFile = "{\"dateTime\":\"" + start.displayISO() + "\"}";
    for (Case const& c :
         {Case{"dated by its import name", "Smith_John", ""}, Case{"dated by its side file", "Jones_Ann", sideFile}}) {
        SCOPED_TRACE(c.what);
        std::string const folder = app.appendToPath(app.storeFolder(), c.athlete);
        std::string const athlete = app.appendToPath(folder, c.athlete + ".zyl4athlete");
        std::string const today = planWorkout(app, folder, athlete, VXDateTime::currentDateTime(), sport);
        std::string const ofItsDay = planWorkout(app, folder, athlete, start, sport);
        std::string const name = c.athlete + "_2012_02_13_11_23_51.fit";
        ASSERT_TRUE(app.placeInImport(fit, name));
        if (!c.sideFile.empty())
            writeFileBytes(importPath(name + ".meta"), c.sideFile);
        runImport();
        EXPECT_EQ(failed, 0u) << told;
        for (auto const& [path, joined] : {std::pair{today, false}, std::pair{ofItsDay, true}}) {
            VXDocumentBase* document = app.open(path);
            auto* planned = dynamic_cast<VXWorkoutDocument*>(document);
            ASSERT_NE(planned, nullptr) << path;
            EXPECT_EQ(planned->frameCount() > 0, joined) << path;
            VXDate const day = joined ? start.date() : VXDate::currentDate();
            EXPECT_EQ(planned->dateTime().date().serial(), day.serial()) << path;
            document->safeCloseDocument();
        }
    }
}

} // namespace

namespace {

TEST_F(ImportFiles, AMergeIntoAPlannedWorkoutIsDroppedWhenTheImportFails)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    VXDateTime start;
    std::string sport;
    readWorkout(fit, "fit", start, sport);
    std::string const plannedPath = planWorkout(app, athleteFolder, athletePath, start, sport);
    std::string const before = readFileBytes(plannedPath);
    // The side file, applied after the merge, moves the start out of the accepted dates.
    ASSERT_TRUE(app.placeInImport(fit, "Smith_John_2016_01_02_03_04_05.fit"));
    writeFileBytes(importPath("Smith_John_2016_01_02_03_04_05.fit.meta"), "{\"dateTime\":\"1979-12-31T10:00:00\"}");
    runImport();
    EXPECT_EQ(filesIn(app.appendToPath(app.importFolder(), "fail")),
              (std::vector<std::string>{"Smith_John_2016_01_02_03_04_05.fit"}));
    EXPECT_TRUE(readFileBytes(plannedPath) == before) << "the planned workout kept the failed merge";
}

// A ride as a device writes it: a record a second at 200 W and 8 m/s, then its lap, session and
// activity.
constexpr uint32_t kRideStart = 698070063; // a FIT date in February 2012
constexpr unsigned int kRideRecords = 120;
constexpr unsigned int kCutRecords = 55;

std::vector<uint8_t> writtenRide(uint32_t start)
{
    using fitimport::ActivityWriter;
    ActivityWriter w;
    w.fileId(1, 1036, 3812345678u);
    w.timerStart(start);
    for (unsigned int i = 0; i < kRideRecords; ++i)
        w.powerRecord(start + i, 200, 8000, i * 800);
    w.timerStop(start + kRideRecords);
    w.lap(start, kRideRecords * 1000, kRideRecords * 800);
    w.session(start, kRideRecords * 1000, 2, 0, ActivityWriter::none16, kRideRecords * 800);
    w.activity(start + kRideRecords, start + kRideRecords);
    return w.file();
}

// The ride with its record definition damaged (its message number names none the reading
// knows): its reading holds no rows, only what its session and events tell.
std::string rideWithoutRows(uint32_t start)
{
    std::vector<uint8_t> bytes = writtenRide(start);
    // The records' definition: local type 9, little-endian, message 20.
    std::vector<uint8_t> const definition = {0x49, 0x00, 0x00, 0x14, 0x00};
    auto const at = std::search(bytes.begin(), bytes.end(), definition.begin(), definition.end());
    EXPECT_NE(at, bytes.end());
    if (at != bytes.end())
        at[4] ^= 0xFF;
    return std::string(bytes.begin(), bytes.end());
}

// The same ride cut short after its first records: no session, no checksum.
std::string rideCutShort(uint32_t start)
{
    std::vector<uint8_t> const bytes = writtenRide(start);
    unsigned int records = 0;
    for (fittest::MessageLayout const& message : fittest::layOut(bytes)) {
        if (message.global != 20 || ++records < kCutRecords)
            continue;
        size_t end = message.start;
        for (fittest::MessageLayout::Field const& field : *message.fields)
            end = std::max(end, message.start + field.offset + field.size);
        return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }
    ADD_FAILURE() << "the ride has fewer than " << kCutRecords << " records";
    return std::string();
}

// The rows of a device file's own reading.
unsigned int rowsRead(StoreTestApp& app, std::string const& bytes)
{
    std::string const path = app.appendToPath(app.storeFolder(), "rows.fit");
    writeFileBytes(path, bytes);
    unsigned int rows = 0;
    {
        FileWorkout ride(path);
        VXFileReader reader(path);
        std::string error;
        EXPECT_TRUE(ride.loadDocument(&reader, "fit", error)) << error;
        rows = timeRows(&ride);
    }
    std::error_code ec;
    fs::remove(path, ec);
    return rows;
}

// What a stored workout holds of its device file.
struct Kept {
    std::string path;
    std::string original;
    std::string type;
    unsigned int rows = 0;
};

std::vector<Kept> keptWorkouts(StoreTestApp& app, std::string const& athleteFolder)
{
    std::vector<Kept> kept;
    for (std::string const& relative : storedWorkouts(athleteFolder)) {
        VXDocumentBase* document = app.open(app.appendToPath(athleteFolder, relative));
        auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
        EXPECT_NE(workout, nullptr) << relative;
        if (workout)
            kept.push_back({relative, workout->originalFileContents(), workout->originalFileType(), timeRows(workout)});
        if (document)
            document->safeCloseDocument();
    }
    return kept;
}

// A file whose reading held no rows is stored as a workout of its own, which is no planned
// workout: the same ride cut short, later in the same import or in another, is stored apart under
// the clash name of its start, and each keeps its own file byte for byte. Handed in again, each
// goes as a duplicate.
TEST_F(ImportFiles, AWorkoutStoredFromAFileWithoutRowsTakesNoOtherFileOfItsDay)
{
    std::string const noRows = rideWithoutRows(kRideStart);
    std::string const cutShort = rideCutShort(kRideStart);
    ASSERT_FALSE(cutShort.empty());
    ASSERT_EQ(rowsRead(app, noRows), 0u);
    unsigned int const rows = rowsRead(app, cutShort);
    ASSERT_GT(rows, 0u);
    // What makes the two look like a ride and its plan: the same day and sport, the first without rows.
    for (std::string const* bytes : {&noRows, &cutShort}) {
        std::string const path = app.appendToPath(app.storeFolder(), "ride.fit");
        writeFileBytes(path, *bytes);
        VXDateTime start;
        std::string sport;
        readWorkout(path, "fit", start, sport);
        EXPECT_EQ(start.date(), fitStartDateTime(kRideStart, VXRawFitData::unknownOffset, "ride.fit").date());
        EXPECT_EQ(sport, sportROADBIKE);
        fs::remove(path);
    }

    struct Case {
        char const* what;
        std::string firstName;  // the file without rows
        std::string secondName; // the ride cut short
        bool together;          // in one import
    };
    Case const cases[] = {
        {"in two imports", "2012_02_13_12_21_03.fit", "2012_02_13_12_21_03.fit", false},
        {"in one import", "2012_02_13_12_21_03.fit", "2012_02_13_12_21_03#2.fit", true},
        // Named more than a year apart, the two go in two batches, the athlete brought up to
        // date between them.
        {"in one import, two batches", "2013_06_01_10_00_00.fit", "2012_02_13_12_21_03.fit", true},
    };
    unsigned int number = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // An athlete of its own for each case: the same device file stored twice is a duplicate.
        std::string const athlete = "Case_" + std::to_string(++number);
        app.addAthlete(athlete, "Case", std::to_string(number));
        std::string const folder = app.appendToPath(app.storeFolder(), athlete);
        std::string const first = athlete + "_" + c.firstName;
        std::string const second = athlete + "_" + c.secondName;
        // What the runs told and how many files failed in them.
        std::string toldAll;
        std::size_t failedAll = 0;
        auto handIn = [&] {
            toldAll.clear();
            failedAll = 0;
            writeFileBytes(importPath(first), noRows);
            if (!c.together) {
                runImport();
                toldAll += told + "\n";
                failedAll += failed;
            }
            writeFileBytes(importPath(second), cutShort);
            runImport();
            toldAll += told;
            failedAll += failed;
        };
        handIn();
        EXPECT_EQ(failedAll, 0u) << toldAll;
        EXPECT_TRUE(filesIn(app.importFolder()).empty());
        EXPECT_TRUE(filesIn(app.appendToPath(app.importFolder(), "fail")).empty());

        // Stored under the names of their import files, the second under its start's clash name
        // when the first holds its own.
        std::string const secondStored =
            app.removePathExtension(second) + (c.secondName == c.firstName ? "#2.zyl4" : ".zyl4");
        std::vector<std::string> expected = {"2012/" + app.removePathExtension(first) + ".zyl4",
                                             "2012/" + secondStored};
        std::sort(expected.begin(), expected.end());
        std::vector<Kept> const kept = keptWorkouts(app, folder);
        EXPECT_EQ(kept.size(), 2u);
        if (kept.size() != 2)
            continue;
        EXPECT_EQ(std::vector<std::string>({kept[0].path, kept[1].path}), expected);
        for (Kept const& workout : kept) {
            bool const isFirst = workout.path == "2012/" + app.removePathExtension(first) + ".zyl4";
            SCOPED_TRACE(workout.path);
            EXPECT_TRUE(workout.original == (isFirst ? noRows : cutShort)) << "its own file byte for byte";
            EXPECT_EQ(workout.type, "fit");
            EXPECT_EQ(workout.rows, isFirst ? 0u : rows);
        }
        std::vector<std::string> before;
        for (std::string const& relative : storedWorkouts(folder))
            before.push_back(readFileBytes(app.appendToPath(folder, relative)));

        // Both again: duplicates, told so, and nothing stored changes.
        handIn();
        EXPECT_EQ(failedAll, 0u) << toldAll;
        EXPECT_NE(toldAll.find(first + " has already been imported."), std::string::npos) << toldAll;
        EXPECT_NE(toldAll.find(second + " has already been imported."), std::string::npos) << toldAll;
        EXPECT_TRUE(filesIn(app.importFolder()).empty());
        EXPECT_TRUE(filesIn(app.appendToPath(app.importFolder(), "fail")).empty());
        std::vector<std::string> after;
        for (std::string const& relative : storedWorkouts(folder))
            after.push_back(readFileBytes(app.appendToPath(folder, relative)));
        EXPECT_TRUE(after == before) << "a duplicate changed a stored workout";
    }
}

// Two rides of a planned workout's day and sport in one import: the plan takes one, which then
// holds that ride's file, and the other is stored as a workout of its own; no ride's rows replace
// another's.
TEST_F(ImportFiles, OnlyOneRideOfTheDayTakesThePlannedWorkout)
{
    uint32_t const later = kRideStart + 3 * 3600;
    std::string const morning = rideCutShort(kRideStart);
    std::vector<uint8_t> const written = writtenRide(later);
    std::string const afternoon(written.begin(), written.end());
    VXDateTime const start = fitStartDateTime(kRideStart, VXRawFitData::unknownOffset, "ride.fit");
    ASSERT_EQ(start.date(), fitStartDateTime(later, VXRawFitData::unknownOffset, "ride.fit").date());
    std::string const plannedPath = planWorkout(app, athleteFolder, athletePath, start, sportROADBIKE);
    writeFileBytes(importPath("Smith_John_2012_02_13_12_21_03.fit"), morning);
    writeFileBytes(importPath("Smith_John_2012_02_13_15_21_03.fit"), afternoon);
    runImport();
    EXPECT_EQ(failed, 0u) << told;
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_TRUE(filesIn(app.appendToPath(app.importFolder(), "fail")).empty());

    std::vector<Kept> const kept = keptWorkouts(app, athleteFolder);
    ASSERT_EQ(kept.size(), 2u);
    std::string const plannedRelative = "2012/planned.zyl4";
    EXPECT_TRUE(kept[0].path == plannedRelative || kept[1].path == plannedRelative);
    // Each ride is kept once, with its rows, by one workout.
    for (auto const& ride :
         {std::pair{&morning, rowsRead(app, morning)}, std::pair{&afternoon, rowsRead(app, afternoon)}}) {
        auto const keeps = [&](Kept const& workout) { return workout.original == *ride.first; };
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(), keeps), 1);
        auto const it = std::find_if(kept.begin(), kept.end(), keeps);
        if (it != kept.end()) {
            EXPECT_EQ(it->rows, ride.second) << it->path;
            EXPECT_EQ(it->type, "fit") << it->path;
        }
    }
    VXDocumentBase* document = app.open(plannedPath);
    auto* planned = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(planned, nullptr);
    EXPECT_EQ(planned->plannedTss(), 60);
    EXPECT_EQ(planned->workoutTitleNoDefault(), "Tempo intervals");
    document->safeCloseDocument();
}

} // namespace

namespace {

// A side file too large to read is not read, so its values are not applied, and it is not
// deleted: it moves to "fail", as it came.
TEST_F(ImportFiles, AnUnreadSideFileMovesToFailAndIsNeverDeleted)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    std::string const name = "Smith_John_2016_01_02_03_04_05.fit";
    ASSERT_TRUE(app.placeInImport(fit, name));
    std::string const large = "{\"tssOverride\":85.0}" + std::string(VXImportFilesThread::maxSideFileSize, ' ');
    writeFileBytes(importPath(name + ".meta"), large);
    runImport();
    // Left, not deleted; once it has lain alone a while the next run moves it.
    EXPECT_EQ(filesIn(app.importFolder()), std::vector<std::string>{name + ".meta"});
    fs::last_write_time(importPath(name + ".meta"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    runImport();

    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    ASSERT_EQ(storedWorkouts(athleteFolder).size(), 1u);
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    ASSERT_EQ(filesIn(fail), std::vector<std::string>{name + ".meta"});
    EXPECT_TRUE(readFileBytes(app.appendToPath(fail, name + ".meta")) == large);
    VXDocumentBase* document = app.open(app.appendToPath(athleteFolder, storedWorkouts(athleteFolder).front()));
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(workout, nullptr);
    EXPECT_EQ(workout->overrideTss(), vxunits::kNA);
    document->safeCloseDocument();
}

// Only "name.meta" is a side file, for the listing as for the reading; a name that differs in
// letter case and a side file whose workout file is missing leave the import folder for "fail".
TEST_F(ImportFiles, SideFilesOfAnotherCaseOrWithoutTheirFileMoveToFail)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    std::string const name = "Smith_John_2016_01_02_03_04_05.fit";
    ASSERT_TRUE(app.placeInImport(fit, name));
    writeFileBytes(importPath(name + ".META"), "{\"tssOverride\":85.0}");
    writeFileBytes(importPath("Smith_John_2016_01_03_03_04_05.fit.meta"), "{\"tssOverride\":70.0}");
    // One just written may have its workout file on the way: it stays.
    writeFileBytes(importPath("Smith_John_2016_01_04_03_04_05.fit.meta"), "{\"tssOverride\":60.0}");
    fs::last_write_time(importPath("Smith_John_2016_01_03_03_04_05.fit.meta"),
                        fs::file_time_type::clock::now() - std::chrono::minutes(2));
    runImport();

    EXPECT_EQ(filesIn(app.importFolder()), std::vector<std::string>{"Smith_John_2016_01_04_03_04_05.fit.meta"});
    EXPECT_EQ(storedWorkouts(athleteFolder).size(), 1u);
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    EXPECT_EQ(filesIn(fail), (std::vector<std::string>{name + ".META", "Smith_John_2016_01_03_03_04_05.fit.meta"}));
    EXPECT_EQ(readFileBytes(app.appendToPath(fail, "Smith_John_2016_01_03_03_04_05.fit.meta")), "{\"tssOverride\":70.0}");
    EXPECT_TRUE(app.logContains("No workout file goes with the side file Smith_John_2016_01_03_03_04_05.fit.meta."));
}

} // namespace

namespace {

// A side file that is a link is not followed: its target's values are not applied, and the
// target is left as it was.
TEST_F(ImportFiles, ALinkedSideFileIsNotFollowed)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    std::string const name = "Smith_John_2016_01_02_03_04_05.fit";
    ASSERT_TRUE(app.placeInImport(fit, name));
    std::string const elsewhere = app.appendToPath(app.storeFolder(), "elsewhere.json");
    writeFileBytes(elsewhere, "{\"tssOverride\":85.0}");
    fs::create_symlink(elsewhere, importPath(name + ".meta"));
    runImport();

    ASSERT_EQ(storedWorkouts(athleteFolder).size(), 1u);
    VXDocumentBase* document = app.open(app.appendToPath(athleteFolder, storedWorkouts(athleteFolder).front()));
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(workout, nullptr);
    EXPECT_EQ(workout->overrideTss(), vxunits::kNA);
    document->safeCloseDocument();
    EXPECT_EQ(readFileBytes(elsewhere), "{\"tssOverride\":85.0}");
}

} // namespace
