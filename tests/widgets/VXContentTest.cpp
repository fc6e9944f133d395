/*
 * Checks the content node itself: its place in a tree, hit testing, drawing, proxies and state
 * colours. Children are held front to back, with index 0 in front; drawing runs from the back and
 * hit testing from the front. Drawing goes into a recording context whose list of operations shows
 * what was painted, where and in which order. A proxy borrows size and look from its delegate but
 * keeps its own position and state, and both sides drop the link when either is destroyed.
 */
#include "WidgetTestSupport.h"

#include "widgets/VXFont.h"

using VXContentTest = WidgetTest;

// Checks below rest on these values. A clear background paints nothing, for example, so a test
// that counts fills sees just the nodes it has coloured.
TEST_F(VXContentTest, ConstructionDefaults)
{
    VXContent node(nullptr);
    EXPECT_EQ(node.rect(), nullRect);
    EXPECT_EQ(node.backgroundColor(), colorClear);
    EXPECT_EQ(node.textColor(), colorBlack);
    EXPECT_EQ(node.lineBreak(), LineBreakClip);
    EXPECT_EQ(node.font(), app.font(100, false, false, false));
    EXPECT_TRUE(node.visible());
    EXPECT_TRUE(node.enabled());
    EXPECT_EQ(node.autoSize(), VXContent::AutoSizeFixed);
}

TEST_F(VXContentTest, TreeLinksAndSearches)
{
    // The tree is top with children a and b, then a second "b" under a, and "c" under that one.
    VXContent top(nullptr);
    VXContent* a = makeNode(&top, "a", VXRect(0, 0, 10, 10));
    VXContent* b = makeNode(&top, "b", VXRect(0, 0, 10, 10));
    VXContent* deep = makeNode(a, "b", VXRect(0, 0, 1, 1));
    VXContent* deeper = makeNode(deep, "c", VXRect(0, 0, 1, 1));

    EXPECT_EQ(top.countChildren(), 2);
    EXPECT_EQ(top.childAtIndex(0), a);
    // An index past the end gives null.
    EXPECT_EQ(top.childAtIndex(2), nullptr);
    EXPECT_EQ(a->parent(), &top);
    EXPECT_TRUE(top.findChild(deeper));
    EXPECT_FALSE(a->findChild(b));
    EXPECT_EQ(top.findChildWithTag("b"), b) << "a direct child wins over a deeper one listed earlier";
    EXPECT_EQ(top.findChildWithTag("c"), deeper);
    EXPECT_EQ(top.findChildWithTag("none"), nullptr);
    EXPECT_TRUE(deeper->descendsFrom(&top));
    // A node does not count as its own descendant.
    EXPECT_FALSE(deeper->descendsFrom(deeper));

    EXPECT_TRUE(top.bringToFront(b));
    EXPECT_EQ(top.childAtIndex(0), b);
    // Only a direct child can be brought to the front; a deeper node is refused and the call
    // returns false.
    EXPECT_FALSE(top.bringToFront(deeper));

    top.remove(b);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(top.countChildren(), 1);
    // A removed node has no parent left to delete it, so it is deleted here.
    delete b;
}

// The node unlinks itself from its parent on deletion, even with a child of its own. Otherwise top
// would be left holding a dangling pointer.
TEST_F(VXContentTest, DeletingANodeLeavesItsParent)
{
    VXContent top(nullptr);
    VXContent* a = makeNode(&top, "a", VXRect());
    makeNode(a, "x", VXRect());
    delete a;
    EXPECT_EQ(top.countChildren(), 0);
}

TEST_F(VXContentTest, ConvertToAncestorAddsOriginsUpToTheAncestor)
{
    VXContent top(nullptr);
    top.setRect(VXRect(1000, 1000, 10, 10));
    VXContent* parent = makeNode(&top, "p", VXRect(10, 20, 100, 100));
    VXContent* child = makeNode(parent, "c", VXRect(3, 4, 5, 6));
    // The rectangle is already in the space the child lies in, so the child's own origin is never
    // added.
    EXPECT_EQ(child->convertToAncestor(child, VXRect(3, 4, 5, 6)), VXRect(3, 4, 5, 6));
    EXPECT_EQ(child->convertToAncestor(parent, VXRect(3, 4, 5, 6)), VXRect(13, 24, 5, 6));
    // The ancestor's own origin counts too: 3 + 10 + 1000 = 1013 and 4 + 20 + 1000 = 1024.
    EXPECT_EQ(child->convertToAncestor(&top, VXRect(3, 4, 5, 6)), VXRect(1013, 1024, 5, 6));
}

TEST_F(VXContentTest, AlignToPixelRoundsHalvesAwayFromZero)
{
    VXContent node(nullptr);
    // -2.5 becomes -3, where rounding halves up would give -2. Sizes are rounded the same way:
    // 10.49 to 10 and 0.5 to 1.
    EXPECT_EQ(node.alignToPixel(VXRect(2.5f, -2.5f, 10.49f, 0.5f)), VXRect(3, -3, 10, 1));
    EXPECT_EQ(node.alignToPixel(VXPoint(1.5f, -0.4f)), VXPoint(2, 0));
}

TEST_F(VXContentTest, FrontChildIsDrawnLastAndHitFirst)
{
    VXContent top(nullptr);
    top.setRect(VXRect(0, 0, 100, 100));
    VXContent* back = makeNode(&top, "back", VXRect(0, 0, 50, 50));
    VXContent* front = makeNode(&top, "front", VXRect(10, 10, 50, 50));
    // makeNode has put front behind back in the list, so it has to be moved to index 0.
    top.bringToFront(front);
    back->setBackgroundColor(colorWhite, false);
    front->setBackgroundColor(colorBlack, false);

    RecordingDrawingContext dc(VXRect(0, 0, 100, 100), VXRect(0, 0, 100, 100));
    top.draw(&dc);
    auto fills = dc.opsOfKind(RecordingDrawingContext::SolidRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].fillColor, colorWhite);
    EXPECT_EQ(fills[1].fillColor, colorBlack);
    // (20, 20) lies in both children and goes to the front one. A point in neither child falls to
    // top itself, and one outside top hits nothing.
    EXPECT_EQ(top.hitTest(VXPoint(20, 20)), front);
    EXPECT_EQ(top.hitTest(VXPoint(5, 5)), back);
    EXPECT_EQ(top.hitTest(VXPoint(90, 90)), &top);
    EXPECT_EQ(top.hitTest(VXPoint(101, 5)), nullptr);
}

// Both ends of the rectangle belong to it: 10 and 30 hit, 30.01 does not. The dirty-rectangle test
// when drawing is stricter and ignores touching edges.
TEST_F(VXContentTest, EdgesHit)
{
    VXContent top(nullptr);
    top.setRect(VXRect(10, 10, 20, 20));
    EXPECT_EQ(top.hitTest(VXPoint(30, 30)), &top);
    EXPECT_EQ(top.hitTest(VXPoint(10, 10)), &top);
    EXPECT_EQ(top.hitTest(VXPoint(30.01f, 20)), nullptr);
}

TEST_F(VXContentTest, HiddenNodeIsNotDrawnButStillHit)
{
    VXContent top(nullptr);
    top.setRect(VXRect(0, 0, 100, 100));
    VXContent* hidden = makeNode(&top, "hidden", VXRect(0, 0, 50, 50));
    VXContent* inside = makeNode(hidden, "inside", VXRect(0, 0, 10, 10));
    // The colour is spread to the subtree, so inside has something to paint. The empty list then
    // shows that hiding a node hides its children as well.
    hidden->setBackgroundColor(colorWhite, true);
    hidden->setVisible(false);
    RecordingDrawingContext dc(VXRect(0, 0, 100, 100), VXRect(0, 0, 100, 100));
    top.draw(&dc);
    EXPECT_TRUE(dc.ops().empty());
    EXPECT_EQ(top.hitTest(VXPoint(5, 5)), inside);
    // The inner node was never hidden itself; isShown() takes its ancestors into account.
    EXPECT_FALSE(inside->isShown());
}

TEST_F(VXContentTest, NodeDrawsBackgroundBorderPaddedTextThenChildren)
{
    VXContent top(nullptr);
    top.setRect(VXRect(10, 10, 100, 40));
    top.setBackgroundColor(colorWhite, false);
    top.setBorderColor(colorBlack);
    top.setBorder(1, 2, 3, 4);
    top.setPadding(5, 6, 7, 8);
    top.setText("hi", 90);
    top.setHorzAlign(HorzAlignCenter);
    top.setVertAlign(VertAlignBottom);
    makeNode(&top, "child", VXRect(1, 1, 5, 5))->setBackgroundColor(colorBlack, false);

    RecordingDrawingContext dc(VXRect(0, 0, 200, 200), VXRect(0, 0, 200, 200));
    top.draw(&dc);
    auto const& ops = dc.ops();
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, RecordingDrawingContext::SolidRect);
    EXPECT_FALSE(ops[0].gradient);
    EXPECT_EQ(ops[1].kind, RecordingDrawingContext::InnerRect);
    // Widths are kept in the order left, top, right, bottom, so index 1 is the top.
    EXPECT_EQ(ops[1].widths[1], 2);
    EXPECT_EQ(ops[2].kind, RecordingDrawingContext::Text);
    // Padding alone insets the text: x = 10 + 5, y = 10 + 6, width 100 - 5 - 7 = 88, height 40 - 6
    // - 8 = 26. The border widths are not subtracted.
    EXPECT_EQ(ops[2].rect, VXRect(15, 16, 88, 26));
    EXPECT_FLOAT_EQ(ops[2].value, 90);
    EXPECT_EQ(ops[2].horzAlign, HorzAlignCenter);
    EXPECT_EQ(ops[2].vertAlign, VertAlignBottom);
    EXPECT_EQ(ops[2].font, top.font());
    EXPECT_EQ(ops[3].kind, RecordingDrawingContext::SolidRect);
    EXPECT_EQ(ops[3].rect, VXRect(11, 11, 5, 5)) << "children are drawn in the node's space";
}

// Text in the clear colour is left out altogether instead of being recorded as an invisible
// operation, so the child's fill is the only entry.
TEST_F(VXContentTest, ClearNodeDrawsOnlyItsChildren)
{
    VXContent top(nullptr);
    top.setRect(VXRect(0, 0, 100, 100));
    top.setText("invisible", 0);
    top.setTextColor(colorClear);
    makeNode(&top, "c", VXRect(0, 0, 5, 5))->setBackgroundColor(colorWhite, false);
    RecordingDrawingContext dc(VXRect(0, 0, 100, 100), VXRect(0, 0, 100, 100));
    top.draw(&dc);
    ASSERT_EQ(dc.ops().size(), 1u);
    EXPECT_EQ(dc.ops()[0].kind, RecordingDrawingContext::SolidRect);
}

TEST_F(VXContentTest, NodesOutsideTheDirtyRectAreSkippedWithTheirChildren)
{
    VXContent top(nullptr);
    top.setRect(VXRect(0, 0, 50, 50));
    top.setBackgroundColor(colorWhite, false);
    makeNode(&top, "c", VXRect(0, 0, 5, 5))->setBackgroundColor(colorWhite, false);
    // The dirty rectangle starts at x = 50, exactly where top ends.
    RecordingDrawingContext dc(VXRect(0, 0, 200, 200), VXRect(50, 0, 10, 10));
    top.draw(&dc);
    EXPECT_TRUE(dc.ops().empty()) << "touching edges do not intersect";
}

TEST_F(VXContentTest, GradientsAndSolidFills)
{
    VXContent node(nullptr);
    node.setRect(VXRect(0, 0, 10, 10));
    RecordingDrawingContext dc(VXRect(0, 0, 10, 10), VXRect(0, 0, 10, 10));
    node.setBackgroundGradient(colorWhite, colorBlack, 90);
    node.draw(&dc);
    // The context collects the operations of all three draws, so back() is the fill of the latest
    // one.
    EXPECT_TRUE(dc.ops().back().gradient);
    node.setBackgroundColor(colorWhite, false);
    node.draw(&dc);
    EXPECT_FALSE(dc.ops().back().gradient);
    node.setBackgroundGradient(colorWhite, colorWhite, 45);
    node.draw(&dc);
    EXPECT_FALSE(dc.ops().back().gradient) << "equal colours are a solid fill";
}

TEST_F(VXContentTest, ProxyTakesSizeAndLookFromItsDelegate)
{
    VXContent delegate(nullptr);
    delegate.setRect(VXRect(5, 5, 80, 30));
    delegate.setBackgroundColor(colorWhite, false);
    delegate.setText("shared", 0);
    VXContent proxy(nullptr);
    proxy.setDelegate(&delegate);
    proxy.setRect(VXRect(100, 20, 1, 1));
    // Only the position given to the proxy is used. The 1 x 1 size gives way to the delegate's 80
    // x 30.
    EXPECT_EQ(proxy.rect(), VXRect(100, 20, 80, 30));
    EXPECT_EQ(proxy.text(), "shared");

    RecordingDrawingContext dc(VXRect(0, 0, 400, 400), VXRect(0, 0, 400, 400));
    proxy.draw(&dc);
    ASSERT_FALSE(dc.ops().empty());
    EXPECT_EQ(dc.ops()[0].rect, VXRect(100, 20, 80, 30)) << "the delegate drawn shifted by (95, 15)";
    // The shift made for the delegate has been undone, so whatever is drawn next is not displaced.
    EXPECT_EQ(dc.origin(), nullPoint);

    proxy.setTextColor(colorWhite);
    EXPECT_EQ(delegate.textColor(), colorWhite) << "look setters go to the delegate";
    proxy.setHover(true);
    EXPECT_FALSE(delegate.hover()) << "state stays the proxy's own";
}

TEST_F(VXContentTest, DelegatedListsFollowProxiesAndDelegates)
{
    // The delegate is on the heap so that it can be destroyed before its proxy.
    auto* delegate = new VXContent(nullptr);
    VXContent proxy(nullptr);
    proxy.setDelegate(delegate);
    // Setting the same delegate again must not list the proxy twice.
    proxy.setDelegate(delegate);
    EXPECT_EQ(delegate->delegated().size(), 1u);
    {
        VXContent second(nullptr);
        second.setDelegate(delegate);
        EXPECT_EQ(delegate->delegated().size(), 2u);
    }
    // The second proxy took itself off the list when its scope ended.
    EXPECT_EQ(delegate->delegated().size(), 1u);
    delete delegate;
    // The dying delegate clears the pointer in its proxies, which would otherwise dangle.
    EXPECT_EQ(proxy.delegate(), nullptr);
}

TEST_F(VXContentTest, ColourForState)
{
    struct Case {
        bool selected, enabled, hover;
        VXApp::ColorEnum text;
        bool selectedBackground;
    };
    // The cases fix the precedence: selected beats disabled, and disabled beats hover. The first
    // one is all three at once and still gets the selected colours, the only ones that come with a
    // background.
    for (Case c : {Case{true, false, true, VXApp::ColorTextSelected, true},
                   Case{false, false, true, VXApp::ColorTextDisabled, false},
                   Case{false, true, true, VXApp::ColorTextHover, false},
                   Case{false, true, false, VXApp::ColorText, false}}) {
        VXContent node(nullptr);
        node.setSelected(c.selected);
        node.setEnabled(c.enabled);
        node.setHover(c.hover);
        node.setColorForState();
        EXPECT_EQ(node.textColor(), colour(c.text)) << c.text;
        EXPECT_EQ(node.backgroundColor(), c.selectedBackground ? colour(VXApp::ColorBackgroundSelected) : colorClear);
    }
}

// Three levels are needed, because setters that stopped at direct children would miss b. For the
// background, the second argument asks for the recursion.
TEST_F(VXContentTest, RecursiveSettersVisitTheWholeSubtree)
{
    VXContent top(nullptr);
    VXContent* a = makeNode(&top, "a", VXRect());
    VXContent* b = makeNode(a, "b", VXRect());
    top.setTextColorRecursive(colorWhite);
    top.setBorderColorRecursive(colorWhite);
    top.setBackgroundColor(colorWhite, true);
    for (VXContent* node : {&top, a, b}) {
        EXPECT_EQ(node->textColor(), colorWhite);
        EXPECT_EQ(node->borderColor(), colorWhite);
        EXPECT_EQ(node->backgroundColor(), colorWhite);
    }
}
