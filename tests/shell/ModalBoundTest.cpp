// No shell test waits without bound inside a modal loop: a page that stays up after the test's
// answer, or that nothing answers, fails the test with what it showed and is ended, and the
// code that ran the loop goes on.

#include "PageWatch.h"
#include "ShellPeerSupport.h"
#include "ShellTestSupport.h"

#include "dialogs/VXAlertPage.h"
#include "dialogs/VXDeferredDeletion.h"
#include "dialogs/VXModalDialog.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A dialog whose buttons reach nothing: whatever the user clicks, it stays up.
class DeafDialog : public VXModalDialog {
public:
    using VXModalDialog::VXModalDialog;
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        if (message == "clicked") {
            ++clicks;
            return true;
        }
        return VXModalDialog::action(sender, message, extra);
    }
    int clicks = 0;
};

// A dialog whose Cancel first asks again in a page of its own, run from the click itself.
class AskingDialog : public VXModalDialog {
public:
    using VXModalDialog::VXModalDialog;
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        if (sender == "cancel" && message == "clicked" && !asked) {
            asked = true;
            inner = VXAlertPage::run(this, "Really Cancel", "Leave without saving?", "close|Leave|cancel|Stay");
        }
        return VXModalDialog::action(sender, message, extra);
    }
    bool asked = false;
    std::string inner = "unset";
};

struct ModalBound : ::testing::Test {
    void SetUp() override
    {
        host.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    }
    void TearDown() override { VXDeferredDeletion::flush(); }

    HostWidget host;
    RecordingWidget parent{"BVNativeCustomWidget", &host};
};

} // namespace

TEST_F(ModalBound, APageThatStaysUpAfterItsAnswerFailsTheTestWithWhatItShowed)
{
    DeafDialog dialog("Stuck Page", &parent);
    new VXAlertPage(&dialog, "Nothing ends this page.", "close|OK|cancel|Cancel");
    PageWatch watch;
    watch.answeredBound = 300;
    std::string result = "unset";
    EXPECT_NONFATAL_FAILURE(result = dialog.showDialog(),
                            "stayed open 300 ms after it was answered, and was ended: \"Stuck Page\": "
                            "Nothing ends this page.");
    EXPECT_EQ(dialog.clicks, 1) << "the page was answered once";
    EXPECT_EQ(result, "") << "the loop ended with no answer";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(watch.pages.size(), 1u);
    EXPECT_EQ(watch.pages[0].title, "Stuck Page");
}

TEST_F(ModalBound, AWindowThatStaysUpAfterTheUsersAnswerFailsTheTest)
{
    DeafDialog dialog("Deaf", &parent);
    new VXAlertPage(&dialog, "Clicks reach nothing here.", "close|OK");
    whenModalShows([&](QWidget* modal) {
        dialog.action("close", "clicked", "");
        // whenModalShows follows with the usual bound; this one is shorter.
        expectAnsweredWindowEnds(modal, 300);
    });
    EXPECT_NONFATAL_FAILURE(dialog.showDialog(), "stayed open 300 ms after it was answered, and was ended: \"Deaf\": "
                                                 "Clicks reach nothing here.");
    EXPECT_EQ(dialog.clicks, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ModalBound, AWindowNothingAnswersIsEndedByTheGuard)
{
    DeafDialog dialog("Nobody Answers", &parent);
    new VXAlertPage(&dialog, "Waiting for a click.", "close|OK");
    ModalLoopGuard guard(300);
    EXPECT_NONFATAL_FAILURE(dialog.showDialog(), "a modal window stayed up 300 ms, and was ended: \"Nobody Answers\": "
                                                 "Waiting for a click. | [OK]");
    EXPECT_EQ(dialog.clicks, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(guard.ended().size(), 1u);
}

TEST_F(ModalBound, APageTheAnswerOpensIsWatchedAndAnsweredToo)
{
    AskingDialog dialog("Editor", &parent);
    new VXAlertPage(&dialog, "Unsaved changes.", "close|OK|cancel|Cancel");
    PageWatch watch;
    // Fails the test fast should the second page be left alone.
    ModalLoopGuard guard(5000);
    EXPECT_EQ(dialog.showDialog(), "cancel");
    EXPECT_TRUE(dialog.asked);
    EXPECT_EQ(dialog.inner, "cancel");
    ASSERT_EQ(watch.pages.size(), 2u);
    EXPECT_EQ(watch.pages[0].title, "Editor");
    EXPECT_EQ(watch.pages[1].title, "Really Cancel");
    EXPECT_TRUE(guard.ended().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
