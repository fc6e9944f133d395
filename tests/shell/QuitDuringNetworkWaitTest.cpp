// A quit signal while a transfer waits on a service that takes the connection and never
// answers, through the shell's own objects: the signal's handler, the event loop, the quit. Each
// test quits the application, so each runs alone in a process of its own (see the CMakeLists).
#include "BVEasyWeb.h"
#include "BrevloApplication.h"
#include "HangGuard.h"
#include "ShellPeerSupport.h"
#include "ShellStore.h"
#include "ShellTestApp.h"
#include "SilentServer.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXQuenlorAccount.h"
#include "service/VXQuenlorDialog.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::string const kHungUser = "rider@example.com";
std::string const kHungPassword = "s3cret pass";

// Far below the client's own minute, far above a quit that goes on.
constexpr std::chrono::seconds kQuitBound{30};

std::string savedFileBytes(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A store with one athlete, open with an edit of the person's that nothing but the quit saves,
// and the signal's own road (the bound far off).
class QuitDuringNetworkWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
        app = dynamic_cast<ShellTestApp*>(theApp());
        ASSERT_NE(application, nullptr);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(server.ready());
        ASSERT_TRUE(folder.isValid());
        ::setenv("ZYL4_QUENLOR_API", server.url("https", "/").c_str(), 1);
        ::setenv("ZYL4_QUENLOR_TOKEN", server.url("https", "/oauth/token").c_str(), 1);
        app->setServiceOnThisComputer(true);
        std::string error;
        VXSettingsDocument* settings =
            app->newSettingsDocument(folder.filePath("Config/ZYL4.zyl4settings").toStdString(), error);
        ASSERT_NE(settings, nullptr) << error;
        app->setSettingsDocument(settings);
        std::string const store = folder.filePath("Store").toStdString();
        settings->setDataDirectory(store);
        std::filesystem::create_directories(store);
        home = app->newHomeDocument(settings->homeDocumentPath(), error);
        ASSERT_NE(home, nullptr) << error;
        app->setHomeDocument(home);
        VXQuenlorAccount account;
        account.setUserName(kHungUser);
        account.setPass(kHungPassword);
        home->setQuenlorAccount(account);
        home->setQuenlorFrequency("manualsync");
        athlete = home->newAthlete("Lee", "Ann");
        ASSERT_NE(athlete, nullptr);
        athlete->setQlAccountUserName(kHungUser);
        athlete->setQlLinkedAthleteId(7);
        athlete->setDocumentModified(true);
        ASSERT_TRUE(athlete->saveDocument(error)) << error;
        athletePath = athlete->absolutePath();
        // Closed until the test opens it, once the home lists it.
        athlete->safeCloseDocument();
        athlete = nullptr;
        home->updateDocument();
        application->watchQuitSignals(3600);
    }

    // The athlete open beside no window, as the sync opens it.
    void openTheAthlete()
    {
        std::string error;
        athlete = dynamic_cast<VXAthleteDocument*>(app->safeOpenDocument(athletePath, error));
        ASSERT_NE(athlete, nullptr) << error;
    }

    // The person's edit, which no window's close saves.
    void editTheAthlete()
    {
        athlete->setPhotoPath("/pictures/QuitSavesThis.png");
        athlete->setDocumentModified(true);
    }

    // A quit signal from outside once the service has taken a connection, as a log-out sends it.
    void signalOnceConnected()
    {
        signaller = std::thread([this] {
            for (int i = 0; i < 20000 && server.accepted() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            signalled = true;
            ::kill(::getpid(), SIGTERM);
        });
    }

    // Runs the event loop until the quit has ended; whether it did within the bound.
    bool quitEnds()
    {
        QEventLoop loop;
        QObject::connect(application, &BrevloApplication::terminated, &loop, [&] { loop.exit(0); });
        QTimer::singleShot(std::chrono::milliseconds(kQuitBound).count(), &loop, [&] { loop.exit(2); });
        return loop.exec() == 0;
    }

    void expectTheEditSaved()
    {
        EXPECT_TRUE(application->isTerminating()) << "the signal began no quit";
        // What the sequence left on disk (it has let go of every document): the edit.
        EXPECT_NE(savedFileBytes(athletePath).find("QuitSavesThis"), std::string::npos) << "the person's edit was not saved";
        EXPECT_TRUE(app->documentController().documents().empty());
    }

    void TearDown() override
    {
        if (signaller.joinable())
            signaller.join();
        app->setServiceOnThisComputer(false);
    }

    SilentServer server;
    QTemporaryDir folder;
    BrevloApplication* application = nullptr;
    ShellTestApp* app = nullptr;
    VXHomeDocument* home = nullptr;
    VXAthleteDocument* athlete = nullptr;
    std::string athletePath;
    std::thread signaller;
    std::atomic<bool> signalled{false};
};

} // namespace

// The main thread itself waits on a transfer (as a link's download once did): the signal's
// handler ends the transfer, so the main thread comes back to the event loop and the quit saves
// the edit. Before, the transfer held the main thread for the client's minute, and the quit's
// bound would have ended the program before any save.
TEST_F(QuitDuringNetworkWait, ATransferTheMainThreadWaitsOnEndsWithTheSignal)
{
    openTheAthlete();
    ASSERT_NE(athlete, nullptr);
    editTheAthlete();
    signalOnceConnected();
    std::string reply;
    bool failed = false;
    {
        HangGuard const guard(kQuitBound, "the transfer held the main thread after the quit signal");
        BVEasyWeb web;
        reply = web.Get(server.url("http", "/c/Power.zyl4chart"));
        failed = web.lastRequestFailed();
    }
    EXPECT_TRUE(signalled) << "the transfer ended before the signal";
    EXPECT_TRUE(failed);
    EXPECT_NE(reply.find("the program is quitting"), std::string::npos) << reply;
    EXPECT_TRUE(BVEasyWeb::transfersEnded());

    ASSERT_TRUE(quitEnds()) << "the quit did not end";
    expectTheEditSaved();
}

// Link Athlete… logging in to a service that never answers, an edit of the person's, SIGTERM:
// the quit ends the dialog, which does not wait for its login, the login's transfer ends, and
// the edit is saved. Before, the dialog's close waited for the login's minute.
TEST_F(QuitDuringNetworkWait, ALoginUnderWayLetsTheQuitSaveTheEdit)
{
    // The athlete's window, as the person has it when she links the athlete.
    auto* platform = platformOf(home);
    ASSERT_NE(platform, nullptr);
    platform->makeWindowControllers();
    platform->showWindows();
    processUntil([this] { return app->activeRoot() && app->activeRoot()->athleteDocument(); });
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    athlete = root->athleteDocument();
    ASSERT_NE(athlete, nullptr);
    editTheAthlete();

    std::string result = "not run";
    QTimer::singleShot(0, [&] { result = VXQuenlorDialog::run(root, athlete); });
    signalOnceConnected();
    bool ended = false;
    {
        HangGuard const guard(kQuitBound, "the quit did not end while a login waited on the service");
        ended = quitEnds();
    }
    ASSERT_TRUE(ended) << "the quit did not end";
    EXPECT_TRUE(signalled);
    EXPECT_NE(result, "not run") << "the dialog never showed";
    EXPECT_NE(result, "close") << "the quit chose for the person";
    expectTheEditSaved();
}
