/*
 * Checks the page that edits an athlete's range and the about dialog, both run modally while a
 * script on the fake peer plays the user. RangePage gives the athlete one range, and runPage opens
 * the page on it by tag. Edits are stored while the page is still open, so tests look at the range
 * from inside the script as well as afterwards. One test also copies the range from a second
 * thread during the edits, to see that no half-written state gets out.
 */
#include "FakeTextEditPeer.h"
#include "ModalScript.h"
#include "SettingsTestSupport.h"

#include "athlete/VXAthleteRangeItem.h"
#include "settings/VXAboutDialog.h"
#include "settings/VXAthleteRangePage.h"
#include "ui/VXTextEditWidget.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

class RangePage : public AthleteSettingsTest {
protected:
    void SetUp() override
    {
        AthleteSettingsTest::SetUp();
        root->setDocumentX(athlete);
        // The spaces around the name are what the page is expected to trim. The fixture keeps a
        // plain pointer after handing the range to the athlete and does not delete it.
        range = new VXAthleteRangeItem("  Spring  ", athlete->uniqueRangeTag(),
                                       VXDateRange(VXDate(2024, 3, 1), VXDate(2024, 3, 31)), false);
        ASSERT_TRUE(athlete->addAthleteRange(range));
        // Cleared after the range is added, so that a modified document later on is the page's
        // doing.
        athlete->setDocumentModified(false);
    }
    std::string runPage(std::function<void(VXDialogPageBase*)> user)
    {
        FakeDialogPeer::nextScript = [user](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            user(page);
            // The click comes after the user's part, so a test's script must leave the dialog
            // open.
            clickButton(page, "close");
        };
        std::string const result = VXAthleteRangePage::run(root, range->tag());
        FakeDialogPeer::nextScript = nullptr;
        return result;
    }
    VXAthleteRangeItem* range = nullptr;
};

} // namespace

TEST_F(RangePage, OpeningShowsTheRangeAndStoresItsTrimmedName)
{
    std::string tag;
    EXPECT_EQ(runPage([&](VXDialogPageBase* page) {
                  tag = page->tag();
                  EXPECT_EQ(page->stringValue("name"), "Spring");
                  EXPECT_EQ(page->dateValue("fromdate"), VXDate(2024, 3, 1));
                  EXPECT_EQ(page->dateValue("todate"), VXDate(2024, 3, 31));
              }),
              "close");
    EXPECT_EQ(tag, "exportdialog");
    EXPECT_EQ(range->displayName(), "Spring");
    EXPECT_EQ(range->dateRange().from(), VXDate(2024, 3, 1));
    EXPECT_EQ(range->dateRange().to(), VXDate(2024, 3, 31));
    // Nothing was typed, yet the document is modified: storing the trimmed name is a change of its
    // own.
    EXPECT_TRUE(athlete->documentModified());
}

TEST_F(RangePage, EditsApplyOnlyWhileTheyMakeARange)
{
    runPage([&](VXDialogPageBase* page) {
        auto* name = fakePeerAs<FakeTextFieldPeer>(page->childWithTag("name"));
        name->userTypes(" Base ");
        EXPECT_EQ(range->displayName(), "Base");
        name->userTypes("   ");
        EXPECT_EQ(range->displayName(), "Base");
        // No name: the days are not stored.
        page->setDateValue("todate", VXDate(2024, 4, 30));
        EXPECT_EQ(range->dateRange().to(), VXDate(2024, 3, 31));
        name->userTypes("Base");
        // A first day after the last stores nothing; correcting it stores at once.
        page->setDateValue("fromdate", VXDate(2024, 5, 2));
        EXPECT_EQ(range->dateRange().from(), VXDate(2024, 3, 1));
        // The page still shows the refused first day, 2 May. With the last day set to the same
        // date the two make a range of one day, and both are stored together.
        page->setDateValue("todate", VXDate(2024, 5, 2));
        EXPECT_EQ(range->dateRange().from(), VXDate(2024, 5, 2));
        EXPECT_EQ(range->dateRange().to(), VXDate(2024, 5, 2));
        // The null day counts as no date.
        page->setDateValue("fromdate", nullDate);
        EXPECT_EQ(range->dateRange().from(), VXDate(2024, 5, 2));
    });
}

TEST_F(RangePage, ChartThreadsCopyTheRangeWhileThePageEditsIt)
{
    // Names beyond the inline buffer of a string, so a torn copy reads freed memory.
    std::string const first = "Spring block, base and the first long tempo rides";
    std::string const second = "Summer block, threshold intervals before the races";
    VXDateRange const march(VXDate(2024, 3, 1), VXDate(2024, 3, 31));
    VXDateRange const may(VXDate(2024, 5, 1), VXDate(2024, 5, 31));
    std::string const tag = range->tag();
    // Before the page opens, and once it has stored the name trimmed.
    std::string const unopened = range->displayName();
    std::atomic<bool> done{false};
    // The thread counts bad copies here and the test checks the sum after the join, so no
    // expectation runs off the main thread.
    std::atomic<int> torn{0};
    std::thread chartThread([&] {
        while (!done) {
            // The thread owns its copy, so the reads below touch private data; copyRangeByTag is
            // the one call that meets the page's writes.
            std::unique_ptr<VXRangeItemBase> copy(athlete->copyRangeByTag(tag));
            auto const* athleteRange = dynamic_cast<VXAthleteRangeItem const*>(copy.get());
            if (!athleteRange) {
                ++torn;
                continue;
            }
            std::string const name = athleteRange->displayName();
            VXDateRange const days = athleteRange->dateRange();
            bool const written = name == unopened || name == "Spring" || name == first || name == second;
            if (!written || !(days == march || days == may))
                ++torn;
        }
    });
    runPage([&](VXDialogPageBase* page) {
        auto* name = fakePeerAs<FakeTextFieldPeer>(page->childWithTag("name"));
        // Even rounds write the second name with March, odd rounds the first name with May. The
        // last round is 29, which is odd, so the range must end as first and may.
        for (int i = 0; i < 30; ++i) {
            name->userTypes(i % 2 ? first : second);
            if (i % 2) {
                // The order of the two dates matters. Going to May, 1 May is after the stored 31
                // March and is refused until the last day follows, so both change at once. Setting
                // the last day first would store 1 March to 31 May, which the thread counts as
                // torn. The way back mirrors this.
                page->setDateValue("fromdate", VXDate(2024, 5, 1));
                page->setDateValue("todate", VXDate(2024, 5, 31));
            } else {
                page->setDateValue("todate", VXDate(2024, 3, 31));
                page->setDateValue("fromdate", VXDate(2024, 3, 1));
            }
        }
    });
    // The thread refers to locals of this test, so it is stopped and joined before they go out of
    // scope.
    done = true;
    chartThread.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(range->displayName(), first);
    EXPECT_TRUE(range->dateRange() == may);
}

TEST_F(AthleteSettingsTest, TheAboutDialogIsReadOnlyAndEveryWayOutIsCancel)
{
    for (int how = 0; how < 3; ++how) {
        // Starts as true, so a script that stops early fails the check after the dialog.
        bool editable = true;
        std::string credits;
        FakeDialogPeer::nextScript = [&, how](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            auto* text = fakePeerAs<FakeTextEditPeer>(page->childWithTag("credits"));
            ASSERT_NE(text, nullptr);
            editable = text->editable;
            credits = page->stringValue("credits");
            if (how == 0)
                clickButton(page, "cancel");
            else if (how == 1)
                peer.userPressesEscape();
            else
                peer.userClosesWindow();
        };
        EXPECT_EQ(VXAboutDialog::run(root), "cancel") << how;
        EXPECT_FALSE(editable);
        EXPECT_NE(credits.find('\n'), std::string::npos);
    }
    FakeDialogPeer::nextScript = nullptr;
}
