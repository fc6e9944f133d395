/*
 * Drives whole import runs over a temporary store and checks which files are picked, in what
 * order, and what the run reports. Tests place files by name in the import folder, let runToEnd
 * carry the run through, and then read the recorded calls, the folders, the log and the
 * announcements. Most runs use a thread whose importWorkoutFile is replaced, so the choice of
 * batches is tested without reading a workout. An update hook, where a test needs one, must be set
 * before the run starts, because it fills the fixture's vectors while the run is going.
 */
#include "ImportTestSupport.h"

#include "runtime/VXClass.h"
#include "runtime/VXHints.h"
#include "runtime/VXProgressHint.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace importtest;

namespace {

// An import that only notes which file came in which batch and takes the file away.
class RecordingImport : public VXImportFilesThread {
public:
    // The verdict comes from the name alone: "Smith_John_2016_05_02_08_00_00.bad.fit" contains
    // "bad" and counts as failed. The file is removed in both cases, so a later batch does not
    // find it again.
    bool importWorkoutFile(VXAthleteDocument* athlete, std::string const& path) override
    {
        // Recording and removal happen under one lock, so calls from several threads could not
        // damage the vector, and its order is the order in which the calls got the lock.
        std::lock_guard<std::mutex> guard(mutex);
        calls.push_back(athlete->uniqueName() + ": " + path);
        // With an error code, fs::remove reports a failure here instead of throwing out of the
        // import. The code is not looked at; a file that could not be removed simply stays in the
        // folder.
        std::error_code ec;
        fs::remove(fs::path(importDirectory()) / path, ec);
        return path.find("bad") == std::string::npos;
    }
    std::mutex mutex;
    std::vector<std::string> calls;
};

// Gives each test a fresh store with the same two athletes, so batches can alternate between them
// and a file named for neither is unmatched.
class ImportBatches : public testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        app.addAthlete("Berg_Anna", "Berg", "Anna");
    }

    // One byte is enough as content, since the replaced importWorkoutFile does not open the file;
    // only the name matters to these runs.
    void place(std::string const& name) { writeFileBytes(app.appendToPath(app.importFolder(), name), "x"); }

    std::vector<VXProgressHint> progressHints()
    {
        return hints;
    }

    StoreTestApp app;
    // This and hintBits stay empty unless the test installs an update hook that fills them.
    std::vector<VXProgressHint> hints;
    std::vector<unsigned int> hintBits;
};

TEST_F(ImportBatches, NewestFirstOneAthleteAndOneYearAtATime)
{
    // The newest file, Smith of 2016-05-01, sets the first batch: Smith's files back to
    // 2015-05-02, which is 365 days earlier because 29 February 2016 lies between. Anna's file is
    // then the newest left, and Smith's of 2015-05-01, at 366 days, waits for a third batch. The
    // names are placed out of order, with "#2" ahead of its plain twin, so the expected order
    // cannot come from the order of creation.
    for (char const* name : {"Smith_John_2016_05_01_08_00_00.fit", "Berg_Anna_2016_04_01_08_00_00.fit",
                             "Smith_John_2016_03_01_08_00_00#2.fit", "Smith_John_2016_03_01_08_00_00.fit",
                             "Smith_John_2015_05_02_08_00_00.srm", "Smith_John_2015_05_01_08_00_00.fit"})
        place(name);
    RecordingImport import;
    runToEnd(app, import);
    EXPECT_EQ(import.calls, (std::vector<std::string>{
                                "Smith_John: Smith_John_2016_05_01_08_00_00.fit",
                                "Smith_John: Smith_John_2016_03_01_08_00_00.fit",
                                "Smith_John: Smith_John_2016_03_01_08_00_00#2.fit",
                                "Smith_John: Smith_John_2015_05_02_08_00_00.srm", // 365 days before
                                "Berg_Anna: Berg_Anna_2016_04_01_08_00_00.fit",
                                "Smith_John: Smith_John_2015_05_01_08_00_00.fit", // 366 days before
                            }));
    // "4 of 4" confirms the batch limit: had the file of 2015-05-01 joined Smith's first batch,
    // the line would count five.
    EXPECT_TRUE(app.logContains("IMPORT:     Imported 4 of 4 files for John Smith"));
    EXPECT_TRUE(app.logContains("IMPORT:     Imported 1 of 1 files for Anna Berg"));
}

TEST_F(ImportBatches, ProgressCountsTheHandedFilesAndTheEndIsAlwaysAnnounced)
{
    // The bits of every update are kept, but the cast yields null for an update without an extra
    // object or with another kind, so only progress hints are copied. Copies let the checks look
    // at them after the run, whatever becomes of the originals.
    app.setUpdateHook([this](unsigned int bits, VXObject* extra) {
        hintBits.push_back(bits);
        if (auto* hint = dynamic_cast<VXProgressHint*>(extra))
            hints.push_back(*hint);
    });
    place("Smith_John_2016_05_01_08_00_00.fit");
    place("Smith_John_2016_05_02_08_00_00.bad.fit");
    place("ride.fit");
    place("ride.fit.meta");
    place("orphan.fit.meta");
    place("upper.META");
    RecordingImport import;
    runToEnd(app, import);

    // Two hints come from the two Smith files and one from the end of the run. The unmatched files
    // are part of the total of 4 but bring no hint of their own.
    ASSERT_EQ(hints.size(), 3u);
    EXPECT_EQ(hints[0].title, "Importing Files");
    // Side files are never counted; "upper.META" is no side file ("name.meta" is), so it counts.
    EXPECT_EQ(hints[0].high, 4);
    // The file of 05-02 is newer and so comes first, although it is the one that fails.
    EXPECT_EQ(hints[0].position, 1);
    EXPECT_EQ(hints[0].message, "(1 / 4)\nSmith_John_2016_05_02_08_00_00.bad.fit");
    EXPECT_EQ(hints[1].position, 2);
    // The last takes the run's place with its outcome, as an error since files failed, and the
    // whole report.
    EXPECT_EQ(hints[2].title, "Importing Files");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test; whatever follows the first line is left open.
    EXPECT_EQ(hints[2].error.rfind("Imported 1 of 3 files.\n", 0), 0u) << hints[2].error;
    EXPECT_EQ(hints[2].details, import.outcome().fullText());
    EXPECT_EQ(app.guiActions().back().extra, hints[2].error);
    EXPECT_TRUE(app.logContains("IMPORT:     Imported 1 of 2 files for John Smith"));

    // The unmatched files went to "fail", one with its side file; a side file without its file
    // stays while it is new.
    EXPECT_EQ(filesIn(import.failDirectory()), (std::vector<std::string>{"ride.fit", "ride.fit.meta", "upper.META"}));
    EXPECT_EQ(filesIn(app.importFolder()), (std::vector<std::string>{"orphan.fit.meta"}));
    EXPECT_TRUE(app.logContains("IMPORT: Error importing " + app.appendToPath(app.importFolder(), "ride.fit") +
                                ": Unable to match ride.fit to an existing athlete."));

    ASSERT_FALSE(app.guiActions().empty());
    EXPECT_EQ(app.guiActions().back().sender, "importfiles");
    EXPECT_EQ(app.guiActions().back().message, "completed");
    ASSERT_FALSE(hintBits.empty());
    EXPECT_EQ(hintBits.back(), HINT_PROGRESS);
    // One batch ran to its end, so the athlete's change was announced. The quitting test below
    // expects the opposite.
    EXPECT_NE(std::find(hintBits.begin(), hintBits.end(), HINT_ATHLETECHANGED), hintBits.end());
    // Once the run is over, nothing may be left that keeps the machine awake.
    EXPECT_EQ(app.sleepAssertion(), "");
    EXPECT_EQ(app.sleepBlockCount(), 0);
}

TEST_F(ImportBatches, AnEmptyFolderStillEndsWithTheProgressHiddenAndCompleted)
{
    RecordingImport import;
    runToEnd(app, import);
    EXPECT_TRUE(import.calls.empty());
    EXPECT_TRUE(app.logContains("IMPORT: Starting import."));
    EXPECT_TRUE(app.logContains("IMPORT: Finished import."));
    ASSERT_FALSE(app.updates().empty());
    // The closing update has the progress bit but no extra object, which is how the progress
    // display is told to go away.
    EXPECT_EQ(app.updates().back().hints, HINT_PROGRESS);
    EXPECT_EQ(app.updates().back().extraType, "");
    ASSERT_EQ(app.guiActions().size(), 1u);
    EXPECT_EQ(app.guiActions()[0].message, "completed");
}

TEST_F(ImportBatches, NamesThatCouldLeaveTheStoreMatchNoAthlete)
{
    // On POSIX systems a backslash is an ordinary character, so this makes a single file in the
    // import folder. The other two names give an empty athlete name and one with a double dot.
    place("a\\..\\Smith_John_2016_05_01_08_00_00.fit");
    place("_2016_05_01_08_00_00.fit");
    place("Smith..John_2016_05_01_08_00_00.fit");
    RecordingImport import;
    runToEnd(app, import);
    EXPECT_TRUE(import.calls.empty());
    EXPECT_EQ(filesIn(import.failDirectory()).size(), 3u);
    // The home document must still be the only file listed in the store folder, so no import wrote
    // anything beside it.
    EXPECT_EQ(filesIn(app.storeFolder()), (std::vector<std::string>{"ZYL4.zyl4home"}));
}

TEST_F(ImportBatches, AnAthleteThatDoesNotOpenLeavesItsFilesAndTheRunEnds)
{
    place("Smith_John_2016_05_01_08_00_00.fit");
    place("Berg_Anna_2016_04_01_08_00_00.fit");
    // Smith's file is the newer one, so the refused athlete is met first. The run has to go on to
    // Anna rather than pick the same newest file again, and Smith's file stays in the import
    // folder instead of going to "fail".
    app.refuseOpen(app.appendToPath(app.appendToPath(app.storeFolder(), "Smith_John"), "Smith_John.zyl4athlete"));
    RecordingImport import;
    runToEnd(app, import);
    EXPECT_EQ(import.calls, (std::vector<std::string>{"Berg_Anna: Berg_Anna_2016_04_01_08_00_00.fit"}));
    EXPECT_EQ(filesIn(app.importFolder()), (std::vector<std::string>{"Smith_John_2016_05_01_08_00_00.fit"}));
    EXPECT_TRUE(app.logContains("IMPORT: Finished import."));
}

TEST_F(ImportBatches, AFileThatCanBeNeitherImportedNorMovedIsTriedOncePerRun)
{
    // This import takes nothing away: every batch would find the same files again.
    class StuckImport : public VXImportFilesThread {
    public:
        bool importWorkoutFile(VXAthleteDocument*, std::string const& path) override
        {
            calls.push_back(path);
            return false;
        }
        std::vector<std::string> calls;
    } import;
    // The two dates are 731 days apart, so they need two batches. The file of 2016 is still there
    // when the second batch is chosen and is still the newest; unless the run remembers that it
    // was tried, it would be picked without end.
    place("Smith_John_2016_05_01_08_00_00.fit");
    place("Smith_John_2014_05_01_08_00_00.fit");
    runToEnd(app, import);
    EXPECT_EQ(import.calls, (std::vector<std::string>{"Smith_John_2016_05_01_08_00_00.fit",
                                                      "Smith_John_2014_05_01_08_00_00.fit"}));
    EXPECT_EQ(filesIn(app.importFolder()).size(), 2u);
}

// Stops the run after the first file it imports.
class QuittingImport : public RecordingImport {
public:
    bool importWorkoutFile(VXAthleteDocument* athlete, std::string const& path) override
    {
        bool const result = RecordingImport::importWorkoutFile(athlete, path);
        // This runs inside the import itself, so it may only ask for the stop: waiting here would
        // mean waiting for the very call that is being made. The result is still returned, so the
        // first file counts as imported.
        quitNoWait();
        return result;
    }
};

TEST_F(ImportBatches, QuittingBetweenFilesLeavesTheRestForTheNextRun)
{
    app.setUpdateHook([this](unsigned int bits, VXObject*) { hintBits.push_back(bits); });
    place("Smith_John_2016_05_03_08_00_00.fit");
    place("Smith_John_2016_05_02_08_00_00.fit");
    place("Smith_John_2016_05_01_08_00_00.fit");
    place("Berg_Anna_2016_04_01_08_00_00.fit");
    QuittingImport import;
    runToEnd(app, import);
    EXPECT_EQ(import.calls, (std::vector<std::string>{"Smith_John: Smith_John_2016_05_03_08_00_00.fit"}));
    EXPECT_EQ(filesIn(app.importFolder()).size(), 3u);
    // The batch held three Smith files, but the count covers just the one handed over before the
    // stop, hence "1 of 1" and not "1 of 3".
    EXPECT_TRUE(app.logContains("IMPORT:     Imported 1 of 1 files for John Smith"));
    // A run that was told to quit leaves out the athlete-changed update, yet still announces
    // "completed".
    EXPECT_EQ(std::find(hintBits.begin(), hintBits.end(), HINT_ATHLETECHANGED), hintBits.end());
    ASSERT_FALSE(app.guiActions().empty());
    EXPECT_EQ(app.guiActions().back().message, "completed");

    // A fresh thread object finds the two Smith files and Anna's, which shows that the stopped run
    // neither moved nor lost them.
    RecordingImport next;
    runToEnd(app, next);
    EXPECT_EQ(next.calls.size(), 3u);
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
}

// The application makes the import thread by the platform's class name.
class RegisteredImport : public VXImportFilesThread {
public:
    // The application creates the object itself, so the constructor leaves a pointer through which
    // the test can reach it.
    RegisteredImport() { last = this; }
    static VXObject* make() { return new RegisteredImport; }
    static inline RegisteredImport* last = nullptr;
};

// Being at namespace scope, the registration is made during static initialisation, before the
// tests run, and it holds for the whole test program.
VXClass const registration("BVImportFilesThread", &RegisteredImport::make);

TEST_F(ImportBatches, TheApplicationStartsTheRegisteredImportThread)
{
    place("ride.fit");
    // Cleared first, so that a non-null pointer afterwards proves this call made a new thread.
    RegisteredImport::last = nullptr;
    app.startFileImportThread();
    ASSERT_NE(RegisteredImport::last, nullptr);
    // The import works on its own thread; looking into the folder before it has finished would
    // race with the move to "fail".
    RegisteredImport::last->wait();
    EXPECT_EQ(RegisteredImport::last->tag(), "importfiles");
    EXPECT_EQ(filesIn(RegisteredImport::last->failDirectory()), (std::vector<std::string>{"ride.fit"}));
}

} // namespace
