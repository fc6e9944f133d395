// One program per user and data store: the requests of later starts reach the running instance
// whole, a store held by another program is refused, and a device attached while the window is
// open offers its import once.

#include "BVDialogWindow.h"
#include "BVStoreLock.h"
#include "BrevloApplication.h"
#include "ShellStore.h"
#include "ShellTestApp.h"

#include "athlete/VXAthleteDocument.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocalSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

BrevloApplication* brevloApplication()
{
    return qobject_cast<BrevloApplication*>(QCoreApplication::instance());
}

// Writes the lines to the running instance's socket as one later start would.
void sendToInstance(QByteArray const& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(BrevloApplication::instanceServerName());
    ASSERT_TRUE(socket.waitForConnected(1000)) << "the instance does not listen";
    socket.write(bytes);
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
    }
    socket.disconnectFromServer();
}

class ShellInstance : public ShellDocuments {
protected:
    void SetUp() override
    {
        ShellDocuments::SetUp();
        application = brevloApplication();
        ASSERT_NE(application, nullptr);
        ASSERT_TRUE(application->listenForLinks());
        // Every link is declined: nothing is fetched.
        answer = 1;
    }

    BrevloApplication* application = nullptr;
};

} // namespace

TEST_F(ShellInstance, AnOverlongLineIsRefusedWholeAndTheNextLinkIsTaken)
{
    QByteArray overlong = "zyl4://example.com/charts/";
    overlong += QByteArray(9000, 'x');
    overlong += ".zyl4chart\n";
    sendToInstance(overlong + "zyl4://example.com/charts/Short.zyl4chart\n");
    processUntil([this] { return !messages.empty(); });
    QTest::qWait(100);
    ASSERT_EQ(messages.size(), 1u) << "a piece of the long line was taken as a link";
    EXPECT_NE(messages[0].find("Short.zyl4chart"), std::string::npos) << messages[0];
}

TEST_F(ShellInstance, ALineJustWithinTheLimitIsTaken)
{
    std::string const head = "zyl4://example.com/charts/";
    std::string const tail = ".zyl4chart";
    std::string const link = head + std::string(8191 - head.size() - tail.size(), 'y') + tail;
    ASSERT_EQ(link.size(), 8191u);
    sendToInstance(QByteArray::fromStdString(link + "\n"));
    processUntil([this] { return !messages.empty(); });
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ShellInstance, AFileNamedToALaterStartIsOpenedByTheRunningInstance)
{
    // A file of no kind the program reads: the running instance says so, naming it.
    std::string const file = folder.filePath("notes of a later start.txt").toStdString();
    std::ofstream(file) << "not a workout";
    ASSERT_TRUE(BrevloApplication::passToRunningInstance({}, {QString::fromStdString(file)}));
    processUntil([this] { return !messages.empty(); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
}

TEST_F(ShellInstance, AStoreHeldByAnotherProgramIsRefusedAndACrashedRunsLockIsTakenOver)
{
    std::string const other = folder.filePath("Other Store").toStdString();
    std::filesystem::create_directories(other);
    std::string const lockFile = other + "/" + BVStoreLock::fileName();
    std::string const homeFile = other + "/ZYL4.zyl4home";
    settings->setDataDirectory(other);

    // Another program holds the store: its own open lock, as a second process has it.
    int const holder = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(holder, "4242\n", 5), 5);
    std::string error;
    EXPECT_EQ(app->newHomeDocument(homeFile, error), nullptr);
    EXPECT_NE(error.find("in use by another ZYL4"), std::string::npos) << error;
    EXPECT_NE(error.find("4242"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(homeFile)) << "nothing is written into a held store";

    // The holder ended without a word, as a crashed run does: its lock file stays, its lock
    // goes with it, and the store is taken over.
    ::close(holder);
    ASSERT_TRUE(std::filesystem::exists(lockFile));
    error.clear();
    VXHomeDocument* taken = app->newHomeDocument(homeFile, error);
    ASSERT_NE(taken, nullptr) << error;
    EXPECT_EQ(BVStoreLock::heldFolder(), other);
    taken->safeCloseDocument();
    settings->setDataDirectory(store);
}

TEST_F(ShellInstance, OpeningAStoreRemovesTheTemporariesOfRunsThatEnded)
{
    // A save killed between writing its file and putting it in place leaves the file beside
    // the target; one of a running program may still be put in place.
    pid_t const ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    auto const temporary = [](long pid, int n) {
        return ".zyl4-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
    };
    std::string const other = folder.filePath("Other Store").toStdString();
    std::vector<std::string> const gone = {other + "/" + temporary(ended, 0),
                                           other + "/Smith_John/2026/" + temporary(ended, 5)};
    std::vector<std::string> const kept = {other + "/" + temporary(::getpid(), 0),
                                           other + "/Smith_John/2026/" + temporary(::getpid(), 7),
                                           other + "/Smith_John/2026/ride.zyl4",
                                           other + "/Smith_John/" + temporary(ended, 1) + ".old"};
    std::filesystem::create_directories(other + "/Smith_John/2026");
    for (auto const* paths : {&gone, &kept})
        for (std::string const& path : *paths)
            std::ofstream(path) << "bytes";
    settings->setDataDirectory(other);

    std::string error;
    VXHomeDocument* opened = app->newHomeDocument(other + "/ZYL4.zyl4home", error);
    ASSERT_NE(opened, nullptr) << error;
    for (std::string const& path : gone)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (std::string const& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    opened->safeCloseDocument();
    settings->setDataDirectory(store);
}

TEST_F(ShellInstance, ADeviceAttachedWhileTheWindowIsOpenOffersItsImportOnce)
{
    auto* shell = static_cast<ShellTestApp*>(app);
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    athlete->safeCloseDocument();
    ASSERT_NE(showHomeWindow(), nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });

    // A logger's volume: its serial in the header of a "log" file.
    std::string const volume = folder.filePath("media/FLOGGER").toStdString();
    std::filesystem::create_directories(volume);
    std::string header("\x1C\x62\x66\x31", 4);
    header.resize(16, '\0');
    header += std::string("\xD2\x04\x00\x00", 4); // 1234
    header.resize(32, 'x');
    std::ofstream(volume + "/ride.log", std::ios::binary) << header << "samples";

    shell->setAttachedVolumes({});
    application->checkVolumes();
    shell->setAttachedVolumes({volume});

    // The import page is modal: while it shows, the volume timer fires again (twice here);
    // every page that shows is recorded and then closed.
    std::set<QWidget*> pages;
    bool timerFired = false;
    int ticksAfter = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            pages.insert(modal);
        if (pages.empty())
            return;
        if (!timerFired) {
            timerFired = true;
            QTimer::singleShot(0, application, [this] { application->checkVolumes(); });
            QTimer::singleShot(50, application, [this] { application->checkVolumes(); });
            return;
        }
        if (++ticksAfter < 20 || !modal)
            return;
        if (auto* dialog = qobject_cast<BVDialogWindow*>(modal))
            dialog->endDialog();
        else
            modal->close();
    });
    watch.start(20);
    application->checkVolumes();
    processUntil([] { return QApplication::activeModalWidget() == nullptr; });
    watch.stop();

    EXPECT_EQ(pages.size(), 1u) << "the device's import page opened again while it showed";
    shell->setAttachedVolumes({});
    application->checkVolumes();
    shell->useComputersVolumes();
    closeWindows();
}
