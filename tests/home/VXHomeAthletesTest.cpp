/*
 * Checks how the home document keeps its list of athletes in step with the data folder, and how it
 * makes, renames and finds athlete folders, moves files to the trash and manages the chart
 * library. The fixture lays out real files in a temporary folder, and a refresh compares them with
 * the cached items, opens the changed ones through the application and moves folders that no
 * longer fit the name. Tests then read the cache under its mutex, the log, the number of opened
 * documents and the disk. Some tests add threads to check the lock order, or child processes that
 * are killed during a move.
 */
#include "HomeTestSupport.h"
#include "SyscallTrace.h"

#include "home/VXAthleteCacheItem.h"
#include "runtime/VXHints.h"
#include "runtime/VXLock.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXMutex.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The home document lies in the data folder itself, and the settings name the same folder. The
// application is told of both before the home is opened, since opening athletes looks the home up
// there.
class VXHomeAthletesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = (fs::path(app.tempFolder()) / "data").string();
        fs::create_directories(data);
        home.setPath((fs::path(data) / "ZYL4.zyl4home").string());
        home.setCalculationVersion(14);
        settings.setDataDirectory(data);
        app.setSettingsDocument(&settings);
        app.setHomeDocument(&home);
        app.openDocument(&home);
    }
    // The application is declared first and so destroyed last. It must let go of the home and the
    // settings here, or it would hold pointers to dead members while it shuts down.
    void TearDown() override
    {
        app.forgetDocument(&home);
        app.setHomeDocument(nullptr);
        app.setSettingsDocument(nullptr);
    }

    std::string at(std::string const& relative) const { return (fs::path(data) / relative).string(); }

    // Copies the paths while the athlete cache is locked, so the caller can compare them after the
    // lock is released.
    std::vector<std::string> cachedPaths()
    {
        std::vector<std::string> paths;
        VXLock lock("athlete cache", home.athleteCacheMutex());
        for (auto it = home.beginAthlete(); it != home.endAthlete(); ++it)
            paths.push_back((*it)->relativePath());
        return paths;
    }

    bool logged(std::string const& text) const
    {
        for (std::string const& line : app.logLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Makes the file look changed to the refresh.
    void touchLater(std::string const& relative)
    {
        // A whole hour makes the change visible however coarse the file clock is, and without
        // waiting.
        fs::last_write_time(at(relative), fs::last_write_time(at(relative)) + std::chrono::hours(1));
    }

    HomeTestApp app;
    PlainSettings settings;
    TestHome home;
    std::string data;
};

} // namespace

TEST_F(VXHomeAthletesTest, RefreshAddsRefreshesAndDropsAthletes)
{
    writeAthleteFile(data, "Smith_John", "Smith_John", "Smith", "John");
    // The refresh returns true when it changed the list, here because an athlete was added.
    EXPECT_TRUE(home.updateAthleteCache());
    EXPECT_EQ(cachedPaths(), (std::vector<std::string>{"Smith_John/Smith_John.zyl4athlete"}));
    EXPECT_EQ(app.opens, 1);
    EXPECT_TRUE(home.documentModified());

    // The flag is cleared first; otherwise the mark of the first refresh would hide whether the
    // second one set it.
    home.setDocumentModified(false);
    EXPECT_FALSE(home.updateAthleteCache());
    EXPECT_FALSE(home.documentModified());
    EXPECT_EQ(app.opens, 1) << "an unchanged file is not opened";

    {
        // This document starts from the path and not from the file's content, so the names are set
        // again. Without them the athlete would no longer fit the folder. The block ends the
        // document before the refresh opens the file itself.
        FileAthlete athlete(at("Smith_John/Smith_John.zyl4athlete"));
        std::string error;
        athlete.setLastName("Smith");
        athlete.setFirstName("John");
        athlete.addTag("Road");
        athlete.saveDocument(error);
    }
    touchLater("Smith_John/Smith_John.zyl4athlete");
    EXPECT_TRUE(home.updateAthleteCache());
    EXPECT_EQ(app.opens, 2);
    // The tag was added as Road; the count ignores letter case.
    EXPECT_EQ(home.countAthletesWithTag("road"), 1u);

    fs::remove_all(at("Smith_John"));
    // The data folder is still there and only the athlete's folder is gone, so the item is
    // dropped.
    EXPECT_TRUE(home.updateAthleteCache());
    EXPECT_TRUE(cachedPaths().empty());
    EXPECT_EQ(home.athleteCount(), 0u);
}

// Two saves within one tick of the file clock keep the file's time to the millisecond: the size,
// or the time below the millisecond, still shows the second save.
TEST_F(VXHomeAthletesTest, ARewriteWithinOneMillisecondIsReadAgain)
{
    struct Case {
        char const* name;
        char const* tag;
        // True writes the file again with the longer tag; false leaves the content and only moves
        // the time.
        bool rewritten;
        std::chrono::nanoseconds later;
    };
    // The second case keeps the bytes: only the time below the millisecond tells.
    Case const cases[] = {
        {"another size, the same time", "Roads", true, std::chrono::nanoseconds(0)},
        {"the same size, later within the millisecond", "Roads", false, std::chrono::nanoseconds(400000)},
    };
    std::string const relative = "Smith_John/Smith_John.zyl4athlete";
    auto const write = [&](char const* tag) {
        FileAthlete athlete(at(relative));
        athlete.setLastName("Smith");
        athlete.setFirstName("John");
        athlete.addTag(tag);
        std::string error;
        athlete.saveDocument(error);
    };
    writeAthleteFile(data, "Smith_John", "Smith_John", "Smith", "John");
    write("Road");
    // Early in a millisecond, so that the later write stays within it.
    auto const tick = std::chrono::time_point_cast<std::chrono::milliseconds>(fs::last_write_time(at(relative)));
    // The time is set to 100 microseconds after a full millisecond. The second case adds 400,
    // which gives 500 and so the same millisecond.
    fs::last_write_time(at(relative), tick + std::chrono::nanoseconds(100000));
    ASSERT_TRUE(home.updateAthleteCache());
    ASSERT_EQ(home.countAthletesWithTag("road"), 1u);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const size = fs::file_size(at(relative));
        if (c.rewritten)
            write(c.tag);
        // Guards the cases themselves: the size must differ exactly when the file was rewritten,
        // or the case would not test what its name says.
        ASSERT_EQ(fs::file_size(at(relative)) != size, c.rewritten);
        // Replaces the time the rewrite left, so that in the first case only the size can show the
        // change.
        fs::last_write_time(at(relative), tick + std::chrono::nanoseconds(100000) + c.later);
        int const opens = app.opens;
        EXPECT_TRUE(home.updateAthleteCache());
        EXPECT_EQ(app.opens, opens + 1);
        EXPECT_EQ(home.countAthletesWithTag(c.tag), 1u);
    }
    int const opens = app.opens;
    EXPECT_FALSE(home.updateAthleteCache());
    EXPECT_EQ(app.opens, opens) << "unchanged since";
}

TEST_F(VXHomeAthletesTest, RefreshIgnoresMisplacedFilesAndTheTrash)
{
    // The first file lies directly in the data folder and the second is not named like its folder;
    // both are reported in the log. What lies in the trash or two folders deep is passed over
    // without a line.
    writeAthleteFile(data, "", "Lonely", "Lonely", "");
    writeAthleteFile(data, "Smith_John", "Other", "Smith", "John");
    writeAthleteFile(data, "Trash", "X", "X", "");
    writeAthleteFile(data, "Trash/Y", "Y", "Y", "");
    writeAthleteFile(data, "Deep/Deeper", "Deeper", "Deeper", "");
    home.updateAthleteCache();
    EXPECT_TRUE(cachedPaths().empty());
    EXPECT_TRUE(logged("Ignoring athlete: Lonely.zyl4athlete"));
    EXPECT_TRUE(logged("Ignoring athlete: Smith_John/Other.zyl4athlete"));
    EXPECT_FALSE(logged("Trash"));
    EXPECT_FALSE(logged("Deeper"));
}

TEST_F(VXHomeAthletesTest, UnreachableDataFolderKeepsTheCache)
{
    writeAthleteFile(data, "Smith_John", "Smith_John", "Smith", "John");
    writeAthleteFile(data, "Lee_Ann", "Lee_Ann", "Lee", "Ann");
    ASSERT_TRUE(home.updateAthleteCache());
    home.setDocumentModified(false);

    // The data store's volume is gone.
    fs::rename(data, data + ".away");
    // A data folder that cannot be reached says nothing about its athletes. If it were read as an
    // empty one, both items would be dropped and the loss saved with the home.
    EXPECT_FALSE(home.updateAthleteCache());
    EXPECT_EQ(home.countAthletes(), 2u);
    home.updateDocument();
    EXPECT_FALSE(home.documentModified()) << "nothing to save";
    fs::rename(data + ".away", data);
    // The files kept their times during the absence, so the return is no change either.
    EXPECT_FALSE(home.updateAthleteCache());
    EXPECT_EQ(home.countAthletes(), 2u);
}

TEST_F(VXHomeAthletesTest, NewAthleteFoldersAndClashes)
{
    // The blanks around both names are cut before the folder is named and the names are stored;
    // only the log line shows them as given.
    VXAthleteDocument* first = home.newAthlete(" Smith ", " John ");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->absolutePath(), at("Smith_John/Smith_John.zyl4athlete"));
    EXPECT_EQ(first->lastName(), "Smith");
    EXPECT_EQ(first->firstName(), "John");
    EXPECT_TRUE(fs::exists(first->absolutePath()));
    EXPECT_TRUE(logged("newAthlete( Smith , John ): created new athlete directory"));
    EXPECT_TRUE(logged("Created a new athlete Smith_John."));
    first->safeCloseDocument();

    VXAthleteDocument* second = home.newAthlete("Smith", "John");
    ASSERT_NE(second, nullptr);
    // The plain folder is taken, so the first suffix tried is #2, and the file inside carries the
    // same name as its folder.
    EXPECT_EQ(second->absolutePath(), at("Smith_John #2/Smith_John #2.zyl4athlete"));
    second->safeCloseDocument();

    // Folder names never differ only in letter case.
    VXAthleteDocument* third = home.newAthlete("smith", "john");
    ASSERT_NE(third, nullptr);
    // Compared without case, smith_john and smith_john #2 are both taken, so the number goes on to
    // 3.
    EXPECT_EQ(third->absolutePath(), at("smith_john #3/smith_john #3.zyl4athlete"));
    third->safeCloseDocument();

    VXAthleteDocument* lastOnly = home.newAthlete("Lee", "");
    ASSERT_NE(lastOnly, nullptr);
    // With only a last name the folder has no underscore.
    EXPECT_EQ(app.lastPathComponent(app.removeLastPathComponent(lastOnly->absolutePath())), "Lee");
    lastOnly->safeCloseDocument();

    // Names of blanks alone give no athlete, and the same null comes back when the home refuses to
    // make the document.
    EXPECT_EQ(home.newAthlete(" ", ""), nullptr);
    EXPECT_TRUE(logged("newAthlete( ,): Error creating new athlete document."));
    home.setRefuseNewAthlete(true);
    EXPECT_EQ(home.newAthlete("Kay", "Jo"), nullptr);
    home.setRefuseNewAthlete(false);

    EXPECT_TRUE(home.updateAthleteCache());
    EXPECT_EQ(home.countAthletes(), 4u);
    EXPECT_FALSE(home.updateAthleteCache()) << "every athlete sits in the folder of its name";

    // Number 2 and number 3 exist already, the latter in lower case, so this fills the rest. The
    // search ends at 10 and then gives up instead of trying 11.
    for (unsigned int n = 4; n <= 10; ++n)
        fs::create_directories(at("Smith_John #" + std::to_string(n)));
    EXPECT_EQ(home.newAthlete("Smith", "John"), nullptr);
    // A suffix in the wanted name is cut off first, so the search is for Smith_John and not for a
    // second suffix behind #3.
    EXPECT_EQ(home.createUniqueAthleteDirectory("Smith_John #3"), "");
    fs::remove_all(at("Smith_John #7"));
    // The first free number is taken, even with higher ones in use.
    EXPECT_EQ(home.createUniqueAthleteDirectory("Smith_John #3"), at("Smith_John #7"));
    // A # without a number is cut as well, and the plain name is free.
    EXPECT_EQ(home.createUniqueAthleteDirectory("Lee_Ann #"), at("Lee_Ann"));
}

TEST_F(VXHomeAthletesTest, UnsafeNamesBecomeSafeFoldersThatAreNeverMoved)
{
    VXAthleteDocument* athlete = home.newAthlete("AC/DC", "..Bon");
    ASSERT_NE(athlete, nullptr);
    std::string const folder = app.removeLastPathComponent(athlete->absolutePath());
    // The slash in the name must not make a nested folder, nor the two dots lead out of the data
    // folder.
    EXPECT_EQ(app.removeLastPathComponent(folder), data) << "directly in the data folder";
    EXPECT_EQ(app.lastPathComponent(folder), VXAthleteDocument::folderNameForAthlete("AC/DC", "..Bon"));
    EXPECT_EQ(athlete->lastName(), "AC/DC") << "the stored name is unchanged";
    athlete->safeCloseDocument();
    EXPECT_TRUE(home.updateAthleteCache());
    EXPECT_EQ(home.countAthletes(), 1u);
    // The refresh must compare the folder with the safe form of the name. Compared with the raw
    // name, it would never fit and would be moved at each refresh.
    EXPECT_FALSE(home.updateAthleteCache());
    EXPECT_FALSE(logged("Renamed athlete folder"));
}

TEST_F(VXHomeAthletesTest, RenamedAthleteMovesToAFolderOfItsNewName)
{
    // The file holds the name Jones, Ann while its folder still says Smith_John, as after a change
    // of name.
    writeAthleteFile(data, "Smith_John", "Smith_John", "Jones", "Ann");
    writeAthleteFile(data, "jones_ann", "jones_ann", "Jones", "Ann"); // already right, another case
    EXPECT_TRUE(home.updateAthleteCache());
    // Jones_Ann differs from the existing jones_ann only in case and counts as taken, which leads
    // to #2.
    EXPECT_TRUE(logged("Renamed athlete folder from Smith_John to Jones_Ann #2."));
    EXPECT_TRUE(fs::exists(at("Jones_Ann #2/Jones_Ann #2.zyl4athlete")));
    // The item names the moved file at once: the athlete list opens it before any refresh.
    EXPECT_EQ(home.athletePathFromUniqueName("Jones_Ann #2"), at("Jones_Ann #2/Jones_Ann #2.zyl4athlete"));
    EXPECT_EQ(home.athletePathFromUniqueName("Smith_John"), "");
    auto paths = cachedPaths();
    // Sorted so that the order in the cache does not matter; by bytes the capital J comes before
    // the small one.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"Jones_Ann #2/Jones_Ann #2.zyl4athlete", "jones_ann/jones_ann.zyl4athlete"}));
    // The suffix #2 counts as fitting the name, otherwise every refresh would move the folder on
    // to another number.
    EXPECT_FALSE(home.updateAthleteCache());
}

// Files that wait in the import folder under the folder an athlete had before her move stay
// hers; the name belongs to the athlete who held it last, and one who has it now comes first.
TEST_F(VXHomeAthletesTest, AMovedAthleteKeepsHerOldFolderForTheImport)
{
    writeAthleteFile(data, "Athlete_New", "Athlete_New", "Term", "Sig");
    EXPECT_TRUE(home.updateAthleteCache());
    std::string const sig = at("Term_Sig/Term_Sig.zyl4athlete");
    ASSERT_TRUE(fs::exists(sig));
    // This lookup knows only present folders; the lookup for the import also searches the names of
    // earlier folders.
    EXPECT_EQ(home.athletePathFromUniqueName("Athlete_New"), "") << "no athlete has that folder";
    EXPECT_EQ(home.athletePathForImportName("Athlete_New"), sig);
    EXPECT_EQ(home.athletePathForImportName("Term_Sig"), sig);
    EXPECT_EQ(home.athletePathForImportName("Nobody_Here"), "");

    // A new athlete in the folder that is free again takes its files.
    writeAthleteFile(data, "Athlete_New", "Athlete_New", "Athlete", "New");
    EXPECT_TRUE(home.updateAthleteCache());
    // The old name now leads to two athletes, one who has the folder and one who had it. The
    // present holder is preferred.
    EXPECT_EQ(home.athletePathForImportName("Athlete_New"), at("Athlete_New/Athlete_New.zyl4athlete"));

    // She is renamed too: the old folder's name is hers now, no longer the first one's.
    writeAthleteFile(data, "Athlete_New", "Athlete_New", "Doe", "Jane");
    // The athlete was written anew into a file the cache knows, so a later time makes sure that
    // the refresh reads it.
    touchLater("Athlete_New/Athlete_New.zyl4athlete");
    EXPECT_TRUE(home.updateAthleteCache());
    std::string const jane = at("Doe_Jane/Doe_Jane.zyl4athlete");
    ASSERT_TRUE(fs::exists(jane));
    EXPECT_EQ(home.athletePathForImportName("Athlete_New"), jane);
    VXLock lock("athlete cache", home.athleteCacheMutex());
    // An earlier name belongs to one athlete at a time: when the second one leaves the folder, it
    // is taken from the first one's list. Otherwise the import would have two owners to choose
    // from.
    EXPECT_TRUE(home.findAthleteByUniqueName("Term_Sig")->previousNames().empty());
    EXPECT_EQ(home.findAthleteByUniqueName("Doe_Jane")->previousNames(), std::vector<std::string>{"Athlete_New"});
}

// Start-up moves a renamed athlete's folder to her new name, and the home file that notes her old
// folder's name for the files waiting in the import folder is saved later. A kill before and
// after each rename of that move (the disk changes only there), then the next start, which
// begins from the home file as it was before the move: her waiting files are still hers, and she
// is in the list once, in the folder of her new name. Her new folder's name sorts after her old
// one and before it (the next start meets her old folder's item before or after her new file).
TEST_F(VXHomeAthletesTest, AKillAtAnyMomentOfAMoveKeepsHerOldFolderForTheImport)
{
    struct Case {
        char const* oldFolder;
        char const* oldLast;
        char const* oldFirst;
    };
    // The new folder is Term_Sig in both cases; Athlete_New sorts before it and Zeta_Old after it.
    Case const cases[] = {{"Athlete_New", "Athlete", "New"}, {"Zeta_Old", "Zeta", "Old"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.oldFolder);
        std::string const oldFolder = c.oldFolder;
        std::string const oldFile = oldFolder + "/" + oldFolder + ".zyl4athlete";
        writeAthleteFile(data, oldFolder, oldFolder, c.oldLast, c.oldFirst);
        // This process now holds the state that was saved before the change of name. The children
        // below work on copies of it, so it stays the same for every kill.
        ASSERT_TRUE(home.updateAthleteCache());
        ASSERT_EQ(cachedPaths(), std::vector<std::string>{oldFile});
        std::string const moved = at("Term_Sig/Term_Sig.zyl4athlete");
        // The store as the start finds it: she was renamed in her file since the home was saved.
        auto const renamedSinceTheSave = [&] {
            std::error_code ec;
            // The error code keeps a folder that is not there from throwing, as one of the two is
            // missing on most calls.
            fs::remove_all(at(oldFolder), ec);
            fs::remove_all(at("Term_Sig"), ec);
            writeAthleteFile(data, oldFolder, oldFolder, "Term", "Sig");
            touchLater(oldFile);
        };
        // The start, in a child of this process (whose home stays as saved), ended at that call.
        auto const start = [&](SyscallTrace& trace, std::size_t kill) {
            // The second function sees the calls of the child one by one, and its own counter
            // picks the one to end at. With the largest number the counter never gets there and
            // the child runs to its end.
            return trace.run(
                [&](std::string&) {
                    home.updateAthleteCache();
                    return true;
                },
                [&, seen = std::size_t(0)](SyscallTrace::Call const&) mutable { return seen++ == kill; });
        };

        renamedSinceTheSave();
        SyscallTrace whole;
        // Where calls cannot be traced there is nothing to kill, so the test is skipped.
        if (!start(whole, std::size_t(-1)))
            GTEST_SKIP() << whole.why();
        ASSERT_TRUE(whole.succeeded()) << whole.why();
        ASSERT_TRUE(fs::exists(moved));
        // The renames of an athlete's folder and of what lies directly in it (not those of her
        // document's own caches, which the refresh writes as ever).
        std::vector<std::size_t> kills;
        // The uncut run serves as a map: it gives the number of each call. The index i ends the
        // child before that rename, and i + 1 ends it at the next call, with the rename done.
        for (std::size_t i = 0; i < whole.calls().size(); ++i) {
            SyscallTrace::Call const& call = whole.calls()[i];
            fs::path const parent = fs::path(call.path).parent_path();
            // Either the renamed path lies directly in the data folder, which is the athlete's
            // folder, or its parent does, which is the file in it. Renames that lie deeper are
            // left out.
            if (call.kind == SyscallTrace::Kind::Rename &&
                (parent == fs::path(data) || parent.parent_path() == fs::path(data)))
                kills.insert(kills.end(), {i, i + 1});
        }
        // A move needs two renames, the folder and the file, with two moments for each. Fewer
        // would mean that the loop below tests nothing.
        ASSERT_GE(kills.size(), 4u) << "the folder and its file were not renamed";

        for (std::size_t const kill : kills) {
            // Each kill starts from a freshly laid out store, so that nothing carries over from
            // the one before.
            renamedSinceTheSave();
            SyscallTrace cut;
            ASSERT_TRUE(start(cut, kill)) << cut.why();
            std::string renames;
            for (SyscallTrace::Call const& call : cut.calls())
                if (call.kind == SyscallTrace::Kind::Rename)
                    renames += "\n  " + call.path + " -> " + call.target;
            SCOPED_TRACE("killed at call " + std::to_string(kill) + (cut.killed() ? "" : " (not reached)") +
                         ", after the renames:" + renames);

            // The next start, from the home as it was saved.
            SyscallTrace next;
            // The child's home is lost when it ends, so its answers travel back in the report:
            // first the path for the import, then every cached path behind a bar.
            ASSERT_TRUE(next.run([&](std::string& report) {
                home.updateAthleteCache();
                report = home.athletePathForImportName(oldFolder);
                for (std::string const& path : cachedPaths())
                    report += "|" + path;
                return true;
            })) << next.why();
            ASSERT_TRUE(next.succeeded()) << next.why();
            // Exactly one path may follow the first. An old item left in the list, or the athlete
            // entered twice, would add another.
            EXPECT_EQ(next.report(), moved + "|Term_Sig/Term_Sig.zyl4athlete");
            EXPECT_TRUE(fs::exists(moved));
        }
        // The next case begins from a store without her.
        std::error_code ec;
        fs::remove_all(at(oldFolder), ec);
        fs::remove_all(at("Term_Sig"), ec);
        // This refresh runs in the test's own process and drops the item of the finished case from
        // its cache.
        home.updateAthleteCache();
        ASSERT_TRUE(cachedPaths().empty());
    }
}

TEST_F(VXHomeAthletesTest, FilesThatBeginWithTheNameAndOpenAthletesStay)
{
    // One folder differs from Smith_John only in case, one has a number and one merely begins with
    // it. All three count as fitting.
    for (char const* folder : {"smith_john", "Smith_John #4", "Smith_Johnny"})
        writeAthleteFile(data, folder, folder, "Smith", "John");
    writeAthleteFile(data, "Old_Name", "Old_Name", "Old", "Name");
    EXPECT_TRUE(home.updateAthleteCache());
    EXPECT_FALSE(home.updateAthleteCache()) << "nothing to move";
    for (char const* folder : {"smith_john", "Smith_John #4", "Smith_Johnny"})
        EXPECT_TRUE(fs::exists(at(folder))) << folder;

    // The athlete is renamed while its document is open.
    std::string const open = at("Old_Name/Old_Name.zyl4athlete");
    // The old time is put back, and both last names have three letters. The file looks unchanged,
    // so the item does not learn the new name by being read again and is given it by hand below.
    auto const time = fs::last_write_time(open);
    writeAthleteFile(data, "Old_Name", "Old_Name", "New", "Name");
    fs::last_write_time(open, time);
    {
        VXLock lock("athlete cache", home.athleteCacheMutex());
        home.findAthleteByUniqueName("Old_Name")->setLastName("New");
    }
    TestDocument stand(open);
    // From here the application reports the athlete as open, although no real document was loaded.
    app.extraOpen[open] = &stand;
    EXPECT_FALSE(home.updateAthleteCache()) << "an open athlete keeps its folder";
    EXPECT_TRUE(fs::exists(open));
    // Stands for closing the document. The map also has to be emptied because the application
    // outlives the local document it points to.
    app.extraOpen.clear();

    EXPECT_TRUE(home.updateAthleteCache());
    EXPECT_TRUE(fs::exists(at("New_Name/New_Name.zyl4athlete"))) << "moved once closed";
    EXPECT_FALSE(home.updateAthleteCache()) << "the item already names the moved file";
    EXPECT_NE(home.athletePathFromUniqueName("New_Name"), "");
}

TEST_F(VXHomeAthletesTest, FailedFileRenameMovesTheFolderBack)
{
    writeAthleteFile(data, "Smith_John", "Smith_John", "Jones", "Ann");
    // The file's new name is taken inside the folder, so the rename after the move fails.
    std::ofstream(at("Smith_John/Jones_Ann.zyl4athlete")) << "x";
    // The folder is renamed first and the file in it second. When the second step fails, the first
    // has to be undone, or the athlete would lie in a folder that her file is not named after.
    home.updateAthleteCache();
    EXPECT_TRUE(logged("Error renaming"));
    EXPECT_TRUE(fs::exists(at("Smith_John/Smith_John.zyl4athlete")));
    EXPECT_FALSE(fs::exists(at("Jones_Ann")));
    // The next refresh meets the same obstacle again, and even then the item is not lost.
    home.updateAthleteCache();
    EXPECT_EQ(cachedPaths(), (std::vector<std::string>{"Smith_John/Smith_John.zyl4athlete"}))
        << "the athlete stays in the cache";
}

TEST_F(VXHomeAthletesTest, Lookups)
{
    writeAthleteFile(data, "Smith_John", "Smith_John", "Smith", "John");
    writeAthleteFile(data, "Smith_John #2", "Smith_John #2", "Smith", "John");
    writeAthleteFile(data, "Lee_Ann", "Lee_Ann", "Lee", "Ann");
    ASSERT_TRUE(home.updateAthleteCache());
    // The lookups give pointers into the cache, so the lock is held as long as they are used.
    VXLock lock("athlete cache", home.athleteCacheMutex());
    EXPECT_NE(home.findAthleteByName("Smith", "John"), nullptr);
    // Names must match exactly: another case or a closing blank finds nothing, unlike the
    // comparison of folder names.
    EXPECT_EQ(home.findAthleteByName("smith", "John"), nullptr);
    EXPECT_EQ(home.findAthleteByName("Smith ", "John"), nullptr);
    EXPECT_EQ(home.findAthletesByName("Smith", "John").size(), 2u);
    VXAthleteCacheItem* second = home.findAthleteByUniqueName("Smith_John #2");
    ASSERT_NE(second, nullptr);
    // Any file below the athlete's folder leads to her, at any depth. The folder's own path has
    // nothing below it and gives null, and the #2 must not be taken for the folder without a
    // number.
    EXPECT_EQ(home.findAthleteByAbsolutePath(at("Smith_John #2/2024/ride.zyl4")), second);
    EXPECT_EQ(home.findAthleteByAbsolutePath(at("Smith_John #2/Smith_John #2.zyl4athlete")), second);
    EXPECT_EQ(home.findAthleteByAbsolutePath(at("Smith_John #2")), nullptr);
    EXPECT_EQ(home.findAthleteByAbsolutePath(at("Nobody/x.zyl4")), nullptr);
}

TEST_F(VXHomeAthletesTest, LockedCountsAndItemsWithoutAFolder)
{
    // An item of the previous edition has no relative path until a refresh; one without a
    // folder part must not claim every file of the data store.
    VXEncoder cache(2100);
    // The item without a folder is written first, so a search that let it match would return it
    // before the right one.
    for (auto const& [path, last] : std::vector<std::pair<std::string, std::string>>{
             {"Loose.zyl4athlete", "Aaa"}, {"Smith_John/Smith_John.zyl4athlete", "Smith"}}) {
        VXEncoder* item = cache.structArchive(2101);
        item->encode(2102u, path);
        item->encode(2104u, last);
    }
    VXEncoder settingsArchive(2001);
    settingsArchive.encode(990u, std::string("30"));
    settingsArchive.encode(2017u, 14u);
    VXMemoryWriter writer("");
    // The type and its closing byte come first in the stream, then the settings, then the cache.
    writer.writeBytes(std::string("zyl4home\x1A"));
    settingsArchive.write(&writer);
    cache.write(&writer);
    VXMemoryReader reader(writer.data(), writer.size(), "ZYL4.zyl4home");
    std::string error;
    ASSERT_TRUE(home.loadDocument(&reader, "zyl4home", error)) << error;
    // Set after the load, so that the relative paths of the items resolve against the data folder
    // in the lookups below.
    home.setPath(at("ZYL4.zyl4home"));
    {
        VXLock lock("athlete cache", home.athleteCacheMutex());
        VXAthleteCacheItem* found = home.findAthleteByAbsolutePath(at("Smith_John/2024/ride.zyl4"));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->lastName(), "Smith");
        EXPECT_EQ(home.findAthleteByAbsolutePath(at("Other/ride.zyl4")), nullptr);
    }
    // An empty tag is no filter and counts every athlete.
    EXPECT_EQ(home.countAthletesWithTag(""), home.countAthletes());
    EXPECT_EQ(home.athletePathFromUniqueName("Smith_John"), at("Smith_John/Smith_John.zyl4athlete"));
    EXPECT_EQ(home.athletePathFromUniqueName("Nobody"), "");
}

TEST_F(VXHomeAthletesTest, NameOrderTagsAndTheUpdateStep)
{
    for (auto const& [last, first] : std::vector<std::pair<std::string, std::string>>{
             {"Zimmer", "Anna"}, {"de Vries", "Jan"}, {"Adams", "Bob"}, {"Adams", "Al"}}) {
        // The folder is named by the same function the refresh compares with, so no athlete is
        // moved here.
        std::string const folder = VXAthleteDocument::folderNameForAthlete(last, first);
        writeAthleteFile(data, folder, folder, last, first);
    }
    {
        FileAthlete tagged(at("Adams_Al/Adams_Al.zyl4athlete"));
        tagged.setLastName("Adams");
        tagged.setFirstName("Al");
        tagged.addTag("Road");
        std::string error;
        tagged.saveDocument(error);
        FileAthlete other(at("Zimmer_Anna/Zimmer_Anna.zyl4athlete"));
        other.setLastName("Zimmer");
        other.setFirstName("Anna");
        other.addTag("road");
        other.saveDocument(error);
    }
    // One below the current version makes the document due for an update, which refreshes the
    // athletes and sets it to 14.
    home.setCalculationVersion(13);
    home.updateDocument();
    EXPECT_EQ(home.calculationVersion(), 14u);
    EXPECT_FALSE(home.needsUpdateDocument());
    std::vector<std::string> names;
    {
        VXLock lock("athlete cache", home.athleteCacheMutex());
        for (auto it = home.beginAthlete(); it != home.endAthlete(); ++it)
            names.push_back((*it)->formattedName());
    }
    // Ordered by last name and then by first name, though shown the other way round: Adams Al,
    // Adams Bob, Zimmer, de Vries. Capitals sort before small letters, which puts de Vries last.
    EXPECT_EQ(names, (std::vector<std::string>{"Al Adams", "Bob Adams", "Anna Zimmer", "Jan de Vries"}));
    VXTagSet const tags = home.athleteTags();
    // Road and road are one tag, and the spelling kept is that of Al Adams, who comes first in the
    // order.
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(*tags.begin(), "Road");

    // An update can carry several hints at once, so the bit is tested and not the whole value.
    auto hintsSent = [&] {
        int count = 0;
        for (auto const& update : app.updates())
            if (update.hints & HINT_ATHLETECHANGED)
                ++count;
        return count;
    };
    // Four athletes were added, yet the update sends a single hint after the refresh.
    EXPECT_EQ(hintsSent(), 1);
    home.setDocumentModified(false);
    home.updateDocument();
    EXPECT_EQ(hintsSent(), 1) << "nothing changed, nothing sent";
    EXPECT_FALSE(home.documentModified());
}

TEST_F(VXHomeAthletesTest, ChangedAthleteRefreshesItsItemWithoutInvertingTheLocks)
{
    writeAthleteFile(data, "Lee_Ann", "Lee_Ann", "Lee", "Ann");
    ASSERT_TRUE(home.updateAthleteCache());
    std::string error;
    VXDocumentBase* document = nullptr;
    {
        // The direct open call expects its caller to hold the document mutex; the lock ends with
        // the block, before the worker starts.
        VXLock lock("open", app.documentMutex());
        document = app.unsafeOpenDocument(at("Lee_Ann/Lee_Ann.zyl4athlete"), error);
    }
    VXAthleteDocument* athlete = document ? document->asAthleteDocument() : nullptr;
    ASSERT_NE(athlete, nullptr) << error;

    // A worker that holds the athlete's workout-cache lock reports the change.
    athlete->addTag("Hills");
    std::thread worker([&] {
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        // The worker holds the workout-cache lock. If the home took the athlete-cache lock now,
        // the order would be the reverse of a refresh, which holds the athlete cache and then
        // reads workouts. So the change is only noted.
        home.unsafeUpdateFromChildDocument(athlete);
    });
    worker.join();
    EXPECT_EQ(home.countAthletesWithTag("Hills"), 0u) << "deferred to the main thread";
    // Runs the noted update on this thread, with no workout lock held.
    app.pumpDocumentUpdates();
    EXPECT_EQ(home.countAthletesWithTag("Hills"), 1u);

    // The athlete's recalculation refreshes its item at once.
    athlete->addTag("Track");
    athlete->onBurgermenuClicked(xRECALCULATE);
    // No pumping is needed here, as the recalculation comes without that lock.
    EXPECT_EQ(home.countAthletesWithTag("Track"), 1u);

    // Workouts change under the workout-cache lock while the item is refreshed.
    std::atomic<bool> stop{false};
    std::thread import([&] {
        // Even rounds append an item and odd rounds clear the cache, so it keeps changing without
        // growing. The day 1 + i % 28 stays within January.
        for (int i = 0; !stop; ++i) {
            VXLock lock("workout cache", athlete->workoutCacheMutex());
            if (i % 2) {
                athlete->workoutCache().clear();
            } else {
                auto* item = new VXWorkoutCacheItem;
                item->setDateTime(VXDateTime(2024, 1, 1 + i % 28, 8, 0, 0, 0));
                athlete->workoutCache().append(item);
            }
        }
    });
    // Many rounds make it likely that both threads meet at the locks; a reversed order would show
    // as a test that hangs.
    for (int i = 0; i < 300; ++i)
        home.safeUpdateFromChildDocument(athlete);
    // The thread uses the athlete and its mutex, so it must be stopped and joined before the
    // document is closed.
    stop = true;
    import.join();
    athlete->safeCloseDocument();
}

TEST_F(VXHomeAthletesTest, DataStoreFoldersAndTrash)
{
    // The text must survive: a call that succeeds leaves the error as it was.
    std::string error = "kept";
    std::string const trash = home.trashDirectory(error);
    EXPECT_EQ(trash, at("Trash"));
    EXPECT_TRUE(fs::is_directory(trash));
    EXPECT_EQ(error, "kept");
    EXPECT_EQ(home.importDirectory(error), at("Import"));

    // Makes a file in the data folder with its own name as content and returns the full path.
    auto file = [&](std::string const& name) {
        std::ofstream(at(name)) << name;
        return at(name);
    };
    std::ofstream(at("Trash/Ride.zyl4")) << "a";
    std::ofstream(at("Trash/Ride-2.zyl4")) << "b";
    EXPECT_TRUE(home.moveToTrash(file("Ride.zyl4")));
    // Ride and Ride-2 are taken, so the number goes on to 3. After Ride-2 is removed, the next
    // file fills that gap.
    EXPECT_TRUE(fs::exists(at("Trash/Ride-3.zyl4")));
    EXPECT_FALSE(fs::exists(at("Ride.zyl4")));
    fs::remove(at("Trash/Ride-2.zyl4"));
    EXPECT_TRUE(home.moveToTrash(file("Ride.zyl4")));
    EXPECT_TRUE(fs::exists(at("Trash/Ride-2.zyl4")));
    EXPECT_TRUE(home.moveToTrash(file("a.tar.gz")));
    EXPECT_TRUE(home.moveToTrash(file("a.tar.gz")));
    // The number goes before the last extension only, so a.tar.gz becomes a.tar-2.gz.
    EXPECT_TRUE(fs::exists(at("Trash/a.tar-2.gz")));
    EXPECT_TRUE(home.moveToTrash(file("notes")));
    EXPECT_TRUE(fs::exists(at("Trash/notes.")));
    EXPECT_FALSE(home.moveToTrash(at("missing.zyl4")));

    // A data store whose Trash cannot be made moves nothing anywhere.
    std::string const blocked = (fs::path(app.tempFolder()) / "blocked").string();
    std::ofstream(blocked) << "a file, not a folder";
    // The home's folder is in truth a plain file, so no Trash can be made below it.
    TestHome stranded((fs::path(blocked) / "ZYL4.zyl4home").string());
    std::string const keep = file("Keep.zyl4");
    fs::path const cwd = fs::current_path();
    // With an empty trash path, a target built from it would be relative and land in the working
    // directory. That is set to a folder the test can inspect, to show that the file did not go
    // there.
    fs::current_path(app.tempFolder());
    EXPECT_EQ(stranded.trashDirectory(error), "");
    EXPECT_FALSE(stranded.moveToTrash(keep));
    EXPECT_FALSE(fs::exists(fs::path(app.tempFolder()) / "Keep.zyl4"));
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_EQ(stranded.chartLibraryDirectory(xATHLETELEVEL), "");
}

TEST_F(VXHomeAthletesTest, PlainFileNamedTrashCountsAsPresent)
{
    std::ofstream(at("Trash")) << "x";
    std::string error;
    EXPECT_EQ(home.trashDirectory(error), at("Trash"));
    // Whatever has the name counts as present; the file is neither replaced nor turned into a
    // folder.
    EXPECT_TRUE(fs::is_regular_file(at("Trash")));
}

TEST_F(VXHomeAthletesTest, ChartLibraryFoldersDefaultsAndUsage)
{
    EXPECT_EQ(home.chartLibraryDirectory(xATHLETELEVEL), at("Chart Library/Athlete"));
    // The first call makes the library and installs its default charts. The calls for other levels
    // add folders but install nothing again.
    EXPECT_EQ(home.libraryInstalls(), 1);
    EXPECT_EQ(home.chartLibraryDirectory(xWORKOUTLEVEL), at("Chart Library/Workout"));
    EXPECT_TRUE(fs::is_directory(at("Chart Library/Workout")));
    // A level that is not exactly one of the two known names leads to the library's root, with no
    // folder made for it.
    for (std::string level : {std::string(), std::string("homedocument"), std::string("Athletedocument")})
        EXPECT_EQ(home.chartLibraryDirectory(level), at("Chart Library")) << level;
    EXPECT_EQ(home.libraryInstalls(), 1);

    // The sport must match exactly, so bike and Road Bike give nothing. Without a sport only the
    // athlete level has charts. A workout of a known sport begins with its details chart, and XC
    // Ski has nothing beyond it.
    struct Case {
        std::string const& level;
        std::string sport;
        std::vector<std::string> expected;
    } const cases[] = {
        {xATHLETELEVEL, "", {"Athlete Details.zyl4chart", "Calendar.zyl4chart"}},
        {xWORKOUTLEVEL, "", {}},
        {xATHLETELEVEL, "Bike",
         {"ZYL3 Classic Chart PMC Pack DEFAULT.zyl4chart", "Power Duration Curve Pack DEFAULT.zyl4chart",
          "Power Profile Classic Pack DEFAULT.zyl4chart"}},
        {xWORKOUTLEVEL, "Bike", {"Workout Details.zyl4chart", "Horizontal Cycling Workout Pack DEFAULT.zyl4chart"}},
        {xWORKOUTLEVEL, "Run", {"Workout Details.zyl4chart", "Horizontal Running Pack DEFAULT.zyl4chart"}},
        {xATHLETELEVEL, "Swim", {"PMC Swim Chart DEFAULT.zyl4chart"}},
        {xATHLETELEVEL, "Row", {}},
        {xATHLETELEVEL, "XC Ski", {}},
        {xWORKOUTLEVEL, "XC Ski", {"Workout Details.zyl4chart"}},
        {xATHLETELEVEL, "Other", {}},
        {xATHLETELEVEL, "bike", {}},
        {xWORKOUTLEVEL, "Road Bike", {}},
    };
    for (Case const& c : cases) {
        std::vector<std::string> list;
        home.defaultCharts(list, c.level, c.sport);
        EXPECT_EQ(list, c.expected) << c.level << " " << c.sport;
    }
    std::vector<std::string> twice;
    home.defaultCharts(twice, xATHLETELEVEL, "");
    home.defaultCharts(twice, xATHLETELEVEL, "");
    // The list is appended to and not cleared: two charts from each call make four.
    EXPECT_EQ(twice.size(), 4u);

    // A record that does not exist is created on the first request, unused and without a date.
    VXChartLibraryItem& record = home.chartLibraryCache(xWORKOUTLEVEL, "A.zyl4chart");
    EXPECT_EQ(record.useCount(), 0u);
    EXPECT_EQ(record.lastUsed(), VXDateTime());
    record.addTag("Intervals");
    // The same address shows that the second request finds the record and does not make another
    // one, which would lose the tag.
    EXPECT_EQ(&home.chartLibraryCache(xWORKOUTLEVEL, "A.zyl4chart"), &record);
    home.chartLibraryCache(xWORKOUTLEVEL, "B.zyl4chart").addTag("intervals");
    // The old entry must vanish, so the set is replaced. The tags of both charts differ only in
    // case and become one.
    VXTagSet tags{"stale"};
    home.chartTagsForLevel(xWORKOUTLEVEL, tags);
    EXPECT_EQ(tags.size(), 1u);
    EXPECT_EQ(*tags.begin(), "Intervals");
}

TEST_F(VXHomeAthletesTest, SavingUnderTheDocumentMutexWhileARefreshRuns)
{
    // Each new file has to be opened by the refresh, and for that it needs the document mutex this
    // thread will hold.
    for (int i = 0; i < 20; ++i) {
        std::string const folder = "Athlete" + std::to_string(i) + "_Test";
        writeAthleteFile(data, folder, folder, "Athlete" + std::to_string(i), "Test");
    }
    // The shell saves under the document mutex; the refresh holds the athlete cache and waits
    // for that mutex to open athletes. The save must not wait for the athlete cache.
    app.documentMutex()->lock();
    std::thread refresh([&] { home.updateAthleteCache(); });
    // Gives the refresh time to lock the athlete cache and reach the wait for the document mutex.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    VXMemoryWriter writer("");
    // If writing took the athlete-cache lock, each thread would now wait for the other and the
    // test would hang.
    EXPECT_TRUE(home.writeDocument(&writer));
    std::string const bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    // Must come before the join: the refresh cannot end until it gets this mutex.
    app.documentMutex()->unlock();
    refresh.join();
    EXPECT_EQ(home.countAthletes(), 20u);
    EXPECT_FALSE(bytes.empty());
}
