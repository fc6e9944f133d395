#include "BVApp.h"
#include "BVContentView.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVWindowState.h"
#include "BrevloApplication.h"
#include "ShellStore.h"
#include "ShellTestApp.h"

#include "mainwindow/VXRootWidget.h"
#include "runtime/VXThread.h"

#include <QFile>

#include <chrono>

namespace {

// The application's log as it stands.
std::string logText()
{
    QFile file(QString::fromStdString(theApp()->logsPath() + "/zyl4.log"));
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}

size_t count(std::string const& text, std::string const& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct TimerTarget : VXActionTarget {
    bool action(std::string const&, std::string const&, std::string const&) override { return true; }
};

// An import that, while it runs, hands a save to the main thread and waits for it, then runs
// until it is asked to quit.
class SavingImport : public VXThread {
public:
    SavingImport(VXDocumentBase* document, std::atomic<bool>& saved)
        : VXThread("importfiles"), saved(saved), _document(document)
    {
    }
    ~SavingImport() override { wait(); }
    unsigned int thread() override
    {
        if (auto* platform = static_cast<DocumentBase*>(_document->handle()))
            theApp()->handOverSave(platform, true);
        saved = true;
        while (!isQuit())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
    std::atomic<bool>& saved;

private:
    VXDocumentBase* _document;
};

class ShellWindows : public ShellDocuments {
protected:
    void TearDown() override
    {
        for (BVMainWindow* window : app->mainWindows())
            window->close();
        processUntil([this] { return app->mainWindows().empty(); });
        ShellDocuments::TearDown();
    }

    // The home document's window, as start-up shows it.
    BVMainWindow* showHome()
    {
        auto* platform = platformOf(home);
        platform->makeWindowControllers();
        platform->showWindows();
        processUntil([this] { return app->activeRoot() && app->activeRoot()->document() == home; });
        return app->mainWindow();
    }
};

} // namespace

TEST_F(ShellWindows, TheHomeWindowShowsTheHomeDocument)
{
    unsigned int const before = home->referenceCount();
    BVMainWindow* window = showHome();
    ASSERT_NE(window, nullptr);
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->document(), home);
    // The window holds the document it shows, and each of its explorers the document it lists.
    EXPECT_EQ(home->referenceCount(), before + 3) << "shown, and listed on the left and on the right";
    ASSERT_NE(window->activeView(), nullptr);
    EXPECT_EQ(window->activeView()->document(), platformOf(home));
    EXPECT_TRUE(window->windowTitle().startsWith(QString::fromStdString(app->applicationName())));

    // Updates of the document reach the window's root, as the shown and as the listed document.
    EXPECT_EQ(home->views().size(), 2u);

    // Navigating to nothing closes what the window held.
    window->activeView()->nativeWidget()->doNavigateNow("");
    EXPECT_EQ(root->document(), nullptr);
    EXPECT_EQ(home->referenceCount(), before + 1) << "the left explorer still lists the athletes";
    EXPECT_EQ(window->activeView()->document(), nullptr);
}

TEST_F(ShellWindows, ClosingAWindowEndsItsRootAndItsTimers)
{
    BVMainWindow* window = showHome();
    ASSERT_NE(window, nullptr);
    unsigned int const shown = home->referenceCount();
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    app->scheduleTimer("synctimer", root, 0.01f, true);
    TimerTarget other;
    app->scheduleTimer("othertimer", &other, 60.0f, false);

    window->close();
    processUntil([this] { return app->mainWindows().empty(); });
    EXPECT_EQ(app->activeRoot(), nullptr);
    EXPECT_EQ(home->referenceCount(), shown - 3);
    // A timer still aimed at the deleted root would run into freed memory here.
    QTest::qWait(50);
    app->fireTimer("synctimer", nullptr);
    app->cancelTimer("othertimer", &other);
}

TEST_F(ShellWindows, BringingTheRootToTheFrontKeepsItAlive)
{
    showHome();
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    auto* peer = dynamic_cast<BVNativeRootWidget*>(root->nativeWidget());
    ASSERT_NE(peer, nullptr);
    peer->bringToFront();
    QTest::qWait(10);
    EXPECT_EQ(app->activeRoot(), root);
    EXPECT_EQ(root->document(), home);
}

TEST_F(ShellWindows, ReloadingTheHomeWhileAWorkerWaitsForTheMainThreadEnds)
{
    showHome();
    std::atomic<bool> saved{false};
    // The application deletes the thread once it has stopped.
    auto* import = new SavingImport(home, saved);
    auto* testApp = dynamic_cast<ShellTestApp*>(app);
    ASSERT_NE(testApp, nullptr);
    testApp->setImportFilesThread(import);
    import->run();
    app->reloadHomeDocument();
    processUntil([this] { return !app->isReloadingHome(); });
    EXPECT_FALSE(app->isReloadingHome()) << "the reload never finished";
    EXPECT_TRUE(saved.load());
    ASSERT_NE(app->homeDocument(), nullptr);
    home = app->homeDocument();
    processUntil([this] { return app->activeRoot() && app->activeRoot()->document() == home; });
    EXPECT_NE(app->activeRoot(), nullptr) << "the home document's window did not come back";
}

TEST_F(ShellWindows, DisplaySleepRequestsBalanceAcrossThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 200; ++i) {
                app->enableSleep(false, "test");
                app->enableSleep(true, "test");
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(app->sleepCount(), 0);
    app->enableSleep(false, "");
    app->enableSleep(false, "");
    app->enableSleep(true, "");
    EXPECT_EQ(app->sleepCount(), 1);
    app->enableSleep(true, "");
    app->enableSleep(true, "");
    EXPECT_EQ(app->sleepCount(), 0);
}

TEST_F(ShellWindows, LinksImportNothingUnlessTheUserAgrees)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    answer = 1;
    application->getUrl("zyl4://127.0.0.1:9/charts/Power.zyl4chart");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Power.zyl4chart"), std::string::npos);
    EXPECT_NE(messages[0].find("127.0.0.1"), std::string::npos);
    EXPECT_GE(count(logText(), "The import of Power.zyl4chart from 127.0.0.1 was declined."), 1u);

    // Not a link of ours: nothing is asked.
    messages.clear();
    application->getUrl("http://127.0.0.1/x.zyl4chart");
    application->getUrl("zyl4:nothing");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ShellWindows, TheNameCarriesTheBuildAndSafeMode)
{
    EXPECT_GE(std::stoi(app->applicationVersion()), 19);
    EXPECT_EQ(app->applicationName(), "ZYL4 Build " + app->applicationVersion());
}

TEST_F(ShellWindows, TheNextWindowOpensWithTheSizeTheLastClosedWith)
{
    BVMainWindow* window = showHome();
    ASSERT_NE(window, nullptr);
    window->resize(901, 702);
    QSize const size = window->size();
    window->close();
    processUntil([this] { return app->mainWindows().empty(); });
    EXPECT_NE(dynamic_cast<BVWindowState const*>(settings->windowState()), nullptr);
    BVMainWindow* again = showHome();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->size(), size);
}
