/*
 * Checks how nodes are sized from their text and children, and how the area they cover is
 * measured. Fixed font metrics make each character 8 wide and 12 high, so expected rectangles can
 * be worked out by hand. A node keeps the rectangle it was given as layoutRect(), and
 * layoutContent() derives rect() from it according to the auto-size mode. contentRect() and
 * textBounds() only measure, and need a drawing context to do so.
 */
#include "WidgetTestSupport.h"

#include "runtime/VXClass.h"
#include "widgets/VXFont.h"

namespace {

// Text measuring 40 x 12: five characters of width 8 in a font 12 high.
struct LayoutTest : WidgetTest {
    void SetUp() override
    {
        // The metrics are set before the base set-up and reset after the base tear-down, so no
        // font in between is measured with other sizes.
        TestFontFactory::setStandardMetrics({12, 8, 9});
        WidgetTest::SetUp();
    }
    void TearDown() override
    {
        WidgetTest::TearDown();
        TestFontFactory::resetStandardMetrics();
    }
};

} // namespace

TEST_F(LayoutTest, FittedNodeTakesItsTextPlusPaddingAndItsChildren)
{
    VXContent node(nullptr);
    node.setAutoSize(VXContent::AutoSizeFit);
    node.setText("abcde", 0);
    node.setPadding(5, 2, 5, 2);
    node.setRect(VXRect(7, 8, 1, 1));
    node.layoutContent();
    // The text is 40 x 12 and the padding adds 5 + 5 and 2 + 2, which gives 50 x 16. The given
    // position stays, and so does the 1 x 1 layout rectangle.
    EXPECT_EQ(node.rect(), VXRect(7, 8, 50, 16));
    EXPECT_EQ(node.layoutRect(), VXRect(7, 8, 1, 1));

    // The larger extent wins in each direction: the child's 80 over 50, the text's 16 over 10.
    // Padding is not added to the child's width.
    makeNode(&node, "child", VXRect(0, 0, 80, 10));
    node.layoutContent();
    EXPECT_EQ(node.rect(), VXRect(7, 8, 80, 16));
}

// The child spans 10 to 15 both ways, but the fitted size counts from the node's origin and so is
// 15, not 5.
TEST_F(LayoutTest, FittedUnionIncludesTheOrigin)
{
    VXContent node(nullptr);
    node.setAutoSize(VXContent::AutoSizeFit);
    makeNode(&node, "child", VXRect(10, 10, 5, 5));
    node.layoutContent();
    EXPECT_EQ(node.rect().size(), VXSize(15, 15));
}

// Ten characters would need a width of 80, yet the fixed node stays 30 wide. Its fitted child
// still grows to 2 x 8 by 12.
TEST_F(LayoutTest, FixedNodeKeepsItsSizeButLaysOutChildren)
{
    VXContent node(nullptr);
    node.setRect(VXRect(0, 0, 30, 30));
    node.setText("abcdefghij", 0);
    VXContent* child = makeNode(&node, "child", VXRect(0, 0, 1, 1));
    child->setAutoSize(VXContent::AutoSizeFit);
    child->setText("ab", 0);
    node.layoutContent();
    EXPECT_EQ(node.rect(), VXRect(0, 0, 30, 30));
    EXPECT_EQ(child->rect().size(), VXSize(16, 12));
}

TEST_F(LayoutTest, ProxyDoesNotLayOut)
{
    VXContent delegate(nullptr);
    delegate.setRect(VXRect(0, 0, 10, 10));
    VXContent proxy(nullptr);
    proxy.setDelegate(&delegate);
    proxy.setAutoSize(VXContent::AutoSizeFit); // goes to the delegate
    delegate.setText("abc", 0);
    // The delegate is now in fit mode with a text of 24 x 12, so its unchanged 10 x 10 shows that
    // the call on the proxy does not reach it.
    proxy.layoutContent();
    EXPECT_EQ(delegate.rect().size(), VXSize(10, 10));
}

TEST_F(LayoutTest, ContentRectAlignsTheTextBox)
{
    VXContent node(nullptr);
    node.setRect(VXRect(5, 5, 100, 30));
    node.setText("abcde", 0); // 40 x 12
    node.setHorzAlign(HorzAlignCenter);
    // Centred, the text starts at 5 + (100 - 40) / 2 = 35. It stays at the top, as no vertical
    // alignment has been set.
    EXPECT_EQ(node.contentRect(), VXRect(35, 5, 40, 12));
    node.setVertAlign(VertAlignBottom);
    node.setHorzAlign(HorzAlignRight);
    // Right and bottom give x = 5 + 100 - 40 = 65 and y = 5 + 30 - 12 = 23.
    EXPECT_EQ(node.contentRect(), VXRect(65, 23, 40, 12));
    node.setText("abcde", 90);
    EXPECT_EQ(node.contentRect(), VXRect(5, 5, 0, 0)) << "turned text takes no part";
}

TEST_F(LayoutTest, ContentRectMergesChildren)
{
    VXContent node(nullptr);
    node.setRect(VXRect(100, 100, 10, 10));
    makeNode(&node, "empty", VXRect(0, 0, 50, 50)); // no text, no children: covers nothing
    makeNode(&node, "a", VXRect(10, 10, 5, 5))->setText("a", 0);
    makeNode(&node, "b", VXRect(20, 0, 5, 5))->setText("b", 0);
    // The texts outgrow their 5 x 5 nodes: "a" covers 110 to 118 by 110 to 122, "b" 120 to 128 by
    // 100 to 112. Together they span 18 x 22 from (110, 100).
    EXPECT_EQ(node.contentRect(), VXRect(110, 100, 18, 22));
}


// Uses its own metrics with a fractional width, hence a plain TEST with its own app, which is gone
// before the metrics are reset.
TEST(ContentLayout, StandardCellPaddingWorkedExample)
{
    TestFontFactory::setStandardMetrics({15, 7.3f, 11});
    {
        TestApp app;
        EXPECT_FLOAT_EQ(VXContent::standardCellPadding(VXContent::Left), 4);
        EXPECT_FLOAT_EQ(VXContent::standardCellPadding(VXContent::Right), 4);
        EXPECT_FLOAT_EQ(VXContent::standardCellPadding(VXContent::Top), 2);
        EXPECT_FLOAT_EQ(VXContent::standardCellPadding(VXContent::Bottom), 2);
        // A value outside the four sides gives no padding.
        EXPECT_FLOAT_EQ(VXContent::standardCellPadding(static_cast<VXContent::Side>(4)), 0);
        VXContent node(nullptr);
        node.setBorder(1, 1, 1, 1);
        node.setStandardCellPadding();
        // The border of 1 is added to the standard padding: 4 + 1 at the sides, 2 + 1 at top and
        // bottom.
        EXPECT_FLOAT_EQ(node.padding(VXContent::Left), 5);
        EXPECT_FLOAT_EQ(node.padding(VXContent::Top), 3);
        EXPECT_FLOAT_EQ(node.padding(VXContent::Right), 5);
        EXPECT_FLOAT_EQ(node.padding(VXContent::Bottom), 3);
    }
    TestFontFactory::resetStandardMetrics();
}

TEST_F(LayoutTest, MeasuringMakesAFreshContextEachTime)
{
    VXContent node(nullptr);
    node.setText("abc", 0);
    int const before = RecordingDrawingContext::liveCount();
    EXPECT_EQ(node.textBounds(maxSize), VXRect(0, 0, 24, 12));
    // The context made for the measurement has been released again.
    EXPECT_EQ(RecordingDrawingContext::liveCount(), before);
    RecordingDrawingContext mine;
    EXPECT_EQ(node.textBounds(maxSize, &mine), VXRect(0, 0, 24, 12));
    EXPECT_EQ(mine.font(), node.font());
    // Passing a null context is not the same as leaving it out: no fresh one is made, and the
    // result is empty.
    EXPECT_EQ(node.textBounds(maxSize, static_cast<VXDrawingContext*>(nullptr)), nullRect);
}

// Without a host drawing context there is nothing to measure with: the empty rectangle.
TEST_F(LayoutTest, MeasuringWithoutAHostContextGivesTheEmptyRect)
{
    // Contexts are created through this class map, so taking the entry out leaves none to measure
    // with. The map is shared by the whole program.
    auto& classes = *VXClass::_mapClasses;
    auto saved = classes.find("BVDrawingContext");
    ASSERT_NE(saved, classes.end());
    VXClass* entry = saved->second;
    classes.erase(saved);

    VXContent node(nullptr);
    node.setText("abc", 0);
    node.setAutoSize(VXContent::AutoSizeFit);
    VXRect const measured = node.textBounds(maxSize);
    node.layoutContent();
    VXRect const content = node.contentRect();
    // The results are held in locals so that the entry is back before they are checked, and later
    // tests can measure again.
    classes["BVDrawingContext"] = entry;

    EXPECT_EQ(measured, nullRect);
    EXPECT_EQ(node.rect().size(), VXSize(0, 0));
    EXPECT_EQ(content, nullRect);
}
