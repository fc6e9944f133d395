/*
 * Checks the alert page twice over: as the layout text made from a message and a button list, and
 * as a page running in a modal dialog. A button list alternates tags and titles, parted by bars. A
 * test that runs the dialog sets FakeDialogPeer::nextScript beforehand, because the call returns
 * only after the dialog has ended; the script plays the user in between.
 */
#include "DialogTestSupport.h"

#include "dialogs/VXAlertPage.h"
#include "dialogs/VXModalDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticTextFieldWidget.h"

#include <clocale>

namespace {

struct AlertPageTest : DialogTest {
    // Clicks the alert's button of the tag while its dialog runs.
    static void clickOnRun(std::string const& tag)
    {
        // The tag is captured by value because the script runs after this function has returned.
        FakeDialogPeer::nextScript = [tag](FakeDialogPeer& peer) {
            auto* frame = dynamic_cast<VXDialogFrameBase*>(peer.widget());
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(frame->pages().size(), 1u);
            // "closebox" and "escape" are not button tags but the two ways of ending the dialog
            // without a button.
            if (tag == "closebox") {
                peer.userClosesWindow();
                return;
            }
            if (tag == "escape") {
                peer.userPressesEscape();
                return;
            }
            VXWidgetBase* button = frame->pages()[0]->childWithTag(tag);
            ASSERT_NE(button, nullptr) << tag;
            fakePeerAs<FakeButtonPeer>(button)->userClicks();
        };
    }
};

TEST_F(AlertPageTest, OneLineMessageWithOneButton)
{
    // "Close" measures 5 characters: width 9 at column (56 - 9) / 2 = 23, half a row below.
    EXPECT_EQ(VXAlertPage::layoutText("Disk full", "cancel|Close"),
              "message, VXStaticTextFieldWidget, 3, 1, 50, 1, left|top, \"Disk full\"\n"
              "\"cancel\", VXButtonWidget, 23, 2.50, 9, 1.5, , \"Close\"\n");
}

TEST_F(AlertPageTest, ButtonsSideBySideCentredAndOddPartIgnored)
{
    // OK: 2 + 4 = 6, Cancel: 6 + 4 = 10, 2 between: 18 wide from column 19.
    std::string const text = VXAlertPage::layoutText("Go on?", "close|OK|cancel|Cancel|extra");
    EXPECT_NE(text.find("\"close\", VXButtonWidget, 19, 2.50, 6, 1.5, , \"OK\""), std::string::npos) << text;
    // The second button starts at 19 + 6 + 2 = 27.
    EXPECT_NE(text.find("\"cancel\", VXButtonWidget, 27, 2.50, 10, 1.5, , \"Cancel\""), std::string::npos) << text;
    // The fifth part is a tag without a title, so it makes no button.
    EXPECT_EQ(text.find("extra"), std::string::npos);
}

TEST_F(AlertPageTest, LongMessageWrapsAndMovesTheButtonsDown)
{
    std::string const message(120, 'x'); // 960 points at 400 per line: 3 rows
    std::string const text = VXAlertPage::layoutText(message, "cancel|Close");
    EXPECT_NE(text.find("50, 3, left|top"), std::string::npos) << text;
    // The message starts in row 1 and takes 3 rows, so the buttons sit half a row below, at 1 + 3
    // + 0.5 = 4.50.
    EXPECT_NE(text.find(", 4.50, "), std::string::npos) << text;
}

TEST_F(AlertPageTest, RowWiderThanTheLineStartsAtTheMargin)
{
    // The button is 60 + 4 = 64 characters wide, more than the 56 of the page. Centring would give
    // column (56 - 64) / 2 = -4, so the row starts at column 3, where the message starts too.
    std::string const title(60, 'w');
    std::string const text = VXAlertPage::layoutText("m", "cancel|" + title);
    EXPECT_NE(text.find("VXButtonWidget, 3, 2.50, 64,"), std::string::npos) << text;
}

TEST_F(AlertPageTest, NumbersAreWrittenAlikeInEveryLocale)
{
    std::string const expected = VXAlertPage::layoutText("Disk full", "cancel|Close");
    for (char const* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // A locale that is not installed gives null and leaves the current one unchanged, so it is
        // passed over. Both locales write a decimal comma, which would turn 2.50 into two fields
        // of the comma-separated layout.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        std::string const text = VXAlertPage::layoutText("Disk full", "cancel|Close");
        // The locale belongs to the whole process, so it is put back before the comparison.
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(text, expected) << locale;
    }
    std::setlocale(LC_ALL, "C");
}

TEST_F(AlertPageTest, QuotesAndBackslashesInTheMessageShowAsWritten)
{
    // Quotes, a backslash and a line break all have to survive being written into the layout text
    // and parsed back from it.
    std::string const message = "Cannot open \"C:\\Users\\me\\home.zyl\", error 5\nSecond line";
    std::string const title = "Close \"now\" \\";
    // The dialog is local, so it is gone before TearDown deletes the root it has as parent.
    VXModalDialog dialog("Error", root);
    auto* page = new VXAlertPage(&dialog, message, "cancel|" + title);
    page->initialize();
    auto* label = childOf<VXStaticTextFieldWidget>(page, "message");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), message);
    auto* button = childOf<VXButtonWidget>(page, "cancel");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), title);
    EXPECT_EQ(page->dialogItems().size(), 2u) << "nothing of the message leaks into further items";
}

TEST_F(AlertPageTest, RunAnswersTheButtonThatEndedIt)
{
    // The answer is the pressed button's tag, except that "next" on this single page answers
    // "close", as finishing a dialog does. The close box and Escape both answer "cancel".
    struct Case {
        char const* buttons;
        char const* press;
        char const* result;
    } const cases[] = {
        {"cancel|Close", "cancel", "cancel"}, {"cancel|Close", "closebox", "cancel"},
        {"cancel|Close", "escape", "cancel"}, {"close|OK|cancel|Cancel", "close", "close"},
        {"close|OK|cancel|Cancel", "cancel", "cancel"}, {"next|Go", "next", "close"},
    };
    for (Case const& c : cases) {
        clickOnRun(c.press);
        EXPECT_EQ(VXAlertPage::run(root, "Error", "Something failed", c.buttons), c.result) << c.buttons << " " << c.press;
    }
}

TEST_F(AlertPageTest, AlertPageIsSizedFromItsLayout)
{
    VXModalDialog dialog("Error", root);
    auto* page = new VXAlertPage(&dialog, "Disk full", "cancel|Close");
    EXPECT_EQ(page->tag(), "alert");
    // The alert has no page number of its own and reports the largest unsigned value.
    EXPECT_EQ(page->pageNumber(), static_cast<unsigned int>(-1));
    FakeDialogPeer::nextScript = [](FakeDialogPeer& peer) { peer.userClosesWindow(); };
    EXPECT_EQ(dialog.showDialog(), "cancel");
    // 56 characters wide, rows + 4 = 5 rows high; the one-page frame takes that size.
    EXPECT_EQ(page->dialogSize(), VXSize(56 * 8, 5 * 20));
    EXPECT_EQ(dialog.exteriorRect().size(), page->dialogSize());
}

// A host with one window open, which is the active one.
class OneWindowAlertApp : public DialogTestApp {
public:
    // Workers are joined while the activeRoot override is still in place.
    ~OneWindowAlertApp() override { joinWorkers(); }
    VXRootWidget* activeRoot() const override { return window; }
    VXRootWidget* window = nullptr;
};

// This test needs its own kind of app, so it does without the DialogTest fixture and has to repeat
// the cleanup of TearDown itself.
TEST(AlertPageOverWindowTest, WithoutAParentTheAlertSitsOverTheActiveWindow)
{
    OneWindowAlertApp app;
    FakeWindowPeer windowPeer;
    app.window = new VXRootWidget(&windowPeer);
    windowPeer.create(app.window, nullptr);
    VXWidgetBase* over = nullptr;
    FakeDialogPeer::nextScript = [&over](FakeDialogPeer& peer) {
        // The parent has to be noted while the dialog runs, since run gives back only the answer.
        over = peer.widget() ? peer.widget()->parent() : nullptr;
        peer.userClosesWindow();
    };
    EXPECT_EQ(VXAlertPage::run(nullptr, "Error", "The data store could not be opened", "cancel|Close"), "cancel");
    EXPECT_EQ(over, app.window);
    FakeDialogPeer::nextScript = nullptr;
    windowPeer.closeWindow(app.window);
    // Cleared so that activeRoot no longer hands out the closed window during the cleanup that
    // follows.
    app.window = nullptr;
    VXDeferredDeletion::flush();
    FakePeers::pump();
}

} // namespace
