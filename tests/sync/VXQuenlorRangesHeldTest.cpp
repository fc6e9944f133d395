// A sync pass that takes away the last workout of a year drops that year's range on the sync's
// thread, while the window holds the range: in its range editor, or in its filter selection.
#include "FakeDialogPeers.h"
#include "FakeInputPeers.h"
#include "FakePeers.h"
#include "ModalScript.h"
#include "WorkoutSyncFixture.h"

#include "athlete/VXAthleteRangeItem.h"
#include "dialogs/VXDeferredDeletion.h"
#include "explorer/VXExplorerWidget.h"
#include "mainwindow/VXRootWidget.h"
#include "settings/VXAthleteRangePage.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct RangesHeldTest : WorkoutSyncTest {
    void SetUp() override
    {
        WorkoutSyncTest::SetUp();
        // The year's one workout, linked to a service workout the service no longer has.
        VXDateTime const start = recent(11, 9);
        yearName = std::to_string(start.year());
        yearTag = "year" + yearName;
        gone = placeEmptyWorkout(start, 900);
        // As the shell does: a document's updates reach the windows that show it.
        VXDocumentBase::setViewHandlers(
            [](VXRootWidget* view, unsigned int hints, VXObject* extra) { view->onUpdateWidgets(hints, extra); },
            nullptr);
        athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath("Lee_Ann")));
        ASSERT_NE(athlete, nullptr);
        athlete->updateDocument();
        app.pumpDocumentUpdates();
        ASSERT_TRUE(athlete->hasRange(yearTag)) << "the year has its workout";
        root = new VXRootWidget(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 1200, 900));
        root->setDocumentX(athlete);
    }
    void TearDown() override
    {
        FakeDialogPeer::nextScript = nullptr;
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
        WorkoutSyncTest::TearDown();
    }
    // A pass moves the workout to the trash; the next one's refresh of the athlete, on the sync's
    // thread, drops the year left without workouts. The main thread hears of neither.
    void syncTwice()
    {
        for (int i = 0; i < 2; ++i) {
            VXQuenlorThread pass;
            pass.wait();
            if (i == 0)
                EXPECT_FALSE(std::filesystem::exists(gone)) << "the pass moved the workout to the trash";
        }
    }
    // The names of every listed range.
    std::vector<std::string> rangeNames() const
    {
        std::vector<std::string> names;
        for (auto const& range : athlete->rangesCopy())
            names.push_back(range->displayName());
        return names;
    }

    FakeWindowPeer windowPeer;
    VXRootWidget* root = nullptr;
    VXAthleteDocument* athlete = nullptr;
    std::string yearTag;
    std::string yearName;
    std::string gone;
};

} // namespace

// The person types into the editor after the pass, before the window has heard of it (false),
// or the window hears of it first (true).
class RangeEditorDuringSync : public RangesHeldTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RangeEditorDuringSync, TheEditorClosesAndSaysSoWhenTheSyncDropsItsRange)
{
    bool const heardFirst = GetParam();
    std::vector<std::string> const before = rangeNames();
    bool shown = false;
    FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
        VXDialogPageBase* page = modalPage(peer);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->stringValue("name"), yearName);
        shown = true;
        // The sync runs on its own thread while the editor is open.
        syncTwice();
        ASSERT_FALSE(athlete->hasRange(yearTag)) << app.logText();
        if (heardFirst) {
            app.pumpMainQueue();
            app.pumpDocumentUpdates();
        }
        auto* rangePage = dynamic_cast<VXAthleteRangePage*>(page);
        ASSERT_NE(rangePage, nullptr);
        EXPECT_EQ(rangePage->rangeGone(), heardFirst) << "the page hears of the athlete's change";
        auto* name = fakePeerAs<FakeTextFieldPeer>(page->childWithTag("name"));
        ASSERT_NE(name, nullptr);
        name->userTypes("Season");
        page->setDateValue("fromdate", VXDate(2020, 1, 1));
        page->setDateValue("todate", VXDate(2020, 12, 31));
    };
    std::string const result = VXAthleteRangePage::run(root, yearTag);
    ASSERT_TRUE(shown);
    EXPECT_EQ(result, "gone");
    std::vector<std::string> const alerts = app.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("\"" + yearName + "\" was removed"), std::string::npos) << alerts[0];
    // No edit went to another range.
    std::vector<std::string> expected = before;
    std::erase(expected, yearName);
    EXPECT_EQ(rangeNames(), expected);
    // The window goes on.
    app.pumpMainQueue();
    app.pumpDocumentUpdates();
    root->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    FakePeers::pump();
    EXPECT_EQ(VXAthleteRangePage::run(root, yearTag), "") << "nothing to open any more";
}

INSTANTIATE_TEST_SUITE_P(Sync, RangeEditorDuringSync, ::testing::Bool());

TEST_F(RangesHeldTest, AFilterSelectionKeepsOnlyTheTagOfARangeTheSyncDrops)
{
    // A window whose filter explorer does not list the athlete keeps the selection itself.
    if (VXExplorerWidget* explorer = root->filterExplorer())
        explorer->exploreDocument(std::string());
    ASSERT_TRUE(!root->filterExplorer() || root->filterExplorer()->document() != athlete);
    root->addRangeToSelection(rALL);
    root->addRangeToSelection(yearTag);
    std::set<VXObject const*> selection;
    root->filterSelection(selection);
    ASSERT_EQ(selection.size(), 2u);

    syncTwice();
    ASSERT_FALSE(athlete->hasRange(yearTag)) << app.logText();
    app.pumpMainQueue();
    app.pumpDocumentUpdates();

    // What every panel does with the selection: each row's tag, then the range by it.
    root->filterSelection(selection);
    std::set<std::string> tags;
    std::set<std::string> found;
    for (VXObject const* row : selection) {
        tags.insert(row->tag());
        if (std::unique_ptr<VXRangeItemBase> const range{athlete->copyRangeByTag(row->tag())})
            found.insert(range->tag());
    }
    EXPECT_EQ(tags, (std::set<std::string>{rALL, yearTag}));
    EXPECT_EQ(found, std::set<std::string>{rALL});
    root->onUpdateWidgets(HINT_FILTERSELECTED | HINT_RANGECHANGED, nullptr);
    FakePeers::pump();
}
