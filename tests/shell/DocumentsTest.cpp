#include "BVApp.h"
#include "BVAthleteDocument.h"
#include "BVChartDocument.h"
#include "BVDocumentController.h"
#include "BVExprCacheDocument.h"
#include "BVHomeDocument.h"
#include "BVSettingsDocument.h"
#include "BVStoreLock.h"
#include "BVWorkoutDocument.h"
#include "DocumentBase.h"
#include "ShellStore.h"
#include "TestData.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "charts/VXMapPanelConfig.h"
#include "evaluators/VXExprCacheDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXClass.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "runtime/VXThread.h"
#include "workout/VXWorkoutDocument.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <thread>

namespace fs = std::filesystem;


TEST_F(ShellDocuments, AHomeFileTheShellWritesOpensAgain)
{
    std::string const path = home->absolutePath();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(home->referenceCount(), 1u);
    app->setHomeDocument(nullptr);
    home->safeCloseDocument();
    processUntil([this] { return app->documentController().documents().size() == 1; });

    VXHomeDocument* again = app->VXApp::openHomeDocument();
    ASSERT_NE(again, nullptr) << "the data store this shell made could not be opened again";
    EXPECT_GE(std::stoi(again->createdByBuild()), 19);
    EXPECT_EQ(again->absolutePath(), path);
}

// A start that takes the store puts back what a killed run's move had put aside: the source under
// its own name where that is free, told in the log; one whose name a newer file took stays, told.
TEST_F(ShellDocuments, OpeningTheStorePutsBackWhatACutMoveLeftAside)
{
    std::string const path = home->absolutePath();
    app->setHomeDocument(nullptr);
    home->safeCloseDocument();
    processUntil([this] { return app->documentController().documents().size() == 1; });
    // Given up as the run that moved ended: the next open takes the store anew.
    BVStoreLock::release();

    pid_t const ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    auto const writeFileBytes = [](std::string const& file, std::string const& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    };
    auto const readFileBytes = [](std::string const& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string const moving = ".zyl4-moving-" + std::to_string(ended) + "-";
    fs::path const import = fs::path(store) / "Import";
    fs::create_directories(import / "fail");
    std::string const ride = "Smith_John_2011_03_04_05_06_07.fit";
    std::string const newer = "Smith_John_2011_03_04_05_06_08.fit";
    writeFileBytes((import / (moving + "3-" + ride)).string(), "the ride");
    writeFileBytes((import / "fail" / ride).string(), "the ride");
    writeFileBytes((import / (moving + "4-" + newer)).string(), "the ride, written to");
    writeFileBytes((import / newer).string(), "a newer file");

    VXHomeDocument* again = app->VXApp::openHomeDocument();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->absolutePath(), path);
    EXPECT_EQ(readFileBytes((import / ride).string()), "the ride");
    EXPECT_FALSE(fs::exists(import / (moving + "3-" + ride)));
    EXPECT_EQ(readFileBytes((import / newer).string()), "a newer file");
    EXPECT_EQ(readFileBytes((import / (moving + "4-" + newer)).string()), "the ride, written to");
    std::string const log = readFileBytes(app->logsPath() + "/zyl4.log");
    EXPECT_NE(log.find("Put " + (import / (moving + "3-" + ride)).string() + " back as " + (import / ride).string()),
              std::string::npos)
        << log;
    EXPECT_NE(log.find((import / (moving + "4-" + newer)).string() + ", which stays there: it cannot go back to " +
                       (import / newer).string()),
              std::string::npos)
        << log;
}

// The home file holds the service passwords: a save through the shell leaves it its owner's,
// whatever its permissions were.
TEST_F(ShellDocuments, AHomeFileTheShellSavesIsReadableByItsOwnerOnly)
{
    std::string const path = home->absolutePath();
    ASSERT_TRUE(fs::exists(path));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    home->setDocumentModified(true);
    std::string error;
    ASSERT_TRUE(home->saveDocument(error)) << error;
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ShellDocuments, OpeningAChildAgainAddsAReferenceToEveryAncestor)
{
    unsigned int const homeBefore = home->referenceCount();
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    EXPECT_EQ(athlete->referenceCount(), 1u);
    EXPECT_EQ(home->referenceCount(), homeBefore + 1);
    EXPECT_TRUE(fs::exists(athlete->absolutePath()));

    // A path with "." and ".." finds the same document.
    std::string const folderPath = app->removeLastPathComponent(athlete->absolutePath());
    std::string const roundabout = folderPath + "/../" + app->lastPathComponent(folderPath) + "/./" +
                                   app->lastPathComponent(athlete->absolutePath());
    EXPECT_EQ(open(roundabout), athlete);
    EXPECT_EQ(athlete->referenceCount(), 2u);
    EXPECT_EQ(home->referenceCount(), homeBefore + 2);

    athlete->safeCloseDocument();
    EXPECT_EQ(athlete->referenceCount(), 1u);
    EXPECT_EQ(home->referenceCount(), homeBefore + 1);
    EXPECT_TRUE(app->unsafeIsValidDocument(athlete));
    athlete->safeCloseDocument();
    EXPECT_FALSE(app->unsafeIsValidDocument(athlete));
    EXPECT_EQ(home->referenceCount(), homeBefore);
}

TEST_F(ShellDocuments, AnAthleteOpensOnlyInsideTheStoreAndWithAHome)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const path = athlete->absolutePath();
    athlete->safeCloseDocument();

    fs::path const outside = fs::path(folder.path().toStdString()) / "Elsewhere" / "Smith_John.zyl4athlete";
    fs::create_directories(outside.parent_path());
    fs::copy_file(path, outside);
    EXPECT_EQ(open(outside.string()), nullptr);

    unsigned int const homeCount = home->referenceCount();
    app->setHomeDocument(nullptr);
    std::string error;
    EXPECT_EQ(open(path, &error), nullptr) << "an athlete opened without a home document";
    EXPECT_FALSE(error.empty());
    app->setHomeDocument(home);
    EXPECT_EQ(home->referenceCount(), homeCount);
}

TEST_F(ShellDocuments, EachKindOpensSavesAndClosesOnTheMainThread)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    unsigned int const athleteCount = athlete->referenceCount();
    std::string const folderPath = app->removeLastPathComponent(athlete->absolutePath());

    VXChartDocument* chart = athlete->newChartDocument();
    ASSERT_NE(chart, nullptr);
    chart->setPanelConfig(new VXMapPanelConfig);
    EXPECT_EQ(chart->referenceCount(), 1u);
    EXPECT_EQ(athlete->referenceCount(), athleteCount + 1);
    std::string error;
    std::string const chartPath = folderPath + "/Charts/Power.zyl4chart";
    ASSERT_TRUE(chart->saveDocumentAs(chartPath, error)) << error;
    EXPECT_TRUE(fs::exists(chartPath));

    VXExprCacheDocument* cache = athlete->newExprCacheDocument();
    ASSERT_NE(cache, nullptr);
    std::string const cachePath = folderPath + "/Smith_John.zyl4cache";
    ASSERT_TRUE(cache->saveDocumentAs(cachePath, error)) << error;
    EXPECT_TRUE(fs::exists(cachePath));

    chart->safeCloseDocument();
    cache->safeCloseDocument();
    EXPECT_EQ(athlete->referenceCount(), athleteCount);

    // Opened again from their files.
    VXDocumentBase* chartAgain = open(chartPath, &error);
    ASSERT_NE(dynamic_cast<VXChartDocument*>(chartAgain), nullptr) << error;
    VXDocumentBase* cacheAgain = open(cachePath, &error);
    ASSERT_NE(dynamic_cast<VXExprCacheDocument*>(cacheAgain), nullptr) << error;
    EXPECT_EQ(athlete->referenceCount(), athleteCount + 1) << "the cache holds its athlete";
    chartAgain->safeCloseDocument();
    cacheAgain->safeCloseDocument();
    EXPECT_EQ(athlete->referenceCount(), athleteCount);

    // A chart of the library is read-only.
    VXDocumentBase* readOnly = open(chartPath, &error);
    ASSERT_NE(readOnly, nullptr);
    readOnly->setReadOnly(true);
    readOnly->setDocumentModified(true);
    EXPECT_FALSE(readOnly->documentModified());
    EXPECT_FALSE(readOnly->saveDocument(error));
    EXPECT_EQ(error, "Document is flagged read-only.");
    readOnly->safeCloseDocument();

    // Settings save wherever they lie; the home in place.
    settings->setDocumentModified(true);
    EXPECT_TRUE(settings->saveDocument(error));
    EXPECT_FALSE(settings->documentModified());
    home->setDocumentModified(true);
    EXPECT_TRUE(home->saveDocument(error)) << error;
    EXPECT_FALSE(home->documentModified());
    athlete->safeCloseDocument();
}

TEST_F(ShellDocuments, SavesFromAWorkerAreHandedToTheMainThread)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    unsigned int const athleteCount = athlete->referenceCount();
    VXChartDocument* chart = athlete->newChartDocument();
    ASSERT_NE(chart, nullptr);
    chart->setPanelConfig(new VXMapPanelConfig);
    std::string const chartPath = app->removeLastPathComponent(athlete->absolutePath()) + "/Charts/Speed.zyl4chart";
    std::string error;

    // A chart's save waits for the main thread: the file is there when the worker goes on.
    bool existsAfterSave = false;
    onWorker([&] {
        std::string workerError;
        EXPECT_TRUE(chart->saveDocumentAs(chartPath, workerError));
        existsAfterSave = fs::exists(chartPath);
    });
    EXPECT_TRUE(existsAfterSave);

    // An athlete's save is queued: done later on the main thread.
    athlete->setFirstName("Johnny");
    athlete->setDocumentModified(true);
    onWorker([&] {
        std::string workerError;
        EXPECT_TRUE(athlete->saveDocument(workerError));
    });
    processUntil([&] { return !athlete->documentModified(); });
    EXPECT_FALSE(athlete->documentModified());

    // A workout made on a worker, as the import does, is saved, opened and given back.
    VXWorkoutDocument* workout = nullptr;
    onWorker([&] { workout = athlete->addWorkout(VXDateTime(2014, 5, 1, 8, 30, 5, 0)); });
    ASSERT_NE(workout, nullptr);
    EXPECT_EQ(workout->referenceCount(), 1u);
    EXPECT_TRUE(fs::exists(workout->absolutePath()));
    EXPECT_EQ(workout->athleteFirstName(), "Johnny");

    // The last close on a worker finishes on the main thread.
    onWorker([&] {
        chart->safeCloseDocument();
        workout->safeCloseDocument();
    });
    processUntil([&] { return athlete->referenceCount() == athleteCount; });
    EXPECT_EQ(athlete->referenceCount(), athleteCount);
    EXPECT_TRUE(athlete->children().empty());
    athlete->safeCloseDocument();
}

TEST_F(ShellDocuments, AFailedSaveIsReportedAndLosesNothing)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const good = athlete->absolutePath();
    DocumentBase* platform = platformOf(athlete);
    ASSERT_NE(platform, nullptr);
    // A file where a folder should be: nothing can be written below it.
    std::string const blocker = store + "/blocker";
    std::ofstream(blocker) << "x";
    std::string const bad = blocker + "/Smith_John.zyl4athlete";

    // Save-as that fails keeps the document on its own file.
    std::string error;
    EXPECT_FALSE(athlete->saveDocumentAs(bad, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(athlete->absolutePath(), good);

    // A queued save from a worker that fails is reported on the main thread.
    platform->setFilePath(bad);
    athlete->setDocumentModified(true);
    onWorker([&] {
        std::string workerError;
        EXPECT_TRUE(athlete->saveDocument(workerError));
    });
    processUntil([&] { return !messages.empty(); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(bad), std::string::npos);
    EXPECT_TRUE(athlete->documentModified());

    // Closed with the changes unsaved: the user is told, once the close has ended.
    messages.clear();
    athlete->safeCloseDocument();
    auto const told = [this] {
        return std::any_of(messages.begin(), messages.end(),
                           [](std::string const& message) { return message.find("lost") != std::string::npos; });
    };
    processUntil(told);
    EXPECT_TRUE(told()) << "no box told of the lost changes";
}

// A workout's save asked on a worker waits for the main thread and answers with what happened
// there: an import that was told "saved" would delete the device file of a workout never written.
TEST_F(ShellDocuments, AWaitedSaveFromAWorkerAnswersWithItsOutcome)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    VXWorkoutDocument* workout = nullptr;
    onWorker([&] { workout = athlete->addWorkout(VXDateTime(2014, 5, 1, 8, 30, 5, 0)); });
    ASSERT_NE(workout, nullptr);
    std::string const good = workout->absolutePath();
    DocumentBase* platform = platformOf(workout);
    ASSERT_NE(platform, nullptr);
    // A file where a folder should be: nothing can be written below it.
    std::string const blocker = store + "/blocker";
    std::ofstream(blocker) << "x";

    workout->setWorkoutTitle("Edited");
    workout->setDocumentModified(true);
    platform->setFilePath(blocker + "/ride.zyl4");
    bool saved = true;
    std::string error;
    onWorker([&] { saved = workout->saveDocument(error); });
    EXPECT_FALSE(saved) << "the failure on the main thread is the worker's answer";
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(workout->documentModified());
    EXPECT_EQ(messages.size(), 1u) << "the failure is reported once, on the main thread";

    // The import stores a new workout with a save-as: one that fails leaves it on its own file.
    platform->setFilePath(good);
    saved = true;
    error.clear();
    onWorker([&] { saved = workout->saveDocumentAs(blocker + "/other.zyl4", error); });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(workout->absolutePath(), good);

    // Where it can be written, the answer is true and the edit is on disk.
    onWorker([&] { saved = workout->saveDocument(error); });
    EXPECT_TRUE(saved) << error;
    EXPECT_FALSE(workout->documentModified());
    workout->safeCloseDocument();
    std::string ignored;
    auto* again = dynamic_cast<VXWorkoutDocument*>(app->safeOpenDocument(good, ignored));
    ASSERT_NE(again, nullptr) << ignored;
    EXPECT_EQ(again->workoutTitleNoDefault(), "Edited");
    again->safeCloseDocument();
    athlete->safeCloseDocument();
}

namespace {

// Saves the document on a worker of the application's own.
class SavingThread : public VXThread {
public:
    explicit SavingThread(VXDocumentBase* document) : VXThread("saving"), _document(document) {}
    ~SavingThread() override { wait(); }
    unsigned int thread() override
    {
        std::string error;
        saved = _document->saveDocument(error);
        return 0;
    }
    std::atomic<bool> saved{false};

private:
    VXDocumentBase* _document;
};

} // namespace

// The main thread waiting for the workers (the quit's last step) serves the saves they wait for
// meanwhile: its run loop no longer turns, and a worker in such a save would never return.
TEST_F(ShellDocuments, WaitingForTheWorkersServesTheSavesTheyWaitFor)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    VXWorkoutDocument* workout = nullptr;
    onWorker([&] { workout = athlete->addWorkout(VXDateTime(2014, 5, 1, 8, 30, 5, 0)); });
    ASSERT_NE(workout, nullptr);
    workout->setWorkoutTitle("Saved while joined");
    workout->setDocumentModified(true);

    SavingThread saving(workout);
    saving.run();
    app->joinWorkerThreads();
    EXPECT_TRUE(saving.isFinished());
    EXPECT_TRUE(saving.saved.load());
    EXPECT_FALSE(workout->documentModified());
    workout->safeCloseDocument();
    athlete->safeCloseDocument();
}

// A data store whose home file cannot be written is not made; the settings are kept in memory,
// since start-up cannot go on without them, and written again later.
TEST_F(ShellDocuments, ANewDocumentThatCannotBeWrittenIsReported)
{
    std::ofstream(store + "/blocker") << "x";
    size_t const open = app->documentController().documents().size();
    std::string error;
    EXPECT_EQ(app->newHomeDocument(store + "/blocker/ZYL4.zyl4home", error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(app->documentController().documents().size(), open) << "the failed home document stayed open";
    EXPECT_EQ(app->homeDocument(), home);

    error.clear();
    VXSettingsDocument* unsaved = app->newSettingsDocument(store + "/blocker/ZYL4.zyl4settings", error);
    ASSERT_NE(unsaved, nullptr);
    EXPECT_FALSE(fs::exists(store + "/blocker/ZYL4.zyl4settings"));
    unsaved->safeCloseDocument();
    EXPECT_EQ(app->documentController().documents().size(), open);
}

TEST_F(ShellDocuments, SettingsWhoseWriteFailsStayModified)
{
    DocumentBase* platform = platformOf(settings);
    ASSERT_NE(platform, nullptr);
    std::string const good = platform->filePath();
    std::ofstream(store + "/blocker") << "x";
    platform->setFilePath(store + "/blocker/ZYL4.zyl4settings");
    settings->setDocumentModified(true);
    std::string error;
    EXPECT_TRUE(settings->saveDocument(error));
    EXPECT_TRUE(settings->documentModified()) << "the changes would never be written again";
    platform->setFilePath(good);
    EXPECT_TRUE(settings->saveDocument(error));
    EXPECT_FALSE(settings->documentModified());
}

TEST_F(ShellDocuments, DeviceFilesOpenAsWorkoutsThatCannotBeSavedInPlace)
{
    ZYL4_REQUIRE_DATA(fit, "fit/Activity.fit");
    std::string error;
    VXDocumentBase* document = open(fit, &error);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(workout, nullptr) << error;
    EXPECT_EQ(workout->parentDocument(), nullptr);
    EXPECT_EQ(workout->referenceCount(), 1u);
    EXPECT_FALSE(workout->saveDocument(error));
    EXPECT_EQ(error, "Attempt to save to file type other than .zyl4");
    workout->safeCloseDocument();
    EXPECT_FALSE(app->unsafeIsValidDocument(workout));
}

TEST_F(ShellDocuments, AFileTooLargeForTheReadersIsRefused)
{
    std::string const path = store + "/huge.zyl4chart";
    {
        std::ofstream(path) << "";
    }
    std::error_code ec;
    fs::resize_file(path, (std::uintmax_t(1) << 32) + 16, ec);
    if (ec)
        GTEST_SKIP() << "no sparse file here: " << ec.message();
    std::string error;
    EXPECT_EQ(open(path, &error), nullptr);
    EXPECT_EQ(error, "The file is too large to open.");
    fs::remove(path);
}

TEST_F(ShellDocuments, WorkoutsMadeByClassNameHaveNoFile)
{
    std::unique_ptr<VXObject> made(VXClass::createObject("BVWorkoutDocument"));
    auto* workout = dynamic_cast<VXWorkoutDocument*>(made.get());
    ASSERT_NE(workout, nullptr);
    std::string error;
    EXPECT_EQ(workout->absolutePath(), "");
    EXPECT_FALSE(workout->documentModified());
    EXPECT_FALSE(workout->saveDocument(error));
    EXPECT_EQ(error, "Workout is not attached to a document.");
    EXPECT_FALSE(workout->saveDocumentAs(store + "/x.zyl4", error));
}

TEST_F(ShellDocuments, FilesHandedToTheApplicationAreRecognisedOrRefused)
{
    std::string const text = folder.filePath("notes.txt").toStdString();
    std::ofstream(text) << "nothing a workout is made of";
    std::string error;
    EXPECT_FALSE(app->documentController().openDocumentWithContentsOfFile(text, error));
    EXPECT_EQ(error, "Unable to recognize the contents of that file.");

    // Inside the data store: left alone.
    std::string const inside = store + "/notes.txt";
    std::ofstream(inside) << "x";
    error.clear();
    EXPECT_TRUE(app->documentController().openDocumentWithContentsOfFile(inside, error));
    EXPECT_TRUE(error.empty());

    ZYL4_REQUIRE_DATA(fit, "fit/Activity.fit");
    EXPECT_TRUE(app->documentController().openDocumentWithContentsOfFile(fit, error));
}
