/*
 * Checks the progress page through string actions (sender, message, extra) and reads the outcome
 * from the title text and a fake peer of the bar. The fixture shows the dialog before each test
 * and afterwards ends it if it is still open, then flushes the deferred deletions. Ending the
 * dialog with "close" leads to a new window, which the application here only counts.
 */
#include "FakePeers.h"
#include "FakeProgressPeer.h"
#include "TestApp.h"

#include "dialogs/VXDeferredDeletion.h"
#include "setup/VXUpgradeProgressDialog.h"
#include "setup/VXUpgradeProgressPage.h"
#include "setup/VXUpgradeZYL3.h"
#include "ui/VXProgressWidget.h"
#include "ui/VXStaticWidget.h"

#include <gtest/gtest.h>

namespace {

class ProgressApp : public TestApp {
public:
    // The import the closed dialog starts calls back into this host.
    ~ProgressApp() override { joinWorkers(); }
    int windows = 0;
    void newWindow() override { ++windows; }
};

struct ProgressPage : ::testing::Test {
    ProgressApp app;
    VXUpgradeProgressPage* page = nullptr;
    VXUpgradeProgressDialog* dialog = nullptr;

    void SetUp() override
    {
        page = VXUpgradeZYL3::showProgressDialog();
        ASSERT_NE(page, nullptr);
        dialog = dynamic_cast<VXUpgradeProgressDialog*>(page->parent());
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        // An ended dialog still exists until the flush below, so it can be asked here. A test that
        // flushes by itself has to null the pointer.
        if (dialog && !dialog->ended())
            dialog->endDialog("close");
        VXDeferredDeletion::flush();
    }
    FakeProgressPeer* bar() { return fakePeerAs<FakeProgressPeer>(page->progressBar()); }
};

TEST_F(ProgressPage, TheWorkerSetsRangeTitleAndValue)
{
    EXPECT_EQ(page->titleText()->text(), "Preparing to Import Data");
    page->action("worker", "range", "0,12");
    page->action("worker", "title", "ZYL4 is preparing to import 2 athletes and 12 files.");
    page->action("worker", "value", "5");
    EXPECT_EQ(bar()->minimum, 0);
    EXPECT_EQ(bar()->maximum, 12);
    EXPECT_EQ(bar()->current, 5);
    EXPECT_EQ(page->titleText()->text(), "ZYL4 is preparing to import 2 athletes and 12 files.");

    // Anything but two fields leaves the range; text that is no number reads as 0.
    for (char const* extra : {"7", "1,2,3", ""}) {
        page->action("worker", "range", extra);
        EXPECT_EQ(bar()->maximum, 12) << extra;
    }
    // Two fields make this a range, read as 0 to 0, so the maximum drops from 12 to 0.
    page->action("worker", "range", "x,y");
    EXPECT_EQ(bar()->maximum, 0);
    page->action("worker", "value", "abc");
    EXPECT_EQ(bar()->current, 0);
    page->action("worker", "value", "inf");
    EXPECT_EQ(bar()->current, 0);
}

TEST_F(ProgressPage, OnlyTheCloseEndEndsItAndOpensTheWindow)
{
    EXPECT_EQ(dialog->cancelButton(), nullptr);
    page->action(dialog->tag(), "enddialog", "cancel");
    EXPECT_FALSE(dialog->ended());
    EXPECT_EQ(app.windows, 0);
    page->action(dialog->tag(), "enddialog", "close");
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(app.windows, 1);
    page->action(dialog->tag(), "enddialog", "close"); // a second end does nothing more
    EXPECT_EQ(app.windows, 1);
}

TEST_F(ProgressPage, AnUpgradeLetsGoOfAPageThatIsGone)
{
    auto* upgrade = new VXUpgradeZYL3(app.tempFolder(), page);
    EXPECT_EQ(upgrade->progressPage(), page);
    dialog->endDialog("close");
    VXDeferredDeletion::flush();
    // The flush has deleted the dialog; teardown would otherwise call into a dead object.
    dialog = nullptr;
    EXPECT_EQ(upgrade->progressPage(), nullptr);
    // Nothing is there to report to; the upgrade still runs to its end.
    std::string error;
    // Called directly on the test's thread, with a folder in which the test has created no old
    // store, hence the false.
    EXPECT_FALSE(upgrade->doUpgradeDataStore(upgrade->dataFilePath(), error));
    delete upgrade;
}

} // namespace
