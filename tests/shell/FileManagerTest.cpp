#include "BVFileManager.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

// Stands in for the desktop's file manager on a private bus, in a thread of its own so that the
// blocking call from the main thread is answered.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown() const
    {
        QMutexLocker locker(&_mutex);
        return _shown;
    }

public Q_SLOTS:
    void ShowItems(QStringList const& uris, QString const&)
    {
        QMutexLocker locker(&_mutex);
        _shown += uris;
    }

private:
    mutable QMutex _mutex;
    QStringList _shown;
};

// Records what would be opened by the desktop instead of opening it.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(QUrl const& url) { opened.push_back(url); }
};

// A bus of the test's own. The daemon is started by posix_spawn rather than QProcess: the
// vfork-like clone QProcess uses is more than ThreadSanitizer's runtime here can follow.
class PrivateBus {
public:
    PrivateBus()
    {
        QString const daemon = QStandardPaths::findExecutable("dbus-daemon");
        int out[2];
        if (daemon.isEmpty() || pipe2(out, O_CLOEXEC) != 0)
            return;
        std::string const program = daemon.toStdString();
        char const* argv[] = {program.c_str(), "--session", "--nofork", "--print-address=1", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // Nothing of the test's own output is held open by a daemon that outlives a crash.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The daemon prints its address once it listens.
        std::string line;
        pollfd ready{out[0], POLLIN, 0};
        char c = 0;
        while (_pid > 0 && line.size() < 4096 && poll(&ready, 1, 5000) > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        address = QString::fromStdString(line).trimmed();
    }
    ~PrivateBus()
    {
        if (_pid <= 0)
            return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }

    QString address;

private:
    pid_t _pid = -1;
};

} // namespace

TEST(FileManager, AskedToShowTheFileSelectedWhenAFileManagerAnswers)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QDBusConnection manager = QDBusConnection::connectToBus(bus.address, "zyl4-test-file-manager");
    QDBusConnection caller = QDBusConnection::connectToBus(bus.address, "zyl4-test-caller");
    ASSERT_TRUE(manager.isConnected());
    ASSERT_TRUE(caller.isConnected());

    // Nobody answers yet: the caller falls back.
    std::string const path = "/tmp/a folder/zyl4 #1;$(rm).log";
    EXPECT_FALSE(BVFileManager::showItem(caller, path));

    QThread thread;
    FakeFileManager fake;
    fake.moveToThread(&thread);
    // Qt's wait for the thread is not instrumented: this tells ThreadSanitizer that the thread's
    // work ends before the fake goes.
    std::atomic<bool> ended{false};
    QObject::connect(&thread, &QThread::finished, [&ended] { ended.store(true, std::memory_order_release); });
    thread.start();
    ASSERT_TRUE(manager.registerObject("/org/freedesktop/FileManager1", &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(manager.registerService("org.freedesktop.FileManager1"));
    EXPECT_TRUE(BVFileManager::showItem(caller, path));
    // The path arrives whole, as one file URI.
    ASSERT_EQ(fake.shown().size(), 1);
    EXPECT_EQ(QUrl(fake.shown().front()).toLocalFile().toStdString(), path);

    manager.unregisterObject("/org/freedesktop/FileManager1");
    thread.quit();
    thread.wait();
    EXPECT_TRUE(ended.load(std::memory_order_acquire));
    QDBusConnection::disconnectFromBus("zyl4-test-file-manager");
    QDBusConnection::disconnectFromBus("zyl4-test-caller");
}

TEST(FileManager, WithoutABusTheFolderOfTheFileOpens)
{
    QDBusConnection none = QDBusConnection::connectToBus(QString("unix:path=/nonexistent/zyl4-bus"), "zyl4-test-none");
    EXPECT_FALSE(BVFileManager::showItem(none, "/tmp/zyl4.log"));
    QDBusConnection::disconnectFromBus("zyl4-test-none");

    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus is present; its file manager may answer";
    OpenedUrls urls;
    QDesktopServices::setUrlHandler("file", &urls, "open");
    BVFileManager::reveal("/var/log/ZYL4/zyl4.log");
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.front().toLocalFile().toStdString(), "/var/log/ZYL4");
}

#include "FileManagerTest.moc"
