/*
 * Drives the pointer, timer, layout and drawing code of a widget that hosts a tree of content
 * nodes. Tests call the widget's handlers directly, then compare the host's event log, the fake
 * peer's records, the actions seen by root or the named timers of the test application. The
 * fixture builds the same small tree before each test, so the expected rectangles follow from its
 * coordinates. Layout tests use a subclass that counts its passes, which separates a pass that ran
 * from one that was skipped or absorbed.
 */
#include "WidgetTestSupport.h"

#include "charts/VXPanelConfig.h"
#include "widgets/VXCustomScrollingWidget.h"
#include "widgets/VXImage.h"

#include <memory>
#include <thread>

namespace {

// A host 100 x 100 with two nodes a (0,0,40,40) and b (50,50,40,40) under a root node.
struct CustomWidgetTest : WidgetTest {
    HostWidget* host = nullptr;
    VXContent* a = nullptr;
    VXContent* b = nullptr;
    void SetUp() override
    {
        WidgetTest::SetUp();
        host = new HostWidget(root);
        host->setExteriorRect(VXRect(0, 0, 100, 100));
        auto* top = new VXContent(nullptr);
        top->setTag("top");
        top->setRect(VXRect(0, 0, 100, 100));
        a = makeNode(top, "a", VXRect(0, 0, 40, 40));
        b = makeNode(top, "b", VXRect(50, 50, 40, 40));
        host->setContent(top);
        // Building the tree may already have reached the peer. Clearing its records here lets a
        // test expect exact counts, such as four invalidations or one beginLayouts.
        fakePeer(host)->clearRecords();
    }
};

// Counts the passes that really reach layoutThis, which the result of layout() alone would not
// show.
class CountingLayout : public VXCustomWidget {
public:
    explicit CountingLayout(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
    void layoutThis() override
    {
        ++passes;
        // Asks for a layout from inside a running one. The base class has to turn this call away
        // before it reaches layoutThis again, or the recursion would not end.
        if (nested)
            layout(true);
        VXCustomWidget::layoutThis();
    }
    int passes = 0;
    bool nested = false;
};

} // namespace

TEST_F(CustomWidgetTest, HoverMovesFromNodeToNodeLeavingFirst)
{
    host->onMouseEnter(VXPoint(10, 10));
    // The first point lies in a and this one in b, which spans 50 to 90 on both axes. One move
    // therefore has to produce both the leave and the enter, in that order.
    host->onMouseMove(VXPoint(60, 60));
    host->onMouseExit(VXPoint(200, 200));
    EXPECT_EQ(host->events, (std::vector<std::string>{"enter a", "leave a", "enter b", "leave b"}));
    EXPECT_FALSE(a->hover());
    EXPECT_FALSE(b->hover());
    auto const& invalidated = fakePeer(host)->invalidated;
    // Each enter and each leave repaints its node once: a, a, b, b. Index 0 is thus a being
    // entered and index 2 is b being entered.
    ASSERT_EQ(invalidated.size(), 4u);
    EXPECT_EQ(invalidated[0], VXRect(0, 0, 40, 40));
    EXPECT_EQ(invalidated[2], VXRect(50, 50, 40, 40));
}

TEST_F(CustomWidgetTest, ClickReachesThePressedNodeOnMouseUp)
{
    host->onMouseDown(VXPoint(5, 5), 0);
    EXPECT_EQ(host->pressedContent(), a);
    // The release lies over b, yet a gets the event: the node is captured on mouse down, and the
    // release goes there wherever the pointer is. The capture ends with it.
    host->onMouseUp(VXPoint(70, 70), 0);
    EXPECT_EQ(host->events, (std::vector<std::string>{"down a", "up a"}));
    EXPECT_EQ(host->pressedContent(), nullptr);
}

TEST_F(CustomWidgetTest, DoubleClickPressesAgainWithoutTimer)
{
    // A double click captures the node as a mouse down does, but it is logged as "double" and
    // starts no long click timer.
    host->onMouseDoubleClick(VXPoint(60, 60), 0);
    EXPECT_EQ(host->events, std::vector<std::string>{"double b"});
    EXPECT_EQ(host->pressedContent(), b);
    EXPECT_FALSE(app.hasTimer("longclick"));
}

TEST_F(CustomWidgetTest, LongClickFiresOnlyWhileHeld)
{
    // The actions recorded by root carry the sender's tag, so the host needs one to be recognised
    // below.
    host->setTag("host");
    host->onMouseDown(VXPoint(5, 5), 0);
    ASSERT_TRUE(app.hasTimer("longclick"));
    EXPECT_FLOAT_EQ(app.timerSeconds("longclick"), 0.5f);
    EXPECT_FALSE(app.timerRepeats("longclick"));
    // Expires the timer by hand while the button is still down, so the test does not wait half a
    // second.
    app.timerExpired("longclick");
    host->onMouseUp(VXPoint(5, 5), 0);
    EXPECT_EQ(std::count(root->seen.begin(), root->seen.end(), SeenAction{"host", "longclick", ""}), 1);

    root->seen.clear();
    host->onMouseDown(VXPoint(5, 5), 0);
    host->onMouseUp(VXPoint(5, 5), 0);
    EXPECT_FALSE(app.hasTimer("longclick"));
    // The release has removed the timer, so expiring the name now must find no target and send no
    // action.
    app.timerExpired("longclick");
    EXPECT_TRUE(root->seen.empty());
}

TEST_F(CustomWidgetTest, LongClickTimerBelongsToTheLastPressedWidget)
{
    auto* other = new HostWidget(root);
    other->setTag("other");
    host->onMouseDown(VXPoint(5, 5), 0);
    // Both widgets use the same timer name, so the second press takes the timer over from the
    // first.
    other->onMouseDown(VXPoint(5, 5), 0);
    EXPECT_EQ(app.timerTarget("longclick"), other);
    // The host started a timer of this name but no longer owns it. Its destructor may remove the
    // timer only while the target is still the dying widget; removing by name alone would cancel
    // the long click of the other.
    delete host;
    host = nullptr;
    EXPECT_TRUE(app.hasTimer("longclick")) << "destroying the first widget leaves the other's timer";
    app.timerExpired("longclick");
    EXPECT_EQ(root->seen.back(), (SeenAction{"other", "longclick", ""}));
}

TEST_F(CustomWidgetTest, MouseMoveDuringLayoutLeavesTheHoverAlone)
{
    // Sends a mouse move from inside its own layout pass. The point (10,10) lies in node a, so if
    // the handler did not ignore the move, "enter a" would be logged and the hover set.
    struct Mover : HostWidget {
        using HostWidget::HostWidget;
        void layoutThis() override
        {
            onMouseMove(VXPoint(10, 10));
            HostWidget::layoutThis();
        }
    };
    auto* mover = new Mover(root);
    mover->setExteriorRect(VXRect(0, 0, 100, 100));
    auto* top = new VXContent(nullptr);
    makeNode(top, "a", VXRect(0, 0, 40, 40));
    mover->setContent(top);
    mover->layout(false);
    EXPECT_TRUE(mover->events.empty());
    EXPECT_EQ(mover->hoverContent(), nullptr);
}

// Hidden nodes do not catch the pointer: the hit goes to the shown node that holds them.
TEST_F(CustomWidgetTest, HiddenNodesCatchNoHoverOrClick)
{
    b->setVisible(false);
    // The point lies in b but also in top, which covers 0 to 100, so top is the nearest shown node
    // that can catch it.
    host->onMouseMove(VXPoint(60, 60));
    EXPECT_EQ(host->hoverContent(), host->content());
    EXPECT_FALSE(b->hover());
    host->onMouseDown(VXPoint(60, 60), 0);
    host->onMouseUp(VXPoint(60, 60), 0);
    EXPECT_EQ(host->events, (std::vector<std::string>{"enter top", "down top", "up top"}));

    VXContent* inner = makeNode(b, "inner", VXRect(0, 0, 10, 10));
    host->events.clear();
    host->onMouseDown(VXPoint(55, 55), 0);
    EXPECT_EQ(host->pressedContent(), host->content()) << "a child of a hidden node is hidden too";
    EXPECT_NE(host->pressedContent(), inner);

    // With the root node hidden no node is left to hit. The move only ends the hover on top, and
    // the press that follows logs no "down".
    host->content()->setVisible(false);
    host->events.clear();
    host->onMouseMove(VXPoint(10, 10));
    host->onMouseDown(VXPoint(10, 10), 0);
    EXPECT_EQ(host->hoverContent(), nullptr);
    EXPECT_EQ(host->events, std::vector<std::string>{"leave top"});
}

// Rebuilding the tree in a click handler must not leave the widget holding freed nodes.
TEST_F(CustomWidgetTest, NodesDeletedUnderThePointerAreForgotten)
{
    host->onMouseMove(VXPoint(10, 10));
    ASSERT_EQ(host->hoverContent(), a);
    host->onMouseDown(VXPoint(10, 10), 0);
    // At this moment a is both the hovered and the pressed node. The widget has to drop both
    // pointers, so neither "leave a" nor "up a" may follow.
    delete a; // a subclass rebuilds a cell in place
    a = nullptr;
    host->onMouseMove(VXPoint(60, 60));
    host->onMouseUp(VXPoint(60, 60), 0);
    EXPECT_EQ(host->events, (std::vector<std::string>{"enter a", "down a", "enter b"}));

    host->events.clear();
    // Removes b while its own "up" event is still being delivered, so the widget must not touch
    // the pressed node after the handler returns. The fixture's b must not be used from here on.
    host->onUp = [this](VXContent*) { host->content()->removeAll(); };
    host->onMouseDown(VXPoint(60, 60), 0);
    host->onMouseUp(VXPoint(60, 60), 0);
    host->onUp = nullptr;
    // The same point now hits top, because b is gone. The log goes straight to "enter top" with no
    // "leave b" before it.
    host->onMouseMove(VXPoint(60, 60));
    host->onMouseExit(VXPoint(60, 60));
    EXPECT_EQ(host->events, (std::vector<std::string>{"down b", "up b", "enter top", "leave top"}));
}

TEST_F(CustomWidgetTest, DestroyContentForgetsHoverAndPress)
{
    host->onMouseMove(VXPoint(10, 10));
    host->onMouseDown(VXPoint(10, 10), 0);
    // Takes away the content, the hover and the press together without sending "leave a" or "up
    // a", so the later mouse up finds no node to notify.
    host->destroyContent();
    EXPECT_EQ(host->content(), nullptr);
    EXPECT_EQ(host->hoverContent(), nullptr);
    EXPECT_EQ(host->pressedContent(), nullptr);
    host->onMouseUp(VXPoint(10, 10), 0);
    EXPECT_EQ(host->events, (std::vector<std::string>{"enter a", "down a"}));
}

TEST_F(CustomWidgetTest, LayoutPassGivesTheRootTheInterior)
{
    host->layout(false);
    EXPECT_EQ(host->content()->rect(), VXRect(0, 0, 100, 100));
    EXPECT_FALSE(host->needsLayout());
    // One pass opens and closes the peer's layout bracket exactly once; the two counts have to
    // stay equal.
    EXPECT_EQ(fakePeer(host)->beginLayouts, 1);
    EXPECT_EQ(fakePeer(host)->endLayouts, 1);
    EXPECT_EQ(fakePeer(host)->invalidated.back(), VXRect(0, 0, 100, 100));
    EXPECT_EQ(host->layoutRect(), VXRect(0, 0, 100, 100));
}

TEST_F(CustomWidgetTest, HiddenWidgetLaysOutWhenShown)
{
    auto* widget = new CountingLayout(root);
    widget->setVisible(false);
    // The hidden widget skips the pass but keeps its needsLayout flag, and that flag is what makes
    // setVisible(true) run the missed pass.
    widget->layout(false);
    EXPECT_EQ(widget->passes, 0);
    EXPECT_TRUE(widget->needsLayout());
    widget->setVisible(true);
    EXPECT_EQ(widget->passes, 1);
    EXPECT_FALSE(widget->needsLayout());
    // Showing a widget that is already shown and has nothing pending runs no further pass.
    widget->setVisible(true);
    EXPECT_EQ(widget->passes, 1);
}

TEST_F(CustomWidgetTest, NestedLayoutIsAbsorbed)
{
    auto* widget = new CountingLayout(root);
    widget->nested = true;
    widget->layout(false);
    // The inner request is dropped, not queued: one pass runs and no layout is left pending after
    // it.
    EXPECT_EQ(widget->passes, 1);
    EXPECT_FALSE(widget->needsLayout());
}

TEST_F(CustomWidgetTest, ChildrenAreLaidOutWithTheirParent)
{
    auto* parent = new CountingLayout(root);
    auto* shown = new CountingLayout(parent);
    auto* hidden = new CountingLayout(parent);
    hidden->setVisible(false);
    // Neither child is asked directly. The parent's pass reaches the shown one and passes over the
    // hidden one.
    parent->layout(false);
    EXPECT_EQ(shown->passes, 1);
    EXPECT_EQ(hidden->passes, 0);
}

TEST_F(CustomWidgetTest, OnlyASizeChangeNeedsLayout)
{
    auto* widget = new CountingLayout(root);
    widget->setExteriorRect(VXRect(0, 0, 50, 50));
    widget->layout(false);
    // Only the position changes, by 10 on each axis, so the finished layout stays valid. The next
    // call widens the widget from 50 to 60 and makes it stale.
    widget->setExteriorRect(VXRect(10, 10, 50, 50));
    EXPECT_FALSE(widget->needsLayout());
    widget->setExteriorRect(VXRect(10, 10, 60, 50));
    EXPECT_TRUE(widget->needsLayout());
}

TEST_F(CustomWidgetTest, DescendantSearchPrefersDirectChildren)
{
    auto* first = new CountingLayout(root);
    auto* second = new CountingLayout(root);
    auto* grandOfFirst = new CountingLayout(first);
    auto* grandOfSecond = new CountingLayout(second);
    grandOfFirst->setTag("x");
    grandOfSecond->setTag("x");
    // Both grandchildren match; the one under the child added first wins.
    EXPECT_EQ(root->descendantWithTag("x"), grandOfFirst);
    second->setTag("x");
    // A direct child now matches as well and beats grandOfFirst, so the search checks all direct
    // children before it goes down into any of them.
    EXPECT_EQ(root->descendantWithTag("x"), second);
    EXPECT_EQ(root->childWithTag("x"), second);
    EXPECT_EQ(root->childWithTag("nothing"), nullptr);
}

TEST_F(CustomWidgetTest, DestroyingDeletesEveryChildAfterItLeavesTheList)
{
    auto* parent = new CountingLayout(root);
    // The parent argument alone enters each widget in the child list, so no pointers are kept
    // here.
    for (int i = 0; i < 3; ++i)
        new CountingLayout(parent);
    EXPECT_EQ(parent->childCount(), 3u);
    delete parent;
    EXPECT_EQ(root->childCount(), 1u); // the host
}

TEST_F(CustomWidgetTest, RemoveAllKeepsTheChildren)
{
    auto* parent = new CountingLayout(root);
    auto* child = new CountingLayout(parent);
    parent->removeAll();
    EXPECT_EQ(parent->childCount(), 0u);
    // The child survived removeAll and now belongs to the test. Its link to the parent is cleared
    // before the delete.
    child->setParent(nullptr);
    delete child;
}

TEST_F(CustomWidgetTest, RedrawActionInvalidatesTheInterior)
{
    host->setTag("host");
    EXPECT_TRUE(host->action("host", "redraw", ""));
    EXPECT_EQ(fakePeer(host)->invalidated.back(), VXRect(0, 0, 100, 100));
}

TEST_F(CustomWidgetTest, UpdateHintsReachChildrenOnlyOnTheMainThread)
{
    // Stores the hints in a plain vector without a lock. That is enough because the test reads it
    // only after the worker has been joined.
    struct Listener : VXCustomWidget {
        explicit Listener(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
        void onUpdateWidgets(unsigned int hints, VXObject*) override { received.push_back(hints); }
        std::vector<unsigned int> received;
    };
    auto* listener = new Listener(host);
    // The listener is a child of host, not of root, so the hint has to travel down two levels to
    // arrive.
    root->onUpdateWidgets(0x10, nullptr);
    std::thread worker([this] { root->onUpdateWidgets(0x20, nullptr); });
    // Joining first means that a missing 0x20 was not delivered by the worker's call, rather than
    // merely not delivered yet.
    worker.join();
    EXPECT_EQ(listener->received, std::vector<unsigned int>{0x10});
}

TEST_F(CustomWidgetTest, PanelConfigIsAnOwnClone)
{
    VXPanelConfig config;
    config.setTag("Power.zyl4chart");
    // The argument is a local object, so the host keeps a clone with the same tag and a different
    // address. Passing null later drops that clone.
    host->setPanelConfig(&config);
    ASSERT_NE(host->panelConfig(), nullptr);
    EXPECT_NE(host->panelConfig(), &config);
    EXPECT_EQ(host->panelConfig()->tag(), "Power.zyl4chart");
    host->setPanelConfig(nullptr);
    EXPECT_EQ(host->panelConfig(), nullptr);
}

TEST_F(CustomWidgetTest, ChartThumbnailIsTakenAtThumbnailSizeAfterLayout)
{
    VXPanelConfig config;
    host->setPanelConfig(&config);
    host->setExteriorRect(VXRect(10, 20, 300, 200));
    // The caller owns the returned picture, hence the unique_ptr.
    std::unique_ptr<VXImage> thumbnail(host->createThumbnail());
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_FLOAT_EQ(thumbnail->width(), 256);
    // Taking the picture changes the widget's size for a while, so both the 300 x 200 size and the
    // offset (10,20) have to be back afterwards.
    EXPECT_EQ(host->exteriorRect(), VXRect(10, 20, 300, 200));
    EXPECT_EQ(host->content()->rect(), VXRect(0, 0, 300, 200)) << "laid out again at its own size";
    // When the peer can supply no picture the result is null, not an empty image.
    fakePeer(host)->imagesAvailable = false;
    EXPECT_EQ(host->createThumbnail(), nullptr);
}

TEST_F(CustomWidgetTest, ScrollingWidgetPaintsItsBackgroundUnlessClear)
{
    // Stack widgets parented to root are destroyed at the end of the test body, before the fixture
    // is torn down.
    VXCustomScrollingWidget scrolling("BVNativeCustomScrollWidget", root);
    RecordingDrawingContext dc(VXRect(0, 0, 50, 50), VXRect(5, 5, 10, 10));
    scrolling.onDrawBackground(&dc);
    EXPECT_TRUE(dc.ops().empty());
    scrolling.setBackgroundColor(colorWhite);
    scrolling.onDrawBackground(&dc);
    ASSERT_EQ(dc.ops().size(), 1u);
    // The fill covers the dirty rectangle, not the whole 50 x 50 content rectangle.
    EXPECT_EQ(dc.ops()[0].rect, VXRect(5, 5, 10, 10));
    EXPECT_EQ(dc.ops()[0].fillColor, colorWhite);

    scrolling.setContentSize(VXSize(500, 900));
    EXPECT_EQ(scrolling.contentSize(), VXSize(500, 900));
    // No peer exists for this class name, so contentSize falls back to nullSize.
    VXCustomScrollingWidget peerless("BVNoSuchWidget", root);
    EXPECT_EQ(peerless.contentSize(), nullSize);
}

TEST_F(CustomWidgetTest, DrawingGoesThroughTheContentTree)
{
    // Of the three nodes only a gets a background, so drawing the whole tree must record exactly
    // one operation, at a's rectangle.
    a->setBackgroundColor(colorWhite, false);
    RecordingDrawingContext dc(VXRect(0, 0, 100, 100), VXRect(0, 0, 100, 100));
    host->onDraw(&dc);
    ASSERT_EQ(dc.ops().size(), 1u);
    EXPECT_EQ(dc.ops()[0].rect, VXRect(0, 0, 40, 40));
}
