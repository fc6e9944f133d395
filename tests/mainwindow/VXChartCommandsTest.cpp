// The tab menu's commands that open pages: configure, the chart picker and export, run as the
// user runs them through the view's menu.
#include "FakeDialogPeers.h"
#include "FakeGridPeer.h"
#include "FakeInputPeers.h"
#include "MainWindowTestSupport.h"
#include "ModalScript.h"
#include "TestFiles.h"

#include "chartconfig/VXChartConfigDialogBase.h"
#include "charts/VXChartDocument.h"
#include "homepages/VXChartGridWidget.h"
#include "homepages/VXChartPickerDialog.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXZipFile.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXMenubarWidget.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Adds an optional second window on the same athlete and passes each application update to both
// windows, so that a command in one can be checked in the other.
class VXChartCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The application hands its updates to every window, as the platform does.
        app.setUpdateHook([this](unsigned int hints, VXObject* extra) {
            for (VXRootWidget* window : windows())
                window->onUpdateWidgets(hints, extra);
        });
    }
    // Undoes the setup in reverse. The hook goes first because it walks the windows through this
    // object, and an unused dialog script is dropped so that it cannot run in a later test. The
    // second window must be closed before the base class takes down the athlete it shows.
    void TearDown() override
    {
        app.setUpdateHook(nullptr);
        FakeDialogPeer::nextScript = nullptr;
        if (second)
            secondPeer.closeWindow(second);
        second = nullptr;
        MainWindowTest::TearDown();
    }
    // Builds the list anew on each call, so the hook picks up the second window once it is open
    // and skips it while the pointer is null.
    std::vector<VXRootWidget*> windows() const
    {
        std::vector<VXRootWidget*> all;
        for (VXRootWidget* window : {root, second})
            if (window)
                all.push_back(window);
        return all;
    }
    // A second window on the same athlete, its top view showing the same charts.
    void openSecondWindow()
    {
        // The window is created through its own peer, then sized and given the athlete, in that
        // order.
        second = new VXRootWidget(&secondPeer);
        secondPeer.create(second, nullptr);
        second->setExteriorRect(VXRect(0, 0, 800, 600));
        second->setDocumentX(athlete);
    }
    // Finds the configuration dialog as a child of the window's top view by its tag. Null stands
    // for no window, no top view or no open dialog alike.
    static VXChartConfigDialogBase* dialogOf(VXRootWidget* window)
    {
        VXViewWidget* view = window ? window->topView() : nullptr;
        return view ? dynamic_cast<VXChartConfigDialogBase*>(view->childWithTag("chartconfig|topview")) : nullptr;
    }
    // Sends the tag as the tab menu would after a click. The window must have a top view, as this
    // is not checked.
    void command(VXRootWidget* window, std::string const& tag) { window->topView()->action("tabpopup", mCLICKED, tag); }
    // Returns the tags in the order of the tabs, or an empty list when the tab bar has no fake
    // peer.
    std::vector<std::string> tabTags(VXRootWidget* window) const
    {
        std::vector<std::string> tags;
        if (auto* tabs = fakePeerAs<FakeMenubarPeer>(window->topView()->tabBar()))
            for (auto const& item : tabs->items)
                tags.push_back(item.tag);
        return tags;
    }

    // Declared in the fixture so that it outlives the second window, which TearDown closes through
    // it.
    FakeWindowPeer secondPeer;
    VXRootWidget* second = nullptr;
};

TEST_F(VXChartCommandsTest, ConfigureOpensTheDialogOnTheSelectedChart)
{
    showTwoCharts();
    command(root, "configure");
    VXChartConfigDialogBase* dialog = dialogOf(root);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->chartDocument(), root->topChartDocument());
    EXPECT_EQ(dialog->chartDocument()->filename(), "A.zyl4chart");

    // Without a panel for the chart there is nothing to configure.
    command(root, "hide");
    // Lets the queued events run before looking for the dialog, which "hide" was to close along
    // with its chart.
    FakePeers::pump();
    ASSERT_EQ(dialogOf(root), nullptr);
    // With chart A hidden, a direct request must be refused and must not open an empty dialog.
    EXPECT_FALSE(root->topView()->configureChart("A.zyl4chart", std::string()));
    EXPECT_EQ(dialogOf(root), nullptr);
}

TEST_F(VXChartCommandsTest, ClosingTheLastTabEndsItsDialogFirst)
{
    showAthlete();
    std::string level;
    // The import hands back the chart's level, which the checkout below needs to find the right
    // library.
    ASSERT_TRUE(root->importChartRaw("Only.zyl4chart", consoleChartBytes(xATHLETELEVEL, "Only.zyl4chart"), level));
    root->checkoutChartTop(level, "Only.zyl4chart");
    ASSERT_EQ(tabTags(root), std::vector<std::string>{"Only.zyl4chart"});
    command(root, "configure");
    ASSERT_NE(dialogOf(root), nullptr);
    command(root, "hide");
    // Checked before the events are pumped: tab and dialog must both be gone when the command
    // returns.
    EXPECT_TRUE(tabTags(root).empty());
    EXPECT_EQ(dialogOf(root), nullptr) << "no dialog is left over a chart that is gone";
    // Work queued by the close still has to run without the chart and its dialog.
    FakePeers::pump();
}

TEST_F(VXChartCommandsTest, ClosingAChartEndsItsDialogInAnotherWindow)
{
    showTwoCharts();
    openSecondWindow();
    // Both windows select B, so the dialog opened in one belongs to the chart closed in the other.
    ASSERT_TRUE(second->selectChart("B.zyl4chart"));
    command(second, "configure");
    ASSERT_NE(dialogOf(second), nullptr);

    ASSERT_TRUE(root->selectChart("B.zyl4chart"));
    command(root, "hide");
    // The closing hint travels through the update hook, so the second window's dialog ends before
    // the command returns.
    EXPECT_EQ(dialogOf(second), nullptr);
    // The other window goes on without the chart.
    second->topView()->updateCharts();
    EXPECT_EQ(tabTags(second), std::vector<std::string>{"A.zyl4chart"});
    // A forced layout and the queued events would bring out any use of the removed chart's panel.
    second->layout(true);
    FakePeers::pump();
}

TEST_F(VXChartCommandsTest, PickerChecksOutThePickedChartOrOpensTheExchange)
{
    showAthlete();
    std::string level;
    ASSERT_TRUE(root->importChartRaw("Picked.zyl4chart", consoleChartBytes(xATHLETELEVEL, "Picked.zyl4chart"), level));
    // The dialog is modal, so its input has to be prepared before the command that opens it.
    FakeDialogPeer::nextScript = [](FakeDialogPeer& peer) {
        auto* page = dynamic_cast<VXChartPickerDialog*>(modalPage(peer));
        ASSERT_NE(page, nullptr);
        auto* grid = fakePeerAs<FakeGridPeer>(page->chartGrid());
        // A fatal check inside the lambda only leaves the lambda; the test itself goes on and
        // fails at its end.
        ASSERT_NE(grid, nullptr);
        grid->userClicksCell(0, "col0");
        grid->userDoubleClicks(0);
    };
    command(root, "chartpicker");
    EXPECT_EQ(root->selectedChart(), "Picked.zyl4chart");
    // The import put the chart only into the library; the file in the athlete's folder comes from
    // picking it.
    EXPECT_TRUE(exists(pathIn(athleteCharts(xATHLETELEVEL), "Picked.zyl4chart")));

    // The tab bar's own button runs the picker too; its exchange button opens the site.
    FakeDialogPeer::nextScript = [](FakeDialogPeer& peer) { clickButton(modalPage(peer), "chartexchange"); };
    // An empty tag stands for a press on the tab bar's own button instead of a menu entry.
    command(root, "");
    EXPECT_EQ(app.launchedAddresses().size(), 1u);
    // Leaving for the exchange checks out no chart, so the tabs are unchanged.
    EXPECT_EQ(tabTags(root), std::vector<std::string>{"Picked.zyl4chart"});
}

TEST_F(VXChartCommandsTest, ExportWritesWhatTheUserChose)
{
    showTwoCharts();
    fs::create_directories(app.desktopPath());
    // Runs the export of the selected chart, accepting the proposed type and place.
    std::vector<std::string> offered;
    std::string location;
    // Both results are cleared on each run and filled by the script while the modal page is open,
    // so they can be read once the command returns.
    auto exportAsProposed = [&] {
        offered.clear();
        location.clear();
        FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            for (auto const& entry : fakePeerAs<FakePullDownPeer>(page->childWithTag("type"))->entries)
                offered.push_back(entry.tag);
            // The proposed path is read before the click, since the page closes with it.
            location = page->stringValue("location");
            clickButton(page, "close");
        };
        command(root, "exportchart");
    };
    // A links B: only a pack is offered.
    exportAsProposed();
    EXPECT_EQ(offered, std::vector<std::string>{"zip"});
    ASSERT_FALSE(location.empty());
    VXZipFile zip;
    ASSERT_TRUE(zip.open(location));
    // A and the linked B: two entries, although only A was selected.
    EXPECT_EQ(std::distance(zip.begin(), zip.end()), 2);
    EXPECT_TRUE(app.alerts().empty());

    // B links nothing: the chart file itself may be chosen.
    ASSERT_TRUE(root->selectChart("B.zyl4chart"));
    exportAsProposed();
    EXPECT_EQ(offered, (std::vector<std::string>{"zyl4chart", "zip"}));
    // A single chart is exported as an exact copy of its file.
    EXPECT_EQ(readFileBytes(location), readFileBytes(root->topChartDocument()->absolutePath()));

    // Cancelled: nothing is written.
    FakeDialogPeer::nextScript = [](FakeDialogPeer& peer) { clickButton(modalPage(peer), "cancel"); };
    // The earlier export lies at this path; it has to go, or the check below would find the old
    // file.
    fs::remove(location);
    command(root, "exportchart");
    EXPECT_FALSE(exists(location));
}

} // namespace
