// The workout range page: a range of a real ride renamed and moved, or only shown.
#include "AthleteWindowTest.h"

#include "chartconfig/VXWorkoutRangePage.h"

#include <cfloat>

using namespace windowtest;

namespace {

class VXWorkoutRangePageTest : public AthleteWindowTest {
protected:
    void SetUp() override
    {
        AthleteWindowTest::SetUp();
        if (!openRide())
            GTEST_SKIP() << "shared data not present";
        range = new VXWorkoutRangeItem("New Range", workout->uniqueRangeTag(), 60, 540, true);
        ASSERT_TRUE(workout->addWorkoutRange(range));
    }
    // Runs the page with the user's part as script; the page is handed to it.
    std::string run(VXWorkoutRangeItem* shown, std::function<void(VXDialogPageBase*)> user)
    {
        FakeDialogPeer::nextScript = [user](FakeDialogPeer& peer) {
            auto* frame = dynamic_cast<VXDialogFrameBase*>(peer.widget());
            VXDialogPageBase* page = frame ? frame->pageByTag("exportdialog") : nullptr;
            ASSERT_NE(page, nullptr);
            if (user)
                user(page);
            frame->action("close", "clicked", "");
        };
        return VXWorkoutRangePage::run(root, shown);
    }

    VXWorkoutRangeItem* range = nullptr;
};

TEST_F(VXWorkoutRangePageTest, TimesAreReadInTheClockFormsAndStoredInPlace)
{
    EXPECT_EQ(VXWorkoutRangePage::timeText(65.25), "0:01:05.25");
    EXPECT_EQ(VXWorkoutRangePage::timeText(36000), "10:00:00");
    std::string shownEnd;
    std::string const result = run(range, [&](VXDialogPageBase* page) {
        EXPECT_EQ(page->stringValue("fromtime"), "0:01:00");
        EXPECT_EQ(page->stringValue("totime"), "0:10:00");
        // 90 is ninety minutes: the end comes back in the clock form.
        complete(page, "totime", "90");
        shownEnd = page->stringValue("totime");
        // 5 is five hours: past the end, refused until the end moves too.
        complete(page, "fromtime", "5");
        complete(page, "totime", "5:30");
        // Letters are no time at all.
        complete(page, "fromtime", "abc");
        complete(page, "name", "  Climb ");
        complete(page, "name", "");
    });
    EXPECT_EQ(shownEnd, "1:30:00");
    EXPECT_EQ(result, "close");
    EXPECT_DOUBLE_EQ(range->from(), 5 * 3600);
    EXPECT_DOUBLE_EQ(range->length(), 1800);
    EXPECT_EQ(range->displayName(), "Climb");
    EXPECT_TRUE(workout->documentModified());
}

TEST_F(VXWorkoutRangePageTest, NothingStoredIsACancelAndSystemRangesAreOnlyShown)
{
    EXPECT_EQ(run(range, [](VXDialogPageBase* page) { complete(page, "fromtime", "0:01:00"); }), "cancel");
    auto* all = dynamic_cast<VXWorkoutRangeItem*>(workout->findRangeByTag(rALL));
    ASSERT_NE(all, nullptr);
    double const length = all->length();
    EXPECT_EQ(run(all, [](VXDialogPageBase* page) {
                  EXPECT_FALSE(page->childWithTag("name")->enabled());
                  complete(page, "totime", "0:00:10");
              }),
              "cancel");
    EXPECT_DOUBLE_EQ(all->length(), length);
    EXPECT_FALSE(VXWorkoutRangePage::editableRange("range"));
    EXPECT_TRUE(VXWorkoutRangePage::editableRange("range7"));
    EXPECT_EQ(VXWorkoutRangePage::run(nullptr, range), ""); // no window to open it in
}

} // namespace
