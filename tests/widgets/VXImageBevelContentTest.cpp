/*
 * Tests two content nodes that do their own painting: one shows a picture, the other draws a bar
 * with two edge lines. The picture tests write a small PNG to the temporary folder and load it by
 * name or path. A node either owns its picture or borrows it through setImageNoOwnership, and
 * loading or cropping while it borrows must give it a picture of its own. What was painted is read
 * from the recorded operations.
 */
#include "WidgetTestSupport.h"

#include "widgets/VXBevelContent.h"
#include "widgets/VXImageContent.h"

namespace {

struct ImageContentTest : WidgetTest {
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Names like "Pic.png" are looked up in the resource folder, so it has to point to where
        // the file is written.
        app.setResourceFolder(app.tempFolder());
        TestImage::writePng(app.tempFolder() + "/Pic.png", 64, 48);
    }
};

} // namespace

TEST_F(ImageContentTest, DrawsItsPictureInsideThePadding)
{
    VXImageContent node(nullptr);
    ASSERT_TRUE(node.setImageUsingResource("Pic.png", colorClear));
    node.setRect(VXRect(0, 0, 50, 50));
    node.setPadding(2, 2, 2, 2);
    // The background and the text are set only to show that this node paints neither: a single
    // image operation is expected.
    node.setBackgroundColor(colorWhite, false);
    node.setText("ignored", 0);
    RecordingDrawingContext dc(VXRect(0, 0, 50, 50), VXRect(0, 0, 50, 50));
    node.draw(&dc);
    ASSERT_EQ(dc.ops().size(), 1u);
    EXPECT_EQ(dc.ops()[0].kind, RecordingDrawingContext::Image);
    // 50 less 2 on either side leaves 46. The picture is drawn into that space, not at its own 64
    // x 48.
    EXPECT_EQ(dc.ops()[0].rect, VXRect(2, 2, 46, 46));
    EXPECT_EQ(dc.ops()[0].image, node.image());
    node.setVisible(false);
    dc.clear();
    node.draw(&dc);
    EXPECT_TRUE(dc.ops().empty());
}

TEST_F(ImageContentTest, FittingNodeTakesThePictureSize)
{
    VXImageContent node(nullptr);
    node.setImageUsingResource("Pic.png", colorClear);
    node.setRect(VXRect(3, 4, 1, 1));
    node.setAutoSize(VXContent::AutoSizeFit);
    // Fitting keeps the origin (3,4) and replaces only the 1 x 1 size.
    node.layoutContent();
    EXPECT_EQ(node.rect(), VXRect(3, 4, 64, 48));
    EXPECT_EQ(node.contentRect(), VXRect(3, 4, 64, 48));
}

TEST_F(ImageContentTest, LoadersReportFailureAndKeepOwnership)
{
    VXImageContent node(nullptr);
    EXPECT_FALSE(node.setImageUsingResource("Missing.png", colorClear));
    EXPECT_FALSE(node.setImageUsingPath(app.tempFolder() + "/missing.png"));
    // After two failed loads the node still counts as the owner of its picture.
    EXPECT_TRUE(node.ownsImage());
    EXPECT_TRUE(node.setImageUsingPath(app.tempFolder() + "/Pic.png"));
    EXPECT_EQ(node.imageSize(), VXSize(64, 48));
    node.setImageUsingGravatar(" Someone@Example.com", 40);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(static_cast<TestImage*>(node.image())->request().rfind("/avatar/", 0), 0u);
}

TEST_F(ImageContentTest, CropReplacesASharedPictureWithoutDeletingIt)
{
    // Lives on the stack and is declared before the node, so it outlives it; a node that deleted
    // it would corrupt memory.
    TestImage shared(10, 10);
    VXImageContent node(nullptr);
    node.setImageNoOwnership(&shared);
    EXPECT_FALSE(node.ownsImage());
    node.cropImageToOval(VXSize(8, 8));
    EXPECT_TRUE(node.ownsImage());
    EXPECT_NE(node.image(), &shared);
    EXPECT_EQ(node.imageSize(), VXSize(8, 8));
    // The crop went into a new 8 x 8 picture and did not resize the borrowed one in place.
    EXPECT_FLOAT_EQ(shared.width(), 10);
}

// Loading after setImageNoOwnership must leave the caller's picture alone and never delete it.
TEST_F(ImageContentTest, LoadingNeverWritesIntoASharedPicture)
{
    auto* shared = new TestImage(10, 10);
    {
        VXImageContent node(nullptr);
        node.setImageNoOwnership(shared);
        ASSERT_TRUE(node.setImageUsingResource("Pic.png", colorClear));
        EXPECT_TRUE(node.ownsImage());
        EXPECT_NE(node.image(), shared);
        EXPECT_EQ(node.imageSize(), VXSize(64, 48));
        // Each load leaves the node with its own picture, so the shared one has to be lent again
        // before the next loader is tried.
        node.setImageNoOwnership(shared);
        node.setImageUsingUrl("https://example.com/a.png");
        EXPECT_NE(node.image(), shared);
        node.setImageNoOwnership(shared);
        node.setImageUsingGravatar("a@b.c", 20);
        node.setImageNoOwnership(shared);
        node.setImageUsingPath(app.tempFolder() + "/Pic.png");
        // Lent once more, so that the node is also destroyed while it borrows.
        node.setImageNoOwnership(shared);
    }
    EXPECT_FLOAT_EQ(shared->width(), 10) << "still the caller's, untouched";
    // An empty request shows that neither the URL nor the avatar load was started on the shared
    // picture.
    EXPECT_TRUE(shared->request().empty());
    delete shared; // the caller's delete is the only one
}

TEST_F(ImageContentTest, WithoutAnImageClassTheNodeStaysEmpty)
{
    auto& classes = *VXClass::_mapClasses;
    auto saved = classes.find("BVImage");
    // Taken out before the erase, which invalidates the iterator.
    VXClass* entry = saved->second;
    classes.erase(saved);
    {
        VXImageContent node(nullptr);
        EXPECT_EQ(node.image(), nullptr);
        EXPECT_FALSE(node.setImageUsingResource("Pic.png", colorClear));
        EXPECT_EQ(node.imageSize(), nullSize);
        RecordingDrawingContext dc(VXRect(0, 0, 5, 5), VXRect(0, 0, 5, 5));
        node.draw(&dc);
        EXPECT_TRUE(dc.ops().empty());
    }
    // The class map is global, so later tests need the entry back. The checks above use EXPECT
    // because a failing ASSERT would return before this line.
    classes["BVImage"] = entry;
}

using BevelTest = WidgetTest;

TEST_F(BevelTest, EdgeLinesAlongTheLongSides)
{
    struct Bevel : VXBevelContent {
        using VXBevelContent::VXBevelContent;
        using VXBevelContent::setOrientation;
    };
    struct Case {
        int orientation;
        VXRect rect;
        VXPoint a0, a1, b0, b1;
    };
    // With orientation 0 the lines run along x, at y 0 and at y 7, the last row of a height of 8.
    // Orientation 1 swaps the axes.
    for (Case c : {Case{0, VXRect(0, 0, 100, 8), {0, 0}, {100, 0}, {0, 7}, {100, 7}},
                   Case{1, VXRect(0, 0, 8, 100), {0, 0}, {0, 100}, {7, 0}, {7, 100}}}) {
        Bevel bevel(nullptr);
        bevel.setOrientation(c.orientation);
        bevel.setRect(c.rect);
        bevel.setBackgroundColor(colorWhite, false);
        RecordingDrawingContext dc(VXRect(0, 0, 200, 200), VXRect(0, 0, 200, 200));
        bevel.draw(&dc);
        auto fills = dc.opsOfKind(RecordingDrawingContext::SolidRect);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].fillColor, colour(VXApp::ColorBarBackground)) << "the bar colour, whatever was set";
        auto lines = dc.opsOfKind(RecordingDrawingContext::Line);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].points, (std::vector<VXPoint>{c.a0, c.a1}));
        EXPECT_EQ(lines[1].points, (std::vector<VXPoint>{c.b0, c.b1}));
        EXPECT_EQ(lines[0].lineColor, colour(VXApp::ColorBevelShade));
    }
}
