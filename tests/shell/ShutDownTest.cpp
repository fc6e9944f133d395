#include "BrevloApplication.h"
#include "BVDocumentController.h"
#include "ShellTestApp.h"

#include "runtime/VXThread.h"
#include "workout/VXDocumentBase.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// An import that only stops a while after it was asked to.
class SlowImport : public VXThread {
public:
    SlowImport() : VXThread("importfiles") {}
    ~SlowImport() override { wait(); }
    unsigned int thread() override
    {
        while (!isQuit())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        done = true;
        return 0;
    }
    std::atomic<bool> done{false};
};

} // namespace

// Runs alone (see the CMakeLists): the sequence quits the application.
TEST(ShutDown, ClosingTheLastWindowWaitsForBackgroundThreadsThenQuits)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    auto* app = dynamic_cast<ShellTestApp*>(theApp());
    ASSERT_NE(application, nullptr);
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(application->quitOnLastWindowClosed());

    SlowImport import;
    app->setImportFilesThread(&import);
    import.run();

    // A document with changes that cannot be saved (no data store is open): the sequence saves
    // it, fails, and must not wait for anybody to close an alert.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string const chart = folder.filePath("Calendar.zyl4chart").toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(std::string(ZYL4_DEFAULT_LIBRARY_DIR) + "/Athlete/Calendar.zyl4chart"),
                            QString::fromStdString(chart)));
    std::string error;
    VXDocumentBase* unsaveable = app->safeOpenDocument(chart, error);
    ASSERT_NE(unsaveable, nullptr) << error;
    unsaveable->setDocumentModified(true);
    int modals = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++modals;
            modal->close();
        }
    });
    closer.start(20);

    QEventLoop loop;
    QObject::connect(application, &BrevloApplication::terminated, &loop, [&] { loop.exit(0); });
    // Qt announces the last window only from its own exec(); the signal is what the shell hears.
    QTimer::singleShot(0, application, [application] { emit application->lastWindowClosed(); });
    // A guard against a hang, far beyond the one-second polling.
    QTimer::singleShot(30000, &loop, [&] { loop.exit(2); });
    int const result = loop.exec();
    EXPECT_NE(result, 2) << "the shut-down sequence never ended";
    EXPECT_TRUE(application->isTerminating()) << "the last window's closing did not start the sequence";
    EXPECT_TRUE(import.done.load()) << "the application quit before the import thread had stopped";
    EXPECT_EQ(app->runningWorkerCount(), 0u);
    EXPECT_EQ(modals, 0) << "the sequence showed a modal alert";
    QFile log(QString::fromStdString(app->logsPath() + "/zyl4.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QByteArray const logged = log.readAll();
    EXPECT_TRUE(logged.contains(QByteArray("Saving ") + chart.c_str() + " failed")) << "the failure is logged";
    EXPECT_TRUE(logged.contains(QByteArray("The changes of ") + chart.c_str() + " could not be saved"));
    // Nothing is left for the application object's end, after Qt's.
    EXPECT_TRUE(app->documentController().documents().empty());
    app->forgetImportFilesThread();
}
