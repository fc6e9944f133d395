#include "BVApp.h"
#include "BVButton.h"
#include "BVMainWindow.h"
#include "ShellPeerSupport.h"
#include "ShellStore.h"
#include "ShellTestApp.h"

#include "dialogs/VXDeferredDeletion.h"
#include "homepages/VXDataStoreSwitch.h"
#include "homepages/VXHomeSettingsDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXThread.h"

#include <chrono>
#include <filesystem>

// These tests reload the home document, which finishes the map's tile queue for the rest of the
// process (the shell's reload ends every background worker for good); they run after the tile
// tests, as the window tests that reload do.
namespace {

// An import that hands a save to the main thread and waits for it, then runs until asked to quit.
class WaitingImport : public VXThread {
public:
    WaitingImport(VXDocumentBase* document, std::atomic<bool>& saved) : VXThread("importfiles"), saved(saved), _document(document) {}
    ~WaitingImport() override { wait(); }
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

class Preferences : public ShellDocuments {
protected:
    void TearDown() override
    {
        closeWindows();
        VXDeferredDeletion::flush();
        ShellDocuments::TearDown();
    }
};

BVButton* buttonWithTitle(QWidget* window, QString const& title)
{
    if (!window)
        return nullptr;
    for (BVButton* button : window->findChildren<BVButton*>())
        if (button->text() == title && button->isVisible())
            return button;
    return nullptr;
}

} // namespace

// A data folder that holds no home file (moved away) is no data store: Close stays disabled, and
// Escape is the way out, which applies nothing.
TEST_F(Preferences, EscapeLeavesTheDialogWhileTheLocationIsNoDataStore)
{
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    std::string const moved = folder.filePath("Moved").toStdString();
    std::filesystem::create_directories(moved);
    settings->setDataDirectory(moved);
    bool closeEnabled = true;
    bool escaped = false;
    whenModalShows([&](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        BVButton* close = buttonWithTitle(modal, "Close");
        ASSERT_NE(close, nullptr);
        closeEnabled = close->isEnabled();
        QTest::keyClick(modal, Qt::Key_Escape);
        escaped = true;
    });
    EXPECT_EQ(VXHomeSettingsDialog::run(root), "cancel");
    EXPECT_TRUE(escaped);
    EXPECT_FALSE(closeEnabled);
    EXPECT_EQ(settings->dataDirectory(), moved);
    EXPECT_FALSE(VXDataStoreSwitch::shared().pending());
    EXPECT_FALSE(app->isReloadingHome());
    settings->setDataDirectory(store);
}

// A new data store while an import waits for the main thread: nothing blocks, the import is
// served and told to quit, and only then does the store change and the home document reload.
TEST_F(Preferences, ANewStoreWaitsForTheImportWithoutBlockingTheMainThread)
{
    showHomeWindow();
    std::string error;
    ASSERT_TRUE(home->saveDocument(error)) << error;
    std::string const other = folder.filePath("Other").toStdString();
    std::filesystem::create_directories(other);
    std::filesystem::copy_file(std::filesystem::path(store) / "ZYL4.zyl4home", std::filesystem::path(other) / "ZYL4.zyl4home");

    std::atomic<bool> saved{false};
    auto* import = new WaitingImport(home, saved);
    auto* testApp = dynamic_cast<ShellTestApp*>(app);
    ASSERT_NE(testApp, nullptr);
    testApp->setImportFilesThread(import);
    import->run();

    VXHomeSettingsDialog::switchDataStore(other);
    EXPECT_TRUE(import->isQuit());
    EXPECT_EQ(settings->dataDirectory(), store) << "applied while the import still ran";
    // The reload is queued once the store has changed: wait for the home document it opens. Known
    // by its folder: the new document may well take the freed one's address.
    std::string const otherHome = (std::filesystem::path(other) / "ZYL4.zyl4home").string();
    auto reloaded = [&] { return app->homeDocument() && app->homeDocument()->absolutePath() == otherHome; };
    processUntil([&] { return reloaded() && !app->isReloadingHome(); });
    EXPECT_TRUE(saved.load());
    EXPECT_EQ(settings->dataDirectory(), other);
    EXPECT_FALSE(VXDataStoreSwitch::shared().pending());
    ASSERT_NE(app->homeDocument(), nullptr);
    ASSERT_TRUE(reloaded()) << "the home document was not reloaded: " << app->homeDocument()->absolutePath();
    home = app->homeDocument();
    processUntil([this] { return app->activeRoot() && app->activeRoot()->document() == home; });
}
