/*
 * Covers what every widget shares: passing actions up the parent chain, tying its lifetime to a
 * native peer and delivering actions across threads. An action runs the widget's own handler and
 * then travels through each ancestor to the root, which records it. Actions sent from a worker
 * thread or posted wait in a queue until the test pumps it, so the order of join, pump and check
 * matters. Rectangles handed to the peer for drawing are in the widget's own coordinates and start
 * at 0, 0.
 */
#include "WidgetTestSupport.h"

#include "runtime/VXClass.h"
#include "widgets/VXBusyWidget.h"
#include "widgets/VXImage.h"

#include <memory>
#include <thread>

namespace {

// A panel whose own action map handles ("button", "clicked") and a parent that handles the
// same action, to watch the chain.
class Panel : public VXCustomWidget {
public:
    explicit Panel(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
    VX_DECLARE_ACTIONMAP()
    void onButton(std::string const& extra) { log.push_back("panel " + extra); }
    void onOwn(std::string const& extra) { log.push_back("own " + extra); }
    std::vector<std::string> log;
};

// The first entry names its sender. The second leaves it empty, which stands for the widget's own
// tag at the time of the action.
VX_BEGIN_ACTIONMAP(Panel, VXCustomWidget)
VX_ACTION("button", "clicked", onButton)
VX_ACTION("", "ping", onOwn)
VX_END_ACTIONMAP()

class Outer : public VXCustomWidget {
public:
    explicit Outer(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
    VX_DECLARE_ACTIONMAP()
    void onButton(std::string const& extra) { log.push_back("outer " + extra); }
    std::vector<std::string> log;
};

VX_BEGIN_ACTIONMAP(Outer, VXCustomWidget)
VX_ACTION("button", "clicked", onButton)
VX_END_ACTIONMAP()

struct PlainWidget : VXWidgetBase {
    PlainWidget(char const* name, VXWidgetBase* parent) : VXWidgetBase(name, parent) {}
};

} // namespace

using VXWidgetBaseTest = WidgetTest;

TEST_F(VXWidgetBaseTest, ActionRunsOwnHandlerThenEveryAncestor)
{
    auto* outer = new Outer(root);
    auto* panel = new Panel(outer);
    std::vector<std::string> order;
    // A match does not end the journey: the panel, the outer widget and the root all get the
    // action, and the answer is true because a handler ran.
    EXPECT_TRUE(panel->action("button", "clicked", "x"));
    EXPECT_EQ(panel->log, std::vector<std::string>{"panel x"});
    EXPECT_EQ(outer->log, std::vector<std::string>{"outer x"});
    ASSERT_EQ(root->seen.size(), 1u);
    EXPECT_EQ(root->seen[0], (SeenAction{"button", "clicked", "x"}));
}

TEST_F(VXWidgetBaseTest, UnhandledActionReachesTheRootAndAnswersFalse)
{
    auto* panel = new Panel(root);
    // Being recorded by the root does not count as handled.
    EXPECT_FALSE(panel->action("nobody", "knows", ""));
    EXPECT_EQ(root->seen.size(), 1u);
}

TEST_F(VXWidgetBaseTest, EmptySenderInTheMapMatchesTheWidgetsOwnTag)
{
    auto* panel = new Panel(root);
    panel->setTag("p1");
    EXPECT_TRUE(panel->action("p1", "ping", "e"));
    // The empty sender is no wildcard: with the tag p1, an action from "other" finds no handler
    // and the log keeps its single entry.
    EXPECT_FALSE(panel->action("other", "ping", "e"));
    EXPECT_EQ(panel->log, std::vector<std::string>{"own e"});
}

TEST_F(VXWidgetBaseTest, WidgetsWithoutAPeerStayOutsideTheirParent)
{
    // Creation fails in three ways here, and in each the widget joins neither the parent's child
    // list nor the parent's peer.
    for (char const* name : {"BVNoSuchWidget", "FakeNotAPeer", "FakeRefusingPeer"}) {
        size_t const before = root->childCount();
        PlainWidget widget(name, root);
        EXPECT_EQ(widget.parent(), nullptr) << name;
        EXPECT_EQ(root->childCount(), before) << name;
        EXPECT_TRUE(fakePeer(root)->childPeers.empty()) << name;
    }
    // The refusing kind is left out because it does keep a peer, as the end of this test shows, so
    // the neutral answers are not expected of it.
    for (char const* name : {"BVNoSuchWidget", "FakeNotAPeer"}) {
        PlainWidget widget(name, root);
        EXPECT_EQ(widget.exteriorRect(), nullRect) << name;
        EXPECT_EQ(widget.interiorRect(), nullRect) << name;
        EXPECT_FALSE(widget.visible()) << name;
        EXPECT_FALSE(widget.enabled()) << name;
        EXPECT_EQ(widget.createThumbnail(), nullptr) << name;
        // None of these calls has a peer to work on; they are here to show that they do nothing
        // and do not crash.
        widget.setVisible(true);
        widget.setExteriorRect(VXRect(1, 2, 3, 4));
        widget.copyToClipboard();
        widget.copyTextToClipboard();
        widget.dispatchGuiAction("a", "b", "c");
        widget.postAction("a", "b", "c");
        widget.onUpdateColors();
    }
    PlainWidget missing("BVNoSuchWidget", root);
    EXPECT_EQ(missing.nativeWidget(), nullptr);
    PlainWidget refused("FakeRefusingPeer", root);
    EXPECT_NE(refused.nativeWidget(), nullptr) << "a refusing peer stays with its widget";
}

TEST_F(VXWidgetBaseTest, CreateTwiceKeepsTheFirstPeer)
{
    PlainWidget widget("BVNativeCustomWidget", root);
    VXNativeWidgetBase* first = widget.nativeWidget();
    // A second create is ignored, even for another class. It must not list the widget twice in its
    // parent either, hence the count of 1.
    widget.create("BVNativeGridWidget", root);
    EXPECT_EQ(widget.nativeWidget(), first);
    EXPECT_EQ(std::count(root->beginChild(), root->endChild(), &widget), 1);
}

TEST_F(VXWidgetBaseTest, PeersJoinAndLeaveTheParentsPeer)
{
    auto* parentPeer = fakePeer(root);
    {
        PlainWidget widget("BVNativeCustomWidget", root);
        ASSERT_EQ(parentPeer->childPeers.size(), 1u);
        EXPECT_EQ(parentPeer->childPeers[0], widget.nativeWidget());
    }
    // Destroying the widget takes its peer out of the parent's peer and the widget out of the
    // child list, so neither keeps a dangling pointer.
    EXPECT_TRUE(parentPeer->childPeers.empty());
    EXPECT_EQ(root->childCount(), 0u);
}

TEST_F(VXWidgetBaseTest, AHandedPeerIsNotDeletedWithTheWidget)
{
    auto* peer = new FakeCustomPeer;
    {
        VXCustomWidget widget("", nullptr);
        // A peer set from outside stays the property of the caller. Reading its frame after the
        // widget is gone relies on that, and the test deletes it itself.
        widget.setNativeWidget(peer);
        EXPECT_FALSE(widget.ownsNativeWidget());
    }
    EXPECT_EQ(peer->frame, nullRect);
    delete peer;
}

TEST_F(VXWidgetBaseTest, RootIsNullWithoutAParentAndTheWindowRootOtherwise)
{
    PlainWidget alone("BVNativeCustomWidget", nullptr);
    // A widget without a parent does not count as its own root.
    EXPECT_EQ(alone.root(), nullptr);
    auto* panel = new Panel(root);
    auto* inner = new Panel(panel);
    EXPECT_EQ(inner->root(), root);
}

TEST_F(VXWidgetBaseTest, VisibilityOfAncestors)
{
    auto* panel = new Panel(root);
    auto* inner = new Panel(panel);
    EXPECT_TRUE(inner->widgetAndAncestorsVisible());
    panel->setVisible(false);
    EXPECT_FALSE(inner->widgetAndAncestorsVisible());
    // Hiding a parent leaves the child's own flag alone, so visible() can be true for something
    // that is not on screen.
    EXPECT_TRUE(inner->visible());
}

TEST_F(VXWidgetBaseTest, BusyOverlayFollowsTheWidget)
{
    auto* panel = new Panel(root);
    panel->setExteriorRect(VXRect(10, 20, 200, 100));
    panel->setBusy(true);
    VXBusyWidget* overlay = panel->busyWidget();
    ASSERT_NE(overlay, nullptr);
    // Busy is a state and not a counter: a second call keeps the same overlay, and one
    // setBusy(false) below is enough to remove it.
    panel->setBusy(true);
    EXPECT_EQ(panel->busyWidget(), overlay);
    EXPECT_TRUE(panel->busy());
    // The overlay is a child, so it fills the panel from 0, 0 whatever the panel's own position,
    // and follows when the panel is resized.
    EXPECT_EQ(overlay->exteriorRect(), VXRect(0, 0, 200, 100));
    panel->setExteriorRect(VXRect(5, 5, 120, 80));
    EXPECT_EQ(overlay->exteriorRect(), VXRect(0, 0, 120, 80));
    panel->setBusy(false);
    EXPECT_FALSE(panel->busy());
    EXPECT_EQ(panel->busyWidget(), nullptr);
    EXPECT_EQ(panel->childCount(), 0u);
}

TEST_F(VXWidgetBaseTest, ThumbnailIsScaledAndTheFrameRestored)
{
    PlainWidget widget("BVNativeCustomWidget", root);
    widget.setExteriorRect(VXRect(10, 20, 300, 200));
    std::unique_ptr<VXImage> thumbnail(widget.createThumbnail());
    ASSERT_NE(thumbnail, nullptr);
    // The peer is asked for an image of 1024 x 576, which is scaled down by four to 256 x 144. The
    // widget's own size of 300 x 200 plays no part and is back in place afterwards.
    EXPECT_FLOAT_EQ(thumbnail->width(), 256);
    EXPECT_FLOAT_EQ(thumbnail->height(), 144);
    EXPECT_EQ(widget.exteriorRect(), VXRect(10, 20, 300, 200));
    ASSERT_EQ(fakePeer(&widget)->imageRequests.size(), 1u);
    EXPECT_EQ(fakePeer(&widget)->imageRequests[0], VXRect(0, 0, 1024, 576));
}

TEST_F(VXWidgetBaseTest, ClipboardGoesThroughThePeer)
{
    PlainWidget widget("BVNativeCustomWidget", root);
    widget.setExteriorRect(VXRect(0, 0, 30, 40));
    widget.copyToClipboard();
    widget.copyTextToClipboard();
    ASSERT_EQ(fakePeer(&widget)->clipboardImages.size(), 1u);
    // The image covers the whole interior, 30 x 40 from its own origin.
    EXPECT_EQ(fakePeer(&widget)->clipboardImages[0], VXRect(0, 0, 30, 40));
    EXPECT_EQ(fakePeer(&widget)->clipboardTexts, 1);
}

TEST_F(VXWidgetBaseTest, DispatchOnTheMainThreadDeliversAtOnce)
{
    auto* panel = new Panel(root);
    panel->setTag("p");
    panel->dispatchGuiAction("p", "ping", "now");
    // No pump is needed: on the main thread the handler has run before the call returns.
    EXPECT_EQ(panel->log, std::vector<std::string>{"own now"});
}

TEST_F(VXWidgetBaseTest, DispatchFromAWorkerIsDeliveredOnTheMainThread)
{
    auto* panel = new Panel(root);
    panel->setTag("p");
    std::thread worker([panel] { panel->dispatchGuiAction("p", "ping", "later"); });
    // Joining first makes sure the action is queued and that the log is not read while the worker
    // still runs.
    worker.join();
    EXPECT_TRUE(panel->log.empty());
    EXPECT_EQ(FakePeers::pump(), 1u);
    EXPECT_EQ(panel->log, std::vector<std::string>{"own later"});
}

TEST_F(VXWidgetBaseTest, DispatchToAWidgetDestroyedMeanwhileIsDropped)
{
    auto* panel = new Panel(root);
    panel->setTag("p");
    std::thread worker([panel] { panel->dispatchGuiAction("p", "ping", "late"); });
    worker.join();
    delete panel;
    // The message is still taken from the queue and counted, but it finds its target gone and
    // delivers nothing, not even to the root.
    EXPECT_EQ(FakePeers::pump(), 1u);
    EXPECT_TRUE(root->seen.empty());
}

TEST_F(VXWidgetBaseTest, PostedActionsArriveLater)
{
    auto* panel = new Panel(root);
    panel->setTag("p");
    panel->postAction("p", "ping", "posted");
    // Unlike a dispatch, a posted action waits for the queue even when it is sent from the main
    // thread.
    EXPECT_TRUE(panel->log.empty());
    FakePeers::pump();
    EXPECT_EQ(panel->log, std::vector<std::string>{"own posted"});
}

TEST_F(VXWidgetBaseTest, ColourUpdateInvalidatesTheInterior)
{
    PlainWidget widget("BVNativeCustomWidget", root);
    widget.onUpdateColors();
    EXPECT_TRUE(fakePeer(&widget)->invalidated.empty()) << "no size, nothing to repaint";
    widget.setExteriorRect(VXRect(3, 4, 50, 60));
    widget.onUpdateColors();
    ASSERT_EQ(fakePeer(&widget)->invalidated.size(), 1u);
    // The area to repaint has the widget's size but starts at 0, 0, not at its position of 3, 4 in
    // the parent.
    EXPECT_EQ(fakePeer(&widget)->invalidated[0], VXRect(0, 0, 50, 60));
}

TEST_F(VXWidgetBaseTest, PeerContentSizeDefaultsToItsFrame)
{
    PlainWidget widget("BVNativeCustomWidget", root);
    widget.setExteriorRect(VXRect(3, 4, 50, 60));
    EXPECT_EQ(widget.nativeWidget()->contentSize(), VXSize(50, 60));
    EXPECT_EQ(widget.contentSize(), VXSize(50, 60));
}
