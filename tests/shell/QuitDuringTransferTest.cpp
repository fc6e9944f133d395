// A quit signalled while the sync waits on a service that answers late, through the shell's own
// objects: the application, its sync thread, its web client and the fake service on loopback.
// Runs alone (see the CMakeLists): the sequence quits the application.
#include "BVEasyWeb.h"
#include "BrevloApplication.h"
#include "FakeQuenlorService.h"
#include "ShellStore.h"
#include "ShellTestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXQuenlorAccount.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string const kTransferUser = "rider@example.com";
std::string const kTransferPassword = "s3cret pass";

} // namespace

// The person's edit, made while the sync's log-in waits for an answer the service gives only
// after curl's own minute, is saved, the transfer ends with the quit, and the quit ends. Before,
// the quit waited for the transfer first and saved only then, after the bound would have ended
// the program.
TEST(QuitDuringTransfer, ThePersonsEditIsSavedAndTheTransferEndsWithTheQuit)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    auto* app = dynamic_cast<ShellTestApp*>(theApp());
    ASSERT_NE(application, nullptr);
    ASSERT_NE(app, nullptr);
    // The service writes its late answer to a connection the client has closed.
    std::signal(SIGPIPE, SIG_IGN);
    FakeQuenlorService service;
    ASSERT_TRUE(service.ready()) << "no certificate for the fake service";
    BVEasyWeb::setDefaultCertificateAuthorityFile(service.certificateFile());
    ::setenv("ZYL4_QUENLOR_API", service.apiBase().c_str(), 1);
    ::setenv("ZYL4_QUENLOR_TOKEN", service.tokenAddress().c_str(), 1);
    service.addAccount(kTransferUser, kTransferPassword);
    // The log-in is answered after ten minutes, or when the service stops at the test's end.
    service.failNext("POST", "/oauth/token", FakeQuenlorService::Reply{200, "", false, 600, true});

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string error;
    VXSettingsDocument* settings =
        app->newSettingsDocument(folder.filePath("Config/ZYL4.zyl4settings").toStdString(), error);
    ASSERT_NE(settings, nullptr) << error;
    app->setSettingsDocument(settings);
    std::string const store = folder.filePath("Store").toStdString();
    settings->setDataDirectory(store);
    std::filesystem::create_directories(store);
    VXHomeDocument* home = app->newHomeDocument(settings->homeDocumentPath(), error);
    ASSERT_NE(home, nullptr) << error;
    app->setHomeDocument(home);
    VXQuenlorAccount account;
    account.setUserName(kTransferUser);
    account.setPass(kTransferPassword);
    home->setQuenlorAccount(account);
    home->setQuenlorFrequency("manualsync");
    VXAthleteDocument* athlete = home->newAthlete("Lee", "Ann");
    ASSERT_NE(athlete, nullptr);
    athlete->setQlAccountUserName(kTransferUser);
    athlete->setQlLinkedAthleteId(7);
    athlete->setQlLastFullSync(VXDateTime::currentDateTime());
    athlete->setDocumentModified(true);
    ASSERT_TRUE(athlete->saveDocument(error)) << error;
    std::string const athletePath = athlete->absolutePath();
    // The pass takes the athletes the home lists, as it has them once the athlete has closed.
    athlete->safeCloseDocument();
    home->updateDocument();
    athlete = dynamic_cast<VXAthleteDocument*>(app->safeOpenDocument(athletePath, error));
    ASSERT_NE(athlete, nullptr) << error;

    // The signal's own road: the handler, the event loop, the sequence. The bound is far off.
    application->watchQuitSignals(3600);
    app->startQuenlorAPIThread();
    ASSERT_NE(app->quenlorThread(), nullptr);
    processUntil([&service] { return service.count("POST", "/oauth/token") > 0; });
    ASSERT_GT(service.count("POST", "/oauth/token"), 0u) << "the pass never asked to log in";

    // The person's edit, which no window's close saves: the athlete stays open beside the pass.
    athlete->setPhotoPath("/pictures/QuitSavesThis.png");
    athlete->setDocumentModified(true);

    QEventLoop loop;
    QObject::connect(application, &BrevloApplication::terminated, &loop, [&] { loop.exit(0); });
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // Far below the transfer's own minute, far above a quit that goes on.
    QTimer::singleShot(30000, &loop, [&] { loop.exit(2); });
    int const result = loop.exec();
    ASSERT_NE(result, 2) << "the quit waited for the transfer";
    ASSERT_TRUE(application->isTerminating()) << "the signal began no quit";
    EXPECT_TRUE(app->quenlorThread() == nullptr || app->quenlorThread()->isFinished());

    // What the sequence left on disk (it has let go of every document): the edit.
    std::ifstream file(athletePath, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("QuitSavesThis"), std::string::npos) << "the person's edit was not saved";
    EXPECT_TRUE(app->documentController().documents().empty());
    BVEasyWeb::setDefaultCertificateAuthorityFile("");
}
