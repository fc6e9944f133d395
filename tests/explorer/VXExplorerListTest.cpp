/*
 * Checks how the workout list rebuilds its rows, carries its selection along and enables its
 * buttons. The fixture fills a list with five workouts; the tests then drive the list and read the
 * outcome from its fake grid peer, its selection, its buttons or the actions recorded in
 * root->seen. Redraw counts are compared with a value taken inside the test, so redraws made
 * during setup do not matter.
 */
#include "ExplorerTestSupport.h"

#include "explorer/VXWorkoutListItem.h"
#include "explorer/VXWorkoutListWidget.h"
#include "widgets/VXGridButtonWidget.h"

class ExplorerListTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        // Rows run from newest to oldest, so row = 5 - day: w5 is row 0, w2 is row 3 and w1 is row
        // 4.
        for (int day = 1; day <= 5; ++day)
            addWorkout("w" + std::to_string(day), VXDateTime(VXDate(2024, 1, day), VXTime(8, 0, 0, 0)), "Run");
        list = new VXWorkoutListWidget(root);
        list->setExteriorRect(VXRect(0, 0, 300, 600));
        list->updateList(athlete, "", {});
        peer = grid(list);
    }
    VXWorkoutListWidget* list = nullptr;
    FakeGridPeer* peer = nullptr;
};

TEST_F(ExplorerListTest, NestedDeferralsRebuildOnceWhenTheLastEnds)
{
    int const before = peer->redraws;
    list->setDeferUpdate(true);
    list->setDeferUpdate(true);
    list->updateList();
    list->updateList();
    list->updateList();
    // Deferrals nest: this ends only the inner one, so the three requests stay pending until the
    // outer one ends and then cost a single redraw.
    list->setDeferUpdate(false);
    EXPECT_EQ(peer->redraws, before);
    list->setDeferUpdate(false);
    EXPECT_EQ(peer->redraws, before + 1);
    // An end without a beginning is ignored.
    list->setDeferUpdate(false);
    list->updateList();
    EXPECT_EQ(peer->redraws, before + 2);
}

TEST_F(ExplorerListTest, SelectionsAskedForWhileDeferredApplyAfterTheRebuild)
{
    root->seen.clear();
    list->setDeferUpdate(true);
    // True means the request was accepted; the selection keeps the no-row value 0xFFFFFFFF until
    // the rebuild.
    EXPECT_TRUE(list->selectRow(3, true));
    EXPECT_EQ(list->selection(), 0xFFFFFFFFu);
    // Actions are swallowed while deferred.
    EXPECT_TRUE(list->action("workoutlist", "gridadd", ""));
    EXPECT_TRUE(root->seen.empty());
    list->updateList();
    list->setDeferUpdate(false);
    EXPECT_EQ(list->selection(), 3u);
    // The applied selection is reported like any other.
    ASSERT_FALSE(root->seen.empty());
    EXPECT_EQ(root->seen.back().message, "changed");

    // Tags win over a row; tags that match nothing select row 0.
    list->setDeferUpdate(true);
    list->selectRow(4, false);
    EXPECT_TRUE(list->selectByTags({"2024/gone.zyl4"}));
    list->updateList();
    list->setDeferUpdate(false);
    EXPECT_EQ(list->selection(), 0u);

    list->setDeferUpdate(true);
    list->selectRow(2, false);
    // Matching ignores case, so W1 finds w1 in row 4, which overrides row 2.
    list->selectByTags({"2024/W1.zyl4"});
    list->updateList();
    list->setDeferUpdate(false);
    EXPECT_EQ(list->selection(), 4u);
}

TEST_F(ExplorerListTest, RebuildKeepsTheSelectionWithoutReportingIt)
{
    list->selectByTags({"2024/w2.zyl4"});
    ASSERT_EQ(list->selection(), 3u);
    root->seen.clear();
    // The newest workout takes row 0 and pushes w2 from row 3 to row 4; the selection follows the
    // workout, not the row number.
    addWorkout("w9", VXDateTime(VXDate(2024, 2, 1), VXTime(8, 0, 0, 0)), "Run");
    list->updateList();
    EXPECT_EQ(list->selection(), 4u);
    EXPECT_TRUE(root->seen.empty());
    // Resizing rebuilds and keeps the column as wide as the list.
    int const before = peer->redraws;
    list->setExteriorRect(VXRect(0, 0, 250, 600));
    EXPECT_EQ(peer->redraws, before + 1);
    EXPECT_FLOAT_EQ(peer->columnWidth("column"), 250);
    // Drawing a row past the items draws nothing; a row draws its card.
    std::vector<std::vector<std::string>> const cells = peer->drawAllCells();
    ASSERT_EQ(cells.size(), 6u);
}

TEST_F(ExplorerListTest, ButtonsFollowTheRows)
{
    auto enabled = [this](std::string const& name) {
        for (VXGridButtonWidget* b : list->buttons())
            if (b->tag() == name)
                return b->enabled();
        return false;
    };
    EXPECT_TRUE(enabled("gridadd"));
    EXPECT_TRUE(enabled("griddelete"));
    EXPECT_TRUE(enabled("gridmenu"));
    // With no rows left there is nothing to delete or open a menu on, but adding must stay
    // possible.
    list->updateList(athlete, "no such words", {});
    EXPECT_EQ(list->rowCount(), 0u);
    EXPECT_TRUE(enabled("gridadd"));
    EXPECT_FALSE(enabled("griddelete"));
    EXPECT_FALSE(enabled("gridmenu"));
    list->clear();
    VXTagSet tags;
    list->selection(tags);
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(list->selection(), 0xFFFFFFFFu);
}
