// The online-service sync through the shell's own objects: the application's sync thread, a
// window over the data store and the fake service on loopback.
#include "FullDisk.h"
#include "BVEasyWeb.h"
#include "BVHostWatcher.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BVQuenlorThread.h"
#include "FakeQuenlorService.h"
#include "PageWatch.h"
#include "ShellPeerSupport.h"
#include "ShellStore.h"
#include "ShellTestApp.h"
#include "TestData.h"

#include "athlete/VXAthleteDocument.h"
#include "explorer/VXAthleteRangeListWidget.h"
#include "explorer/VXExplorerWidget.h"
#include "home/VXHomeDocument.h"
#include "home/VXQuenlorAccount.h"
#include "mainwindow/VXRootWidget.h"
#include "service/Quenlor.h"
#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"
#include "settings/VXAthleteRangePage.h"
#include "ui/VXStaticWidget.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXStatusWidget.h"
#include "workout/VXWorkoutDocument.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include <sys/resource.h>

namespace {

std::string const kUser = "rider@example.com";
std::string const kPassword = "s3cret pass";
int const kAthleteId = 7;
std::string const kRide = "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit";
std::string const kOtherRide = "fit/garmin-edge-820-bike.fit";

std::string fileBytes(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

VXDateTime daysAgo(int days, unsigned int hour, unsigned int minute)
{
    return VXDateTime(VXDate::currentDate() - days, VXTime(hour, minute, 0, 0));
}

// The shell's sync thread with a hook that runs on the main thread, while the worker waits,
// just before the pass syncs the workout at that path.
class HookedQuenlorThread : public BVQuenlorThread {
public:
    bool syncWorkout(VXWorkoutDocument* workout, json::Object& remote, std::string& error) override
    {
        if (hook && workout->absolutePath() == hookPath) {
            // Handed over with a lock of the standard library, which the race checker follows.
            std::unique_lock<std::mutex> lock(_mutex);
            _hooked = false;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, workout] {
                    hook(workout);
                    std::lock_guard<std::mutex> guard(_mutex);
                    _hooked = true;
                    _done.notify_all();
                },
                Qt::QueuedConnection);
            _done.wait(lock, [this] { return _hooked; });
        }
        return BVQuenlorThread::syncWorkout(workout, remote, error);
    }

    std::string hookPath;
    std::function<void(VXWorkoutDocument*)> hook;

private:
    std::mutex _mutex;
    std::condition_variable _done;
    bool _hooked = false;
};

// The shell's sync thread that, at the first workout it syncs, runs the athlete's own steps of a
// pass over and over: her update, which renames and moves her standard ranges, and her profile
// step, which refreshes her item in the home's athlete list. Each round waits until the window has
// done one more round of its own since the last, so that the two go on side by side throughout.
class RepeatingQuenlorThread : public BVQuenlorThread {
public:
    bool syncWorkout(VXWorkoutDocument* workout, json::Object& remote, std::string& error) override
    {
        VXDocumentBase* parent = workout->parentDocument();
        VXAthleteDocument* athlete = parent ? parent->asAthleteDocument() : nullptr;
        if (athlete && !_repeated) {
            _repeated = true;
            for (int round = 0; round < rounds && !isQuit(); ++round) {
                {
                    std::unique_lock<std::mutex> lock(_mutex);
                    _windowMoved.wait(lock, [&] { return _windowRounds > round; });
                }
                athlete->updateDocument();
                std::string failure;
                if (!syncAthleteInfo(athlete, failure))
                    failures.push_back(failure);
                std::lock_guard<std::mutex> guard(_mutex);
                _roundsDone = round + 1;
            }
        }
        return BVQuenlorThread::syncWorkout(workout, remote, error);
    }

    // Called by the window's side after each of its rounds.
    void windowRoundDone()
    {
        std::lock_guard<std::mutex> guard(_mutex);
        ++_windowRounds;
        _windowMoved.notify_all();
    }

    // Read once the pass has ended.
    int roundsDone()
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _roundsDone;
    }

    int rounds = 300;
    std::vector<std::string> failures;

private:
    std::mutex _mutex;
    std::condition_variable _windowMoved;
    int _windowRounds = 0;
    int _roundsDone = 0;
    bool _repeated = false;
};

// A data store with one athlete linked to the fake service's athlete 7, its window shown.
class ShellSync : public ShellDocuments {
protected:
    void SetUp() override
    {
        ShellDocuments::SetUp();
        ASSERT_TRUE(service.ready()) << "no certificate for the fake service";
        BVEasyWeb::setDefaultCertificateAuthorityFile(service.certificateFile());
        // The service's addresses as a deployment sets them: still this computer, so reachable.
        setAddress("ZYL4_QUENLOR_API", service.apiBase(), _api);
        setAddress("ZYL4_QUENLOR_TOKEN", service.tokenAddress(), _token);
        service.addAccount(kUser, kPassword);
        service.setReply("GET", "users/v1/user",
                         R"({"userId":11,"userName":"rider","firstName":"Ann","lastName":"Lee","userType":1,
                             "athletes":[{"athleteId":7,"firstName":"Ann","lastName":"Lee","userType":4}]})");
        service.setReply("GET", "fitness/v1/athletes/7/settings", R"({"firstName":"Ann","lastName":"Lee"})");

        VXQuenlorAccount account;
        account.setUserName(kUser);
        account.setPass(kPassword);
        home->setQuenlorAccount(account);
        // Passes start only when a test starts them.
        home->setQuenlorFrequency("manualsync");
        VXAthleteDocument* athlete = home->newAthlete("Lee", "Ann");
        ASSERT_NE(athlete, nullptr);
        athlete->setQlAccountUserName(kUser);
        athlete->setQlLinkedAthleteId(kAthleteId);
        // A quick pass, over the last 30 days.
        athlete->setQlLastFullSync(VXDateTime::currentDateTime());
        athleteFolder = app->removeLastPathComponent(athlete->absolutePath());
        std::string error;
        athlete->setDocumentModified(true);
        ASSERT_TRUE(athlete->saveDocument(error)) << error;
        athlete->safeCloseDocument();
        home->updateDocument();
        testApp = dynamic_cast<ShellTestApp*>(app);
        ASSERT_NE(testApp, nullptr);
    }

    void TearDown() override
    {
        if (testApp && testApp->quenlorThread())
            testApp->quenlorThread()->wait();
        closeWindows();
        restore("ZYL4_QUENLOR_API", _api);
        restore("ZYL4_QUENLOR_TOKEN", _token);
        BVEasyWeb::setDefaultCertificateAuthorityFile("");
        ShellDocuments::TearDown();
    }

    // The ride stored, then the home window shown once the start-up import has ended.
    void showWindowOverRide(std::string const& source)
    {
        ridePath = placeRide(source, daysAgo(3, 7, 15));
        ASSERT_FALSE(ridePath.empty());
        root = showHomeWindow();
        ASSERT_NE(root, nullptr);
        processUntil([this] { return app->stopBackgroundThreads(); });
        native = dynamic_cast<BVNativeRootWidget*>(root->nativeWidget());
        ASSERT_NE(native, nullptr);
    }

    // A real ride stored as the athlete's native workout, starting then.
    std::string placeRide(std::string const& source, VXDateTime const& start)
    {
        std::string error;
        VXDocumentBase* opened = app->safeOpenDocument(source, error);
        auto* ride = dynamic_cast<VXWorkoutDocument*>(opened);
        EXPECT_NE(ride, nullptr) << error;
        if (!ride) {
            if (opened)
                opened->safeCloseDocument();
            return "";
        }
        ride->setDateTimeX(start);
        std::filesystem::create_directories(athleteFolder + "/2019");
        std::string const path = athleteFolder + "/2019/ride.zyl4";
        EXPECT_TRUE(ride->saveDocumentAs(path, error)) << error;
        ride->safeCloseDocument();
        return path;
    }

    std::vector<std::string> workoutFiles() const
    {
        std::vector<std::string> files;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(athleteFolder))
            if (entry.path().extension() == ".zyl4" && entry.path().string().find("/Trash/") == std::string::npos)
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // Waits for the pass in the application's slot to end, then delivers what it posted (its
    // progress, and its completion, which the window handles), as the event loop would.
    void finishPass()
    {
        VXThread* pass = testApp->quenlorThread();
        ASSERT_NE(pass, nullptr);
        processUntil([pass] { return pass->isFinished(); });
        ASSERT_TRUE(pass->isFinished()) << "the pass did not end";
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The home file as it stands, with nothing left unsaved.
    std::string savedHome()
    {
        std::string error;
        home->setDocumentModified(true);
        EXPECT_TRUE(home->saveDocument(error)) << error;
        return fileBytes(home->absolutePath());
    }

    FakeQuenlorService service;
    ShellTestApp* testApp = nullptr;
    std::string athleteFolder;
    std::string ridePath;
    VXRootWidget* root = nullptr;
    BVNativeRootWidget* native = nullptr;

private:
    struct Saved {
        bool present = false;
        std::string value;
    };
    static void setAddress(char const* name, std::string const& value, Saved& saved)
    {
        char const* before = std::getenv(name);
        saved.present = before != nullptr;
        saved.value = before ? before : "";
        ::setenv(name, value.c_str(), 1);
    }
    static void restore(char const* name, Saved const& saved)
    {
        if (saved.present)
            ::setenv(name, saved.value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    Saved _api;
    Saved _token;
};

} // namespace

TEST_F(ShellSync, ThePassBringsBothSidesInStepAndTheWindowSavesTheHome)
{
    ZYL4_REQUIRE_DATA(ride, kRide);
    ZYL4_REQUIRE_DATA(other, kOtherRide);
    ASSERT_NO_FATAL_FAILURE(showWindowOverRide(ride));
    int const serviceId = service.addServiceWorkout(
        kAthleteId, R"({"startTime":")" + daysAgo(5, 9, 0).displayISO() + R"(","title":"Hills"})");
    service.addServiceDeviceFile(kAthleteId, serviceId, "hills.fit.gz", fileBytes(other));
    EXPECT_TRUE(app->isInternetReachable()) << "the service on this computer needs no network";
    std::string const homeBefore = savedHome();

    testApp->startQuenlorAPIThread();
    ASSERT_NE(dynamic_cast<BVQuenlorThread*>(testApp->quenlorThread()), nullptr);
    finishPass();

    // The ride went up whole, and the service workout came down into a new local workout.
    std::vector<int> const ids = service.serviceWorkoutIds(kAthleteId);
    ASSERT_EQ(ids.size(), 2u);
    int const uploaded = ids[0] == serviceId ? ids[1] : ids[0];
    std::vector<FakeQuenlorService::DeviceFile> const sent = service.serviceDeviceFiles(kAthleteId, uploaded);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fileName, "ride.fit.gz");
    EXPECT_EQ(sent[0].bytes, fileBytes(ride));
    std::vector<std::string> const files = workoutFiles();
    ASSERT_EQ(files.size(), 2u);
    bool downloaded = false;
    for (std::string const& path : files) {
        std::string error;
        auto* workout = dynamic_cast<VXWorkoutDocument*>(app->safeOpenDocument(path, error));
        ASSERT_NE(workout, nullptr) << error;
        if (path == ridePath) {
            EXPECT_EQ(workout->qlWorkoutId(), uploaded);
        } else {
            downloaded = true;
            EXPECT_EQ(workout->qlWorkoutId(), serviceId);
            EXPECT_NE(workout->findVector(kTIME), nullptr) << "the service ride's samples arrived";
        }
        EXPECT_FALSE(workout->documentModified());
        workout->safeCloseDocument();
    }
    EXPECT_TRUE(downloaded);

    // The window's completion handler marked and saved the home with the pass's stamp, and hid
    // the status area after a pass without errors.
    EXPECT_FALSE(home->documentModified());
    EXPECT_NE(fileBytes(home->absolutePath()), homeBefore);
    EXPECT_FALSE(home->lastSyncAttempt() == nullDateTime);
    EXPECT_FALSE(root->statusVisible());
    ASSERT_NE(root->statusWidget(), nullptr);
    EXPECT_EQ(root->statusWidget()->title()->text(), "Syncing with " + Quenlor::webDomain());
    EXPECT_EQ(root->statusWidget()->message()->text(), "Ann Lee...updating");
}

// A window shows the athlete while a pass updates her ranges and her item in the home's list many
// times: the window rebuilds her range list and saves the home file all along, and neither reads
// what the pass is changing (the race checker sees every access), nor does the file lose her.
TEST_F(ShellSync, AWindowRebuildsTheRangesAndSavesTheHomeAllThroughAPass)
{
    ZYL4_REQUIRE_DATA(ride, kRide);
    ASSERT_NO_FATAL_FAILURE(showWindowOverRide(ride));
    std::string const folderName = app->lastPathComponent(athleteFolder);
    std::string const athletePath = home->athletePathFromUniqueName(folderName);
    ASSERT_FALSE(athletePath.empty());
    native->doNavigateNow(athletePath);
    ASSERT_NE(root->document(), nullptr);
    ASSERT_EQ(root->document()->absolutePath(), athletePath);
    VXExplorerWidget* explorer = root->filterExplorer();
    ASSERT_NE(explorer, nullptr);
    ASSERT_EQ(explorer->currentList(), explorer->athleteRangeList());
    // The home file names the athlete file by its place in the store.
    std::string const relative = folderName + "/" + app->lastPathComponent(athletePath);

    auto* pass = new RepeatingQuenlorThread;
    testApp->setQuenlorThread(pass);
    pass->run();
    int windowRounds = 0;
    while (!pass->isFinished()) {
        explorer->updateExplorer();
        std::string error;
        home->setDocumentModified(true);
        // Not an ASSERT: the pass waits for every round of the window.
        EXPECT_TRUE(home->saveDocument(error)) << error;
        ++windowRounds;
        pass->windowRoundDone();
        QCoreApplication::processEvents();
    }
    finishPass();

    EXPECT_EQ(pass->roundsDone(), pass->rounds);
    EXPECT_GE(windowRounds, pass->rounds);
    EXPECT_TRUE(pass->failures.empty()) << pass->failures.front();
    // The standard ranges are listed by their names: the whole history, the periods and the
    // ride's year.
    explorer->updateExplorer();
    auto* athlete = dynamic_cast<VXAthleteDocument*>(root->document());
    ASSERT_NE(athlete, nullptr);
    std::set<std::string> names;
    for (auto it = athlete->beginRange(); it != athlete->endRange(); ++it)
        names.insert((*it)->displayName());
    for (char const* name : {"All Workouts", "This Week", "Last Week", "Last 30 Days", "Past", "Future"})
        EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_EQ(explorer->athleteRangeList()->itemCount(), names.size());
    std::string error;
    home->setDocumentModified(true);
    ASSERT_TRUE(home->saveDocument(error)) << error;
    EXPECT_NE(fileBytes(home->absolutePath()).find(relative), std::string::npos);
    EXPECT_EQ(home->athletePathFromUniqueName(folderName), athletePath);
}

TEST_F(ShellSync, AWindowOpeningAWorkoutTheSyncWorksOnShowsItOnceSaved)
{
    ZYL4_REQUIRE_DATA(ride, kRide);
    ASSERT_NO_FATAL_FAILURE(showWindowOverRide(ride));

    VXDocumentBase* const shownBefore = root->document();
    auto* pass = new HookedQuenlorThread;
    bool hooked = false;
    pass->hookPath = ridePath;
    pass->hook = [&](VXWorkoutDocument* workout) {
        hooked = true;
        // The user picks the workout in the window just as the sync takes it.
        native->doNavigateNow(ridePath);
        EXPECT_EQ(native->waitingForSync(), ridePath);
        EXPECT_EQ(root->document(), shownBefore) << "the window keeps what it showed";
        EXPECT_TRUE(workout->views().empty());
        EXPECT_EQ(workout->referenceCount(), 1u) << "only the sync holds it";
        EXPECT_TRUE(root->statusVisible());
        EXPECT_EQ(root->statusWidget()->title()->text(), "Syncing with " + Quenlor::webDomain());
        // A second start while the pass runs is refused.
        testApp->startQuenlorAPIThread();
        EXPECT_EQ(testApp->quenlorThread(), pass);
    };
    testApp->setQuenlorThread(pass);
    pass->run();
    finishPass();
    processUntil([&] { return root->document() && root->document()->absolutePath() == ridePath; });

    EXPECT_TRUE(hooked);
    auto* shown = dynamic_cast<VXWorkoutDocument*>(root->document());
    ASSERT_NE(shown, nullptr) << "the window shows the workout once the sync let go of it";
    std::vector<int> const ids = service.serviceWorkoutIds(kAthleteId);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(shown->qlWorkoutId(), ids[0]) << "the window reads what the sync saved";
    EXPECT_FALSE(shown->documentModified());
    EXPECT_TRUE(shown->hasWidget(root));
    EXPECT_TRUE(native->waitingForSync().empty());
}

TEST_F(ShellSync, AWorkoutShownWithUnsavedEditsIsLeftAsItIs)
{
    ZYL4_REQUIRE_DATA(ride, kRide);
    ASSERT_NO_FATAL_FAILURE(showWindowOverRide(ride));
    native->doNavigateNow(ridePath);
    auto* shown = dynamic_cast<VXWorkoutDocument*>(root->document());
    ASSERT_NE(shown, nullptr);
    shown->setWorkoutTitle("Edited, not saved");
    shown->setDocumentModified(true);

    testApp->startQuenlorAPIThread();
    finishPass();

    EXPECT_EQ(root->document(), shown);
    EXPECT_TRUE(shown->documentModified()) << "the user's edits are still marked";
    EXPECT_EQ(shown->workoutTitleNoDefault(), "Edited, not saved");
    EXPECT_EQ(shown->qlWorkoutId(), 0);
    EXPECT_TRUE(service.serviceWorkoutIds(kAthleteId).empty()) << "nothing was made from it meanwhile";
    EXPECT_EQ(service.count("POST", "fitness"), 0u);
}

// The person edits the range of a year whose one workout the service no longer has. A pass moves
// the workout to the trash and the next one, refreshing the athlete on the sync's thread, drops
// the year's range: the open editor closes and says so, and the window goes on.
TEST_F(ShellSync, TheRangeEditorClosesAndSaysSoWhenAPassDropsItsYear)
{
    VXDateTime const start = daysAgo(11, 9, 0);
    std::string const yearName = std::to_string(start.year());
    std::string const yearTag = "year" + yearName;
    std::string const athletePath = home->athletePathFromUniqueName(app->lastPathComponent(athleteFolder));
    ASSERT_FALSE(athletePath.empty());
    {
        auto* athlete = dynamic_cast<VXAthleteDocument*>(open(athletePath));
        ASSERT_NE(athlete, nullptr);
        VXWorkoutDocument* workout = athlete->addWorkout(start);
        ASSERT_NE(workout, nullptr);
        workout->setQlWorkoutId(900);
        workout->setQlAthleteId(kAthleteId);
        workout->setDocumentModified(true);
        std::string error;
        EXPECT_TRUE(workout->saveDocument(error)) << error;
        workout->safeCloseDocument();
        athlete->safeCloseDocument();
    }
    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    native = dynamic_cast<BVNativeRootWidget*>(root->nativeWidget());
    ASSERT_NE(native, nullptr);
    native->doNavigateNow(athletePath);
    VXAthleteDocument* athlete = root->document() ? root->document()->asAthleteDocument() : nullptr;
    ASSERT_NE(athlete, nullptr);
    processUntil([&] { return athlete->hasRange(yearTag); });
    ASSERT_TRUE(athlete->hasRange(yearTag)) << "the year has its workout";
    messages.clear();

    std::string title;
    whenModalShows([&](QWidget* modal) {
        title = shownPage(modal).title;
        for (int pass = 0; pass < 2; ++pass) {
            testApp->startQuenlorAPIThread();
            finishPass();
        }
        // An editor still open takes the person's new name.
        for (auto child = root->beginChild(); modal->isVisible() && child != root->endChild(); ++child)
            if (auto* frame = dynamic_cast<VXDialogFrameBase*>(*child))
                if (VXDialogPageBase* page = frame->currentPage()) {
                    page->setStringValue("name", "Season");
                    page->action("name", "changed", "");
                }
        processUntil([&] { return !modal->isVisible(); });
    });
    std::string const result = VXAthleteRangePage::run(root, yearTag);
    EXPECT_EQ(title, "Athlete Range");
    EXPECT_EQ(result, "gone");
    EXPECT_FALSE(athlete->hasRange(yearTag));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"" + yearName + "\" was removed"), std::string::npos) << messages[0];
    EXPECT_EQ(root->document(), athlete) << "the window goes on showing the athlete";
    root->filterExplorer()->updateExplorer();
    QCoreApplication::processEvents();
}

TEST(ShellSyncReachability, AServiceOnThisComputerIsReachableAtOnce)
{
    BVHostWatcher loopback(QStringLiteral("127.0.0.1"));
    loopback.start();
    EXPECT_TRUE(loopback.hasAnswered());
    EXPECT_TRUE(loopback.isReachable());
}

TEST_F(ShellSync, WithoutAWindowThePassStillMarksTheHomeForSaving)
{
    // No window handles the pass's completion: the stamp and the refreshed account must still
    // reach the file, at the next save or the close.
    processUntil([this] { return app->stopBackgroundThreads(); });
    savedHome();
    ASSERT_FALSE(home->documentModified());
    ASSERT_TRUE(app->mainWindows().empty());

    testApp->startQuenlorAPIThread();
    ASSERT_NE(dynamic_cast<BVQuenlorThread*>(testApp->quenlorThread()), nullptr);
    finishPass();

    EXPECT_FALSE(home->lastSyncAttempt() == nullDateTime);
    EXPECT_TRUE(home->documentModified()) << "the pass's stamp would be lost";
    VXQuenlorAccount account;
    ASSERT_TRUE(home->quenlorAccountForUserName(kUser, account));
    EXPECT_EQ(account.userId(), 11) << "the account was not refreshed";
}

// A window shows the athlete as a pass meets a file size limit with every ride. The status line
// that shows the pass's outcome may be seen by nobody: the failures reach the person in one box at
// the pass's end, and a pass after that meets the same failures tells nothing more.
TEST_F(ShellSync, AWindowsPassTellsItsFailedSavesInABoxOnce)
{
    ZYL4_REQUIRE_DATA(ride, kRide);
    ASSERT_NO_FATAL_FAILURE(showWindowOverRide(ride));
    for (int days : {12, 10}) {
        int const id = service.addServiceWorkout(kAthleteId, R"({"startTime":")" + daysAgo(days, 9, 0).displayISO() + "\"}");
        service.addServiceDeviceFile(kAthleteId, id, "ride.fit", fileBytes(ride));
    }
    savedHome();
    rlim_t const limit = 256 * 1024;
    ASSERT_LT(limit, fileBytes(ride).size());
    ASSERT_LT(std::filesystem::file_size(home->absolutePath()), limit / 2);
    messages.clear();
    {
        FullDisk full(limit);
        ASSERT_TRUE(full.held());
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "the first pass" : "the pass after");
            testApp->startQuenlorAPIThread();
            finishPass();
            processUntil([this] { return !messages.empty(); });
            ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? std::string("no box") : messages.back());
            EXPECT_NE(messages.front().find(" could not be saved: "), std::string::npos) << messages.front();
            EXPECT_NE(messages.front().find(std::system_category().message(EFBIG)), std::string::npos)
                << messages.front();
        }
    }
}

// Rides of the service to download, each past a file size limit: that failure belongs to each
// file, so the pass goes on with every ride rather than stopping at the first, and tells of them
// once, not once or twice per workout (an alert at its save and then at its close with the
// changes lost).
TEST_F(ShellSync, AFullDiskDuringAPassIsToldOnce)
{
    ZYL4_REQUIRE_DATA(ride, kRide);
    processUntil([this] { return app->stopBackgroundThreads(); });
    for (int days : {12, 10, 8}) {
        int const id = service.addServiceWorkout(kAthleteId, R"({"startTime":")" + daysAgo(days, 9, 0).displayISO() + "\"}");
        service.addServiceDeviceFile(kAthleteId, id, "ride.fit", fileBytes(ride));
    }
    savedHome();
    rlim_t const limit = 256 * 1024;
    ASSERT_LT(limit, fileBytes(ride).size());
    ASSERT_LT(std::filesystem::file_size(home->absolutePath()), limit / 2);
    messages.clear();
    {
        FullDisk full(limit);
        ASSERT_TRUE(full.held());
        testApp->startQuenlorAPIThread();
        finishPass();
    }
    // The pass tells of all three once, in its outcome (a window's status line); no workout has an
    // alert of its own.
    EXPECT_TRUE(messages.empty()) << messages.front() << "\n" << messages.back();
    size_t downloads = 0;
    for (int id : service.serviceWorkoutIds(kAthleteId))
        downloads += service.count("GET", "fitness/v1/athletes/7/workouts/" + std::to_string(id) + "/filedata/");
    EXPECT_EQ(downloads, 3u);

    // The workouts the pass held are let go of on the main thread.
    auto workoutsOpen = [this] {
        size_t open = 0;
        for (DocumentBase* document : app->documentController().documents())
            open += dynamic_cast<VXWorkoutDocument*>(document->vxdoc()) != nullptr;
        return open;
    };
    processUntil([&] { return workoutsOpen() == 0; });
    ASSERT_EQ(workoutsOpen(), 0u);

    // With space again the next passes bring the rides, and tell nothing. The empty workout the
    // full pass made stays, as its close waited for the main thread, and is linked by its start;
    // a workout that a pass's refresh has just read may still be closing on the main thread when
    // the pass would take it, and is left to the pass after.
    messages.clear();
    for (int pass = 0; pass < 2; ++pass) {
        testApp->startQuenlorAPIThread();
        finishPass();
        processUntil([&] { return workoutsOpen() == 0; });
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    std::vector<std::string> const files = workoutFiles();
    ASSERT_EQ(files.size(), 3u);
    std::set<int> linked;
    for (std::string const& path : files) {
        std::string error;
        auto* workout = dynamic_cast<VXWorkoutDocument*>(app->safeOpenDocument(path, error));
        ASSERT_NE(workout, nullptr) << error;
        linked.insert(workout->qlWorkoutId());
        EXPECT_NE(workout->findVector(kTIME), nullptr) << path;
        workout->safeCloseDocument();
    }
    std::vector<int> const ids = service.serviceWorkoutIds(kAthleteId);
    EXPECT_EQ(linked, std::set<int>(ids.begin(), ids.end()));
}
