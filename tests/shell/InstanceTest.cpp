// One program per user and data store: the requests of later starts reach the running instance
// whole, a store held by another program is refused, and a device attached while the window is
// open offers its import once.

#include "BVDialogWindow.h"
#include "BVInstanceFolder.h"
#include "ForeignListener.h"
#include "BVMainWindow.h"
#include "BVStoreLock.h"
#include "BrevloApplication.h"
#include "PageWatch.h"
#include "ShellStore.h"
#include "ShellTestApp.h"

#include "TestData.h"
#include "WatchedPipe.h"

#include "athlete/VXAthleteDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXStatusWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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
    void TearDown() override
    {
        if (application)
            application->setRequestWaitMilliseconds(BrevloApplication::defaultRequestWaitMilliseconds);
        ShellDocuments::TearDown();
    }

    BrevloApplication* application = nullptr;
};

// An environment variable set for a while, as it was afterwards.
class ScopedVariable {
public:
    ScopedVariable(char const* name, QByteArray const& value)
        : _name(name), _was(qgetenv(name)), _set(qEnvironmentVariableIsSet(name))
    {
        set(value);
    }
    ~ScopedVariable()
    {
        if (_set)
            qputenv(_name, _was);
        else
            qunsetenv(_name);
    }
    void set(QByteArray const& value)
    {
        if (value.isNull())
            qunsetenv(_name);
        else
            qputenv(_name, value);
    }

private:
    char const* _name;
    QByteArray _was;
    bool _set;
};

// The instance's socket in a runtime folder of the test's own, as a session gives one.
class ShellInstanceUsers : public ShellInstance {
protected:
    void SetUp() override
    {
        ShellInstance::SetUp();
        if (HasFatalFailure())
            return;
        application->releaseInstanceName();
        runtime = folder.filePath("runtime").toStdString();
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        runtimeVariable.emplace("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    }
    void TearDown() override
    {
        if (application)
            application->releaseInstanceName();
        runtimeVariable.reset();
        ShellInstance::TearDown();
    }

    std::string runtime;
    std::optional<ScopedVariable> runtimeVariable;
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

// A later start that hangs after its lines, before its end mark and without disconnecting, does
// not hold its files: they are taken a few seconds after its last line.
TEST_F(ShellInstance, TheFilesOfAStartThatHangsAreTakenAfterAWhile)
{
    std::string const file = folder.filePath("notes of a hanging start.txt").toStdString();
    std::ofstream(file) << "not a workout";
    QLocalSocket socket;
    socket.connectToServer(BrevloApplication::instanceServerName());
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(QUrl::fromLocalFile(QString::fromStdString(file)).toEncoded() + '\n');
    socket.flush();
    processUntil([this, &socket] { return !messages.empty() && socket.state() == QLocalSocket::UnconnectedState; });
    EXPECT_EQ(socket.state(), QLocalSocket::UnconnectedState) << "the hanging start is let go";
    ASSERT_EQ(messages.size(), 1u) << "the files were never taken";
    EXPECT_EQ(messages[0], file + ": Unable to recognize the contents of that file.");
}

// The end mark (an empty line) ends the request at once, while the start is still connected; an
// older start's request without one ends when it disconnects. Either way the lines beyond the
// bound of a request are dropped, and said so in the log.
TEST_F(ShellInstance, TheEndMarkEndsARequestAndItsLinesAreBounded)
{
    // Only the end mark or the disconnect can end a request within the test.
    application->setRequestWaitMilliseconds(10 * 60 * 1000);
    std::string const file = folder.filePath("notes of a later start.txt").toStdString();
    QByteArray lines;
    for (int i = 0; i < 1010; ++i)
        lines += QUrl::fromLocalFile(QString::fromStdString(file + std::to_string(i))).toEncoded() + '\n';
    auto const droppedInLog = [this] {
        QFile log(QString::fromStdString(app->logsPath() + "/zyl4.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count("[LINK] Dropped the lines of a later start beyond its first 1000.")
                                             : -1;
    };
    for (bool const endMark : {true, false}) {
        SCOPED_TRACE(endMark ? "an end mark, still connected" : "an older start, which only disconnects");
        messages.clear();
        qsizetype const droppedBefore = droppedInLog();
        QLocalSocket socket;
        if (endMark) {
            socket.connectToServer(BrevloApplication::instanceServerName());
            ASSERT_TRUE(socket.waitForConnected(1000));
            socket.write(lines + "\n");
            socket.flush();
        } else {
            sendToInstance(lines);
        }
        processUntil([this] { return !messages.empty(); });
        ASSERT_EQ(messages.size(), 1u) << "the request did not end";
        std::string const& told = messages[0];
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 999) << "one line per file taken";
        EXPECT_NE(told.find(file + "999: "), std::string::npos);
        EXPECT_EQ(told.find(file + "1000: "), std::string::npos) << "a line beyond the bound was taken";
        EXPECT_EQ(droppedInLog(), droppedBefore + 1);
    }
}

// A pipe or a device handed to the running program is refused by its type, never opened (the
// open of a pipe would hold the window until something wrote to it); with no workout for an
// import page, it is told at once.
TEST_F(ShellInstance, AHandedPipeIsRefusedWithoutAnOpen)
{
    WatchedPipe pipe(folder.filePath("notes.txt").toStdString());
    ASSERT_TRUE(pipe.made());
    ASSERT_TRUE(BrevloApplication::passToRunningInstance({}, {QString::fromStdString(pipe.path())}));
    processUntil([this] { return !messages.empty(); });
    EXPECT_EQ(pipe.releases(), 0) << "the pipe was opened";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], pipe.path() + ": notes.txt is not a regular file.");
}


// "ZYL4 ride.fit run.fit notes.txt" while the program runs: the three files come through the
// instance socket together, one import page takes them over the window, which leaves the dock,
// and the file that is no workout is named in the import's outcome, not in a box of its own.
TEST_F(ShellInstance, TheFilesOfALaterStartGoTogetherIntoOneImportPage)
{
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    ZYL4_REQUIRE_DATA(run, "fit/garmin-fenix-5-run.fit");
    // A device file whose clock gives no date: a device file still, told with its own reason.
    ZYL4_REQUIRE_DATA(undated, "fit/compressed-speed-distance.fit");
    std::string const notes = folder.filePath("notes of a later start.txt").toStdString();
    std::ofstream(notes) << "not a workout";
    VXRootWidget* root = showNewAthletesWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    BVMainWindow* window = app->mainWindow();
    ASSERT_NE(window, nullptr);
    window->showMinimized();

    PageWatch watch;
    ASSERT_TRUE(BrevloApplication::passToRunningInstance(
        {}, {QString::fromStdString(ride), QString::fromStdString(run), QString::fromStdString(undated),
             QString::fromStdString(notes)}));
    processUntil([root] {
        return root->statusVisible() && root->statusWidget()->message()->text().find("notes of a later start.txt") !=
                                            std::string::npos;
    });
    processUntil([this] { return app->stopBackgroundThreads(); });
    std::string const told = root->statusVisible() ? root->statusWidget()->message()->text() : std::string();
    closeWindows();

    EXPECT_EQ(watch.pages.size(), 1u) << "a page per file";
    if (!watch.pages.empty()) {
        EXPECT_EQ(watch.pages[0].title, "Import Files");
        EXPECT_EQ(watch.pages[0].instructions, "To import 4 files, please choose an athlete and then click Import.");
        EXPECT_FALSE(watch.pages[0].windowMinimized) << "the window came to the front with the page";
    }
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    EXPECT_NE(told.find("notes of a later start.txt: Unable to recognize the contents of that file."),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("compressed-speed-distance.fit: The file's start date and time could not be read."),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("garmin-"), std::string::npos) << "the rides were stored: " << told;
}

// A pipe and a device named as device files come with a later start's ride: the import page
// takes them all, and the two are told in its outcome as no regular files, never opened.
TEST_F(ShellInstance, HandedPipesAndDevicesAreToldInTheImportsOutcome)
{
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    std::filesystem::create_directories(folder.filePath("later").toStdString());
    WatchedPipe pipe(folder.filePath("later/x.fit").toStdString());
    ASSERT_TRUE(pipe.made());
    std::string const device = folder.filePath("later/device.fit").toStdString();
    std::filesystem::create_symlink("/dev/null", device);
    VXRootWidget* root = showNewAthletesWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });

    PageWatch watch;
    ASSERT_TRUE(BrevloApplication::passToRunningInstance(
        {}, {QString::fromStdString(ride), QString::fromStdString(pipe.path()), QString::fromStdString(device)}));
    processUntil([root] {
        return root->statusVisible() &&
               root->statusWidget()->message()->text().find("device.fit") != std::string::npos;
    });
    processUntil([this] { return app->stopBackgroundThreads(); });
    std::string const told = root->statusVisible() ? root->statusWidget()->message()->text() : std::string();
    closeWindows();

    EXPECT_EQ(pipe.releases(), 0) << "the pipe was opened";
    ASSERT_EQ(watch.pages.size(), 1u);
    EXPECT_EQ(watch.pages[0].instructions, "To import 3 files, please choose an athlete and then click Import.");
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    EXPECT_NE(told.find("x.fit: x.fit is not a regular file."), std::string::npos) << told;
    EXPECT_NE(told.find("device.fit: device.fit is not a regular file."), std::string::npos) << told;
    EXPECT_EQ(told.rfind("Imported 1 of 3 files.", 0), 0u) << told;
}

// Files handed over while a dialog runs wait for it: their page never runs inside its loop.
TEST_F(ShellInstance, HandedFilesWaitForTheDialogThatShows)
{
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    athlete->safeCloseDocument();
    home->updateDocument();
    ASSERT_NE(showHomeWindow(), nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });

    // The About dialog shows; the later start's file arrives while it does, and the dialog stays
    // a while after.
    PageWatch watch;
    bool tried = false;
    bool handed = false;
    int ticksAfter = 0;
    // A hand-over that failed holds the dialog no longer: the test fails on it instead.
    watch.holdWhile = [&](ShownPage const& shown) {
        return shown.title == "About ZYL4" && (!tried || (handed && ++ticksAfter < 25));
    };
    QTimer::singleShot(0, application, [&] {
        QTimer::singleShot(100, application, [&] {
            handed = BrevloApplication::passToRunningInstance({}, {QString::fromStdString(ride)});
            tried = true;
        });
        application->aboutPanel();
    });
    processUntil([&] { return watch.pages.size() >= 2 && !QApplication::activeModalWidget(); });
    processUntil([this] { return app->stopBackgroundThreads(); });
    closeWindows();
    EXPECT_TRUE(handed);
    ASSERT_EQ(watch.pages.size(), 2u);
    EXPECT_EQ(watch.pages[1].title, "Import File");
    EXPECT_FALSE(watch.pages[1].otherDialogShowing) << "the page opened inside the About dialog's loop";
}

// A later start while a dialog shows brings the program to the front with the dialog over its
// window: the window raised alone would hide the dialog that holds it.
TEST_F(ShellInstance, ALaterStartLeavesTheShowingDialogInFront)
{
    ASSERT_NE(showHomeWindow(), nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });

    // The start comes while the About dialog shows, which then stays a while.
    PageWatch watch;
    QWidget* activeAfter = nullptr;
    QWidget* dialog = nullptr;
    bool tried = false;
    bool handed = false;
    int ticksAfter = 0;
    watch.holdWhile = [&](ShownPage const&) {
        if (!tried) {
            tried = true;
            dialog = QApplication::activeModalWidget();
            handed = BrevloApplication::passToRunningInstance({});
            return handed;
        }
        if (++ticksAfter < 25)
            return true;
        activeAfter = QApplication::activeWindow();
        return false;
    };
    application->aboutPanel();
    closeWindows();
    EXPECT_TRUE(handed);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(activeAfter, dialog);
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
    // A chart copy into the library stopped the same way leaves the same kind of file.
    std::vector<std::string> const gone = {other + "/" + temporary(ended, 0),
                                           other + "/Smith_John/2026/" + temporary(ended, 5),
                                           other + "/Chart Library/Athlete/" + temporary(ended, 2)};
    std::vector<std::string> const kept = {other + "/" + temporary(::getpid(), 0),
                                           other + "/Smith_John/2026/" + temporary(::getpid(), 7),
                                           other + "/Smith_John/2026/ride.zyl4",
                                           other + "/Smith_John/" + temporary(ended, 1) + ".old"};
    std::filesystem::create_directories(other + "/Smith_John/2026");
    std::filesystem::create_directories(other + "/Chart Library/Athlete");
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

// Another user's listener at the instance's name, or a socket file there the user does not own:
// a start sends it nothing, is not held by it, and runs as the instance itself, which later
// starts then reach.
TEST_F(ShellInstanceUsers, ASocketNotTheUsersOwnIsNeitherToldNorHeldTo)
{
    struct Case {
        char const* what;
        bool theirs;
        bool fileOfTheirs;
    };
    std::vector<Case> const cases = {
        {"another user listens at the name", true, false},
        {"another user's socket file, answered by a process of this user", false, true},
        {"another user listens at a socket file of theirs", true, true},
    };
    std::string const file = folder.filePath("notes of a later start.txt").toStdString();
    std::ofstream(file) << "not a workout";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        application->releaseInstanceName();
        QString const name = BrevloApplication::instanceServerName();
        ASSERT_TRUE(name.startsWith(QString::fromStdString(runtime + "/"))) << name.toStdString();
        ForeignListener listener(name.toStdString(), c.theirs, c.fileOfTheirs);
        ASSERT_TRUE(listener.listening());

        EXPECT_FALSE(BrevloApplication::passToRunningInstance({"zyl4://example.com/charts/Mine.zyl4chart"},
                                                              {QString::fromStdString(file)}))
            << "the start was handed to another user's listener";
        // The start goes on as the running instance.
        EXPECT_TRUE(application->listenForLinks());
        listener.stop();
        EXPECT_EQ(listener.bytes(), 0) << "the other user was sent the start's links and files";
        ASSERT_TRUE(BrevloApplication::passToRunningInstance({}, {QString::fromStdString(file)}))
            << "the name was not taken over";
        processUntil([this] { return !messages.empty(); });
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], file + ": Unable to recognize the contents of that file.");
    }
}

// The running instance takes nothing from another user's process, even where the socket's own
// protections let it through (here widened by the test).
// Disabled for now: the other user's connect fails in the child (exit 1) before it reaches the
// socket; the folder modes it needs are not yet right.
TEST_F(ShellInstanceUsers, DISABLED_TheRunningInstanceRefusesAnotherUsersStart)
{
    ASSERT_TRUE(application->listenForLinks());
    std::string const name = BrevloApplication::instanceServerName().toStdString();
    ASSERT_EQ(::chmod(folder.path().toUtf8().constData(), 0711), 0);
    ASSERT_EQ(::chmod(runtime.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(name.c_str(), 0777), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    char const request[] = "zyl4://example.com/charts/Foreign.zyl4chart\n\n";
    // Only calls that are safe in the child of a process with threads.
    pid_t const child = ::fork();
    if (child == 0) {
        int const sender = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (sender < 0 || ::setresgid(otherUser, otherUser, otherUser) != 0 ||
            ::setresuid(otherUser, otherUser, otherUser) != 0 ||
            ::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(1);
        if (::write(sender, request, sizeof request - 1) != static_cast<ssize_t>(sizeof request - 1))
            ::_exit(2);
        char byte = 0;
        while (::read(sender, &byte, 1) > 0) {
        }
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    processUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    ::chmod(runtime.c_str(), 0700);
    ::chmod(folder.path().toUtf8().constData(), 0700);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user did not reach the socket: " << status;
    QTest::qWait(100);
    EXPECT_TRUE(messages.empty()) << "another user's link was asked about: " << messages.front();
    QFile log(QString::fromStdString(app->logsPath() + "/zyl4.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("[LINK] Refused a connection of another user"));
}

// The folder of the socket is the session's runtime folder only when it is the user's own and
// closed to others; else a folder of the user's own in the temporary folder, never one another
// user made or a link to somewhere else. Where that shared name is taken, a folder of the user's
// own in the state folder, which nobody else can take: later starts still reach the running one.
// Without any, the start runs alone.
TEST_F(ShellInstanceUsers, TheSocketsFolderIsOnlyTheUsersOwn)
{
    std::string const temporary = folder.filePath("tmp").toStdString();
    std::filesystem::create_directories(temporary);
    ScopedVariable temporaryVariable("TMPDIR", QByteArray::fromStdString(temporary));
    std::string const fallback = temporary + "/ZYL4-" + std::to_string(::getuid());
    // Beside the log, which tests keep in Qt's test folders.
    std::string const stateParent =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString() + "/state/ZYL4";
    std::string const ownState = stateParent + "/instance";
    std::string const elsewhere = folder.filePath("elsewhere").toStdString();
    struct Case {
        char const* what;
        // Sets the folders up; the runtime folder variable is set to what it returns, or unset.
        std::function<QByteArray()> arrange;
        // The folder expected, empty for none.
        std::string folder;
    };
    auto const privateFolder = [](std::string const& path, uid_t owner, mode_t mode) {
        std::filesystem::create_directories(path);
        return ::chown(path.c_str(), owner, owner) == 0 && ::chmod(path.c_str(), mode) == 0;
    };
    auto const linkTo = [&](std::string const& link, uid_t owner, mode_t mode) {
        std::filesystem::create_directories(std::filesystem::path(link).parent_path());
        std::error_code error;
        std::filesystem::create_directory_symlink(elsewhere, link, error);
        return privateFolder(elsewhere, owner, mode) && !error;
    };
    std::vector<Case> const cases = {
        {"the runtime folder, the user's own and closed",
         [&] { return privateFolder(runtime, ::getuid(), 0700) ? QByteArray::fromStdString(runtime) : "?"; }, runtime},
        {"a runtime folder others may enter",
         [&] { return privateFolder(runtime, ::getuid(), 0755) ? QByteArray::fromStdString(runtime) : "?"; }, fallback},
        {"another user's runtime folder",
         [&] { return privateFolder(runtime, otherUser, 0700) ? QByteArray::fromStdString(runtime) : "?"; }, fallback},
        {"a runtime folder that is a link to a folder of the user's own",
         [&] {
             privateFolder(elsewhere, ::getuid(), 0700);
             std::filesystem::create_directory_symlink(elsewhere, folder.filePath("link").toStdString());
             return folder.filePath("link").toUtf8();
         },
         fallback},
        {"no runtime folder", [] { return QByteArray(); }, fallback},
        {"a folder of the user's own others may enter, closed now",
         [&] { return privateFolder(fallback, ::getuid(), 0755) ? QByteArray() : "?"; }, fallback},
        {"the temporary name taken by another user",
         [&] { return privateFolder(fallback, otherUser, 0700) ? QByteArray() : "?"; }, ownState},
        {"the temporary name taken by another user, open to all",
         [&] { return privateFolder(fallback, otherUser, 0777) ? QByteArray() : "?"; }, ownState},
        {"the temporary name a link to a folder of the user's own",
         [&] { return linkTo(fallback, ::getuid(), 0700) ? QByteArray() : "?"; }, ownState},
        {"the temporary name a link to another user's folder open to all",
         [&] { return linkTo(fallback, otherUser, 0777) ? QByteArray() : "?"; }, ownState},
        {"the temporary name taken, the state folder's own others may enter, closed now",
         [&] {
             return privateFolder(fallback, otherUser, 0777) && privateFolder(ownState, ::getuid(), 0755) ? QByteArray()
                                                                                                          : "?";
         },
         ownState},
        {"the temporary name taken and the state folder's another user's",
         [&] {
             return privateFolder(fallback, otherUser, 0777) && privateFolder(ownState, otherUser, 0700) ? QByteArray()
                                                                                                         : "?";
         },
         ""},
        {"the temporary name taken and the state folder's a link",
         [&] { return privateFolder(fallback, otherUser, 0777) && linkTo(ownState, ::getuid(), 0700) ? QByteArray() : "?"; },
         ""},
    };
    auto const clear = [&] {
        std::filesystem::remove_all(runtime);
        std::filesystem::remove_all(fallback);
        std::filesystem::remove_all(ownState);
        std::filesystem::remove_all(elsewhere);
        std::filesystem::remove(folder.filePath("link").toStdString());
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        QByteArray const variable = c.arrange();
        ASSERT_NE(variable, "?") << "the folders could not be made";
        runtimeVariable->set(variable);
        std::string why;
        EXPECT_EQ(BVInstanceFolder::path(&why), c.folder) << why;
        if (!c.folder.empty()) {
            EXPECT_TRUE(BVInstanceFolder::isPrivate(c.folder)) << "left open to others";
            // The running start listens there, and a later one reaches it.
            ASSERT_TRUE(application->listenForLinks());
            QString const name = BrevloApplication::instanceServerName();
            EXPECT_TRUE(name.startsWith(QString::fromStdString(c.folder + "/"))) << name.toStdString();
            EXPECT_TRUE(BrevloApplication::passToRunningInstance({})) << "a later start was not handed over";
            application->releaseInstanceName();
            continue;
        }
        // The start is not held: it runs as the instance, which nothing reaches.
        EXPECT_TRUE(BrevloApplication::instanceServerName().isEmpty());
        EXPECT_FALSE(BrevloApplication::passToRunningInstance({}));
        EXPECT_TRUE(application->listenForLinks());
        EXPECT_FALSE(BrevloApplication::passToRunningInstance({}));
        application->releaseInstanceName();
    }
    clear();
}

// A folder whose path leaves no room for the socket's name in a local socket's address is not
// used, and the reason says so; one just within the bound is.
TEST_F(ShellInstanceUsers, AFolderTooLongForASocketIsRefusedWithItsReason)
{
    std::string const name = BVInstanceFolder::socketName(std::string(BVInstanceFolder::keyLength, '0'));
    // What the address holds: the path, a separator, the name and a terminating zero.
    std::size_t const longest = sizeof(sockaddr_un::sun_path) - 2 - name.size();
    std::string const base = folder.filePath("r").toStdString();
    ASSERT_LT(base.size() + 2, longest) << "the test's folder is too deep for this test";
    for (std::size_t const length : {longest, longest + 1}) {
        SCOPED_TRACE(length);
        // A chain of folders of the user's own, the last one the runtime folder of that length.
        std::string path = base;
        while (path.size() < length) {
            std::size_t const left = length - path.size() - 1;
            std::size_t part = std::min<std::size_t>(left, 40);
            // Never one byte left over, which a separator alone would take.
            if (left - part == 1)
                --part;
            path += "/" + std::string(part, 'd');
        }
        ASSERT_EQ(path.size(), length);
        std::filesystem::create_directories(path);
        ASSERT_EQ(::chmod(path.c_str(), 0700), 0);
        runtimeVariable->set(QByteArray::fromStdString(path));
        EXPECT_EQ(BVInstanceFolder::path() == path, length == longest)
            << (length == longest ? "a folder just within the bound was refused" : "a folder too long was taken");
    }
    // The temporary folder and the state folder too deep: no folder, and why.
    std::string const deep = base + "/" + std::string(60, 't') + "/" + std::string(40, 'u');
    std::filesystem::create_directories(deep);
    ScopedVariable temporaryVariable("TMPDIR", QByteArray::fromStdString(deep));
    ScopedVariable homeVariable("HOME", QByteArray::fromStdString(deep));
    runtimeVariable->set(QByteArray());
    std::string why;
    EXPECT_EQ(BVInstanceFolder::path(&why), "");
    EXPECT_NE(why.find(deep + "/ZYL4-" + std::to_string(::getuid()) + ": the path is too long for the address of a "
                                                                        "local socket"),
              std::string::npos)
        << why;
    EXPECT_NE(why.find("/ZYL4/instance: the path is too long"), std::string::npos) << why;
    EXPECT_TRUE(BrevloApplication::instanceServerName().isEmpty());
}
