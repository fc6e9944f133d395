#include "BrevloApplication.h"
#include "ShellTestApp.h"

#include "runtime/VXThread.h"

#include <QEventLoop>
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
    app->forgetImportFilesThread();
}
