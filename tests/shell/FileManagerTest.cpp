#include "BVFileManager.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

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

// A bus of the test's own.
class PrivateBus {
public:
    PrivateBus()
    {
        QString const daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            return;
        _process.start(daemon, {"--session", "--nofork", "--print-address=1"});
        if (!_process.waitForStarted(5000))
            return;
        for (int i = 0; i < 100 && !_process.canReadLine(); ++i)
            _process.waitForReadyRead(50);
        address = QString::fromUtf8(_process.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        _process.terminate();
        _process.waitForFinished(5000);
    }

    QString address;

private:
    QProcess _process;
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
