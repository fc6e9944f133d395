/*
 * Sends actions to the root widget by hand, as sender, message and argument, and checks what the
 * window does with them. The effects are read from the home document's widget state, the
 * navigations and explorations recorded by the window peer, the hints that reach a child widget,
 * and the log. Where set-up can leave traces of its own, a test clears the record or takes a count
 * first.
 */
#include "MainWindowTestSupport.h"
#include "TestDocument.h"

#include "home/VXHomeDocument.h"
#include "mainwindow/VXLeftWidget.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXTwoUpWidget.h"

namespace {

class VXWindowActionsTest : public MainWindowTest {
protected:
    std::string stored(char const* split) { return app.home()->widgetState(split)["split"]; }
    // Counts the log lines that report a sync start; each comparison adds 0 or 1. The log keeps
    // earlier starts too, so compare with a count taken before the action.
    long syncStarts() const
    {
        long count = 0;
        for (std::string const& line : app.logLines())
            count += line.find("Starting auto-sync.") != std::string::npos;
        return count;
    }
};

TEST_F(VXWindowActionsTest, DraggedWidthIsStoredCollapsedWidthIsNot)
{
    showAthlete();
    // Cleared so that the modified flag checked below can only come from storing the width.
    app.home()->setDocumentModified(false);
    root->clientSplit()->setFirstDimension(120);
    root->action("clientsplit", mCHANGED, "");
    EXPECT_EQ(stored("clientsplit"), "120.000000");
    EXPECT_TRUE(app.home()->documentModified());

    // A double-click collapses the pane; the "changed" it sends keeps the stored width.
    root->action("clientsplit", mDOUBLECLICKED, "");
    EXPECT_TRUE(root->clientSplit()->firstCollapsed());
    EXPECT_EQ(stored("clientsplit"), "120.000000");

    root->documentSplit()->setSecondDimension(150.5f);
    root->action("documentsplit", mCHANGED, "");
    // 150.5 is rounded up to 151 before it is stored as text with six decimals.
    EXPECT_EQ(stored("documentsplit"), "151.000000") << "pane extents are whole points";
}

// A selection equal to the shown document's path is ignored, while another path or an empty one is
// passed on. A double-click is recorded as an exploration instead.
TEST_F(VXWindowActionsTest, ExplorerSelectionNavigatesOnlyToAnotherDocument)
{
    TestDocument shown("/data/Smith_John/2024/Ride.zyl4", xWORKOUTLEVEL);
    root->setDocumentX(&shown);
    windowPeer.navigations.clear(); // the left explorer's own first selection
    root->action("explorerwidget", mCHANGED, "/data/Smith_John/2024/Ride.zyl4");
    EXPECT_TRUE(windowPeer.navigations.empty());
    root->action("explorerwidget", mCHANGED, "/data/Smith_John/2024/Run.zyl4");
    root->action("explorerwidget", mCHANGED, "");
    EXPECT_EQ(windowPeer.navigations, (std::vector<std::string>{"/data/Smith_John/2024/Run.zyl4", ""}));
    root->action("explorerwidget", mDOUBLECLICKED, "/data/Smith_John/Smith_John.zyl4athlete");
    EXPECT_EQ(windowPeer.explorations, (std::vector<std::string>{"/data/Smith_John/Smith_John.zyl4athlete"}));
    // The document lives on this test's stack, so the window must let go of it before it is
    // destroyed.
    root->setDocumentX(nullptr);
}

TEST_F(VXWindowActionsTest, FiltersAskTheChartsToFollow)
{
    // Stands in for a chart: placed under the client split, it notes the hints that the window
    // passes down, in order.
    struct Recorder : VXCustomWidget {
        explicit Recorder(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
        void onUpdateWidgets(unsigned int hints, VXObject*) override { seen.push_back(hints); }
        std::vector<unsigned int> seen;
    };
    auto* recorder = new Recorder(root->clientSplit());
    root->action("filterexplorer", mCHANGED, "");
    EXPECT_EQ(recorder->seen, (std::vector<unsigned int>{HINT_FILTERSELECTED}));
    root->action(wSPORTFILTER, mCHANGED, "");
    // The filter explorer rebuilds its lists for the charts first and may announce its selection.
    ASSERT_FALSE(recorder->seen.empty());
    EXPECT_EQ(recorder->seen.back(), HINT_UPDATECHARTS);
}

TEST_F(VXWindowActionsTest, SyncTimerAnswersOnlyTheWindowItself)
{
    linkAthleteToService();
    // Taken after linking, so that only starts caused by the two actions count.
    long const before = syncStarts();
    root->action("somebody", "synctimer", "");
    EXPECT_EQ(syncStarts(), before);
    root->action("", "synctimer", "");
    EXPECT_EQ(syncStarts(), before + 1);
}

} // namespace
