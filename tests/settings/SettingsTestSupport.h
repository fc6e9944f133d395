#pragma once

#include "dialogs/VXDeferredDeletion.h"
#include "FakeDialogPeers.h"
#include "FakeGridPeer.h"
#include "FakeInputPeers.h"
#include "FakePeers.h"
#include "FileDocument.h"
#include "StoreTestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXAthleteSettingsPanelConfig.h"
#include "dialogs/VXViewDialog.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXScrollingPanel.h"
#include "settings/VXAthleteSettingsPage.h"
#include "settings/VXMetricGridDataSource.h"
#include "runtime/VXHints.h"
#include "runtime/VXThread.h"
#include "widgets/VXVirtualGridWidget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <string>

// The store host, with the application's own import thread in reach.
class SettingsTestApp : public StoreTestApp {
public:
    ~SettingsTestApp() override
    {
        releaseImport();
        joinWorkers();
    }
    // What the folder picker answers.
    std::vector<std::string> pickedFolders;
    void directoryPicker(std::string const&, std::string const&, std::string const&,
                         std::vector<std::string>& result) override
    {
        result = pickedFolders;
    }
    VXThread* importThread() const { return _importFilesThread; }
    // The application's import stops at its first file, before reading it, until released (or a
    // minute has passed): a test knows it still runs without racing it.
    void holdImportAtFirstFile()
    {
        std::lock_guard<std::mutex> guard(_holdMutex);
        _holdImport = true;
        _importHeld = false;
    }
    // True once the import waits there (a minute at most).
    bool waitUntilImportHeld()
    {
        std::unique_lock<std::mutex> lock(_holdMutex);
        return _holdChanged.wait_for(lock, std::chrono::minutes(1), [this] { return _importHeld; });
    }
    void releaseImport()
    {
        {
            std::lock_guard<std::mutex> guard(_holdMutex);
            _holdImport = false;
        }
        _holdChanged.notify_all();
    }
    // The import reports each file's progress before it reads the file.
    void postUpdateWidgets(unsigned int hints, VXObject* extra) override
    {
        if ((hints & HINT_PROGRESS) && extra && !isMainThread()) {
            std::unique_lock<std::mutex> lock(_holdMutex);
            if (_holdImport) {
                _importHeld = true;
                _holdChanged.notify_all();
                // Bounded: a host that waits for the import on the main thread fails, not hangs.
                _holdChanged.wait_for(lock, std::chrono::minutes(1), [this] { return !_holdImport; });
            }
        }
        StoreTestApp::postUpdateWidgets(hints, extra);
    }
    using StoreTestApp::postUpdateWidgets;
    // Delivers the work the application's import thread hands the main thread until it ends.
    void finishImport()
    {
        VXThread* thread = _importFilesThread;
        while (thread && !thread->isFinished()) {
            pumpMainQueue();
            pumpDocumentUpdates();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (thread)
            thread->wait();
        pumpMainQueue();
        pumpDocumentUpdates();
    }

private:
    std::mutex _holdMutex;
    std::condition_variable _holdChanged;
    bool _holdImport = false;
    bool _importHeld = false;
};

// A data store with the athlete Smith_John open in a window, and its "Athlete Details" panel
// made as the panel configuration makes it.
class AthleteSettingsTest : public ::testing::Test {
protected:
    // Work on the data store before the athlete is opened.
    virtual void beforeOpen() {}

    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        athletePath = (std::filesystem::path(app.storeFolder()) / "Smith_John" / "Smith_John.zyl4athlete").string();
        beforeOpen();
        // As the shell does: a document's updates reach the windows that show it.
        VXDocumentBase::setViewHandlers([](VXRootWidget* view, unsigned int hints, VXObject* extra) {
            view->onUpdateWidgets(hints, extra);
        }, nullptr);
        athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath));
        ASSERT_NE(athlete, nullptr);
        root = new VXRootWidget(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 1200, 900));
    }
    void TearDown() override
    {
        panel = nullptr;
        // Rebuilt pages leave their old widgets queued; the run loop would delete them first.
        VXDeferredDeletion::flush();
        if (root)
            windowPeer.closeWindow(root);
        root = nullptr;
        FakePeers::pump();
        if (athlete)
            athlete->safeCloseDocument();
        athlete = nullptr;
        app.pumpMainQueue();
        FakePeers::pump();
        VXDocumentBase::setViewHandlers(nullptr, nullptr);
    }
    // Shows the document in the window and makes the panel under the root.
    void makePanel(VXDocumentBase* shown)
    {
        root->setDocumentX(shown);
        VXAthleteSettingsPanelConfig config;
        panel = dynamic_cast<VXScrollingPanel*>(config.createWidget(root));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(dialog(), nullptr);
        ASSERT_NE(page(), nullptr);
        FakePeers::pump();
    }
    void makePanel() { makePanel(athlete); }
    VXViewDialog* dialog() const
    {
        return panel && panel->beginChild() != panel->endChild() ? dynamic_cast<VXViewDialog*>(*panel->beginChild())
                                                                  : nullptr;
    }
    VXAthleteSettingsPage* page() const
    {
        VXViewDialog* frame = dialog();
        return frame ? dynamic_cast<VXAthleteSettingsPage*>(frame->childWithTag("page")) : nullptr;
    }
    template <class Widget>
    Widget* child(std::string const& tag) const
    {
        return dynamic_cast<Widget*>(page()->childWithTag(tag));
    }
    std::string state(std::string const& name, std::string const& word) const
    {
        return app.home()->widgetState(name)[athlete->uniqueName() + "|" + word];
    }
    VXVirtualGridWidget* grid(std::string const& variable) const { return child<VXVirtualGridWidget>(variable + "grid"); }
    VXMetricGridDataSource* source(std::string const& variable) const
    {
        VXVirtualGridWidget* g = grid(variable);
        return g ? dynamic_cast<VXMetricGridDataSource*>(g->dataSource()) : nullptr;
    }
    float rowUnit() const { return page()->rowUnit(); }

    SettingsTestApp app;
    FakeWindowPeer windowPeer;
    VXRootWidget* root = nullptr;
    VXAthleteDocument* athlete = nullptr;
    VXScrollingPanel* panel = nullptr;
    std::string athletePath;
};
