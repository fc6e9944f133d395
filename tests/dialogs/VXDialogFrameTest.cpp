/*
 * Drives modal, modeless and view frames through fake peers and checks their buttons, geometry,
 * navigation, validation and end. For a modal frame a script set before showDialog plays the user,
 * and the string showDialog returns tells how the dialog ended. A frame with one page uses the
 * buttons of that page; a second page makes the frame bring its own row. Expected positions follow
 * from the test font: 8 pixels to a character, 20 to a row and 16 to a line.
 */
#include "DialogTestSupport.h"

#include "dialogs/VXModalDialog.h"
#include "dialogs/VXModelessDialog.h"
#include "dialogs/VXViewDialog.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXHorzRuleWidget.h"
#include "ui/VXStaticWidget.h"
#include "ui/VXTextFieldWidget.h"

namespace {

// The four numbers are column, row, width and height, in characters and rows. The text field is
// there because typing into it is what makes the frame validate the page again.
std::string const onePageLayout = "name, VXTextFieldWidget, 2, 1, 20, 1, , \"\"\n"
                                  "close, VXButtonWidget, 2, 3, 8, 1.5, , \"OK\"\n"
                                  "cancel, VXButtonWidget, 12, 3, 8, 1.5, , \"Cancel\"\n";

// Clicks a button of the frame or of its current page, as the user would.
void click(VXDialogFrameBase* frame, std::string const& tag)
{
    // The frame is asked first because it holds the buttons once it has two or more pages; with
    // one page they belong to the page. A failed assertion leaves only this helper, so the calling
    // test goes on.
    VXWidgetBase* button = frame->childWithTag(tag);
    if (!button && frame->currentPage())
        button = frame->currentPage()->childWithTag(tag);
    ASSERT_NE(button, nullptr) << tag;
    fakePeerAs<FakeButtonPeer>(button)->userClicks();
}

VXDialogFrameBase* frameOf(FakeDialogPeer& peer)
{
    return dynamic_cast<VXDialogFrameBase*>(peer.widget());
}

struct DialogFrameTest : DialogTest {
    // Sizes are in characters and rows; -1 keeps the size that comes from the layout. A page left
    // with the default number is counted by its position in the frame.
    TestPage* addPage(VXDialogFrameBase* frame, std::string const& tag, float widthChars, float heightRows,
                      std::string const& layout = "", unsigned int number = static_cast<unsigned int>(-1))
    {
        auto* page = new TestPage(frame, tag, layout, number);
        page->presetWidth = widthChars;
        page->presetHeight = heightRows;
        return page;
    }
};

TEST_F(DialogFrameTest, OnePageFrameUsesThePagesOwnButtons)
{
    VXModalDialog dialog("Edit", root);
    auto* page = addPage(&dialog, "edit", -1, -1, onePageLayout);
    EXPECT_EQ(fakePeer(&dialog)->title, "Edit");
    std::vector<std::string> results;
    for (char const* how : {"close", "cancel", "closebox", "escape"}) {
        // The script is set anew for every showing, and the same dialog is shown four times, which
        // also checks that a frame can be used again after it has ended.
        FakeDialogPeer::nextScript = [how](FakeDialogPeer& peer) {
            VXDialogFrameBase* frame = frameOf(peer);
            std::string const way = how;
            if (way == "closebox")
                peer.userClosesWindow();
            else if (way == "escape")
                peer.userPressesEscape();
            else
                click(frame, way);
        };
        results.push_back(dialog.showDialog());
        EXPECT_FALSE(fakePeerAs<FakeDialogPeer>(&dialog)->stuck) << how;
    }
    EXPECT_EQ(results, (std::vector<std::string>{"close", "cancel", "cancel", "cancel"}));
    // With a single page the frame makes no rule, Previous button or counter.
    EXPECT_EQ(dialog.rule(), nullptr);
    EXPECT_EQ(dialog.previousButton(), nullptr);
    EXPECT_EQ(dialog.counter(), nullptr);
    EXPECT_EQ(dialog.exteriorRect().size(), page->dialogSize());
    // The frame's next and cancel buttons are the page's own items tagged "close" and "cancel",
    // not copies of them.
    EXPECT_EQ(dialog.nextButton(), page->childWithTag("close"));
    EXPECT_EQ(dialog.cancelButton(), page->childWithTag("cancel"));
    EXPECT_GE(fakePeerAs<FakeDialogPeer>(&dialog)->endEditings, 1);
}

TEST_F(DialogFrameTest, OnePageCloseFollowsValidation)
{
    VXModalDialog dialog("Edit", root);
    auto* page = addPage(&dialog, "edit", -1, -1, onePageLayout);
    // Refused before the first showing, so the button must already be disabled when the dialog
    // comes up.
    page->accept = false;
    FakeDialogPeer::nextScript = [page](FakeDialogPeer& peer) {
        VXDialogFrameBase* frame = frameOf(peer);
        EXPECT_FALSE(frame->nextButton()->enabled());
        page->accept = true;
        // Changing accept tells the frame nothing; the typed text triggers the validation that
        // enables the button.
        fakePeerAs<FakeTextFieldPeer>(page->childWithTag("name"))->userTypes("x");
        EXPECT_TRUE(frame->nextButton()->enabled());
        click(frame, "close");
    };
    EXPECT_EQ(dialog.showDialog(), "close");
}

TEST_F(DialogFrameTest, OnePageRebuiltWhileShownKeepsNoStaleButtons)
{
    VXModalDialog dialog("Edit", root);
    auto* page = addPage(&dialog, "edit", -1, -1, onePageLayout);
    FakeDialogPeer::nextScript = [page](FakeDialogPeer& peer) {
        // The page re-initialises itself from a handler; the old buttons go later.
        page->initialize();
        // Flushing deletes the replaced buttons right away, so a pointer to one of them kept by
        // the frame or its peer would dangle in the checks below.
        VXDeferredDeletion::flush();
        page->accept = false;
        fakePeerAs<FakeTextFieldPeer>(page->childWithTag("name"))->userTypes("x");
        EXPECT_FALSE(frameOf(peer)->nextButton()->enabled());
        // The peer's cancel button has to follow the rebuild too, as Escape is pressed next.
        EXPECT_EQ(peer.cancel, page->childWithTag("cancel"));
        peer.userPressesEscape();
    };
    EXPECT_EQ(dialog.showDialog(), "cancel");
    // A second showing rebuilds the page again: the close box reaches the new button.
    FakeDialogPeer::nextScript = [](FakeDialogPeer& peer) {
        VXDeferredDeletion::flush();
        EXPECT_TRUE(peer.userClosesWindow());
    };
    EXPECT_EQ(dialog.showDialog(), "cancel");
}

TEST_F(DialogFrameTest, SecondPageBringsTheButtonRowOnce)
{
    VXModalDialog dialog("Wizard", root);
    addPage(&dialog, "a", 10, 5);
    size_t const withOne = dialog.childCount();
    addPage(&dialog, "b", 10, 5);
    // One for the page itself and five for the row: rule, Previous, Next, Cancel and counter.
    EXPECT_EQ(dialog.childCount(), withOne + 1 + 5);
    ASSERT_NE(dialog.rule(), nullptr);
    EXPECT_EQ(dialog.previousButton()->tag(), "previous");
    EXPECT_EQ(dialog.nextButton()->tag(), "next");
    EXPECT_EQ(dialog.cancelButton()->tag(), "cancel");
    addPage(&dialog, "c", 10, 5);
    // The third page adds only itself, because the row is already there.
    EXPECT_EQ(dialog.childCount(), withOne + 1 + 5 + 1);
}

TEST_F(DialogFrameTest, ThreePagesGeometryAndNavigation)
{
    VXModalDialog dialog("Wizard", root);
    // In pixels the pages are 300 by 200, 500 by 250 and 400 by 220. The second is the largest
    // both ways and sets the page area of the frame for all three.
    auto* a = addPage(&dialog, "a", 37.5f, 10);
    auto* b = addPage(&dialog, "b", 62.5f, 12.5f);
    auto* c = addPage(&dialog, "c", 50, 11);
    FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
        VXDialogFrameBase* frame = frameOf(peer);
        // 500 wide, 250 + 3 line heights high; the current page centred.
        EXPECT_EQ(frame->exteriorRect().size(), VXSize(500, 250 + 48));
        // Centred across only: (500 - 300) / 2 = 100 from the left, but flush with the top.
        EXPECT_EQ(a->exteriorRect(), VXRect(100, 0, 300, 200));
        EXPECT_FALSE(frame->previousButton()->visible());
        EXPECT_EQ(frame->nextButton()->text(), "Next");
        // Buttons are placed from the right edge in steps of 96, which is 80 for the button and 16
        // for the gap. The strip below the pages is 48 high, so a button 24 high starts 12 down.
        EXPECT_EQ(frame->cancelButton()->exteriorRect(), VXRect(500 - 96, 250 + 12, 80, 24));
        EXPECT_EQ(frame->nextButton()->exteriorRect(), VXRect(500 - 192, 250 + 12, 80, 24));
        EXPECT_EQ(frame->previousButton()->exteriorRect(), VXRect(500 - 288, 250 + 12, 80, 24));
        // The counter is one line of 16 in the same strip, so it starts (48 - 16) / 2 = 16 below
        // the pages, at 266.
        EXPECT_EQ(frame->counter()->exteriorRect(), VXRect(16, 266, 48, 16));
        EXPECT_EQ(frame->counter()->text(), "1 of 3");
        EXPECT_EQ(frame->rule()->exteriorRect(), VXRect(16, 250, 500 - 32, 1));
        click(frame, "next");
        EXPECT_EQ(frame->currentPage(), b);
        EXPECT_TRUE(frame->previousButton()->visible());
        EXPECT_EQ(frame->counter()->text(), "2 of 3");
        // A page learns that it has come up through a "visible" action with an empty sender.
        EXPECT_NE(std::find(b->seen.begin(), b->seen.end(), SeenAction{"", "visible", ""}), b->seen.end());
        click(frame, "next");
        EXPECT_EQ(frame->currentPage(), c);
        EXPECT_EQ(frame->nextButton()->text(), "Finished");
        // The third page is 400 wide: (500 - 400) / 2 = 50.
        EXPECT_EQ(c->exteriorRect().x(), 50);
        click(frame, "previous");
        EXPECT_EQ(frame->currentPage(), b);
        click(frame, "next");
        // On the last page the next button has nowhere to go and ends the dialog with "close".
        click(frame, "next"); // Finished
    };
    EXPECT_EQ(dialog.showDialog(), "close");
}

TEST_F(DialogFrameTest, CounterShowsOwnNumbersOrTheSetTotal)
{
    VXModalDialog dialog("Wizard", root);
    addPage(&dialog, "a", 10, 5);
    // This page brings its own number 5, so the counter shows 5 although the page is second. The
    // total is the 7 set below, not the three pages present.
    addPage(&dialog, "b", 10, 5, "", 5);
    addPage(&dialog, "c", 10, 5);
    dialog.setPageCount(7);
    FakeDialogPeer::nextScript = [](FakeDialogPeer& peer) {
        VXDialogFrameBase* frame = frameOf(peer);
        EXPECT_EQ(frame->counter()->text(), "1 of 7");
        click(frame, "next");
        EXPECT_EQ(frame->counter()->text(), "5 of 7");
        click(frame, "cancel");
    };
    EXPECT_EQ(dialog.showDialog(), "cancel");
}

TEST_F(DialogFrameTest, NarrowPagesWidenTheFrameToHoldTheButtonRow)
{
    VXModalDialog dialog("Narrow", root);
    addPage(&dialog, "a", 2, 2);
    addPage(&dialog, "b", 3, 2);
    FakeDialogPeer::nextScript = [](FakeDialogPeer& peer) {
        VXDialogFrameBase* frame = frameOf(peer);
        // The pages need only 16 and 24 pixels, but three buttons in steps of 96 plus a margin of
        // 16 need 288 + 16 = 304, which is 38 characters.
        EXPECT_EQ(frame->exteriorRect().width(), 38 * 8);
        EXPECT_EQ(frame->previousButton()->exteriorRect().x(), 16) << "Previous starts 2 characters in";
        click(frame, "cancel");
    };
    EXPECT_EQ(dialog.showDialog(), "cancel");
}

TEST_F(DialogFrameTest, ChangedRevalidatesOnlyWhileShown)
{
    VXModalDialog dialog("Wizard", root);
    auto* a = addPage(&dialog, "a", 10, 5, "f, VXTextFieldWidget, 1, 1, 5, 1, , \"\"\n");
    addPage(&dialog, "b", 10, 5);
    FakeDialogPeer::nextScript = [a](FakeDialogPeer& peer) {
        VXDialogFrameBase* frame = frameOf(peer);
        EXPECT_TRUE(frame->nextButton()->enabled());
        a->accept = false;
        fakePeerAs<FakeTextFieldPeer>(a->childWithTag("f"))->userTypes("bad");
        EXPECT_FALSE(frame->nextButton()->enabled());
        // While the frame is hidden the typed text must not bring a validation, so the button
        // stays disabled although the page would now accept.
        frame->setVisible(false);
        a->accept = true;
        fakePeerAs<FakeTextFieldPeer>(a->childWithTag("f"))->userTypes("good");
        EXPECT_FALSE(frame->nextButton()->enabled()) << "a hidden frame does not revalidate";
        frame->setVisible(true);
        // Posted actions wait in a queue, so the pump below is needed before the check can show
        // that this one was ignored.
        frame->postAction("someoneelse", "enddialog", "ignored");
        FakePeers::pump();
        EXPECT_TRUE(peer.running) << "an enddialog from another sender has no effect";
        // Only the frame's own tag as sender ends it, and the third argument becomes the result of
        // showDialog.
        frame->postAction(frame->tag(), "enddialog", "picked");
    };
    EXPECT_EQ(dialog.showDialog(), "picked");
    EXPECT_TRUE(root->seen.empty()) << "no action leaves the frame";
}

TEST_F(DialogFrameTest, ModelessFrameEndsAtOnceAndGoesLater)
{
    // Made with new because this frame is deleted through the deferred deletions after it ends;
    // the test must not delete it.
    auto* dialog = new VXModelessDialog("Chart", root);
    dialog->setTag("chart");
    addPage(dialog, "chart", -1, -1, onePageLayout);
    dialog->showDialog();
    auto* peer = fakePeerAs<FakeDialogPeer>(dialog);
    EXPECT_EQ(peer->shows, 1);
    click(dialog, "cancel");
    // The second end must not reach the peer again, hence the single endDialog call counted below.
    peer->userClosesWindow(); // a second end before the run loop turns
    FakePeers::pump();
    EXPECT_TRUE(peer->ended);
    EXPECT_EQ(peer->countCalls("endDialog"), 1);
    // The dialog can still be read here because its deletion is only pending.
    EXPECT_EQ(dialog->result(), "cancel");
    EXPECT_EQ(root->childWithTag("chart"), nullptr) << "detached from the window at once";
    EXPECT_EQ(VXDeferredDeletion::pending(), 1u);
    // This timer carries out the deletion, so neither dialog nor peer may be used from here on.
    app.timerExpired("deletelater");
    EXPECT_EQ(VXDeferredDeletion::pending(), 0u);
    EXPECT_EQ(FakePeers::pump(), 0u);
}

TEST_F(DialogFrameTest, ViewFrameCentresItsPage)
{
    auto* view = new VXViewDialog("", root);
    view->setExteriorRect(VXRect(0, 0, 400, 300));
    auto* page = addPage(view, "settings", 25, 5);
    view->showDialog();
    EXPECT_EQ(view->backgroundColorIndex(), VXApp::ColorBackground);
    EXPECT_EQ(view->content()->backgroundColor(), colour(VXApp::ColorBackground));
    view->layout(true);
    // The page is 25 * 8 = 200 by 5 * 20 = 100, so it starts (400 - 200) / 2 = 100 from the left
    // and at the top.
    EXPECT_EQ(page->exteriorRect(), VXRect(100, 0, 200, 100));
    EXPECT_TRUE(page->visible());
}

TEST_F(DialogFrameTest, PagesLookedUpByTag)
{
    VXModalDialog dialog("Wizard", root);
    auto* a = addPage(&dialog, "a", 10, 5);
    addPage(&dialog, "b", 10, 5);
    EXPECT_EQ(dialog.pageByTag("a"), a);
    // Tags are matched with regard to case.
    EXPECT_EQ(dialog.findPageByTag("A"), nullptr);
    // An unknown tag is refused and selects nothing. Adding pages has not selected one either, so
    // there is still no current page.
    EXPECT_FALSE(dialog.setCurrentPage(std::string("zzz")));
    EXPECT_EQ(dialog.currentPage(), nullptr);
    EXPECT_TRUE(dialog.setCurrentPage(std::string("a")));
    // Neighbours are counted from the current page; the first one has none before it.
    EXPECT_EQ(dialog.nextPage(), dialog.pageByTag("b"));
    EXPECT_EQ(dialog.previousPage(), nullptr);
    EXPECT_EQ(a->dialog(), &dialog);
}

} // namespace
