/*
 * Runs the import of workout files from the home document's import folder and checks where the
 * files end up and what the user is told. Usually a file is put into the folder, the import thread
 * is started, and the event loop is turned until the outcome shows and stopBackgroundThreads()
 * returns true; only then are texts and folders compared. Stored files leave the import folder,
 * while refused ones are named with a reason in the outcome, and pipes, devices and names that are
 * not UTF-8 move to "fail".
 */
#include "BVDialogWindow.h"
#include "BVImportFilesThread.h"
#include "BVView.h"
#include "NextDialogPage.h"
#include "ShellStore.h"
#include "ShellTestApp.h"
#include "TestData.h"
#include "UnwritableFile.h"
#include "WatchedPipe.h"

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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

#include <unistd.h>

namespace {

TEST(ImportFilesThread, TheShellRegistersItsImportThreadForTheApplication)
{
    // Created by its class name alone, as code that does not know the shell's type can do; the
    // caller owns the object. The two casts show that it is the shell's class behind the general
    // import type.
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

class ShellImportOutcome : public ShellDocuments {
protected:
    void TearDown() override
    {
        // The windows go first, while the documents and the application state behind them are
        // still there for the base class to take down.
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
    // Copied before the document is closed, since the name is still needed below to say whose file
    // is being imported.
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
    // The visible status area alone is not enough, as it could show another message: the text must
    // be the import's outcome too.
    processUntil([root, status] {
        return root->statusVisible() && status->message()->text().find("Imported") != std::string::npos;
    });
    // Asked again on each turn until it returns true, so that nothing still writes to the status
    // area while its texts are compared.
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_TRUE(root->statusVisible()) << "the outcome stays in the status area";
    EXPECT_EQ(status->message()->text(), "Imported 1 of 1 files.");
    EXPECT_EQ(status->title()->text(), "Importing Files") << "no error";
    EXPECT_FALSE(status->progress()->visible()) << "the run is over";
    EXPECT_EQ(status->details(), "Imported 1 of 1 files.");

    std::string shown;
    // Set up before the click, because the text is compared as soon as onMouseDown returns: the
    // dialog has to be read and cancelled within that call.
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
    // Three files more than the status area names. The texts below expect 9 files in all, so
    // maxNamed is 6 here, and every day has one digit and gets its leading zero.
    for (unsigned int day = 1; day <= VXImportOutcome::maxNamed + 3; ++day) {
        names.push_back(uniqueName + "_2013_09_" + (day < 10 ? "0" : "") + std::to_string(day) + "_10_00_00.fit");
        std::ofstream(std::filesystem::path(importFolder) / names.back(), std::ios::binary) << "no ride in here";
    }
    app->startFileImportThread();
    // Waits for "Imported 0 of " and not just "Imported": the first run's "Imported 1 of 1 files."
    // is still in the status area and would end the wait too early.
    processUntil([status] { return status->message()->text().find("Imported 0 of ") != std::string::npos; });
    processUntil([this] { return app->stopBackgroundThreads(); });
    EXPECT_EQ(status->title()->text(), "An error occurred.");
    std::string const told = status->message()->text();
    // rfind with position 0 can match only at the start, so the count has to open the message. The
    // same test is used on the dialog's text below.
    EXPECT_EQ(told.rfind("Imported 0 of 9 files.", 0), 0u) << told;
    EXPECT_NE(told.find("3 more files were not imported."), std::string::npos) << told;
    // Emptied so that the text of the first dialog cannot stand in for a second one that never
    // opened.
    shown.clear();
    onNextDialogPage([&shown](VXDialogFrameBase& frame, VXDialogPageBase& page) {
        shown = page.stringValue("text");
        frame.action("cancel", "clicked", "");
    });
    status->title()->onMouseDown(VXPoint(1, 1), 0);
    EXPECT_EQ(shown.rfind("Imported 0 of 9 files.", 0), 0u) << shown;
    // The leading line break and the colon after the name show that each file has a line of its
    // own with a reason. The summary "more files" must then be absent, as nothing is left out.
    for (std::string const& name : names)
        EXPECT_NE(shown.find("\n" + name + ": "), std::string::npos) << name;
    EXPECT_EQ(shown.find("more files"), std::string::npos) << shown;
}

// A new athlete renamed in the run that dropped files for her, the run ended before the import
// took them: the next start moves her folder to her new name, and its import stores every
// waiting file for her; "fail" stays empty.
TEST_F(ShellImportOutcome, FilesLeftUnderTheFolderAnAthleteHadBeforeHerMoveAreStoredForHer)
{
    ZYL4_REQUIRE_DATA(bike, "fit/garmin-fenix-5-bike.fit");
    ZYL4_REQUIRE_DATA(walk, "fit/garmin-fenix-5-walk.fit");
    VXAthleteDocument* athlete = home->newAthlete("Athlete", "New");
    ASSERT_NE(athlete, nullptr);
    std::string const oldName = athlete->uniqueName();
    // The unique name is the last name, an underscore and the first name. Renamed to Term and Sig,
    // the athlete should therefore end up in Term_Sig.
    ASSERT_EQ(oldName, "Athlete_New");
    athlete->setLastName("Term");
    athlete->setFirstName("Sig");
    athlete->setDocumentModified(true);
    std::string error;
    ASSERT_TRUE(athlete->saveDocument(error)) << error;
    std::vector<std::string> waiting;
    for (std::string const& ride : {bike, walk}) {
        std::string copied;
        // The files are named with the old name although the new one is already saved: this is the
        // state an ended run leaves behind. The last argument gives each file a side file, whose
        // removal is checked below.
        ASSERT_TRUE(VXImportFilesThread::copyFileToImportDirectory(ride, oldName, copied, error, "{}")) << error;
        waiting.push_back(copied);
    }
    athlete->safeCloseDocument();
    home->setDocumentModified(true);
    ASSERT_TRUE(home->saveDocument(error)) << error;

    // The next start.
    app->setHomeDocument(nullptr);
    // The application lets go of the home document before it closes. The wait that follows leaves
    // a single open document, so that the store is opened anew and not found still open.
    home->safeCloseDocument();
    processUntil([this] { return app->documentController().documents().size() == 1; });
    // The qualified call runs VXApp's own version, even where a derived application overrides it.
    home = app->VXApp::openHomeDocument();
    ASSERT_NE(home, nullptr);
    std::string const store = app->removeLastPathComponent(home->absolutePath());
    // Checked before the import starts: opening the home document must already have moved both the
    // folder and the athlete's file to the new name.
    ASSERT_TRUE(std::filesystem::exists(store + "/Term_Sig/Term_Sig.zyl4athlete"));
    app->startFileImportThread();
    // Ends when neither file is in the import folder. That alone does not prove success, as a
    // failed file leaves it as well, so "fail" and the stored rides are checked afterwards.
    processUntil([&waiting] {
        return std::none_of(waiting.begin(), waiting.end(),
                            [](std::string const& path) { return std::filesystem::exists(path); });
    });
    processUntil([this] { return app->stopBackgroundThreads(); });

    std::string const importFolder = home->importDirectory(error);
    ASSERT_FALSE(importFolder.empty()) << error;
    for (std::string const& path : waiting) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
        EXPECT_FALSE(std::filesystem::exists(path + ".meta")) << path;
    }
    std::error_code ec;
    EXPECT_TRUE(!std::filesystem::exists(importFolder + "/fail") || std::filesystem::is_empty(importFolder + "/fail", ec))
        << "nothing failed";
    std::size_t stored = 0;
    // The whole extension is compared, so Term_Sig.zyl4athlete is not counted; two waiting files
    // must give two .zyl4 files.
    for (auto const& entry : std::filesystem::recursive_directory_iterator(store + "/Term_Sig"))
        stored += entry.path().extension() == ".zyl4" ? 1 : 0;
    EXPECT_EQ(stored, waiting.size());
    EXPECT_TRUE(messages.empty());
}

// An athlete's folder that takes no new folder: the ride's year folder cannot be made, and the
// outcome says which folder refused it and why, not an unknown error.
TEST_F(ShellImportOutcome, AYearFolderThatCannotBeMadeIsToldWithItsCause)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const uniqueName = athlete->uniqueName();
    std::string const folder = app->removeLastPathComponent(athlete->absolutePath());
    athlete->safeCloseDocument();
    home->updateDocument();
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    // Background work has to be over before the file is put in place, or an import already running
    // could take it before the folder is closed.
    processUntil([this] { return app->stopBackgroundThreads(); });

    std::string copied;
    std::string error;
    ASSERT_TRUE(VXImportFilesThread::copyFileToImportDirectory(ride, uniqueName, copied, error)) << error;
    // Closed only after the copy and held until the test ends, so the import meets the refusal
    // when it makes the year folder. Where the refusal cannot be brought about, the test is
    // skipped, since the ride would simply be stored.
    UnwritableFile const closed(folder);
    if (!closed.holds())
        GTEST_SKIP() << "the athlete's folder cannot be closed to new folders here (" << closed.how() << ")";
    app->startFileImportThread();
    VXStatusWidget* status = root->statusWidget();
    ASSERT_NE(status, nullptr);
    processUntil([root, status] {
        return root->statusVisible() && status->details().find("Imported 0 of 1") != std::string::npos;
    });
    processUntil([this] { return app->stopBackgroundThreads(); });

    std::string const told = status->details();
    EXPECT_EQ(told.find("Unspecified error"), std::string::npos) << told;
    // Root meets the immutable flag, anyone else the permissions.
    int const refusal = ::geteuid() == 0 ? EPERM : EACCES;
    // The system's own text for the error is built in, so the comparison follows the platform's
    // wording and proves that the real cause was passed on.
    std::string const cause = "The folder \"" + folder + "\" takes no new folder: " + std::strerror(refusal) + ".";
    EXPECT_NE(told.find(app->lastPathComponent(ride) + ": " + cause), std::string::npos) << told;
    // The ride is from 2013, so this is the year folder the import would have made.
    EXPECT_FALSE(std::filesystem::exists(folder + "/2013"));
}

// What the import folder holds that no open may take (a pipe, a link to a device) or whose name
// the program cannot carry (not valid UTF-8) moves to "fail" before anything opens it, each told
// in the outcome with its reason; a name that cannot be carried takes one that can, beside what
// "fail" holds already, and its side file goes with it.
std::string bytesOf(std::filesystem::path const& path)
{
    // A file that cannot be opened gives an empty string, so comparing with text that is not empty
    // also shows that the file exists.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ShellImportOutcome, PipesDevicesAndNamesThatAreNotUTF8MoveToFailAndAreTold)
{
    VXRootWidget* root = showNewAthletesWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    std::string error;
    std::string const importFolder = home->importDirectory(error);
    ASSERT_FALSE(importFolder.empty()) << error;
    std::filesystem::path const import(importFolder);
    std::filesystem::path const fail = import / "fail";
    // Made beforehand so that it can already hold a file under the name the import would choose
    // first.
    std::filesystem::create_directories(fail);

    WatchedPipe pipe((import / "x.fit").string());
    ASSERT_TRUE(pipe.made());
    std::filesystem::create_symlink("/dev/null", import / "y.fit");
    // The byte E9 followed by an underscore is not valid UTF-8. In the carried name EF BF BD, the
    // replacement character U+FFFD, takes its place; as "fail" already holds that name, " (2)"
    // goes in before the extension.
    std::string const latin1 = "Smith_John_caf\xE9_2024_05_01_10_00_00.fit";
    std::string const carried = "Smith_John_caf\xEF\xBF\xBD_2024_05_01_10_00_00.fit";
    std::string const carriedAgain = "Smith_John_caf\xEF\xBF\xBD_2024_05_01_10_00_00 (2).fit";
    std::ofstream(import / latin1, std::ios::binary) << "device bytes";
    std::ofstream(import / (latin1 + ".meta"), std::ios::binary) << "{}";
    std::ofstream(fail / carried, std::ios::binary) << "failed before";

    app->startFileImportThread();
    VXStatusWidget* status = root->statusWidget();
    ASSERT_NE(status, nullptr);
    processUntil([root, status] {
        return root->statusVisible() && status->details().find("Imported") != std::string::npos;
    });
    processUntil([this] { return app->stopBackgroundThreads(); });
    std::string const told = status->details();

    // Looking at the folder must not count as a use: only an open of the pipe would show here, so
    // the refusal has to come from the file's type alone.
    EXPECT_EQ(pipe.releases(), 0) << "the pipe was opened";
    for (std::string const& line :
         {std::string("x.fit: x.fit is not a regular file."), std::string("y.fit: y.fit is not a regular file."),
          carriedAgain + ": The file's name is not valid UTF-8: it was moved to the fail folder under this name."})
        EXPECT_NE(told.find(line), std::string::npos) << line << " in\n" << told;
    std::error_code ec;
    // symlink_status looks at the entry itself. Following the link would report on /dev/null and
    // could not tell whether the link was moved as a link.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fail / "x.fit", ec)));
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(fail / "y.fit", ec)));
    EXPECT_EQ(bytesOf(fail / carried), "failed before");
    EXPECT_EQ(bytesOf(fail / carriedAgain), "device bytes");
    // The side file takes the full new name, " (2)" included, so that it still belongs to its
    // file.
    EXPECT_EQ(bytesOf(fail / (carriedAgain + ".meta")), "{}");
    std::vector<std::string> left;
    for (auto const& entry : std::filesystem::directory_iterator(import, ec))
        if (entry.path().filename() != "fail")
            left.push_back(entry.path().filename().string());
    // front() is evaluated only when the check fails, and then the list has at least one entry.
    EXPECT_TRUE(left.empty()) << left.front();
}

// A file listed as a regular file that has become a pipe when its turn comes is refused as well:
// the worker's open would wait for a writer for good.
class SwappingImport : public BVImportFilesThread {
public:
    // Called when the file's turn comes, after the folder was listed. The regular file is replaced
    // by a pipe of the same name, then the real import runs and has to look at the type again.
    bool importWorkoutFile(VXAthleteDocument* athlete, std::string const& path) override
    {
        std::string const fullPath = importDirectory() + "/" + path;
        ::unlink(fullPath.c_str());
        pipe = std::make_unique<WatchedPipe>(fullPath);
        return BVImportFilesThread::importWorkoutFile(athlete, path);
    }
    // Stays null when no file was tried, which the test uses to tell a refusal from an import that
    // never got that far. It also keeps the pipe watched after the call.
    std::unique_ptr<WatchedPipe> pipe;
};

TEST_F(ShellImportOutcome, AFileThatBecameAPipeAfterTheListingIsRefused)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const name = athlete->uniqueName() + "_2024_05_01_10_00_00.fit";
    athlete->safeCloseDocument();
    home->updateDocument();
    std::string error;
    std::string const importFolder = home->importDirectory(error);
    ASSERT_FALSE(importFolder.empty()) << error;
    std::ofstream(std::filesystem::path(importFolder) / name, std::ios::binary) << "device bytes";

    // Run directly and not through the application, so that the swapping class does the work. The
    // pipe and the outcome are read only after wait(), when the import can no longer change them.
    SwappingImport import;
    import.run();
    processUntil([&import] { return import.isFinished(); });
    import.wait();
    ASSERT_NE(import.pipe, nullptr) << "the file was not tried";
    EXPECT_TRUE(import.pipe->made());
    EXPECT_EQ(import.pipe->releases(), 0) << "the pipe was opened";
    std::string const told = import.outcome().fullText();
    EXPECT_NE(told.find(name + ": " + name + " is not a regular file."), std::string::npos) << told;
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(
        std::filesystem::path(importFolder) / "fail" / name, ec)));
}

} // namespace
