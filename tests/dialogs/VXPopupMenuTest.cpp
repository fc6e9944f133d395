/*
 * Checks menu items as values that hold their own copy of a subtree, and a popup menu that reports
 * the picked entry through the widget it was shown for. A pick is simulated by setting
 * FakePopupMenuPeer::nextPick before showMenu. The resulting action lands in root->seen, which is
 * cleared before each showMenu so that the comparisons see just that pick.
 */
#include "DialogTestSupport.h"

#include "ui/VXButtonWidget.h"
#include "ui/VXPopupMenu.h"

namespace {

using PopupMenuTest = DialogTest;

std::vector<std::string> titles(VXMenuItem const& item)
{
    std::vector<std::string> out;
    for (VXMenuItem const& child : item.items())
        out.push_back(child.title());
    return out;
}

TEST_F(PopupMenuTest, MenuItemsAreValuesWithSubtrees)
{
    VXMenuItem root("root", "Root", 2);
    VXMenuItem sub("sub", "Sub", 0);
    sub.addItem("leaf", "Leaf", 0);
    root.addItem(sub);
    VXMenuItem copy(root);
    // sub changes after root and copy took it, so copy has to stay at one leaf.
    sub.addItem("late", "Late", 0);
    ASSERT_EQ(copy.items().size(), 1u);
    EXPECT_EQ(copy.items()[0].items().size(), 1u) << "a deep copy";
    VXMenuItem& self = copy; // through a reference, as self-assignment happens in real code
    copy = self;
    EXPECT_EQ(copy.items().size(), 1u);

    VXMenuItem list;
    // An item lacking either tag or title loses both, yet still takes a place: T2 and t3 come out
    // blank and the size stays 3.
    list.addItems({VXMenuItem("t1", "T1", 0), VXMenuItem("", "T2", 0), VXMenuItem("t3", "", 0)});
    ASSERT_EQ(list.items().size(), 3u);
    EXPECT_EQ(list.items()[0].tag(), "t1");
    EXPECT_TRUE(list.items()[1].tag().empty() && list.items()[1].title().empty());
    EXPECT_TRUE(list.items()[2].tag().empty() && list.items()[2].title().empty());

    VXMenuItem sorted;
    for (char const* t : {"b", "B", "a", ""})
        sorted.addItem(t, t, 0);
    sorted.sort();
    // Byte order, so capital B comes before small a, and the empty title leads.
    EXPECT_EQ(titles(sorted), (std::vector<std::string>{"", "B", "a", "b"}));

    root.clear();
    EXPECT_EQ(root.tag(), "root");
    EXPECT_EQ(root.flags(), 2u);
    EXPECT_TRUE(root.title().empty());
    EXPECT_TRUE(root.items().empty());
}

TEST_F(PopupMenuTest, PickReachesTheWidgetItWasShownFor)
{
    auto* button = new VXButtonWidget(root);
    button->setTag("burger");
    button->setSelected(true);
    VXPopupMenu menu;
    menu.setTag("burgermenu");
    VXMenuItem more("more", "More", 0);
    more.addItem("deep", "Deep", 0);
    more.addSeparator();
    menu.addItem("a", "Alpha", 0);
    menu.addItem("off", "Disabled", 1);
    menu.addSeparator();
    menu.addItem(more);
    EXPECT_EQ(menu.size(), 4u);
    // The separator at index 2 counts as an entry but has no tag, so it answers like index 9, past
    // the end.
    EXPECT_EQ(menu.tagForIndex(2), "");
    EXPECT_EQ(menu.tagForIndex(9), "");
    menu.setSelected("a", true);
    EXPECT_TRUE(menu.selected("a"));
    EXPECT_FALSE(menu.selected("none"));

    root->seen.clear();
    // The pick lies in the submenu of more, and is still reported under the tag of the top menu.
    FakePopupMenuPeer::nextPick = "deep";
    menu.showMenu(button, VXPoint(200, 10), AlignMenuRight);
    EXPECT_FALSE(button->selected()) << "the button that opened the menu is released";
    EXPECT_EQ(root->seen, (std::vector<SeenAction>{{"burgermenu", "clicked", "deep"}}));
    auto* peer = dynamic_cast<FakePopupMenuPeer*>(menu.nativeMenu());
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->shownAt, VXPoint(200, 10));
    EXPECT_EQ(peer->shownAlign, AlignMenuRight);

    root->seen.clear();
    FakePopupMenuPeer::nextPick = "off";
    menu.showMenu(button, VXPoint(0, 0), AlignMenuLeft);
    EXPECT_TRUE(root->seen.empty()) << "a disabled entry cannot be picked";
}

TEST_F(PopupMenuTest, ClickWithoutTargetIsDropped)
{
    VXPopupMenu menu;
    // No showMenu came first, so there is no widget to report to; returning normally is the check.
    menu.itemClicked("x");
    menu.clear();
    EXPECT_EQ(menu.size(), 0u);
}

} // namespace
