#include "BVNativeMenubarWidget.h"
#include "BVTabControl.h"
#include "ShellPeerSupport.h"

#include "app/VXApp.h"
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
        if (message == "tabmenu" && bar && !sharedMenu) {
            menus.push_back(std::make_unique<VXPopupMenu>());
            menus.back()->addItem("close", "Close " + extra, 0);
            bar->setMenu(menus.back().get());
        } else if (message == "tabmenu" && bar) {
            refill().addItem("close", "Close " + bar->titleForTag(extra), 0);
            bar->setMenu(shared.get());
        } else if (message == "buttonmenu" && bar && sharedMenu) {
            refill().addItem("newchart", "New Chart", 0);
            bar->setMenu(shared.get());
        }
        return true;
    }
    // One popup refilled at every request, as the chart view keeps it.
    VXPopupMenu& refill()
    {
        if (!shared) {
            shared = std::make_unique<VXPopupMenu>();
            shared->setTag("tabpopup");
        }
        shared->clear();
        shared->setTarget(this);
        return *shared;
    }
    VXMenubarWidget* bar = nullptr;
    bool sharedMenu = false;
    std::unique_ptr<VXPopupMenu> shared;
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
        parent.shared.reset();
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
    EXPECT_EQ(count("tabmenu"), 0u) << "nor asks for menus: a menu is asked for as it opens";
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

// The chart view refills one popup for every tab menu and the chart button, so each button asks
// for its menu as it opens and shows what that request answered. A tab's commands act on the
// selected chart, so opening a tab's menu selects that tab first.
TEST_F(MenubarPeer, EachMenuButtonShowsTheMenuAskedForWhenItOpens)
{
    parent.sharedMenu = true;
    bar->addItem("a", "Alpha");
    bar->addItem("b", "Beta");
    EXPECT_TRUE(bar->selectItemWithTag("a"));
    bar->showChartButton(true);
    auto titles = [](QMenu* menu) {
        std::vector<std::string> shown;
        for (QAction* item : menu ? menu->actions() : QList<QAction*>())
            shown.push_back(item->text().toStdString());
        return shown;
    };
    QMenu* plus = control->addButton()->menu();
    ASSERT_NE(plus, nullptr);
    emit plus->aboutToShow();
    EXPECT_EQ(titles(plus), std::vector<std::string>{"New Chart"});

    parent.events.clear();
    QMenu* second = control->menuOfTab(1);
    EXPECT_EQ(titles(second), std::vector<std::string>{"Close Beta"});
    EXPECT_EQ(count("changed b"), 1u) << "the tab whose menu opens is selected";
    EXPECT_EQ(bar->selectedItemTag(), "b");
    // The chart button still shows its own menu, not the tab's asked for after it.
    emit plus->aboutToShow();
    EXPECT_EQ(titles(plus), std::vector<std::string>{"New Chart"});

    // A pick goes to the menu the items came from, from the chart button's copy too.
    parent.events.clear();
    ASSERT_FALSE(plus->actions().isEmpty());
    emit plus->triggered(plus->actions()[0]);
    EXPECT_EQ(parent.count("action tabpopup clicked newchart"), 1u);

    // After a rebuild the tab's menu has its new title; the selected tab stays selected quietly.
    bar->setTitleForTag("a", "Alpha 2");
    parent.events.clear();
    EXPECT_EQ(titles(control->menuOfTab(1)), std::vector<std::string>{"Close Beta"});
    EXPECT_EQ(count("changed"), 0u);
    EXPECT_EQ(titles(control->menuOfTab(0)), std::vector<std::string>{"Close Alpha 2"});
    // A menu the owner let go of leaves nothing to pick from.
    emit plus->aboutToShow();
    parent.shared.reset();
    parent.events.clear();
    for (QAction* item : plus->actions())
        emit plus->triggered(item);
    QApplication::processEvents();
    EXPECT_EQ(parent.count("action tabpopup clicked newchart"), 0u);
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

// Many charts in a narrow pane: the titles stay readable and the strip scrolls instead.
TEST_F(MenubarPeer, CrowdedTabsKeepReadableTitles)
{
    for (int i = 0; i < 8; ++i)
        bar->addItem("t" + std::to_string(i), "Horizontal Cycling Workout Pack " + std::to_string(i));
    QTabBar* tabs = control->tabBar();
    QFontMetrics const metrics(tabs->font());
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_GE(tabs->tabRect(i).width(), metrics.horizontalAdvance(QStringLiteral("Horizontal C")))
            << "tab " << i << " is too narrow to read";
    EXPECT_GT(tabs->tabRect(7).right(), tabs->width()) << "the strip scrolls to its last tab";
}
