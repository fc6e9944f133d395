#include "BVDialogWindow.h"
#include "BVImportFilesThread.h"
#include "BVView.h"
#include "ShellStore.h"
#include "ShellTestApp.h"
#include "TestData.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"
#include "runtime/VXClass.h"
#include "setup/VXImportFilesThread.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXStatusProgressWidget.h"
#include "widgets/VXStatusWidget.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(ImportFilesThread, TheShellRegistersItsImportThreadForTheApplication)
{
    std::unique_ptr<VXObject> object(VXClass::createObject("BVImportFilesThread"));
    auto* thread = dynamic_cast<VXImportFilesThread*>(object.get());
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(dynamic_cast<BVImportFilesThread*>(thread), nullptr);
    EXPECT_EQ(thread->tag(), "importfiles");
}

TEST(ImportFilesThread, ARunWithoutADataStoreOnlyEnds)
{
    // Not started by the application: no home document is open, so the run ends at once.
    BVImportFilesThread thread;
    thread.run();
    thread.wait();
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(thread.importDirectory().empty());
}

// Runs the work on the first page of the next dialog window that shows, from the event loop,
// so that the dialog's own modal loop serves it.
void onNextDialogPage(std::function<void(VXDialogFrameBase&, VXDialogPageBase&)> work)
{
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!qobject_cast<BVDialogWindow*>(top) || !top->isVisible())
                continue;
            for (BVView* view : top->findChildren<BVView*>())
                if (auto* frame = dynamic_cast<VXDialogFrameBase*>(view->owner()))
                    if (auto* page = dynamic_cast<VXDialogPageBase*>(frame->currentPage())) {
                        timer->stop();
                        timer->deleteLater();
                        work(*frame, *page);
                        return;
                    }
        }
    });
    timer->start(20);
}

class ShellImportOutcome : public ShellDocuments {
protected:
    void TearDown() override
    {
        closeWindows();
        ShellDocuments::TearDown();
    }
};

// An import where every file was stored still ends with its outcome in the window's status
// area, as no error; a click on it opens the whole report in a dialog.
TEST_F(ShellImportOutcome, AnImportThatStoredEveryFileTellsSoAndItsReportOpens)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const uniqueName = athlete->uniqueName();
    athlete->safeCloseDocument();
    home->updateDocument();
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);

    std::string copied;
    std::string error;
    ASSERT_TRUE(VXImportFilesThread::copyFileToImportDirectory(ride, uniqueName, copied, error)) << error;
    app->startFileImportThread();
    VXStatusWidget* status = root->statusWidget();
    ASSERT_NE(status, nullptr);
    processUntil([root, status] {
        return root->statusVisible() && status->message()->text().find("Imported") != std::string::npos;
    });
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_TRUE(root->statusVisible()) << "the outcome stays in the status area";
    EXPECT_EQ(status->message()->text(), "Imported 1 of 1 files.");
    EXPECT_EQ(status->title()->text(), "Importing Files") << "no error";
    EXPECT_FALSE(status->progress()->visible()) << "the run is over";
    EXPECT_EQ(status->details(), "Imported 1 of 1 files.");

    std::string shown;
    onNextDialogPage([&shown](VXDialogFrameBase& frame, VXDialogPageBase& page) {
        shown = page.stringValue("text");
        frame.action("cancel", "clicked", "");
    });
    status->message()->onMouseDown(VXPoint(1, 1), 0);
    EXPECT_EQ(shown, "Imported 1 of 1 files.");
    EXPECT_TRUE(messages.empty());

    // More failed files than the status area names: the dialog lists every one.
    std::string const importFolder = home->importDirectory(error);
    ASSERT_FALSE(importFolder.empty()) << error;
    std::vector<std::string> names;
    for (unsigned int day = 1; day <= VXImportOutcome::maxNamed + 3; ++day) {
        names.push_back(uniqueName + "_2013_09_" + (day < 10 ? "0" : "") + std::to_string(day) + "_10_00_00.fit");
        std::ofstream(std::filesystem::path(importFolder) / names.back(), std::ios::binary) << "no ride in here";
    }
    app->startFileImportThread();
    processUntil([status] { return status->message()->text().find("Imported 0 of ") != std::string::npos; });
    processUntil([this] { return app->stopBackgroundThreads(); });
    EXPECT_EQ(status->title()->text(), "An error occurred.");
    std::string const told = status->message()->text();
    EXPECT_EQ(told.rfind("Imported 0 of 9 files.", 0), 0u) << told;
    EXPECT_NE(told.find("3 more files were not imported."), std::string::npos) << told;
    shown.clear();
    onNextDialogPage([&shown](VXDialogFrameBase& frame, VXDialogPageBase& page) {
        shown = page.stringValue("text");
        frame.action("cancel", "clicked", "");
    });
    status->title()->onMouseDown(VXPoint(1, 1), 0);
    EXPECT_EQ(shown.rfind("Imported 0 of 9 files.", 0), 0u) << shown;
    for (std::string const& name : names)
        EXPECT_NE(shown.find("\n" + name + ": "), std::string::npos) << name;
    EXPECT_EQ(shown.find("more files"), std::string::npos) << shown;
}

} // namespace
