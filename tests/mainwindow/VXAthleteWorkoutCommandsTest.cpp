#include "FakeDialogPeers.h"
#include "MainWindowTestSupport.h"
#include "TestData.h"
#include "TestFiles.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXDate.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

namespace {

class VXAthleteWorkoutCommandsTest : public MainWindowTest {
protected:
    // Opens a real ride as a workout of the athlete and shows it; false without the data folder.
    bool showRide()
    {
        std::string const source = testdata::path("fit/2013-02-06-12-11-14.fit");
        if (source.empty())
            return false;
        rideBytes = readFileBytes(source);
        std::string const target = pathIn(pathIn(pathIn(app.storeFolder(), "Smith_John"), "2013"), "ride.fit");
        writeFileBytes(target, rideBytes);
        ride = dynamic_cast<VXWorkoutDocument*>(app.open(target));
        if (!ride)
            return false;
        root->setDocumentX(ride);
        return true;
    }
    void TearDown() override
    {
        if (root)
            root->setDocumentX(nullptr);
        if (ride)
            ride->safeCloseDocument();
        ride = nullptr;
        MainWindowTest::TearDown();
    }
    VXAthleteCacheItem const* athleteNamed(std::string const& last, std::string const& first)
    {
        for (auto it = app.home()->beginAthlete(); it != app.home()->endAthlete(); ++it)
            if ((*it)->lastName() == last && (*it)->firstName() == first)
                return *it;
        return nullptr;
    }

    VXWorkoutDocument* ride = nullptr;
    std::string rideBytes;
};

TEST_F(VXAthleteWorkoutCommandsTest, NewAthleteTakesTheFirstFreeNameWhateverTheCase)
{
    app.addAthlete("ATHLETE_new", "ATHLETE", "new");
    ASSERT_TRUE(root->addAthlete());
    VXAthleteCacheItem const* made = athleteNamed("Athlete #2", "New");
    ASSERT_NE(made, nullptr);
    auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(made->absolutePath()));
    ASSERT_NE(athlete, nullptr);
    EXPECT_EQ(athlete->gender(), xMALE);
    EXPECT_EQ(athlete->athleteValueOnDate(vSFTP, VXDate::currentDate(), false), 250);
    EXPECT_EQ(athlete->athleteValueOnDate(vTRUNPACE, VXDate::currentDate(), false), 4.66);
    EXPECT_EQ(athlete->athleteValueOnDate(vTCADENCE, VXDate::currentDate(), false), 90);
    athlete->safeCloseDocument();
    EXPECT_TRUE(root->action("athletelist", xGRIDADDBUTTON, ""));
    EXPECT_NE(athleteNamed("Athlete #3", "New"), nullptr);
}

TEST_F(VXAthleteWorkoutCommandsTest, SaveWorkoutAsCopiesTheSavedFileOrExportsZRM)
{
    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    std::string error;
    ASSERT_TRUE(ride->saveDocument(error)) << error;
    std::string const saved = readFileBytes(ride->absolutePath());
    ride->setWorkoutTitle("Edited, not saved");
    ride->setDocumentModified(true);

    std::string const copy = pathIn(app.storeFolder(), "copy.zyl4");
    EXPECT_TRUE(root->saveDocumentAs(copy, "zyl4"));
    EXPECT_EQ(readFileBytes(copy), saved) << "the file as last saved";

    std::string const zrm = pathIn(app.storeFolder(), "ride.zrm");
    EXPECT_TRUE(root->saveDocumentAs(zrm, "zrm"));
    EXPECT_NE(readFileBytes(zrm).find("<"), std::string::npos);
    EXPECT_TRUE(app.alerts().empty());
}

TEST_F(VXAthleteWorkoutCommandsTest, FailedSaveAsIsReported)
{
    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    std::string error;
    ASSERT_TRUE(ride->saveDocument(error)) << error;
    // A copy never replaces an existing file.
    std::string const existing = pathIn(app.storeFolder(), "taken.zyl4");
    writeFileBytes(existing, "keep me");
    EXPECT_FALSE(root->saveDocumentAs(existing, "zyl4"));
    EXPECT_EQ(readFileBytes(existing), "keep me");
    ASSERT_EQ(app.alerts().size(), 1u);

    std::string const nowhere = pathIn(pathIn(app.storeFolder(), "no such folder"), "ride.zrm");
    EXPECT_FALSE(root->saveDocumentAs(nowhere, "zrm"));
    EXPECT_EQ(app.alerts().size(), 2u);
    EXPECT_FALSE(exists(nowhere));
}

TEST_F(VXAthleteWorkoutCommandsTest, SaveOriginalWritesTheImportedBytes)
{
    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    std::string error;
    ASSERT_TRUE(ride->saveDocument(error)) << error;
    std::string const original = pathIn(app.storeFolder(), "original.fit");
    ASSERT_TRUE(root->saveOriginalAs(original));
    EXPECT_EQ(readFileBytes(original), rideBytes);
    EXPECT_FALSE(root->saveOriginalAs(pathIn(pathIn(app.storeFolder(), "missing"), "x.fit")));
    EXPECT_EQ(app.alerts().size(), 1u);
}

TEST_F(VXAthleteWorkoutCommandsTest, WorkoutMenuOffersTheOriginalOnlyWhenOneIsKept)
{
    auto shownTags = [] {
        std::vector<std::string> tags;
        for (VXMenuItem const& item : FakePopupMenuPeer::lastShown)
            tags.push_back(item.tag());
        return tags;
    };
    FakePopupMenuPeer::lastShown.clear();
    root->action("workoutlist", xGRIDMENUBUTTON, "");
    EXPECT_TRUE(FakePopupMenuPeer::lastShown.empty()) << "no document shown";

    showAthlete();
    root->action("workoutlist", xGRIDMENUBUTTON, "");
    EXPECT_EQ(shownTags(), (std::vector<std::string>{"saveas", "saveoriginalas", "", "markallread"}));
    ASSERT_EQ(FakePopupMenuPeer::lastShown.size(), 4u);
    EXPECT_EQ(FakePopupMenuPeer::lastShown[1].flags() & 1u, 1u);
    EXPECT_EQ(FakePopupMenuPeer::lastShown[0].title(), "Save Workout As...");

    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    root->action("workoutlist", xGRIDMENUBUTTON, "");
    ASSERT_EQ(FakePopupMenuPeer::lastShown.size(), 4u);
    EXPECT_EQ(FakePopupMenuPeer::lastShown[1].flags() & 1u, 0u);
}

} // namespace
