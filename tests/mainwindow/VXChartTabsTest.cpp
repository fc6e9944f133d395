/*
 * These tests check how the tab bar of a chart view and its popup menus change the charts of an
 * athlete. They call action() on a view with the name of the sending child, a message and an
 * argument, as the widgets would. The effects are then read from the fake tab bar, the fake menu,
 * the athlete's links, the library's use counts and the recorded update hints. Hint recording
 * starts only after the setup, so that hints sent while the charts are being put in place don't
 * count.
 */
#include "FakeDialogPeers.h"
#include "MainWindowTestSupport.h"

#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXChartDocument.h"
#include "home/VXChartLibraryItem.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXMenubarWidget.h"
#include "widgets/VXTwoUpWidget.h"

#include <cstdlib>
#include <vector>

namespace {

// The helpers fetch the top view and its peers anew at each call, so they hold no pointers that
// could go stale when the view changes.
class VXChartTabsTest : public MainWindowTest {
protected:
    VXViewWidget* top() const { return root->topView(); }
    FakeMenubarPeer* tabs() const { return fakePeerAs<FakeMenubarPeer>(top()->tabBar()); }
    // Returns a copy of the entries, so a menu opened later doesn't alter a list already fetched.
    // The result is empty when the popup has no fake native menu.
    std::vector<VXMenuItem> menu()
    {
        auto* peer = dynamic_cast<FakePopupMenuPeer*>(top()->tabPopup().nativeMenu());
        return peer ? peer->entries : std::vector<VXMenuItem>();
    }
    static std::vector<std::string> tagsOf(std::vector<VXMenuItem> const& items)
    {
        std::vector<std::string> tags;
        for (VXMenuItem const& item : items)
            tags.push_back(item.tag());
        return tags;
    }
    std::vector<std::string> tabTags() const
    {
        std::vector<std::string> tags;
        for (auto const& item : tabs()->items)
            tags.push_back(item.tag);
        return tags;
    }
    // Records the hints every window receives.
    void recordHints()
    {
        // The string is copied out during the call, so a record doesn't depend on the extra object
        // living on. An extra that is null or not a string object is recorded with an empty name.
        app.setUpdateHook([this](unsigned int hints, VXObject* extra) {
            auto* name = dynamic_cast<VXStringObject*>(extra);
            hintsSeen.push_back({hints, name ? name->value() : std::string()});
        });
    }
    struct Hint {
        unsigned int hints;
        std::string name;
    };
    // Grows with each hint and is not cleared between steps, so the tests compare its total size.
    std::vector<Hint> hintsSeen;
};

// Selecting a tab has three effects checked here: the use count in the library rises, the home
// document becomes modified, and one hint names the chart. Selecting the same tab again must
// repeat none of the counting or sending.
TEST_F(VXChartTabsTest, SelectingATabCountsItsUseOnceAndAnnouncesTheTopChart)
{
    showTwoCharts();
    // Held by reference, so the later reads see the updated count without another lookup.
    VXChartLibraryItem& usage = app.home()->chartLibraryCache(xATHLETELEVEL, "B.zyl4chart");
    unsigned int const before = usage.useCount();
    recordHints();
    ASSERT_TRUE(root->selectChart("B.zyl4chart"));
    EXPECT_EQ(usage.useCount(), before + 1);
    EXPECT_NE(usage.lastUsed(), VXDateTime());
    EXPECT_TRUE(app.home()->documentModified());
    ASSERT_EQ(hintsSeen.size(), 1u);
    EXPECT_EQ(hintsSeen[0].hints, HINT_TOPCHARTSELECTED);
    EXPECT_EQ(hintsSeen[0].name, "B.zyl4chart");
    VXCustomWidget* panel = top()->currentPanel();
    ASSERT_NE(panel, nullptr);

    // The tab already shown: nothing counted, nothing sent.
    ASSERT_TRUE(root->selectChart("B.zyl4chart"));
    EXPECT_EQ(usage.useCount(), before + 1);
    EXPECT_EQ(hintsSeen.size(), 1u);

    // The last tab closed: the panel goes out of sight and none replaces it.
    top()->action("menubar", mCHANGED, "");
    EXPECT_EQ(top()->currentPanel(), nullptr);
    // The panel is still used through its old pointer, so closing the last tab must hide it and
    // not delete it.
    EXPECT_FALSE(panel->visible());
}

TEST_F(VXChartTabsTest, DraggedTabOrderIsStoredInTheAthlete)
{
    showTwoCharts();
    EXPECT_EQ(tabTags(), (std::vector<std::string>{"B.zyl4chart", "A.zyl4chart"}));
    // Swapping the fake items stands for the user's drag. The view learns of it only by the
    // "order" action, whose argument is empty, so it has to read the new order from the tab bar.
    std::swap(tabs()->items[0], tabs()->items[1]);
    recordHints();
    top()->action("menubar", "order", "");
    EXPECT_EQ(athlete->linkedChartsCopy(xATHLETELEVEL, ""), (VXChartList{"A.zyl4chart", "B.zyl4chart"}));
    EXPECT_FALSE(athlete->documentModified()) << "saved";
    EXPECT_TRUE(hintsSeen.empty()) << "only the bottom view announces its order";
}

// The tabs of the bottom view come from the charts linked in the top chart's configuration, so
// reordering them has to change that configuration and not the athlete's list of top charts.
TEST_F(VXChartTabsTest, BottomViewOrderRewritesTheTopChartsLinks)
{
    showTwoCharts();
    auto* linking = dynamic_cast<VXAthleteConsolePanelConfig*>(root->topChartDocument()->config());
    ASSERT_NE(linking, nullptr);
    // Joins the link to B that the chart already has, which gives the bottom view two tabs to
    // swap.
    linking->addLinkedChart("C.zyl4chart", "");
    std::string level;
    ASSERT_TRUE(root->importChartRaw("C.zyl4chart", consoleChartBytes(xATHLETELEVEL, "C.zyl4chart"), level));
    athlete->checkoutChartTop(xATHLETELEVEL, "", "C.zyl4chart");
    VXStringObject a("A.zyl4chart");
    // Sent by hand to make the bottom view fill itself for A. The link to C and its checkout come
    // first, so that both are in place when the tabs are built.
    root->onUpdateWidgets(HINT_TOPCHARTSELECTED, &a);
    VXViewWidget* bottom = root->bottomView();
    ASSERT_NE(bottom, nullptr);
    auto* bottomTabs = fakePeerAs<FakeMenubarPeer>(bottom->tabBar());
    ASSERT_EQ(bottomTabs->items.size(), 2u);
    std::swap(bottomTabs->items[0], bottomTabs->items[1]);
    recordHints();
    bottom->action("menubar", "order", "");
    EXPECT_EQ(linking->linkedChartsCopy(), (VXPanelConfig::LinkedCharts{"C.zyl4chart", "B.zyl4chart"}));
    ASSERT_FALSE(hintsSeen.empty());
    EXPECT_EQ(hintsSeen[0].hints, HINT_CHARTCONFIGCHANGED);
    // The hint names the top chart whose configuration changed, not the bottom tab that was moved.
    EXPECT_EQ(hintsSeen[0].name, "A.zyl4chart");
}

TEST_F(VXChartTabsTest, TabMenuOffersSaveOnlyForAChangedChart)
{
    showTwoCharts();
    top()->action("menubar", "tabmenu", "B.zyl4chart");
    std::vector<VXMenuItem> entries = menu();
    EXPECT_EQ(tagsOf(entries), (std::vector<std::string>{"configure", "exportchart", "clone", "", "copytoclipboard",
                                                         "", "save", "hide"}));
    // The size check is fatal because the list comparison above is not, and entries[6] would
    // otherwise be read from a list that may be too short.
    ASSERT_EQ(entries.size(), 8u);
    // Index 6 is "save", since the separators at 3 and 5 count as entries with empty tags. Its
    // lowest flag bit is set while the chart equals its library copy and clear once it differs.
    EXPECT_EQ(entries[6].flags() & 1u, 1u) << "same as the library";
    EXPECT_EQ(entries[0].title(), "Configure...");

    VXChartDocument* b = athlete->findChart(xATHLETELEVEL, "", "B.zyl4chart");
    auto* console = dynamic_cast<VXAthleteConsolePanelConfig*>(b->config());
    ASSERT_NE(console, nullptr);
    console->addLinkedChart("A.zyl4chart", "");
    ASSERT_TRUE(b->isDifferent());
    // The menu has to be opened again, because the state of "save" is worked out on opening and
    // the entries fetched before are a copy.
    top()->action("menubar", "tabmenu", "B.zyl4chart");
    EXPECT_EQ(menu()[6].flags() & 1u, 0u);
}

TEST_F(VXChartTabsTest, NewChartMenuFollowsTheLevelAndDeveloperMode)
{
    showAthlete();
    char const* before = std::getenv("ZYL4_DEVELOPER");
    // Copied because the pointer from getenv may no longer hold the old value once setenv has run.
    std::string const saved = before ? before : "";
    setenv("ZYL4_DEVELOPER", "0", 1);
    top()->action("menubar", "buttonmenu", "");
    std::vector<VXMenuItem> entries = menu();
    ASSERT_EQ(entries.size(), 3u);
    // The sub-menu entry carries the tag of its own first item, so "VXAthleteGraphConfig" appears
    // both here and inside the sub-menu.
    EXPECT_EQ(tagsOf(entries), (std::vector<std::string>{"chartpicker", "VXAthleteGraphConfig", "chartexchange"}));
    EXPECT_EQ(entries[1].title(), "Create a New Chart");
    EXPECT_EQ(tagsOf(entries[1].items()), (std::vector<std::string>{"VXAthleteGraphConfig", "",
                                                                     "VXAthleteSettingsPanelConfig",
                                                                     "VXAthleteConsolePanelConfig"}));
    setenv("ZYL4_DEVELOPER", "1", 1);
    top()->action("menubar", "buttonmenu", "");
    // Developer mode adds one item to the four above: the document panel goes in at index 3,
    // between the settings panel and the console.
    EXPECT_EQ(menu()[1].items().size(), 5u);
    EXPECT_EQ(menu()[1].items()[3].tag(), "VXDocumentPanelConfig");
    // A variable that was not set must be unset again, since an empty value is not the same as
    // none for code that reads it later.
    if (before)
        setenv("ZYL4_DEVELOPER", saved.c_str(), 1);
    else
        unsetenv("ZYL4_DEVELOPER");

    // A view of another level has no new-chart sub-menu.
    VXViewWidget other(root->viewSplit(), "otherview", athlete, "homedocument");
    other.action("menubar", "buttonmenu", "");
    // Read directly, because menu() looks only at the top view's popup.
    auto* peer = dynamic_cast<FakePopupMenuPeer*>(other.tabPopup().nativeMenu());
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(tagsOf(peer->entries), (std::vector<std::string>{"chartpicker", "chartexchange"}));
}

// Covers both the name and the place of a new chart. It goes right after the selected tab, so with
// B selected the order becomes B, Athlete Console, A.
TEST_F(VXChartTabsTest, NewChartsTakeTheNextFreeNameNextToTheSelectedTab)
{
    showTwoCharts();
    ASSERT_TRUE(root->selectChart("B.zyl4chart"));
    top()->action("tabpopup", mCLICKED, "VXAthleteConsolePanelConfig");
    EXPECT_EQ(root->selectedChart(), "Athlete Console.zyl4chart");
    EXPECT_EQ(tabTags(), (std::vector<std::string>{"B.zyl4chart", "Athlete Console.zyl4chart", "A.zyl4chart"}));
    ASSERT_NE(top()->currentPanel(), nullptr);
    top()->action("tabpopup", mCLICKED, "VXAthleteConsolePanelConfig");
    EXPECT_EQ(root->selectedChart(), "Athlete Console #2.zyl4chart");

    // A name the library holds is skipped.
    std::string level;
    // Imported but not checked out, so "New Chart" is taken in the library while no tab shows it.
    // The new graph therefore has to be named "New Chart #2".
    ASSERT_TRUE(root->importChartRaw("New Chart.zyl4chart", consoleChartBytes(xATHLETELEVEL, "New Chart.zyl4chart"),
                                     level));
    top()->action("tabpopup", mCLICKED, "VXAthleteGraphConfig");
    EXPECT_EQ(root->selectedChart(), "New Chart #2.zyl4chart");

    // Not a kind of chart: nothing happens.
    std::vector<std::string> const tagsBefore = tabTags();
    top()->action("tabpopup", mCLICKED, "VXHomeDocument");
    EXPECT_EQ(tabTags(), tagsBefore);
}

// The number is counted on from the base title: copying "B" gives "B #2", and copying "B #2" gives
// "B #3", not "B #2 #2". Each copy lands right after the tab it was made from, which leaves A
// last.
TEST_F(VXChartTabsTest, CopyOfAChartFollowsItsTitleFamily)
{
    showTwoCharts();
    ASSERT_TRUE(root->selectChart("B.zyl4chart"));
    top()->action("tabpopup", mCLICKED, "clone");
    EXPECT_EQ(root->selectedChart(), "B #2.zyl4chart");
    ASSERT_TRUE(root->selectChart("B #2.zyl4chart"));
    top()->action("tabpopup", mCLICKED, "clone");
    EXPECT_EQ(root->selectedChart(), "B #3.zyl4chart");
    EXPECT_EQ(tabTags(), (std::vector<std::string>{"B.zyl4chart", "B #2.zyl4chart", "B #3.zyl4chart", "A.zyl4chart"}));
}

// The menu is opened on A while B is selected, and "hide" takes B away. The tab named in "tabmenu"
// is thus not the target of the later click, and the selection moves on to A.
TEST_F(VXChartTabsTest, CloseActsOnTheSelectedTabWhateverMenuWasOpened)
{
    showTwoCharts();
    ASSERT_TRUE(root->selectChart("B.zyl4chart"));
    top()->action("menubar", "tabmenu", "A.zyl4chart");
    top()->action("tabpopup", mCLICKED, "hide");
    EXPECT_EQ(tabTags(), (std::vector<std::string>{"A.zyl4chart"}));
    EXPECT_EQ(root->selectedChart(), "A.zyl4chart");
}

} // namespace
