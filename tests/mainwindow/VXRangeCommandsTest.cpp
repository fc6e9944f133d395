#include "MainWindowTestSupport.h"
#include "ModalScript.h"

#include "athlete/VXAthleteRangeItem.h"
#include "explorer/VXExplorerWidget.h"
#include "runtime/VXDate.h"
#include "vocabulary/VXGlobals.h"

#include <set>

namespace {

class VXRangeCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        athlete->updateDocument(); // the standard ranges
        showAthlete();
        ASSERT_EQ(root->filterExplorer()->document(), athlete);
    }
    void TearDown() override
    {
        FakeDialogPeer::nextScript = nullptr;
        MainWindowTest::TearDown();
    }
    // Runs the athlete list's add command; the page that opens is closed, and its tag kept.
    // The next page that opens is counted and closed.
    void scriptPage()
    {
        FakeDialogPeer::nextScript = [this](FakeDialogPeer& peer) {
            ++pagesRun;
            clickButton(modalPage(peer), "close");
        };
    }
    std::string addRange()
    {
        pagesRun = 0;
        scriptPage();
        root->action("athleterangelist", xGRIDADDBUTTON, "");
        VXTagSet tags;
        root->filterExplorer()->selection(tags);
        return tags.size() == 1 ? *tags.begin() : std::string();
    }
    VXTagSet selectedTags() const
    {
        VXTagSet tags;
        root->filterExplorer()->selection(tags);
        return tags;
    }
    int pagesRun = 0;
};

TEST_F(VXRangeCommandsTest, NewAthleteRangeRunsFromTheFirstWorkoutToToday)
{
    root->filterExplorer()->selectByTags(VXTagSet{});
    std::string const tag = addRange();
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(pagesRun, 1);
    EXPECT_EQ(tag.rfind("range", 0), 0u);
    auto* range = dynamic_cast<VXAthleteRangeItem*>(athlete->findRangeByTag(tag));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->displayName(), "New Range");
    EXPECT_TRUE(range->hasTag(rUSER));
    // No workouts: from the first day there is to today.
    EXPECT_EQ(range->dateRange(), VXDateRange(nullDate, VXDate::currentDate()));

    std::set<std::string> tags{tag, addRange(), addRange()};
    EXPECT_EQ(tags.size(), 3u) << "every add takes the next tag";
}

TEST_F(VXRangeCommandsTest, DeleteRemovesOnlyUserRanges)
{
    std::string const first = addRange();
    std::string const second = addRange();
    // A period range and a user range: only the user range goes, and no selection is made.
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{rALL, first}));
    root->action("athleterangelist", xGRIDDELETEBUTTON, "");
    EXPECT_EQ(athlete->findRangeByTag(first), nullptr);
    EXPECT_NE(athlete->findRangeByTag(rALL), nullptr);
    EXPECT_TRUE(athlete->documentModified());

    // One selected user range: a neighbouring row is selected afterwards.
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{second}));
    root->action("athleterangelist", xGRIDDELETEBUTTON, "");
    EXPECT_EQ(athlete->findRangeByTag(second), nullptr);
    EXPECT_EQ(selectedTags().size(), 1u);
}

TEST_F(VXRangeCommandsTest, EditOpensThePageOfOneUserRangeOnly)
{
    std::string const tag = addRange();
    pagesRun = 0;
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{rALL}));
    scriptPage();
    root->action("athleterangelist", mDOUBLECLICKED, "");
    EXPECT_EQ(pagesRun, 0) << "not a user range";
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{tag}));
    scriptPage();
    root->action("athleterangelist", mDOUBLECLICKED, "");
    EXPECT_EQ(pagesRun, 1);
}

} // namespace
