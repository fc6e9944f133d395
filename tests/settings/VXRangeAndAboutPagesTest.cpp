#include "FakeTextEditPeer.h"
#include "ModalScript.h"
#include "SettingsTestSupport.h"

#include "athlete/VXAthleteRangeItem.h"
#include "settings/VXAboutDialog.h"
#include "settings/VXAthleteRangePage.h"
#include "ui/VXTextEditWidget.h"

namespace {

class RangePage : public AthleteSettingsTest {
protected:
    void SetUp() override
    {
        AthleteSettingsTest::SetUp();
        root->setDocumentX(athlete);
        range = new VXAthleteRangeItem("  Spring  ", athlete->uniqueRangeTag(),
                                       VXDateRange(VXDate(2024, 3, 1), VXDate(2024, 3, 31)), false);
        ASSERT_TRUE(athlete->addAthleteRange(range));
        athlete->setDocumentModified(false);
    }
    std::string runPage(std::function<void(VXDialogPageBase*)> user)
    {
        FakeDialogPeer::nextScript = [user](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            user(page);
            clickButton(page, "close");
        };
        std::string const result = VXAthleteRangePage::run(root, range);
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
        page->setDateValue("todate", VXDate(2024, 5, 2));
        EXPECT_EQ(range->dateRange().from(), VXDate(2024, 5, 2));
        EXPECT_EQ(range->dateRange().to(), VXDate(2024, 5, 2));
        // The null day counts as no date.
        page->setDateValue("fromdate", nullDate);
        EXPECT_EQ(range->dateRange().from(), VXDate(2024, 5, 2));
    });
}

TEST_F(AthleteSettingsTest, TheAboutDialogIsReadOnlyAndEveryWayOutIsCancel)
{
    for (int how = 0; how < 3; ++how) {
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
