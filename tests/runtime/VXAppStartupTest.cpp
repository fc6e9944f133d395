/*
 * Checks how the application starts: it opens or creates its settings, follows the crash counter
 * and runs the background threads for import, sync and upgrade. StartupApp supplies settings kept
 * in a real file and threads that run until told to quit, so a test decides how long a thread is
 * busy. It also opens up the thread pointers, which the tests use to see whether a start was
 * accepted or refused. The remaining tests cover unreadable settings and calls made without a home
 * document.
 */
#include "FileDocument.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "WaitingSync.h"

#include "home/VXSettingsDocument.h"
#include "runtime/VXClass.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXThread.h"
#include "setup/VXImportFilesThread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Settings that live in a real file; the application keeps them where they are.
class FileSettings : public FileDocument<VXSettingsDocument> {
public:
    using FileDocument::FileDocument;
    bool saveDocumentAs(std::string const&, std::string&) override { return false; }
    // Counts only the saves that succeed, so a test can tell one save from two.
    bool saveDocument(std::string& error) override
    {
        if (!FileDocument::saveDocument(error))
            return false;
        ++saves;
        return true;
    }
    void unsafeCloseDocument() override {}
    bool isInDataStore(std::string const&) const override { return false; }

    int saves = 0;
};

// The shell's import and sync: both run until they are told to quit.
VXClass const importClass("BVImportFilesThread",
                          [] { return static_cast<VXObject*>(new UntilQuitThread<VXImportFilesThread>); });
VXClass const syncClass("BVQuenlorThread", [] { return static_cast<VXObject*>(new WaitingSync); });

class StartupApp : public TestApp {
public:
    ~StartupApp() override
    {
        // The workers must have ended before the settings are deleted, so that no thread is still
        // running while the document goes away.
        joinWorkers();
        delete _settingsDocument;
    }

    VXSettingsDocument* newSettingsDocument(std::string const& path, std::string&) override
    {
        return new FileSettings(path);
    }
    // Loads the settings from the bytes of the file. The reader works on the local string, which
    // stays alive until loading is done. If loading fails, the document is deleted and null
    // returned, and the application then moves the file aside, as a test below shows. On success
    // the new document goes to the caller.
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override
    {
        std::string const bytes = readFileBytes(path);
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()),
                              static_cast<unsigned int>(bytes.size()), path);
        auto* settings = new FileSettings(path);
        if (settings->loadDocument(&reader, "zyl4settings", error))
            return settings;
        delete settings;
        return nullptr;
    }
    // Ignores the path, since no store is read here. The thread stays busy, which lets a test ask
    // for a second upgrade while the first one runs.
    VXThread* newUpgradeThread(std::string const&) override { return new UntilQuitThread<VXThread>("waiting"); }

    // The downcast holds because both functions above that make settings create a FileSettings.
    FileSettings* settings() { return static_cast<FileSettings*>(_settingsDocument); }
    VXThread* importThread() const { return _importFilesThread; }
    VXThread* syncThread() const { return _quenlorThread; }
    VXThread* upgradeThread() const { return _upgradeThread; }
};

// Only waits and does not ask the thread to quit. Call it after stopBackgroundThreads(), or a
// thread that runs until told to quit would block the test for good.
void waitFinished(VXThread* thread)
{
    thread->wait();
    ASSERT_TRUE(thread->isFinished());
}

TEST(VXAppStartup, HeadlessStartCreatesSettingsAndFollowsTheCrashCounter)
{
    StartupApp app;
    VXSettingsDocument* settings = app.openSettingsDocument();
    ASSERT_NE(settings, nullptr);
    // A second call returns the document that is already open instead of loading another.
    EXPECT_EQ(app.openSettingsDocument(), settings);
    // Two bumps bring the counter to 2, as if an earlier start had not finished. onReady() logs
    // that value, brings the counter to 1 and saves once.
    settings->bumpCrashDetect();
    settings->bumpCrashDetect();
    ASSERT_EQ(settings->crashDetect(), 2u);

    app.onReady();
    EXPECT_EQ(settings->crashDetect(), 1u);
    EXPECT_EQ(app.settings()->saves, 1);
    EXPECT_TRUE(std::filesystem::exists(app.settingsPath()));
    EXPECT_NE(app.logText().find("Crash detect count is 2."), std::string::npos);
    EXPECT_NE(app.logText().find("Standard features are enabled."), std::string::npos);
    ASSERT_NE(app.importThread(), nullptr);
    EXPECT_EQ(app.importThread()->tag(), "importfiles");

    // With the counter already at 1, a second call has nothing to store, so the number of saves
    // stays the same.
    app.onReady();
    EXPECT_EQ(app.settings()->saves, 1);
}

TEST(VXAppStartup, StoredSettingsAreOpenedAndLogged)
{
    StartupApp app;
    std::string const path = app.settingsPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        // A second application writes the file and is gone at the end of the block, so the first
        // one finds stored settings when it opens them.
        StartupApp writer;
        writer.setSettingsPath(path);
        writer.openSettingsDocument()->bumpCrashDetect();
        std::string error;
        writer.settings()->saveDocument(error);
    }
    VXSettingsDocument* settings = app.openSettingsDocument();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->crashDetect(), 1u);
    EXPECT_NE(app.logText().find("Crash detect is 1 (one is normal)."), std::string::npos);
}

TEST(VXAppStartup, UnreadableSettingsAreMovedAsideBeforeBeingReplaced)
{
    StartupApp app;
    std::string const path = app.settingsPath();
    // An output stream creates a file but not its folder, so the folder must exist before the loop
    // writes there.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // In the second round the name ending in .unreadable is still taken by the first file, so the
    // next one gets -2 and neither is lost.
    for (char const* expected : {".unreadable", ".unreadable-2"}) {
        std::ofstream(path) << "not settings " << expected;
        ASSERT_NE(app.openSettingsDocument(), nullptr);
        EXPECT_EQ(readFileBytes(path + expected), std::string("not settings ") + expected);
        // Deleting the document also clears the application's pointer to it. Without this the
        // second round would get the open document back and never read the new file.
        delete app.settingsDocument();
        EXPECT_EQ(app.settingsDocument(), nullptr);
    }
    EXPECT_NE(app.logText().find("moved to " + path + ".unreadable-2"), std::string::npos);
}

TEST(VXAppStartup, BackgroundThreadsStartUnderTheirRuleAndStop)
{
    StartupApp app;
    // With no thread started there is nothing to stop, so the answer is true at once.
    EXPECT_TRUE(app.stopBackgroundThreads());

    app.startQuenlorAPIThread();
    ASSERT_NE(app.syncThread(), nullptr);
    EXPECT_EQ(app.syncThread()->tag(), "quenlor");
    app.startFileImportThread();
    EXPECT_EQ(app.importThread(), nullptr); // refused while the sync runs

    // False means that a thread was still running. The call tells it to quit but does not wait, so
    // the test waits itself before asking again.
    EXPECT_FALSE(app.stopBackgroundThreads());
    waitFinished(app.syncThread());
    EXPECT_TRUE(app.stopBackgroundThreads());

    app.startFileImportThread();
    ASSERT_NE(app.importThread(), nullptr);
    EXPECT_NE(app.syncThread(), nullptr); // the finished one stays

    // An upgrade may start while an import runs; an import not while an upgrade runs.
    EXPECT_TRUE(app.startFileUpgradeThread("/old/store"));
    VXThread* const upgrade = app.upgradeThread();
    EXPECT_EQ(upgrade->tag(), "upgradezyl3");
    EXPECT_FALSE(app.startFileUpgradeThread("/old/store")); // refused, without waiting
    EXPECT_EQ(app.upgradeThread(), upgrade);
    // The import is ended first, so that the running upgrade is the only reason left to refuse a
    // new one. The unchanged pointer shows the refusal.
    VXThread* const import = app.importThread();
    import->quitAndWait();
    app.startFileImportThread();
    EXPECT_EQ(app.importThread(), import);
    // The destructor stops the still-running upgrade.
}

} // namespace

namespace {

TEST(VXAppStartup, WithoutAHomeDocumentVolumesAndAthleteLookupsDoNothing)
{
    StartupApp app;
    // The settings must be open first, because the data directory used for the path comes from
    // them.
    ASSERT_NE(app.openSettingsDocument(), nullptr);
    std::string const store = app.settingsDocument()->dataDirectory();
    EXPECT_EQ(app.openAthleteParent(app.appendToPath(store, "Rider One/2014/ride.zyl4")), nullptr);
    // Nothing is compared after these two calls; they only have to return although no home
    // document is there to take the news.
    app.volumeMounted("/Volumes/FLOGGER");
    app.volumeUnmounted("/Volumes/FLOGGER");
}

} // namespace
