#include "BVNativeMenubarWidget.h"
#include "BVTabControl.h"
#include "ShellPeerSupport.h"

#include "runtime/VXApp.h"
#include "ui/VXPopupMenu.h"
#include "widgets/VXMenubarWidget.h"

#include <QMenu>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers the strip's menu requests with a fresh menu each time, as the chart view does.
class MenuParent : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        RecordingWidget::action(sender, message, extra);
        if (message == "tabmenu" && bar) {
            menus.push_back(std::make_unique<VXPopupMenu>());
            menus.back()->addItem("close", "Close " + extra, 0);
            bar->setMenu(menus.back().get());
        }
        return true;
    }
    VXMenubarWidget* bar = nullptr;
    std::vector<std::unique_ptr<VXPopupMenu>> menus;
};

struct MenubarPeer : ::testing::Test {
    void SetUp() override
    {
        parent.setExteriorRect(VXRect(0, 0, 400, 300));
        host.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
        bar = std::make_unique<VXMenubarWidget>(&parent);
        bar->setTag("tabs");
        parent.bar = bar.get();
        bar->setExteriorRect(VXRect(0, 0, 400, 0));
        control = controlOf<BVTabControl>(*bar);
        ASSERT_NE(control, nullptr);
    }
    void TearDown() override
    {
        bar.reset();
        parent.menus.clear();
    }
    size_t count(std::string const& what) const { return parent.count("action tabs " + what); }

    HostWidget host;
    MenuParent parent{"BVNativeCustomWidget", &host};
    std::unique_ptr<VXMenubarWidget> bar;
    BVTabControl* control = nullptr;
};

} // namespace

TEST_F(MenubarPeer, TabsSelectionAndRenamingKeepTheSelectionQuietly)
{
    EXPECT_EQ(control->height(), int(theVXApp()->standardWidgetHeight()));
    bar->addItem("a", "Alpha");
    bar->addItem("b", "Beta");
    bar->addItem("c", "Gamma");
    parent.events.clear();
    EXPECT_TRUE(bar->selectItemWithTag("b"));
    EXPECT_EQ(count("changed b"), 1u);
    EXPECT_EQ(bar->selectedItemIndex(), 1);
    parent.events.clear();
    bar->setTitleForTag("c", "Delta");
    EXPECT_EQ(bar->selectedItemTag(), "b");
    EXPECT_EQ(count("changed"), 0u) << "a rebuild reports no selection";
    EXPECT_EQ(count("tabmenu"), 3u) << "but asks again for every tab's menu";
    EXPECT_EQ(control->tabBar()->tabText(2), "Delta");

    EXPECT_FALSE(bar->selectItemWithTag("zzz"));
    EXPECT_EQ(bar->selectedItemTag(), "");
    EXPECT_EQ(bar->selectedItemIndex(), -1);
    EXPECT_FALSE(bar->selectItemWithIndex(7));
    EXPECT_EQ(bar->tagForIndex(7), "");

    // The user clicks a tab.
    parent.events.clear();
    QTest::mouseClick(control->tabBar(), Qt::LeftButton, Qt::NoModifier, control->tabBar()->tabRect(0).center());
    EXPECT_EQ(count("changed a"), 1u);
    // Suppressed, a selection is silent.
    bar->nativeWidget()->setSuppressSelectAction(true);
    parent.events.clear();
    QTest::mouseClick(control->tabBar(), Qt::LeftButton, Qt::NoModifier, control->tabBar()->tabRect(2).center());
    EXPECT_EQ(count("changed"), 0u);
    EXPECT_EQ(bar->selectedItemTag(), "c");
}

TEST_F(MenubarPeer, DuplicateTagsUseTheFirstAndRenameAll)
{
    bar->addItem("x", "One");
    bar->addItem("x", "Two");
    EXPECT_EQ(bar->titleForTag("x"), "One");
    EXPECT_EQ(bar->indexForTag("x"), 0);
    bar->setTitleForTag("x", "Both");
    EXPECT_EQ(control->tabBar()->tabText(1), "Both");
    bar->setTagForIndex(1, "y");
    EXPECT_TRUE(bar->hasTag("y"));
    bar->setTagForIndex(5, "z");
    EXPECT_FALSE(bar->hasTag("z"));
}

TEST_F(MenubarPeer, ReorderingAndTheChartButtonReport)
{
    bar->addItem("a", "Alpha");
    bar->addItem("b", "Beta");
    parent.events.clear();
    control->tabBar()->moveTab(0, 1);
    EXPECT_EQ(count("order "), 1u);
    EXPECT_EQ(bar->tagForIndex(0), "b");
    EXPECT_EQ(bar->tagForIndex(1), "a");

    EXPECT_FALSE(control->addButton()->isVisibleTo(control));
    bar->showChartButton(true);
    EXPECT_TRUE(control->addButton()->isVisibleTo(control));
    EXPECT_GE(count("buttonmenu"), 1u);
    parent.events.clear();
    QTest::mouseClick(control->addButton(), Qt::LeftButton);
    EXPECT_EQ(count("clicked "), 1u);
}

TEST_F(MenubarPeer, TabMenusOfARebuildAreFreshAndOldOnesHarmless)
{
    bar->addItem("a", "Alpha");
    QPointer<QMenu> first = control->menuOfTab(0);
    ASSERT_TRUE(first);
    // The owner lets go of the old menus; the strip asks again at the next rebuild.
    parent.menus.erase(parent.menus.begin());
    EXPECT_EQ(control->menuOfTab(0), nullptr) << "the tab's button forgot the menu that went";
    bar->setTitleForTag("a", "Alpha 2");
    QMenu* second = control->menuOfTab(0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    // The old menu, still waiting for its deletion, is chosen from: nothing runs.
    if (first)
        first->actions()[0]->trigger();
}

// A view's tabs are often made while its window or pane is hidden (a window switching to a
// workout); shown again, the strip must not stay zero pixels high.
TEST_F(MenubarPeer, TabsMadeWhileHiddenShowOnceTheStripShows)
{
    host.window()->hide();
    bar->addItem("a", "Alpha");
    EXPECT_TRUE(bar->selectItemWithTag("a"));
    host.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    QTabBar* tabs = control->tabBar();
    QTest::qWait(20);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_GT(tabs->height(), 0);
    EXPECT_GT(tabs->width(), 0);
}
