#include "BVApp.h"
#include "BVContentView.h"
#include "BVMainWindow.h"
#include "BVNativeGridWidget.h"
#include "BVTableView.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVWindowState.h"
#include "BrevloApplication.h"
#include "ShellStore.h"
#include "ShellTestApp.h"
#include "WebLoopbackServer.h"

#include "BVChartDocument.h"
#include "BVConsoleView.h"
#include "BVDialogWindow.h"
#include "BVView.h"
#include "TestData.h"
#include "WatchedPipe.h"

#include "dialogs/VXDialogFrameBase.h"
#include "drawing/VXMapMosaicContent.h"
#include "drawing/VXTileThread.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXAthleteConsolePanelConfig.h"
#include "explorer/VXAthleteListWidget.h"
#include "explorer/VXWorkoutListWidget.h"
#include "explorer/VXExplorerWidget.h"
#include "mainwindow/VXAthleteConsolePanel.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXHints.h"
#include "runtime/VXZipFile.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXTwoUpWidget.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXThread.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <QDBusConnection>
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <filesystem>
#include <fstream>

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

struct WindowTimerTarget : VXActionTarget {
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
        closeWindows();
        ShellDocuments::TearDown();
    }

    // The home document's window, as start-up shows it.
    BVMainWindow* showHome()
    {
        showHomeWindow();
        return app->mainWindow();
    }

    // The home window navigated to the athlete, as a double click in its explorer does.
    VXRootWidget* showAthlete(VXAthleteDocument* athlete)
    {
        BVMainWindow* window = showHome();
        if (!window)
            return nullptr;
        window->activeView()->nativeWidget()->doNavigateNow(athlete->absolutePath());
        return app->activeRoot();
    }
};

} // namespace

// At start the explorer selects the first athlete, and the window shows that athlete: the row
// shown selected and the centre agree.
TEST_F(ShellWindows, AtStartTheWindowShowsTheAthleteItsExplorerSelects)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const path = athlete->absolutePath();
    athlete->safeCloseDocument();
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->leftExplorer()->document(), home);
    EXPECT_EQ(root->leftExplorer()->selection(), 0);
    ASSERT_NE(root->document(), nullptr);
    EXPECT_EQ(root->document()->absolutePath(), path);
    EXPECT_NE(root->topView(), nullptr);
    EXPECT_NE(root->clientSplit()->second(), root->noDocumentText());

    // A double click on the athlete's row lists its workouts.
    auto* peer = dynamic_cast<BVNativeGridWidget*>(root->leftExplorer()->athleteList()->nativeWidget());
    ASSERT_NE(peer, nullptr);
    BVTableView* table = peer->table();
    QPoint const row = table->visualRect(table->model()->index(0, 0)).center();
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    processUntil([&] { return root->leftExplorer()->document() != home; });
    ASSERT_NE(root->leftExplorer()->document(), nullptr);
    EXPECT_EQ(root->leftExplorer()->document()->absolutePath(), path);
    EXPECT_EQ(root->leftExplorer()->currentList(), static_cast<VXExplorerListWidget*>(root->leftExplorer()->workoutList()));
    // No workout to show: the centre asks for one, not for an athlete.
    QApplication::processEvents();
    EXPECT_EQ(root->document(), nullptr);
    EXPECT_EQ(root->clientSplit()->second(), root->noDocumentText());
    EXPECT_EQ(root->noDocumentText()->stringValue(), "No workout is selected. Select a workout using the left side explorer.");
    // Back lists the athletes again.
    root->action("backbutton", "clicked", "");
    processUntil([&] { return root->leftExplorer()->document() == home; });
    EXPECT_EQ(root->leftExplorer()->document(), home);
}

// A window opened by New Window (the first-run wizard opens its first window this way) shows
// the athlete its explorer selects, not the home document with the athlete's row selected.
TEST_F(ShellWindows, ANewWindowShowsTheAthleteItsExplorerSelects)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const path = athlete->absolutePath();
    athlete->safeCloseDocument();
    app->newWindow();
    processUntil([this] {
        BVMainWindow* window = app->mainWindow();
        BVRootView* view = window ? window->activeView() : nullptr;
        return view && !view->navigationPending() && app->activeRoot() && app->activeRoot()->document();
    });
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->leftExplorer()->document(), home);
    EXPECT_EQ(root->leftExplorer()->selection(), 0);
    QApplication::processEvents();
    ASSERT_NE(root->document(), nullptr);
    EXPECT_EQ(root->document()->absolutePath(), path);
    EXPECT_NE(root->clientSplit()->second(), root->noDocumentText());
}

// The person renames the athlete the window shows, as the athlete page does at each key: the
// window's title follows the name, also once the athlete is marked edited and stays so.
TEST_F(ShellWindows, TheWindowTitleFollowsTheAthletesNameAsItIsTyped)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    athlete->safeCloseDocument();
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    auto* shown = dynamic_cast<VXAthleteDocument*>(root->document());
    ASSERT_NE(shown, nullptr);
    BVMainWindow* window = app->mainWindow();
    ASSERT_NE(window, nullptr);
    for (std::string const first : {"C", "Ca", "Carl"}) {
        shown->setFirstName(first);
        shown->setDocumentModified(true);
        shown->onUpdateWidgets(HINT_ATHLETECHANGED, nullptr);
        QString const name = QString::fromStdString(" - " + first + " Smith");
        processUntil([&] { return window->windowTitle().contains(name); });
        EXPECT_TRUE(window->windowTitle().contains(name)) << window->windowTitle().toStdString();
    }
}

// A line entered in the expression console reaches the console itself, which answers it and
// shows the next prompt.
TEST_F(ShellWindows, TheExpressionConsoleAnswersTheLineEntered)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    VXRootWidget* root = showAthlete(athlete);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->document(), athlete);

    VXAthleteConsolePanel console(root);
    console.setExteriorRect(VXRect(0, 0, 300, 200));
    auto* view = static_cast<BVConsoleView*>(console.nativeWidget() ? console.nativeWidget()->handle() : nullptr);
    ASSERT_NE(view, nullptr);
    console.ready();
    view->setFocus();
    QTest::keyClicks(view, "1+2");
    QTest::keyClick(view, Qt::Key_Return);
    QString const answered = view->toPlainText();
    EXPECT_TRUE(answered.endsWith("# ")) << answered.toStdString();
    EXPECT_EQ(answered.count("# "), 2) << answered.toStdString();
    QTest::keyClicks(view, "clear");
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->toPlainText(), "# ");
    athlete->safeCloseDocument();
}

TEST_F(ShellWindows, TheHomeWindowShowsTheHomeDocument)
{
    unsigned int const before = home->referenceCount();
    BVMainWindow* window = showHome();
    ASSERT_NE(window, nullptr);
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->document(), home);
    // The window holds the document it shows, and its left explorer the document it lists.
    EXPECT_EQ(home->referenceCount(), before + 2) << "shown, and listed on the left";
    // The home document has no charts: the centre asks for an athlete rather than staying empty.
    EXPECT_EQ(root->topView(), nullptr);
    EXPECT_EQ(root->clientSplit()->second(), root->noDocumentText());
    EXPECT_TRUE(root->noDocumentText()->visible());
    EXPECT_EQ(root->noDocumentText()->stringValue(),
              "No athlete is selected. Select an athlete using the left side explorer.");
    EXPECT_GT(root->noDocumentText()->exteriorRect().width(), 0);
    ASSERT_NE(window->activeView(), nullptr);
    EXPECT_EQ(window->activeView()->document(), platformOf(home));
    EXPECT_TRUE(window->windowTitle().startsWith(QString::fromStdString(app->applicationName())));

    // Updates of the document reach the window's root once, although it both shows and lists it.
    EXPECT_EQ(home->views().size(), 1u);
    EXPECT_TRUE(home->hasWidget(root));

    // Navigating to nothing closes what the window showed (its explorer still lists the store).
    window->activeView()->nativeWidget()->doNavigateNow("");
    EXPECT_EQ(root->document(), nullptr);
    EXPECT_EQ(home->referenceCount(), before + 1) << "the left explorer still lists the athletes";
    EXPECT_EQ(window->activeView()->document(), nullptr);
}

TEST_F(ShellWindows, ClosingAWindowEndsItsRootAndItsTimers)
{
    unsigned int const before = home->referenceCount();
    BVMainWindow* window = showHome();
    ASSERT_NE(window, nullptr);
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    app->scheduleTimer("synctimer", root, 0.01f, true);
    WindowTimerTarget other;
    app->scheduleTimer("othertimer", &other, 60.0f, false);

    window->close();
    processUntil([this] { return app->mainWindows().empty(); });
    EXPECT_EQ(app->activeRoot(), nullptr);
    EXPECT_EQ(home->referenceCount(), before) << "every reference of the window is given back";
    EXPECT_FALSE(home->hasWidget(root)) << "no view of the document points at the deleted root";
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

TEST_F(ShellWindows, MapsLoadTilesAgainAfterTheHomeDocumentIsReloaded)
{
    showHome();
    WebLoopbackServer server;
    std::string const saved = VXTileThread::serverAddress();
    ASSERT_TRUE(VXTileThread::setServerAddress(server.url("")));
    app->reloadHomeDocument();
    processUntil([this] { return !app->isReloadingHome(); });
    ASSERT_FALSE(app->isReloadingHome());
    // A tile no other run has cached.
    unsigned int const row = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count() % 1000);
    std::string const path = VXMapMosaicContent::tilePath(11, 9, row);
    new VXTileThread(11, 9, row, path);
    processUntil([&] { return std::filesystem::exists(path); });
    EXPECT_TRUE(std::filesystem::exists(path)) << "no tile was downloaded after the reload";
    std::filesystem::remove(path);
    VXTileThread::setServerAddress(saved);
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

TEST_F(ShellWindows, WithoutASessionBusTheProgramStartsNoneOfItsOwn)
{
    // Starting one means a fork from a threaded process whose child can hang the caller for good.
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error))
        GTEST_SKIP() << "this session has a bus of its own";
    char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(address, nullptr) << "nothing keeps libdbus from launching a bus";
    if (std::string(address) != "disabled:")
        GTEST_SKIP() << "this session has a bus of its own";
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
    // Sleep requests from any thread still balance without a bus.
    std::thread worker([this] { app->enableSleep(false, "test"); });
    worker.join();
    QCoreApplication::processEvents();
    app->enableSleep(true, "test");
    QCoreApplication::processEvents();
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

namespace {

// A chart file's bytes, made through the shell's own chart document.
std::string chartBytes(std::string const& level, std::string const& name)
{
    BVChartDocument chart;
    chart.setDocumentType(level);
    auto* config = new VXAthleteConsolePanelConfig;
    config->setTag(name);
    chart.setPanelConfig(config);
    VXMemoryWriter writer(name);
    EXPECT_TRUE(chart.writeDocument(&writer));
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

void writeFile(std::string const& path, std::string const& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A chart pack of the given entries (name, bytes).
void writePack(std::string const& path, std::vector<std::pair<std::string, std::string>> const& entries)
{
    VXZipFile zip;
    ASSERT_TRUE(zip.create(path));
    for (auto const& entry : entries)
        ASSERT_TRUE(zip.addFromMemory(entry.first, entry.second));
    ASSERT_TRUE(zip.close());
}

} // namespace

TEST_F(ShellWindows, DroppedChartsGoToTheLibraryAndAreCheckedOutOnlyWhenImported)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    VXRootWidget* root = showAthlete(athlete);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->document(), athlete);

    std::string const outside = folder.filePath("Downloads").toStdString();
    std::string const chart = outside + "/Load.zyl4chart";
    writeFile(chart, chartBytes(xATHLETELEVEL, "Load.zyl4chart"));
    std::string const shouted = outside + "/Shout.ZYL4CHART";
    writeFile(shouted, chartBytes(xATHLETELEVEL, "Shout.zyl4chart"));
    std::string const pack = outside + "/Season.zip";
    writePack(pack, {{"Season.zyl4chart", chartBytes(xATHLETELEVEL, "Season.zyl4chart")},
                     {"folder/../../Weekly.zyl4chart", chartBytes(xATHLETELEVEL, "Weekly.zyl4chart")}});
    // Charts of two levels in one pack: the import fails, so nothing is checked out.
    std::string const mixed = outside + "/Mixed.zip";
    writePack(mixed, {{"Mixed.zyl4chart", chartBytes(xATHLETELEVEL, "Mixed.zyl4chart")},
                      {"Other.zyl4chart", chartBytes(xWORKOUTLEVEL, "Other.zyl4chart")}});

    ASSERT_TRUE(BVMainWindow::performDragOperation({chart, shouted, pack, mixed}));
    std::string const library = home->chartLibraryDirectory(xATHLETELEVEL);
    EXPECT_TRUE(std::filesystem::exists(library + "/Load.zyl4chart"));
    EXPECT_NE(athlete->findChart(xATHLETELEVEL, "", "Load.zyl4chart"), nullptr) << "checked out";
    EXPECT_FALSE(std::filesystem::exists(library + "/Shout.ZYL4CHART")) << "the extension must match exactly";
    EXPECT_TRUE(std::filesystem::exists(library + "/Season.zyl4chart"));
    EXPECT_TRUE(std::filesystem::exists(library + "/Weekly.zyl4chart")) << "entry folders are dropped";
    EXPECT_NE(athlete->findChart(xATHLETELEVEL, "", "Season.zyl4chart"), nullptr);
    EXPECT_EQ(athlete->findChart(xATHLETELEVEL, "", "Mixed.zyl4chart"), nullptr)
        << "a failed pack import checks nothing out";

    // What lies inside the data store is not taken again.
    std::string const inside = store + "/Load2.zyl4chart";
    writeFile(inside, chartBytes(xATHLETELEVEL, "Load2.zyl4chart"));
    ASSERT_TRUE(BVMainWindow::performDragOperation({inside}));
    EXPECT_FALSE(std::filesystem::exists(library + "/Load2.zyl4chart"));

    // Without a window nothing is taken.
    closeWindows();
    EXPECT_FALSE(BVMainWindow::performDragOperation({chart}));
    athlete->safeCloseDocument();
}

// A pipe or a device dropped under a chart's or a pack's name is refused by its type and never
// opened (the open of a pipe would hold the window until something wrote to it); with no workout
// for an import page, the refusals are told at once.
TEST_F(ShellWindows, DroppedPipesAndDevicesAreRefusedWithoutAnOpen)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    ASSERT_NE(showAthlete(athlete), nullptr);
    std::string const outside = folder.filePath("Downloads").toStdString();
    std::filesystem::create_directories(outside);
    WatchedPipe pack(outside + "/x.zip");
    WatchedPipe chart(outside + "/x.zyl4chart");
    ASSERT_TRUE(pack.made());
    ASSERT_TRUE(chart.made());
    std::string const device = outside + "/device.zyl4chart";
    std::filesystem::create_symlink("/dev/null", device);
    messages.clear();

    ASSERT_TRUE(BVMainWindow::performDragOperation({pack.path(), chart.path(), device}));
    EXPECT_EQ(pack.releases(), 0) << "the pack's pipe was opened";
    EXPECT_EQ(chart.releases(), 0) << "the chart's pipe was opened";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], pack.path() + ": x.zip is not a regular file.\n" + chart.path() +
                               ": x.zyl4chart is not a regular file.\n" + device +
                               ": device.zyl4chart is not a regular file.");
    std::string const library = home->chartLibraryDirectory(xATHLETELEVEL);
    EXPECT_FALSE(std::filesystem::exists(library + "/device.zyl4chart"));
    closeWindows();
    athlete->safeCloseDocument();
}

TEST_F(ShellWindows, MenuCommandsReachTheActiveRootOnly)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    // Without a window the commands that need one do nothing.
    application->sendrel();
    EXPECT_TRUE(messages.empty());

    showHome();
    application->sendrel();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Sendrel was not found on your computer.");
}

// File > New Athlete from a window listing an athlete's workouts lists the athletes again and
// shows the new one, instead of leaving the window with nothing selected and nothing shown.
TEST_F(ShellWindows, NewAthleteFromAWorkoutListShowsTheNewAthlete)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const athletePath = athlete->absolutePath();
    athlete->safeCloseDocument();
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    root->exploreDocumentX(athletePath);
    ASSERT_NE(root->leftExplorer()->document(), home);

    application->newAthlete();
    processUntil([root] {
        auto* shown = dynamic_cast<VXAthleteDocument*>(root->document());
        return shown && shown->formattedName() == "New Athlete";
    });
    EXPECT_EQ(root->leftExplorer()->document(), home);
    auto* shown = dynamic_cast<VXAthleteDocument*>(root->document());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->formattedName(), "New Athlete");
    EXPECT_NE(root->clientSplit()->second(), root->noDocumentText());
}

// Deleting the athlete a window shows: the window moves on to the next athlete, which lets go
// of the deleted one, and its folder goes to the Trash instead of being refused as open.
TEST_F(ShellWindows, DeletingTheShownAthleteMovesItToTheTrash)
{
    VXAthleteDocument* first = home->newAthlete("Adams", "Ann");
    ASSERT_NE(first, nullptr);
    std::string const firstPath = first->absolutePath();
    first->safeCloseDocument();
    VXAthleteDocument* second = newAthlete();
    ASSERT_NE(second, nullptr);
    std::string const secondPath = second->absolutePath();
    second->safeCloseDocument();
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->document(), nullptr);
    ASSERT_EQ(root->document()->absolutePath(), firstPath) << "the first row is shown";

    answer = 0; // "Delete"
    root->action("athletelist", xGRIDDELETEBUTTON, "");
    std::string const folder = std::filesystem::path(firstPath).parent_path().string();
    processUntil([&] { return !std::filesystem::exists(folder) && root->document(); });
    EXPECT_FALSE(std::filesystem::exists(folder));
    std::string error;
    std::string const trash = home->trashDirectory(error);
    EXPECT_TRUE(std::filesystem::exists(trash + "/" + std::filesystem::path(folder).filename().string()));
    ASSERT_NE(root->document(), nullptr);
    EXPECT_EQ(root->document()->absolutePath(), secondPath);
    for (std::string const& message : messages)
        EXPECT_EQ(message.find("Cannot delete"), std::string::npos) << message;
}

// The same for the workout a window shows: it goes to the athlete's Trash.
TEST_F(ShellWindows, DeletingTheShownWorkoutMovesItToTheTrash)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const athletePath = athlete->absolutePath();
    athlete->safeCloseDocument();
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    root->exploreDocumentX(athletePath);
    // Two workouts, made as the list's add button makes them; the second is shown.
    root->action("workoutlist", xGRIDADDBUTTON, "");
    root->action("workoutlist", xGRIDADDBUTTON, "");
    processUntil([root] { return dynamic_cast<VXWorkoutDocument*>(root->document()) != nullptr; });
    auto* shown = dynamic_cast<VXWorkoutDocument*>(root->document());
    ASSERT_NE(shown, nullptr);
    std::string const path = shown->absolutePath();

    answer = 0; // "Delete"
    root->action("workoutlist", xGRIDDELETEBUTTON, "");
    processUntil([&] { return !std::filesystem::exists(path); });
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(athletePath).parent_path() / "Trash" /
                                        std::filesystem::path(path).filename()));
    processUntil([&] { return root->document() && root->document()->absolutePath() != path; });
    ASSERT_NE(root->document(), nullptr);
    EXPECT_NE(root->document()->absolutePath(), path);
    // The athlete's refresh after the delete posts its update: let it arrive.
    QTest::qWait(100);
}

TEST_F(ShellWindows, TheWorkOfAFirstShownDocumentRunsOnce)
{
    showHome();
    ASSERT_TRUE(app->isReady());
    size_t const before = count(logText(), "Standard features are enabled.");
    // A second window's root shows its first document too.
    app->newWindow();
    processUntil([this] { return app->mainWindows().size() == 2 && app->mainWindows()[1]->activeView() &&
                                 app->mainWindows()[1]->activeView()->document(); });
    ASSERT_EQ(app->mainWindows().size(), 2u);
    app->onReady();
    EXPECT_EQ(count(logText(), "Standard features are enabled."), before) << "no second import or volume offer";
}

TEST_F(ShellWindows, ALinkOfALaterStartImportsItsChartOnlyOnceTheUserAgrees)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    VXRootWidget* root = showAthlete(athlete);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->document(), athlete);

    WebLoopbackServer server;
    server.serve("/charts/Shared%20Load.zyl4chart", chartBytes(xATHLETELEVEL, "Shared Load.zyl4chart"));
    std::string const link = "zyl4://127.0.0.1:" + std::to_string(server.port()) + "/charts/Shared%20Load.zyl4chart";
    std::string const stored = home->chartLibraryDirectory(xATHLETELEVEL) + "/Shared Load.zyl4chart";

    // The running instance listens; a later start hands its link over and ends.
    application->listenForLinks();
    answer = 1;
    ASSERT_TRUE(BrevloApplication::passToRunningInstance({QString::fromStdString(link)}));
    processUntil([this] { return !messages.empty(); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Shared Load.zyl4chart"), std::string::npos);
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().empty()) << "nothing is fetched before the user agrees";
    EXPECT_FALSE(std::filesystem::exists(stored));

    answer = 0;
    ASSERT_TRUE(BrevloApplication::passToRunningInstance({QString::fromStdString(link)}));
    processUntil([&] { return athlete->findChart(xATHLETELEVEL, "", "Shared Load.zyl4chart") != nullptr; });
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(stored)) << "in the library";
    EXPECT_NE(athlete->findChart(xATHLETELEVEL, "", "Shared Load.zyl4chart"), nullptr) << "and checked out";
    athlete->safeCloseDocument();
}

namespace {

// Clicks the button in the next dialog window that shows, from the event loop, so a modal
// dialog's own loop is served; records the frame's tag.
void clickInNextDialog(std::string const& button, std::string* seenTitle = nullptr)
{
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, seenTitle] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!qobject_cast<BVDialogWindow*>(top) || !top->isVisible())
                continue;
            for (BVView* view : top->findChildren<BVView*>())
                if (auto* frame = dynamic_cast<VXDialogFrameBase*>(view->owner())) {
                    if (seenTitle)
                        *seenTitle = top->windowTitle().toStdString();
                    timer->stop();
                    timer->deleteLater();
                    frame->action(button, "clicked", "");
                    return;
                }
        }
    });
    timer->start(20);
}

} // namespace

TEST_F(ShellWindows, ADroppedRideReachesTheAthleteThroughTheDroppedFilesPage)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const athleteFolder = app->removeLastPathComponent(athlete->absolutePath());
    athlete->safeCloseDocument();
    home->updateDocument();
    showHome();

    std::string title;
    clickInNextDialog("close", &title);
    ASSERT_TRUE(BVMainWindow::performDragOperation({ride}));
    EXPECT_EQ(title, "Import File") << "the page asked for the athlete";
    // The page copied the ride into the import folder and started the import.
    processUntil([&] {
        std::error_code code;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(athleteFolder, code))
            if (entry.path().extension() == ".zyl4")
                return true;
        return false;
    });
    bool stored = false;
    std::error_code code;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(athleteFolder, code))
        stored = stored || entry.path().extension() == ".zyl4";
    EXPECT_TRUE(stored) << "the ride is stored under the athlete";
    processUntil([this] { return app->stopBackgroundThreads(); });
}

TEST_F(ShellWindows, PreferencesAndAboutRunOverTheActiveRoot)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    // Without a window they do nothing (a dialog here would wait for ever).
    application->aboutPanel();
    application->preferencesPanel();
    std::string title;

    showHome();
    clickInNextDialog("close", &title);
    application->aboutPanel();
    EXPECT_FALSE(title.empty());
    title.clear();
    clickInNextDialog("close", &title);
    application->preferencesPanel();
    EXPECT_FALSE(title.empty());
}

TEST_F(ShellWindows, PaneCommandsHideTheExplorersAndRestoreTheLayout)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    showHome();
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->clientSplit(), nullptr);
    ASSERT_NE(root->documentSplit(), nullptr);

    application->fullScreenTop();
    EXPECT_TRUE(root->clientSplit()->firstCollapsed()) << "left explorer hidden";
    EXPECT_TRUE(root->documentSplit()->secondCollapsed()) << "right explorer hidden";
    application->restoreLayout();
    EXPECT_FALSE(root->clientSplit()->firstCollapsed());
    EXPECT_FALSE(root->documentSplit()->secondCollapsed());
    application->fullScreenBottom();
    EXPECT_TRUE(root->clientSplit()->firstCollapsed());
    application->restoreLayout();
    EXPECT_FALSE(root->clientSplit()->firstCollapsed());
}
