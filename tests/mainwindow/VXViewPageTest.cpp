/*
 * Runs the view name dialog to its end without a user. A script set in FakeDialogPeer::nextScript
 * before run() receives the dialog's peer, reaches the page through pageOf() and clicks a button,
 * whose tag run() then returns.
 */
#include "MainWindowTestSupport.h"

#include "dialogs/VXDialogFrameBase.h"
#include "mainwindow/VXViewPage.h"

namespace {

using VXViewPageTest = MainWindowTest;

VXDialogPageBase* pageOf(FakeDialogPeer& peer)
{
    auto* frame = dynamic_cast<VXDialogFrameBase*>(peer.widget());
    return frame ? dynamic_cast<VXDialogPageBase*>(frame->currentPage()) : nullptr;
}

void click(VXDialogPageBase* page, std::string const& tag)
{
    // page must not be null. A missing button ends only this helper, and the calling script goes
    // on.
    VXWidgetBase* button = page->childWithTag(tag);
    ASSERT_NE(button, nullptr) << tag;
    fakePeerAs<FakeButtonPeer>(button)->userClicks();
}

TEST_F(VXViewPageTest, CreateHandsBackTheEnteredName)
{
    showAthlete();
    VXAthleteDocument* seen = nullptr;
    std::string proposed;
    FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
        auto* page = dynamic_cast<VXViewPage*>(pageOf(peer));
        ASSERT_NE(page, nullptr);
        seen = page->athleteDocument();
        // Read before the typing below, so this is the proposal and not the new text.
        proposed = page->stringValue("name");
        fakePeerAs<FakeTextFieldPeer>(page->childWithTag("name"))->userTypes("  Climbs ");
        click(page, "close");
    };
    std::string name = "unchanged";
    EXPECT_EQ(VXViewPage::run(root, "New View", "", name), "close");
    EXPECT_EQ(proposed, "New View");
    EXPECT_EQ(seen, athlete);
    // The blanks around the typed "  Climbs " are cut off before the name is handed back.
    EXPECT_EQ(name, "Climbs");

    FakeDialogPeer::nextScript = [](FakeDialogPeer& peer) { click(pageOf(peer), "cancel"); };
    name = "unchanged";
    EXPECT_EQ(VXViewPage::run(root, "New View", "", name), "cancel");
    EXPECT_EQ(name, "unchanged");
    // Without a window there is nothing to show it over.
    EXPECT_EQ(VXViewPage::run(nullptr, "New View", "", name), "");
}

} // namespace
