/*
 * Checks which athlete document a path leads to, whether the path is a waiting import, named after
 * athlete and start, or a workout inside an athlete's folder. Each lookup goes through
 * openAthleteParent with the document mutex held. A found athlete is closed once for each time it
 * was opened, and every path that does not lead to an athlete in the store must give null.
 */
#include "StoreTestApp.h"

#include "runtime/VXLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The athlete of a file that waits in the import folder, and of one in an athlete's folder.
class AthleteParent : public testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Rider One", "Rider One", "");
        athletePath = app.appendToPath(app.appendToPath(app.storeFolder(), "Rider One"), "Rider One.zyl4athlete");
    }

    // Takes the document mutex for the length of the lookup only. A non-null result is open, and
    // the caller has to close it.
    VXAthleteDocument* parentOf(std::string const& path)
    {
        VXLock lock("open", app.documentMutex());
        return app.openAthleteParent(path);
    }

    void close(VXAthleteDocument* athlete)
    {
        if (athlete)
            athlete->safeCloseDocument();
    }

    StoreTestApp app;
    std::string athletePath;
};

TEST_F(AthleteParent, AnImportNameAndAStoredWorkoutGiveTheSameAthlete)
{
    std::string const importPath = app.appendToPath(app.importFolder(), "Rider One_2014_05_06_07_08_09.fit");
    VXAthleteDocument* fromImport = parentOf(importPath);
    ASSERT_NE(fromImport, nullptr);
    EXPECT_EQ(fromImport->absolutePath(), athletePath);
    VXAthleteDocument* fromStore = parentOf(app.appendToPath(app.storeFolder(), "Rider One/2014/ride.zyl4"));
    // The same pointer means the open document is shared, not loaded a second time. Both lookups
    // still count as opens, hence the two closes below.
    EXPECT_EQ(fromStore, fromImport);
    close(fromStore);
    close(fromImport);
}

TEST_F(AthleteParent, ImportNamesThatCouldLeaveTheStoreHaveNoAthlete)
{
    // A folder beside the store holding an athlete file of the name: reaching it would need the
    // name to climb out of the store.
    fs::path const outside = fs::path(app.tempFolder()) / "Outside";
    fs::create_directories(outside);
    std::ofstream(outside / "Outside.zyl4athlete") << "x";
    // The last two names fail for a plainer reason, the lack of a date: "Rider One.fit" gives
    // nothing although that athlete exists.
    for (char const* name : {".._Outside_2014_05_06_07_08_09.fit", "_2014_05_06_07_08_09.fit",
                             "a..b_2014_05_06_07_08_09.fit", "Rider\x01One_2014_05_06_07_08_09.fit",
                             "..\\Outside_2014_05_06_07_08_09.fit", "ride.fit", "Rider One.fit"}) {
        EXPECT_EQ(parentOf(app.appendToPath(app.importFolder(), name)), nullptr) << name;
    }
}

TEST_F(AthleteParent, PathsOutsideTheStoreOrDirectlyInItHaveNoAthlete)
{
    // The first path has the right layout under the wrong root, the second has no athlete folder
    // in it, and the third names a folder without an athlete.
    EXPECT_EQ(parentOf(app.appendToPath(app.tempFolder(), "Rider One/2014/ride.zyl4")), nullptr);
    EXPECT_EQ(parentOf(app.appendToPath(app.storeFolder(), "ride.zyl4")), nullptr);
    EXPECT_EQ(parentOf(app.appendToPath(app.storeFolder(), "Nobody/2014/ride.zyl4")), nullptr);
}

TEST(AthleteParentWithoutHome, NothingIsOpenedWithoutAHomeDocument)
{
    StoreTestApp app;
    app.addAthlete("Rider One", "Rider One", "");
    std::string const path = app.appendToPath(app.importFolder(), "Rider One_2014_05_06_07_08_09.fit");
    // Kept so that it can be put back below; the application should have its home document again
    // when it is torn down.
    VXHomeDocument* home = app.homeDocument();
    app.setHomeDocument(nullptr);
    {
        VXLock lock("open", app.documentMutex());
        EXPECT_EQ(app.openAthleteParent(path), nullptr);
    }
    app.setHomeDocument(home);
}

} // namespace
