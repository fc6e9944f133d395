// Workouts whose year folder takes no new file after a threshold change, through the shell's own
// documents and windows: what the person is told as they show the athlete again and open and
// leave its workouts, and what the next start that can write them does.
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "HangGuard.h"
#include "ShellStore.h"
#include "TestData.h"
#include "UnwritableFile.h"
#include "UnwritableTree.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "data/VXDataFrame.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "evaluators/VXExprCacheDocument.h"
#include "charts/VXChartDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXMenubarWidget.h"
#include "workout/VXWorkoutDocument.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string const kRide = "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit";

class WorkoutSaveFailures : public ShellDocuments {
protected:
    void TearDown() override
    {
        closeWindows();
        ShellDocuments::TearDown();
        // The updates the documents posted as they went are delivered (and freed) before the next
        // test, or the end of the process.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Two workouts of 2013, alone in their year folder, and one of 2014, saved in step with a
    // threshold of 300 W; the athlete is saved and closed, as a run ends.
    void storeWorkouts()
    {
        VXAthleteDocument* athlete = newAthlete();
        ASSERT_NE(athlete, nullptr);
        athletePath = athlete->absolutePath();
        for (VXDateTime const& when : {VXDateTime(2013, 5, 1, 8, 0, 0, 0), VXDateTime(2013, 5, 2, 8, 0, 0, 0),
                                       VXDateTime(2014, 5, 3, 8, 0, 0, 0)}) {
            VXWorkoutDocument* workout = athlete->addWorkout(when);
            ASSERT_NE(workout, nullptr);
            paths.push_back(workout->absolutePath());
            workout->safeCloseDocument();
        }
        yearFolder = std::filesystem::path(paths[0]).parent_path().string();
        athlete->setVariable(vSFTP, since, 300);
        athlete->updateDocument();
        std::string error;
        athlete->setDocumentModified(true);
        ASSERT_TRUE(athlete->saveDocument(error)) << error;
        athlete->safeCloseDocument();
        home->updateDocument();
        ASSERT_TRUE(messages.empty()) << messages.front();
    }

    // Workouts as an import leaves them, before their first full update, one in each year from
    // 2013; the athlete is saved and closed.
    void storeUnshownWorkouts(int count)
    {
        VXAthleteDocument* athlete = newAthlete();
        ASSERT_NE(athlete, nullptr);
        athletePath = athlete->absolutePath();
        std::string error;
        for (int i = 0; i < count; ++i) {
            VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(2013 + i, 5, 1, 8, 0, 0, 0));
            ASSERT_NE(workout, nullptr);
            paths.push_back(workout->absolutePath());
            workout->fastUpdateDocument();
            EXPECT_TRUE(workout->saveDocument(error)) << error;
            workout->safeCloseDocument();
        }
        athlete->setDocumentModified(true);
        ASSERT_TRUE(athlete->saveDocument(error)) << error;
        athlete->safeCloseDocument();
        home->updateDocument();
    }

    // The device file stored in the athlete's folder as an import leaves it, before its first
    // full update; taken in by the athlete (with the charts of its sport) or not yet.
    void storeRide(std::string const& source, bool takenIn)
    {
        VXAthleteDocument* athlete = newAthlete();
        ASSERT_NE(athlete, nullptr);
        athletePath = athlete->absolutePath();
        std::string const folder = app->removeLastPathComponent(athletePath);
        std::string error;
        auto* ride = dynamic_cast<VXWorkoutDocument*>(open(source, &error));
        ASSERT_NE(ride, nullptr) << error;
        std::filesystem::create_directories(folder + "/2019");
        paths.push_back(folder + "/2019/ride.zyl4");
        ride->fastUpdateDocument();
        EXPECT_TRUE(ride->saveDocumentAs(paths.back(), error)) << error;
        ride->safeCloseDocument();
        if (takenIn)
            athlete->updateDocument();
        athlete->setDocumentModified(true);
        EXPECT_TRUE(athlete->saveDocument(error)) << error;
        athlete->safeCloseDocument();
        home->updateDocument();
    }

    // Each workout shown and left for the athlete's list in turn, as a person steps through it.
    void stepThroughTheWorkouts()
    {
        for (std::string const& path : paths) {
            SCOPED_TRACE(path);
            VXDocumentBase* shown = show(path);
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(shown->absolutePath(), path);
            EXPECT_TRUE(shown->documentModified()) << "the first showing brings the workout up to date";
            ASSERT_NE(show(athletePath), nullptr);
            processUntil([&] { return !isOpen(path); });
            deliverHeldWork();
        }
    }

    // The store's window on the athlete's list; then the store takes no write (every folder of
    // it takes no new file, as a store mounted read-only), the home file's box perhaps tells of it
    // first, and each workout is shown and left in turn: one box in all, for their cause.
    void stepThroughOnAStoreThatTakesNoWrite(bool homeFirst)
    {
        std::string const homePath = home->absolutePath();
        root = showHomeWindow();
        ASSERT_NE(root, nullptr);
        processUntil([this] { return app->stopBackgroundThreads(); });
        VXDocumentBase* athlete = show(athletePath);
        ASSERT_NE(athlete, nullptr);
        std::string error;
        ASSERT_TRUE(athlete->saveDocument(error)) << error;
        ASSERT_TRUE(home->saveDocument(error)) << error;
        UnwritableTree const readOnly(store);
        if (!readOnly.holds())
            GTEST_SKIP() << "the store cannot be made to take no write here (" << readOnly.how() << ")";
        if (homeFirst) {
            // The window's own state, which the home file keeps: its save fails as the window goes
            // on.
            home->widgetState("test")["split"] = "0.25";
            home->setModifiedByProgram();
            ASSERT_NE(show(homePath), nullptr);
            ASSERT_NE(show(athletePath), nullptr);
            deliverHeldWork();
            ASSERT_EQ(messages.size(), 1u) << allMessages();
            EXPECT_NE(messages.front().find(homePath), std::string::npos) << messages.front();
        }
        ASSERT_NO_FATAL_FAILURE(stepThroughTheWorkouts());
        ASSERT_EQ(messages.size(), 1u) << allMessages();
        EXPECT_NE(messages.front().find("takes no new file"), std::string::npos) << messages.front();
        closeWindows();
        processUntil([this] { return !isOpen(athletePath); });
        deliverHeldWork();
        EXPECT_EQ(messages.size(), 1u) << allMessages();
        EXPECT_EQ(countMessages("lost"), 0u) << allMessages();
    }

    VXAthleteDocument* openAthlete()
    {
        std::string error;
        auto* athlete = dynamic_cast<VXAthleteDocument*>(open(athletePath, &error));
        EXPECT_NE(athlete, nullptr) << error;
        return athlete;
    }

    // The athlete shown anew after its document went: opened, brought up to date as a window
    // that lists it does, and let go.
    void showAthleteAnew(double ftp = 0)
    {
        VXAthleteDocument* athlete = openAthlete();
        if (!athlete)
            return;
        if (ftp > 0)
            athlete->setVariable(vSFTP, since, ftp);
        athlete->updateDocument();
        athlete->safeCloseDocument();
        processUntil([this] { return !isOpen(athletePath); });
        deliverHeldWork();
    }

    bool isOpen(std::string const& path) const
    {
        VXLock lock("isOpen", app->documentMutex());
        return app->unsafeFindOpenDocument(path) != nullptr;
    }

    // Whether the workout's file holds the figures of the athlete's values now.
    bool inStepOnDisk(std::string const& path)
    {
        std::string error;
        auto* workout = dynamic_cast<VXWorkoutDocument*>(open(path, &error));
        EXPECT_NE(workout, nullptr) << error;
        if (!workout)
            return false;
        bool const inStep = !workout->needsUpdateDocument();
        workout->safeCloseDocument();
        return inStep;
    }

    // The explorer's selection: the window switches to the path now.
    VXDocumentBase* show(std::string const& path)
    {
        auto* native = dynamic_cast<BVNativeRootWidget*>(root->nativeWidget());
        EXPECT_NE(native, nullptr);
        if (native)
            native->doNavigateNow(path);
        return root->document();
    }

    // The store's window, showing the athlete, whose threshold the person changes to 320 W while
    // the year folder of 2013 takes no new file.
    VXAthleteDocument* changeTheThresholdInTheWindow()
    {
        root = showHomeWindow();
        EXPECT_NE(root, nullptr);
        if (!root)
            return nullptr;
        processUntil([this] { return app->stopBackgroundThreads(); });
        auto* athlete = dynamic_cast<VXAthleteDocument*>(show(athletePath));
        EXPECT_NE(athlete, nullptr);
        if (!athlete)
            return nullptr;
        athlete->setVariable(vSFTP, since, 320);
        athlete->updateDocument();
        deliverHeldWork();
        return athlete;
    }

    // An athlete figure over the workouts of 2013 and 2014, as a chart of the athlete asks for
    // it: its results are kept in a cache file of the athlete's "Cache" folder.
    void evaluateOverTheWorkouts(std::string const& expression)
    {
        VXAthleteDocument* athlete = openAthlete();
        if (!athlete)
            return;
        VXAthleteRangeItem const range("r", "r", VXDateRange(VXDate(2013, 1, 1), VXDate(2014, 12, 31)), true);
        VXAthleteExpressionParser parser(nullptr);
        std::unique_ptr<VXDataFrame> const result(parser.evaluate(expression, athlete, &range, {}));
        EXPECT_NE(result, nullptr) << parser.error();
        athlete->safeCloseDocument();
        processUntil([this] { return !isOpen(athletePath); });
    }

    // The results a cache file holds, read from the file: one per workout it has seen.
    size_t resultsInCacheFile(std::string const& path)
    {
        std::string error;
        auto* cache = dynamic_cast<VXExprCacheDocument*>(open(path, &error));
        EXPECT_NE(cache, nullptr) << error;
        if (!cache)
            return 0;
        size_t const count = cache->count();
        cache->safeCloseDocument();
        processUntil([&] { return !isOpen(path); });
        return count;
    }

    size_t countMessages(std::string const& part) const
    {
        return size_t(std::count_if(messages.begin(), messages.end(),
                                    [&part](std::string const& message) { return message.find(part) != std::string::npos; }));
    }

    std::string allMessages() const
    {
        std::string all;
        for (std::string const& message : messages)
            all += message + "\n";
        return all.empty() ? "no message" : all;
    }

    VXDate const since{2013, 1, 1};
    std::string athletePath;
    std::string yearFolder;
    std::vector<std::string> paths;
    VXRootWidget* root = nullptr;
};

} // namespace

// A failed save is told once in the run, not again each time the athlete is shown, also when its
// document is closed and opened anew each time; a save that passes makes a later failure of that
// file news again.
TEST_F(WorkoutSaveFailures, AFailedSaveIsToldOnceWhateverShowsTheAthleteAgain)
{
    ASSERT_NO_FATAL_FAILURE(storeWorkouts());
    {
        UnwritableFile const refusing(yearFolder);
        if (!refusing.holds())
            GTEST_SKIP() << "the year folder cannot be made to refuse new files here (" << refusing.how() << ")";
        showAthleteAnew(320);
        ASSERT_EQ(messages.size(), 1u) << allMessages();
        // The folder is named, after the first file it refused.
        EXPECT_EQ(messages.front().rfind("2 workouts could not be saved: \"" + yearFolder + "/", 0), 0u)
            << messages.front();
        EXPECT_NE(messages.front().find("\": The folder \"" + yearFolder + "\" takes no new file: "),
                  std::string::npos)
            << messages.front();
        for (int again = 0; again < 3; ++again)
            showAthleteAnew();
        EXPECT_EQ(messages.size(), 1u) << allMessages();
    }

    // Writable again: the saves pass, and tell nothing.
    showAthleteAnew();
    EXPECT_EQ(messages.size(), 1u) << allMessages();
    for (std::string const& path : paths)
        EXPECT_TRUE(inStepOnDisk(path)) << path;

    // The folder refuses again: the same files failing are news once more.
    {
        UnwritableFile const refusing(yearFolder);
        ASSERT_TRUE(refusing.holds());
        showAthleteAnew(340);
        showAthleteAnew();
    }
    ASSERT_EQ(messages.size(), 2u) << allMessages();
    EXPECT_EQ(messages.back().rfind("2 workouts could not be saved: ", 0), 0u) << messages.back();
}

// A workout of the refusing folder opened in the window and left, with nothing of the person's
// changed: only the figures of the new threshold wait, which the program makes again. Leaving it
// shows no box, and the next start that can write it brings its file in step.
TEST_F(WorkoutSaveFailures, AWorkoutEditedByNobodyIsNotLostAndIsCaughtUpAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(storeWorkouts());
    {
        UnwritableFile const refusing(yearFolder);
        if (!refusing.holds())
            GTEST_SKIP() << "the year folder cannot be made to refuse new files here (" << refusing.how() << ")";
        ASSERT_NE(changeTheThresholdInTheWindow(), nullptr);
        ASSERT_EQ(messages.size(), 1u) << allMessages();
        messages.clear();

        for (std::string const& path : {paths[0], paths[1], paths[0]}) {
            SCOPED_TRACE(path);
            VXDocumentBase* shown = show(path);
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(shown->absolutePath(), path);
            EXPECT_TRUE(shown->documentModified()) << "the showing brings the workout in step";
            EXPECT_TRUE(shown->changesAreTheProgramsOnly());
            ASSERT_NE(show(athletePath), nullptr);
            processUntil([&] { return !isOpen(path); });
            deliverHeldWork();
            EXPECT_FALSE(isOpen(path)) << "the workout left stays open";
        }
        EXPECT_TRUE(messages.empty()) << allMessages();
        // As a run ends: the windows go, and the athlete with them.
        closeWindows();
        processUntil([this] { return !isOpen(athletePath); });
        deliverHeldWork();
        ASSERT_FALSE(isOpen(athletePath));
        EXPECT_TRUE(messages.empty()) << allMessages();
    }

    // The next start, with the folder writable: its first showing of the athlete catches every
    // workout up, and tells nothing.
    showAthleteAnew();
    EXPECT_TRUE(messages.empty()) << allMessages();
    for (std::string const& path : paths)
        EXPECT_TRUE(inStepOnDisk(path)) << path;
}

// A workout with the person's own edits that cannot be saved is told as before as it is left: the
// window held it alone, so it goes with its edits, and one box tells they are lost.
TEST_F(WorkoutSaveFailures, AWorkoutWithThePersonsEditsIsStillToldAsItIsLeft)
{
    ASSERT_NO_FATAL_FAILURE(storeWorkouts());
    UnwritableFile const refusing(yearFolder);
    if (!refusing.holds())
        GTEST_SKIP() << "the year folder cannot be made to refuse new files here (" << refusing.how() << ")";
    ASSERT_NE(changeTheThresholdInTheWindow(), nullptr);
    ASSERT_EQ(messages.size(), 1u) << allMessages();
    messages.clear();

    auto* workout = dynamic_cast<VXWorkoutDocument*>(show(paths[0]));
    ASSERT_NE(workout, nullptr);
    workout->setWorkoutTitle("Hill repeats");
    workout->setDocumentModified(true);
    EXPECT_FALSE(workout->changesAreTheProgramsOnly());
    ASSERT_NE(show(athletePath), nullptr);
    processUntil([this] { return !isOpen(paths[0]); });
    deliverHeldWork();
    EXPECT_EQ(countMessages("Unable to save "), 0u) << allMessages();
    EXPECT_EQ(countMessages("could not be saved and are lost"), 1u) << allMessages();
    // It names why.
    EXPECT_EQ(countMessages("takes no new file"), 1u) << allMessages();
}

// The person's edits of the athlete the window shows, in a folder that takes no new file: as the
// window goes to another document, and as the last window closes, the athlete goes with them. One
// box tells each time that they are lost, not a second one just before for the save that failed.
TEST_F(WorkoutSaveFailures, AnAthleteLeftWithThePersonsEditsIsToldInOneBox)
{
    ASSERT_NO_FATAL_FAILURE(storeWorkouts());
    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    std::string const athleteFolder = std::filesystem::path(athletePath).parent_path().string();
    UnwritableFile const refusing(athleteFolder);
    if (!refusing.holds())
        GTEST_SKIP() << "the athlete's folder cannot be made to refuse new files here (" << refusing.how() << ")";
    std::string const homePath = home->absolutePath();
    auto const editAndLeave = [&](bool lastWindow) {
        auto* athlete = dynamic_cast<VXAthleteDocument*>(show(athletePath));
        ASSERT_NE(athlete, nullptr);
        athlete->setVariable(vSFTP, since, 330);
        athlete->setDocumentModified(true);
        ASSERT_FALSE(athlete->changesAreTheProgramsOnly());
        if (lastWindow)
            closeWindows();
        else
            ASSERT_NE(show(homePath), nullptr);
        processUntil([this] { return !isOpen(athletePath); });
        deliverHeldWork();
        ASSERT_FALSE(isOpen(athletePath));
    };
    ASSERT_NO_FATAL_FAILURE(editAndLeave(false));
    EXPECT_EQ(countMessages("could not be saved and are lost"), 1u) << allMessages();
    EXPECT_EQ(messages.size(), 1u) << allMessages();
    ASSERT_NO_FATAL_FAILURE(editAndLeave(true));
    EXPECT_EQ(countMessages("could not be saved and are lost"), 2u) << allMessages();
    EXPECT_EQ(messages.size(), 2u) << allMessages();
    EXPECT_EQ(countMessages("Unable to save "), 0u) << allMessages();
}

// Two last closes handed to the main thread, as a worker lets go of its documents: the first is of
// a workout with the person's edits that cannot be saved. Its box tells of the lost edits; a box
// turns the event loop until it is answered, and there the second close runs. It must not wait on
// the lock the first close holds: the box comes once the close has ended.
TEST_F(WorkoutSaveFailures, TheBoxOfAFailedClosingSaveComesAfterTheCloseAndTheNextCloseRuns)
{
    ASSERT_NO_FATAL_FAILURE(storeWorkouts());
    UnwritableFile const refusing(yearFolder);
    if (!refusing.holds())
        GTEST_SKIP() << "the year folder cannot be made to refuse new files here (" << refusing.how() << ")";
    VXAthleteDocument* athlete = openAthlete();
    ASSERT_NE(athlete, nullptr);
    auto* edited = dynamic_cast<VXWorkoutDocument*>(open(paths[0]));
    auto* other = dynamic_cast<VXWorkoutDocument*>(open(paths[2]));
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(other, nullptr);
    edited->setWorkoutTitle("Hill repeats");
    edited->setDocumentModified(true);

    // As a shown box: its modal loop turns a while before the person answers.
    std::vector<bool> underLock;
    app->setDialogAnswerer([this, &underLock](std::string const& message, std::string const&, std::string const&) {
        messages.push_back(message);
        if (!app->isMainThread())
            return 0;
        underLock.push_back(BVApp::nestedLoopForbidden());
        app->beginModal();
        QEventLoop box;
        QTimer::singleShot(50, &box, &QEventLoop::quit);
        // A box that shows posts its layout and paint requests, which wake the queue.
        QMetaObject::invokeMethod(&box, [] {}, Qt::QueuedConnection);
        box.exec();
        app->endModal();
        return 0;
    });
    // Both closes are queued before the main thread serves either.
    std::thread worker([edited, other] {
        edited->safeCloseDocument();
        other->safeCloseDocument();
    });
    worker.join();
    {
        HangGuard const guard(std::chrono::seconds(60), "the main thread waits on the document lock it holds: a "
                                                        "close ran inside the box of another close");
        processUntil([this] { return !isOpen(paths[0]) && !isOpen(paths[2]) && countMessages("are lost") > 0; });
    }
    EXPECT_FALSE(isOpen(paths[0]));
    EXPECT_FALSE(isOpen(paths[2]));
    EXPECT_EQ(countMessages("could not be saved and are lost"), 1u) << allMessages();
    for (bool const locked : underLock)
        EXPECT_FALSE(locked) << "a box came inside a close or under a lock";
    athlete->safeCloseDocument();
    processUntil([this] { return !isOpen(athletePath); });
}

namespace {

std::string readBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(std::string const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

// The athlete's "Cache" folder takes no new file while a figure over a new workout is made: the
// cache document closes with a result it cannot store. A cache holds nothing of the person's: no
// box says anything is lost, and the next start that can write the folder makes the result again.
TEST_F(WorkoutSaveFailures, ACacheThatCannotBeWrittenIsNotLostAndIsMadeAgain)
{
    ASSERT_NO_FATAL_FAILURE(storeWorkouts());
    std::string const expression = "max(power)";
    evaluateOverTheWorkouts(expression);
    std::string cachePath;
    {
        VXAthleteDocument* athlete = openAthlete();
        ASSERT_NE(athlete, nullptr);
        cachePath = athlete->exprCachePath(expression);
        // A new workout, whose result the cache file does not hold yet.
        VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(2014, 6, 1, 8, 0, 0, 0));
        ASSERT_NE(workout, nullptr);
        workout->safeCloseDocument();
        std::string error;
        athlete->setDocumentModified(true);
        ASSERT_TRUE(athlete->saveDocument(error)) << error;
        athlete->safeCloseDocument();
        processUntil([this] { return !isOpen(athletePath); });
    }
    ASSERT_EQ(resultsInCacheFile(cachePath), 3u);
    messages.clear();
    {
        UnwritableFile const refusing(std::filesystem::path(cachePath).parent_path().string());
        if (!refusing.holds())
            GTEST_SKIP() << "the cache folder cannot be made to refuse new files here (" << refusing.how() << ")";
        evaluateOverTheWorkouts(expression);
        processUntil([&] { return !isOpen(cachePath); });
        ASSERT_FALSE(isOpen(cachePath));
        EXPECT_EQ(countMessages("lost"), 0u) << allMessages();
        EXPECT_TRUE(messages.empty()) << allMessages();
        EXPECT_EQ(resultsInCacheFile(cachePath), 3u) << "the cache file took a write";
    }

    // The next start, with the folder writable again.
    evaluateOverTheWorkouts(expression);
    EXPECT_EQ(resultsInCacheFile(cachePath), 4u);
    EXPECT_TRUE(messages.empty()) << allMessages();
}

// A workout whose save failed is shown again, and the athlete is saved while it is shown (as a
// sync pass or an import does); then the run ends without a close: a kill, a crash, a power cut,
// or an athlete file that takes no write as it closes. Either way the athlete's file on disk is the
// one saved while the workout was shown. The next start that can write the workout brings it in
// step with the threshold all the same.
TEST_F(WorkoutSaveFailures, TheMarkForTheNextStartOutlivesAShowingAndAKill)
{
    ASSERT_NO_FATAL_FAILURE(storeWorkouts());
    std::string savedWhileShown;
    {
        UnwritableFile const refusing(yearFolder);
        if (!refusing.holds())
            GTEST_SKIP() << "the year folder cannot be made to refuse new files here (" << refusing.how() << ")";
        ASSERT_NE(changeTheThresholdInTheWindow(), nullptr);
        ASSERT_EQ(messages.size(), 1u) << allMessages();

        VXDocumentBase* shown = show(paths[0]);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->absolutePath(), paths[0]);
        EXPECT_TRUE(shown->documentModified()) << "the showing brings the workout in step";
        VXDocumentBase* athlete = shown->parentDocument();
        ASSERT_NE(athlete, nullptr);
        ASSERT_EQ(athlete->absolutePath(), athletePath);
        std::string error;
        athlete->setDocumentModified(true);
        ASSERT_TRUE(athlete->saveDocument(error)) << error;
        savedWhileShown = readBytes(athletePath);
        ASSERT_FALSE(savedWhileShown.empty());

        // What the run does after that never reaches the disk.
        ASSERT_NE(show(athletePath), nullptr);
        closeWindows();
        processUntil([this] { return !isOpen(athletePath); });
        ASSERT_FALSE(isOpen(athletePath));
    }
    writeBytes(athletePath, savedWhileShown);
    messages.clear();

    showAthleteAnew();
    EXPECT_TRUE(messages.empty()) << allMessages();
    for (std::string const& path : paths)
        EXPECT_TRUE(inStepOnDisk(path)) << path;
}

// A workout with the person's edits whose close cannot save them: the edits are lost, and told
// so; its file keeps the old threshold's figures, which the next start that can write it brings in
// step with the athlete, as it does for a workout nobody edited.
TEST_F(WorkoutSaveFailures, AWorkoutWhoseEditsWereLostIsCaughtUpAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(storeWorkouts());
    {
        UnwritableFile const refusing(yearFolder);
        if (!refusing.holds())
            GTEST_SKIP() << "the year folder cannot be made to refuse new files here (" << refusing.how() << ")";
        ASSERT_NE(changeTheThresholdInTheWindow(), nullptr);
        auto* workout = dynamic_cast<VXWorkoutDocument*>(show(paths[0]));
        ASSERT_NE(workout, nullptr);
        workout->setWorkoutTitle("Hill repeats");
        workout->setDocumentModified(true);
        ASSERT_NE(show(athletePath), nullptr);
        processUntil([this] { return !isOpen(paths[0]); });
        // The box comes once the close has ended.
        deliverHeldWork();
        EXPECT_EQ(countMessages("could not be saved and are lost"), 1u) << allMessages();
        closeWindows();
        processUntil([this] { return !isOpen(athletePath); });
        ASSERT_FALSE(isOpen(athletePath));
    }
    messages.clear();

    showAthleteAnew();
    EXPECT_TRUE(messages.empty()) << allMessages();
    for (std::string const& path : paths)
        EXPECT_TRUE(inStepOnDisk(path)) << path;
}

// The athlete's folder and the store take no new file (as a store mounted read-only), and a
// workout reached the athlete's folder after its file was last saved (a device file a second start
// was handed): showing the athlete, whom nobody edited, brings its entries up to date, which it
// cannot save. Going back to the athlete list tells of nothing lost, however often.
TEST_F(WorkoutSaveFailures, AnAthleteNobodyEditedIsNotLostOnAStoreThatTakesNoWrite)
{
    ASSERT_NO_FATAL_FAILURE(storeWorkouts());
    std::string const handed = std::filesystem::path(paths[2]).parent_path().string() + "/Handed.zyl4";
    std::filesystem::copy_file(paths[2], handed);
    std::string const athleteFolder = std::filesystem::path(athletePath).parent_path().string();
    std::string const homePath = home->absolutePath();
    // No box may come while a document closes: the close holds the document mutex.
    auto const withinClose = std::make_shared<size_t>(0);
    app->setDialogAnswerer([this, withinClose](std::string const& message, std::string const&, std::string const&) {
        messages.push_back(message);
        *withinClose += VXDocumentBase::closingOnThisThread() ? 1 : 0;
        return answer;
    });
    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    {
        UnwritableFile const athleteFile(athletePath), folderOfAthlete(athleteFolder), homeFile(homePath),
            storeFolder(store), year(yearFolder), handedYear(std::filesystem::path(handed).parent_path().string());
        if (!athleteFile.holds() || !folderOfAthlete.holds() || !homeFile.holds() || !storeFolder.holds())
            GTEST_SKIP() << "the store cannot be made to refuse writes here (" << athleteFile.how() << ")";
        for (int click = 0; click < 3; ++click) {
            ASSERT_NE(show(athletePath), nullptr);
            ASSERT_NE(show(homePath), nullptr);
            processUntil([this] { return !isOpen(athletePath); });
        }
        closeWindows();
        processUntil([this] { return !isOpen(athletePath); });
        EXPECT_EQ(countMessages("lost"), 0u) << allMessages();
        // The home's window state is the program's: told at most once, for its cause.
        EXPECT_LE(messages.size(), 1u) << allMessages();
        EXPECT_EQ(*withinClose, 0u) << allMessages();
    }
}

// A store that takes no write (every folder of it takes no new file, as a store mounted
// read-only): seven workouts never shown since their import, each shown and left in turn. Every
// one fails for the same cause, which is told once, in one box.
TEST_F(WorkoutSaveFailures, OnAStoreThatTakesNoWriteWorkoutsShownForTheFirstTimeBringOneBox)
{
    ASSERT_NO_FATAL_FAILURE(storeUnshownWorkouts(7));
    ASSERT_NO_FATAL_FAILURE(stepThroughOnAStoreThatTakesNoWrite(false));
}

// The same, after the home file's box told the cause: it counts as having told it, and the
// workouts bring no box at all.
TEST_F(WorkoutSaveFailures, OnAStoreThatTakesNoWriteTheHomeFilesBoxToldTheWorkoutsCause)
{
    ASSERT_NO_FATAL_FAILURE(storeUnshownWorkouts(7));
    ASSERT_NO_FATAL_FAILURE(stepThroughOnAStoreThatTakesNoWrite(true));
}

// The same store with a real ride: its workout charts shown for the first time take the ride's
// channels, the program's change. A chart nobody edited shows no unsaved mark, and leaving the
// list tells of nothing lost.
TEST_F(WorkoutSaveFailures, ChartsShownForTheFirstTimeOnAStoreThatTakesNoWriteAreNotLost)
{
    ZYL4_REQUIRE_DATA(source, kRide);
    ASSERT_NO_FATAL_FAILURE(storeRide(source, true));
    std::string const homePath = home->absolutePath();
    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_NE(show(athletePath), nullptr);
    std::string error;
    ASSERT_TRUE(home->saveDocument(error)) << error;
    {
        UnwritableTree const readOnly(store);
        if (!readOnly.holds())
            GTEST_SKIP() << "the store cannot be made to take no write here (" << readOnly.how() << ")";
        ASSERT_NE(show(paths[0]), nullptr);
        VXViewWidget* view = root->topView();
        VXMenubarWidget* tabs = view ? view->tabBar() : nullptr;
        ASSERT_NE(tabs, nullptr);
        ASSERT_GE(tabs->itemCount(), 2u) << "the ride's sport brought its workout charts";
        for (unsigned int i = 0; i < tabs->itemCount(); ++i) {
            std::string const tag = tabs->tagForIndex(i);
            SCOPED_TRACE(tag);
            EXPECT_TRUE(view->selectChart(tag));
            processUntil([this] { return app->runningWorkerCount() == 0; });
            std::string const title = tabs->titleForTag(tag);
            EXPECT_NE(title.rfind(xBULLET, 0), 0u) << "a chart nobody edited is marked: " << title;
            VXChartDocument* chart = view->findChart(tag);
            ASSERT_NE(chart, nullptr);
            EXPECT_FALSE(chart->isDifferent());
            EXPECT_TRUE(!chart->documentModified() || chart->changesAreTheProgramsOnly());
        }
        // Back to the list of workouts, then of athletes: the athlete goes, and its charts.
        ASSERT_NE(show(athletePath), nullptr);
        ASSERT_NE(show(homePath), nullptr);
        processUntil([this] { return !isOpen(athletePath); });
        deliverHeldWork();
        closeWindows();
        deliverHeldWork();
        EXPECT_EQ(countMessages("lost"), 0u) << allMessages();
        EXPECT_LE(messages.size(), 1u) << allMessages();
    }
}

// An athlete whose own file takes no write while its "Charts" folder does, and a ride of a sport
// she had no chart for: showing it checks out that sport's charts and links them in her file,
// the program's catch-up. Closing her tells of nothing lost.
TEST_F(WorkoutSaveFailures, ChartsCheckedOutForANewSportAreNotThePersonsEdit)
{
    ZYL4_REQUIRE_DATA(source, kRide);
    ASSERT_NO_FATAL_FAILURE(storeRide(source, false));
    std::string const charts = app->removeLastPathComponent(athletePath) + "/Charts";
    {
        UnwritableFile const athleteFile(athletePath);
        if (!athleteFile.holds())
            GTEST_SKIP() << "the athlete's file cannot be made to take no write here (" << athleteFile.how() << ")";
        root = showHomeWindow();
        ASSERT_NE(root, nullptr);
        processUntil([this] { return app->stopBackgroundThreads(); });
        ASSERT_NE(show(paths[0]), nullptr);
        ASSERT_NE(show(athletePath), nullptr);
        deliverHeldWork();
        size_t checkedOut = 0;
        std::error_code ignored;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(charts + "/Workout", ignored))
            checkedOut += entry.path().extension() == ".zyl4chart" ? 1 : 0;
        EXPECT_GT(checkedOut, 0u) << "the ride's sport brought no workout chart";
        closeWindows();
        processUntil([this] { return !isOpen(athletePath); });
        deliverHeldWork();
        ASSERT_FALSE(isOpen(athletePath));
        EXPECT_EQ(countMessages("lost"), 0u) << allMessages();
        EXPECT_EQ(countMessages("Unable to save"), 0u) << allMessages();
        EXPECT_LE(messages.size(), 1u) << allMessages();
    }
}
