/*
 * Drives the menubar widget against a fake control in two directions: calls on the widget are
 * checked in the control, and events played on the control are checked as actions climbing the
 * widget parents. The fixture sets an owner between the recording root and the bar, so a tab menu
 * request meets the owner's action map on its way up, while root->seen keeps what gets to the top.
 * A last test builds a bar without a control and pins down what its queries return then.
 */
#include "WidgetTestSupport.h"

#include "ui/VXPopupMenu.h"
#include "widgets/VXMenubarWidget.h"

namespace {

// An owner that answers tab menus for "b" only.
class MenuOwner : public VXCustomWidget {
public:
    explicit MenuOwner(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
    VX_DECLARE_ACTIONMAP()
    void onTabMenu(std::string const& item)
    {
        if (item == "b")
            bar->setMenu(&menu);
    }
    // The bar takes the owner as its parent and is built after it, so the fixture fills this in
    // later; it has to be set before a menu for "b" is requested.
    VXMenubarWidget* bar = nullptr;
    VXPopupMenu menu;
};

VX_BEGIN_ACTIONMAP(MenuOwner, VXCustomWidget)
VX_ACTION("menubar", "tabmenu", onTabMenu)
VX_END_ACTIONMAP()

struct MenubarTest : WidgetTest {
    MenuOwner* owner = nullptr;
    VXMenubarWidget* bar = nullptr;
    FakeMenubarPeer* peer = nullptr;
    void SetUp() override
    {
        WidgetTest::SetUp();
        owner = new MenuOwner(root);
        bar = new VXMenubarWidget(owner);
        bar->setTag("menubar");
        owner->bar = bar;
        peer = fakePeerAs<FakeMenubarPeer>(bar);
        bar->addItem("a", "Alpha");
        bar->addItem("b", "Beta");
        bar->addItem("c", "Gamma");
        // Drops what the setup raised, so the checks on seen concern only the test's own actions.
        root->seen.clear();
    }
};

} // namespace

TEST_F(MenubarTest, ItemsLiveInTheControl)
{
    EXPECT_EQ(bar->itemCount(), 3u);
    EXPECT_TRUE(bar->selectItemWithTag("b"));
    EXPECT_EQ(bar->selectedItemTag(), "b");
    EXPECT_EQ(bar->selectedItemIndex(), 1);
    EXPECT_FALSE(bar->selectItemWithIndex(7));
    EXPECT_EQ(bar->titleForTag("c"), "Gamma");
    bar->setTitleForTag("c", "G");
    EXPECT_EQ(bar->titleForTag("c"), "G");
    EXPECT_EQ(bar->indexForTag("c"), 2);
    bar->setTagForIndex(2, "d");
    EXPECT_TRUE(bar->hasTag("d"));
    bar->showChartButton(true);
    EXPECT_TRUE(peer->chartButton);
    bar->clear();
    EXPECT_EQ(bar->itemCount(), 0u);
}

TEST_F(MenubarTest, SelectionAndReorderingReachTheOwner)
{
    peer->userSelects("c");
    EXPECT_EQ(root->seen.back(), (SeenAction{"menubar", "changed", "c"}));
    // The suppression sits in the control: while it is on, a user's selection raises no action.
    // The list is cleared first, or the "changed" from "c" would still be in it.
    peer->setSuppressSelectAction(true);
    root->seen.clear();
    peer->userSelects("a");
    EXPECT_TRUE(root->seen.empty());
    peer->setSuppressSelectAction(false);
    peer->userSelects("b");
    EXPECT_EQ(root->seen.back(), (SeenAction{"menubar", "changed", "b"}));

    peer->userReorders({"c", "a", "b"});
    EXPECT_EQ(root->seen.back(), (SeenAction{"menubar", "order", ""}));
    // The "order" action carries no item, so the new order has to be read back index by index.
    std::vector<std::string> order;
    for (unsigned int i = 0; i < bar->itemCount(); ++i)
        order.push_back(bar->tagForIndex(i));
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));

    peer->onOptionsClicked();
    EXPECT_EQ(root->seen.back(), (SeenAction{"menubar", "clicked", ""}));
}

TEST_F(MenubarTest, MenuRequestsAreAnsweredByAnAncestor)
{
    // The menu comes back as a return value, although the owner supplies it by calling setMenu on
    // the bar while the action is handled.
    EXPECT_EQ(peer->onMenuForItem("b"), &owner->menu);
    EXPECT_EQ(peer->onMenuForItem("a"), nullptr) << "each request starts from no menu";
    // The owner maps no "buttonmenu", so this request goes on to the root and yields no menu.
    EXPECT_EQ(peer->onMenuForAddButton(), nullptr);
    EXPECT_EQ(root->seen.back(), (SeenAction{"menubar", "buttonmenu", ""}));
}

TEST_F(MenubarTest, ColoursComeFromTheScheme)
{
    bar->onUpdateColors();
    EXPECT_EQ(peer->background, colour(VXApp::ColorBarBackground));
    EXPECT_EQ(peer->selectedBackground, colour(VXApp::ColorBackground));
    EXPECT_EQ(peer->text, colour(VXApp::ColorText));
    EXPECT_EQ(peer->selectedText, colour(VXApp::ColorTextSelected));
    EXPECT_EQ(peer->border, colour(VXApp::ColorMenuBarShade));
    EXPECT_TRUE(peer->invalidated.empty());
}

TEST_F(MenubarTest, WithoutAControlEveryQueryIsNeutral)
{
    auto& classes = *VXClass::_mapClasses;
    VXClass* entry = classes["BVNativeMenubarWidget"];
    // With its class entry gone, the bar finds no control to create. The entry goes back right
    // after construction because the map is shared with whatever builds a menubar later.
    classes.erase("BVNativeMenubarWidget");
    VXMenubarWidget peerless(owner);
    classes["BVNativeMenubarWidget"] = entry;
    peerless.addItem("a", "A");
    peerless.clear();
    peerless.setTitleForTag("a", "b");
    peerless.setTagForIndex(0, "a");
    peerless.showChartButton(true);
    peerless.onUpdateColors();
    EXPECT_FALSE(peerless.selectItemWithTag("a"));
    EXPECT_FALSE(peerless.selectItemWithIndex(0));
    EXPECT_EQ(peerless.itemCount(), 0u);
    EXPECT_EQ(peerless.selectedItemTag(), "");
    EXPECT_EQ(peerless.selectedItemIndex(), -1);
    EXPECT_EQ(peerless.tagForIndex(0), "");
    EXPECT_FALSE(peerless.hasTag("a"));
    EXPECT_EQ(peerless.titleForTag("a"), "");
    EXPECT_EQ(peerless.indexForTag("a"), -1);
}
