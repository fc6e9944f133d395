#pragma once

#include "BVApp.h"
#include "BVDocumentController.h"
#include "BVMainWindow.h"
#include "BVRootView.h"
#include "DocumentBase.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXSaveTelling.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>


inline void processUntil(std::function<bool()> const& done)
{
    for (int i = 0; i < 4000 && !done(); ++i)
        QTest::qWait(5);
}

// Runs the work on a thread of its own while the main thread serves the hand-overs.
inline void onWorker(std::function<void()> const& work)
{
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished = true;
    });
    processUntil([&] { return finished.load(); });
    worker.join();
}

inline DocumentBase* platformOf(VXDocumentBase* document)
{
    return document ? static_cast<DocumentBase*>(document->handle()) : nullptr;
}

// Settings in a temporary configuration folder naming a data store beside it, and the store's
// home document, both made through the application object as start-up makes them. Message boxes
// are answered and recorded instead of shown.
class ShellDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        app = theApp();
        ASSERT_EQ(app->settingsDocument(), nullptr);
        app->setDialogAnswerer([this](std::string const& message, std::string const&, std::string const&) {
            messages.push_back(message);
            return answer;
        });
        store = folder.filePath("Store").toStdString();
        std::string error;
        settings = app->newSettingsDocument(folder.filePath("Config/ZYL4.zyl4settings").toStdString(), error);
        ASSERT_NE(settings, nullptr) << error;
        app->setSettingsDocument(settings);
        settings->setDataDirectory(store);
        std::filesystem::create_directories(store);
        home = app->newHomeDocument(settings->homeDocumentPath(), error);
        ASSERT_NE(home, nullptr) << error;
        app->setHomeDocument(home);
    }

    void TearDown() override
    {
        if (VXHomeDocument* open = app->homeDocument()) {
            app->setHomeDocument(nullptr);
            open->safeCloseDocument();
        }
        if (VXSettingsDocument* open = app->settingsDocument()) {
            app->setSettingsDocument(nullptr);
            open->safeCloseDocument();
        }
        processUntil([this] { return app->documentController().documents().empty(); });
        EXPECT_TRUE(app->documentController().documents().empty()) << "a document was left open";
        // What a failed test left open goes, so the next one starts clean; failed saves a worker
        // left for the main thread to tell are told to this test's answerer.
        app->documentController().discardAll();
        VXSaveTelling::tellLeft();
        // Boxes told after the closes are answered here, not shown in the next test.
        deliverHeldWork();
        app->setDialogAnswerer(nullptr);
    }

    // What waits for the event loop and for no modal loop to run: the boxes of failures told
    // after a close or a lock, updates.
    void deliverHeldWork()
    {
        QCoreApplication::sendPostedEvents();
        app->drainHeldWork();
    }

    VXDocumentBase* open(std::string const& path, std::string* error = nullptr)
    {
        std::string ignored;
        return app->safeOpenDocument(path, error ? *error : ignored);
    }

    VXAthleteDocument* newAthlete() { return home->newAthlete("Smith", "John"); }

    // Windows close before their documents, as a person's last window does.
    void closeWindows()
    {
        for (BVMainWindow* window : app->mainWindows())
            window->close();
        processUntil([this] { return app->mainWindows().empty(); });
    }

    // The home document's window, as start-up shows it: the athlete its explorer selects, or the
    // home document when there is none.
    VXRootWidget* showHomeWindow()
    {
        auto* platform = platformOf(home);
        platform->makeWindowControllers();
        platform->showWindows();
        processUntil([this] {
            BVMainWindow* window = app->mainWindow();
            BVRootView* view = window ? window->activeView() : nullptr;
            return view && !view->navigationPending() && app->activeRoot() && app->activeRoot()->document();
        });
        return app->activeRoot();
    }

    // A new athlete, closed again, and the home window that start-up then shows: the athlete's.
    VXRootWidget* showNewAthletesWindow()
    {
        VXAthleteDocument* athlete = newAthlete();
        if (!athlete) {
            ADD_FAILURE() << "no new athlete";
            return nullptr;
        }
        athlete->safeCloseDocument();
        home->updateDocument();
        return showHomeWindow();
    }

    QTemporaryDir folder;
    BVApp* app = nullptr;
    std::string store;
    VXSettingsDocument* settings = nullptr;
    VXHomeDocument* home = nullptr;
    std::vector<std::string> messages;
    int answer = 0;
};

