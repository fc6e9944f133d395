#include "FakeGridPeer.h"
#include "MainWindowTestSupport.h"
#include "ModalScript.h"

#include "athlete/VXAthleteRangeItem.h"
#include "explorer/VXExplorerWidget.h"
#include "runtime/VXDate.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cfloat>
#include <functional>
#include <set>
#include <vector>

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

class VXWorkoutRangeCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!showRide())
            GTEST_SKIP() << "no shared data folder";
        ASSERT_EQ(root->filterExplorer()->document(), ride);
    }
    void TearDown() override
    {
        FakeDialogPeer::nextScript = nullptr;
        MainWindowTest::TearDown();
    }
    // The next range page that opens is counted, optionally edited, and closed.
    void scriptPage(std::function<void(VXDialogPageBase*)> user = nullptr)
    {
        FakeDialogPeer::nextScript = [this, user](FakeDialogPeer& peer) {
            auto* frame = dynamic_cast<VXDialogFrameBase*>(peer.widget());
            VXDialogPageBase* page = frame ? frame->pageByTag("exportdialog") : nullptr;
            ASSERT_NE(page, nullptr);
            ++pagesRun;
            pageNames.push_back(page->stringValue("name"));
            if (user)
                user(page);
            frame->action("close", "clicked", "");
        };
    }
    std::string addRange()
    {
        scriptPage();
        root->action("workoutrangelist", xGRIDADDBUTTON, "");
        VXTagSet const tags = selectedTags();
        return tags.size() == 1 ? *tags.begin() : std::string();
    }
    VXTagSet selectedTags() const
    {
        VXTagSet tags;
        root->filterExplorer()->selection(tags);
        return tags;
    }
    // A range the ride brought along that starts after its beginning (a lap).
    VXRangeItemBase const* laterRange() const
    {
        for (auto it = ride->beginRange(); it != ride->endRange(); ++it)
            if ((*it)->tag() != rALL && (*it)->from() > 0 && (*it)->from() != DBL_MAX && (*it)->length() > 0 &&
                (*it)->length() != DBL_MAX)
                return *it;
        return nullptr;
    }
    int pagesRun = 0;
    std::vector<std::string> pageNames;
};

TEST_F(VXWorkoutRangeCommandsTest, NewRangeCoversTheWorkoutOrTheSelectedRange)
{
    VXRangeItemBase const* all = ride->findRangeByTag(rALL);
    ASSERT_NE(all, nullptr);
    root->filterExplorer()->selectByTags(VXTagSet{});
    std::string const tag = addRange();
    ASSERT_EQ(tag.rfind("range", 0), 0u) << tag;
    EXPECT_EQ(pagesRun, 1);
    EXPECT_EQ(pageNames, std::vector<std::string>{"New Range"});
    auto const* range = dynamic_cast<VXWorkoutRangeItem const*>(ride->findRangeByTag(tag));
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->hasTag(rUSER));
    EXPECT_DOUBLE_EQ(range->from(), 0);
    EXPECT_DOUBLE_EQ(range->length(), all->length());
    EXPECT_TRUE(ride->documentModified());
    // Its figures are computed as the whole workout's are.
    auto const* whole = dynamic_cast<VXWorkoutRangeItem const*>(all);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(whole->distance(), DBL_MAX);
    ASSERT_FALSE(whole->channelMinMaxAvg().empty());
    EXPECT_DOUBLE_EQ(range->distance(), whole->distance());
    EXPECT_DOUBLE_EQ(range->recordingDuration(), whole->recordingDuration());
    EXPECT_DOUBLE_EQ(range->movingDuration(), whole->movingDuration());
    EXPECT_DOUBLE_EQ(range->np(), whole->np());
    ASSERT_EQ(range->channelMinMaxAvg().size(), whole->channelMinMaxAvg().size());
    for (auto const& [channel, figures] : whole->channelMinMaxAvg())
        EXPECT_DOUBLE_EQ(range->minMaxAvg(channel).average(), figures.average()) << channel;

    // From a selected lap: the new range takes the lap's stretch, under the next tag.
    VXRangeItemBase const* lap = laterRange();
    ASSERT_NE(lap, nullptr);
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{lap->tag()}));
    std::string const second = addRange();
    ASSERT_NE(second, tag);
    range = dynamic_cast<VXWorkoutRangeItem const*>(ride->findRangeByTag(second));
    ASSERT_NE(range, nullptr);
    EXPECT_DOUBLE_EQ(range->from(), lap->from());
    EXPECT_DOUBLE_EQ(range->length(), lap->length());
    auto const* lapRange = dynamic_cast<VXWorkoutRangeItem const*>(lap);
    ASSERT_NE(lapRange, nullptr);
    ASSERT_NE(lapRange->distance(), DBL_MAX);
    EXPECT_DOUBLE_EQ(range->distance(), lapRange->distance());
    EXPECT_DOUBLE_EQ(range->recordingDuration(), lapRange->recordingDuration());
    EXPECT_DOUBLE_EQ(range->np(), lapRange->np());
}

TEST_F(VXWorkoutRangeCommandsTest, DeleteRemovesOnlyUserRanges)
{
    std::string const first = addRange();
    std::string const second = addRange();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{rALL, first}));
    root->action("workoutrangelist", xGRIDDELETEBUTTON, "");
    EXPECT_EQ(ride->findRangeByTag(first), nullptr);
    EXPECT_NE(ride->findRangeByTag(rALL), nullptr);

    // One selected user range: a neighbouring row is selected afterwards.
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{second}));
    root->action("workoutrangelist", xGRIDDELETEBUTTON, "");
    EXPECT_EQ(ride->findRangeByTag(second), nullptr);
    EXPECT_EQ(selectedTags().size(), 1u);
    // The athlete's list is not the one shown: its command leaves the ride's ranges alone.
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{rALL}));
    root->action("athleterangelist", xGRIDDELETEBUTTON, "");
    EXPECT_NE(ride->findRangeByTag(rALL), nullptr);
}

TEST_F(VXWorkoutRangeCommandsTest, EditOpensThePageOfOneRangeBuiltInOnesForViewing)
{
    std::string const tag = addRange();
    ASSERT_FALSE(tag.empty());
    pagesRun = 0;
    pageNames.clear();
    // Two rows: no page.
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{rALL, tag}));
    scriptPage();
    root->action("workoutrangelist", mDOUBLECLICKED, "");
    EXPECT_EQ(pagesRun, 0);

    // The built-in range opens for viewing; nothing can be changed there.
    double const length = ride->findRangeByTag(rALL)->length();
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{rALL}));
    scriptPage();
    root->action("workoutrangelist", mDOUBLECLICKED, "");
    EXPECT_EQ(pagesRun, 1);
    EXPECT_DOUBLE_EQ(ride->findRangeByTag(rALL)->length(), length);

    // A user range is renamed through its page.
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{tag}));
    scriptPage([](VXDialogPageBase* page) {
        page->setStringValue("name", "Climb");
        VXWidgetBase* name = page->childWithTag("name");
        ASSERT_NE(name, nullptr);
        name->action("name", "completed", "");
    });
    root->action("workoutrangelist", mDOUBLECLICKED, "");
    EXPECT_EQ(pagesRun, 2);
    EXPECT_EQ(ride->findRangeByTag(tag)->displayName(), "Climb");
}

// Counts, as a chart would, the updates that rebuild it and those that announce a new range
// selection.
class ChartUpdates : public VXCustomWidget {
public:
    explicit ChartUpdates(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override
    {
        if (hints & 0xc40fu)
            ++rebuilds;
        if (hints & HINT_FILTERSELECTED)
            ++selections;
        VXCustomWidget::onUpdateWidgets(hints, extra);
    }
    void reset() { rebuilds = selections = 0; }
    int rebuilds = 0;
    int selections = 0;
};

TEST_F(VXWorkoutRangeCommandsTest, OneChangeOfTheRangesRebuildsAChartOnce)
{
    auto* chart = new ChartUpdates(root);
    VXRangeItemBase const* lap = laterRange();
    ASSERT_NE(lap, nullptr);
    VXWidgetBase* list = root->filterExplorer()->descendantWithTag("workoutrangelist");
    ASSERT_NE(list, nullptr);
    auto* grid = fakePeerAs<FakeGridPeer>(list);
    ASSERT_NE(grid, nullptr);

    // The user selects the lap's row (the list's grid reports the new selection).
    grid->selectRows({});
    chart->reset();
    ASSERT_TRUE(root->filterExplorer()->selectByTags(VXTagSet{lap->tag()}));
    ASSERT_EQ(selectedTags(), VXTagSet{lap->tag()});
    EXPECT_EQ(chart->rebuilds, 1);

    // Changes the charts follow themselves: the list is rebuilt with the same selection, which
    // is not announced again.
    for (unsigned int hints : {HINT_RANGECHANGED, HINT_UPDATECHARTS, HINT_DOCUMENTCHANGED}) {
        chart->reset();
        ride->onUpdateWidgets(hints, nullptr);
        EXPECT_EQ(chart->rebuilds, 1) << std::hex << hints;
        EXPECT_EQ(chart->selections, 0) << std::hex << hints;
        EXPECT_EQ(selectedTags(), VXTagSet{lap->tag()});
    }

    // A selection that moves is a new selection: the dragged range joins the selected rows,
    // and every stretch of it is announced once.
    ride->setTransientRange(10, 20);
    chart->reset();
    root->onUpdateWidgets(HINT_TRANSIENTSELECTION, nullptr);
    EXPECT_EQ(chart->selections, 1);
    EXPECT_EQ(selectedTags(), (VXTagSet{lap->tag(), rTRANSIENT}));
    chart->reset();
    root->onUpdateWidgets(HINT_TRANSIENTSELECTION, nullptr);
    EXPECT_EQ(chart->selections, 0);
    ride->setTransientRange(10, 40);
    root->onUpdateWidgets(HINT_TRANSIENTSELECTION, nullptr);
    EXPECT_EQ(chart->selections, 1);
}

} // namespace
