/*
 * Checks how the cursor content turns its rectangle into a single recorded line, and with which
 * pen. Tests set a rectangle, draw into the recording context and read the line operations back.
 * The context keeps what it recorded before, so the later counts are running totals.
 */
#include "RecordingDrawingContext.h"
#include "RecordingRoot.h"

#include "chartviews/VXCursorContent.h"

#include <gtest/gtest.h>

namespace {

struct CursorTest : ::testing::Test {
    ColourTableTestApp app;
    RecordingDrawingContext context{VXRect(0, 0, 400, 300), VXRect(0, 0, 400, 300)};
};

} // namespace

TEST_F(CursorTest, DrawsOneLineDottedWhileTrackingAndSolidWhenFrozen)
{
    VXCursorContent cursor(nullptr);
    cursor.setRect(VXRect(50, 10, 1, 200));
    cursor.draw(&context);
    std::vector<RecordingDrawingContext::Op> lines = context.opsOfKind(RecordingDrawingContext::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0], VXPoint(50, 10));
    EXPECT_EQ(lines[0].points[1], VXPoint(50, 210));
    EXPECT_EQ(lines[0].lineStyle, VXDrawingContext::LineStyleDotted);
    EXPECT_EQ(lines[0].lineColor, app.color(VXApp::ColorCursor));

    // The dotted line above came without a call to this setter, so a new cursor starts out
    // tracking.
    cursor.setTrackingMouse(false);
    cursor.draw(&context);
    lines = context.opsOfKind(RecordingDrawingContext::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].lineStyle, VXDrawingContext::LineStyleSolid);
}

TEST_F(CursorTest, ASquareDrawsAlongItsTopAndAnEmptyOrHiddenOneNothing)
{
    VXCursorContent cursor(nullptr);
    cursor.setRect(VXRect(5, 5, 20, 20));
    cursor.draw(&context);
    std::vector<RecordingDrawingContext::Op> lines = context.opsOfKind(RecordingDrawingContext::Line);
    ASSERT_EQ(lines.size(), 1u);
    // Width equals height here, and the tie goes to the horizontal line: x runs from 5 to 5 + 20 =
    // 25 while y stays 5.
    EXPECT_EQ(lines[0].points[1], VXPoint(25, 5));

    for (VXRect const r : {VXRect(5, 5, 0, 200), VXRect(5, 5, 200, 0)}) {
        cursor.setRect(r);
        cursor.draw(&context);
    }
    cursor.setRect(VXRect(5, 5, 1, 200));
    cursor.setVisible(false);
    cursor.draw(&context);
    // Still the square's line alone.
    EXPECT_EQ(context.opsOfKind(RecordingDrawingContext::Line).size(), 1u);
}

// The pen is left solid and one pixel wide, whatever it was before.
TEST_F(CursorTest, LeavesThePenSolid)
{
    VXCursorContent cursor(nullptr);
    cursor.setRect(VXRect(5, 5, 1, 100));
    context.setLineWidth(3);
    context.setLineStyle(VXDrawingContext::LineStyleDashed);
    cursor.draw(&context);
    // Drawn with no pen call after the cursor's, so this line records the pen the cursor left
    // behind.
    context.drawLine(VXPoint(0, 0), VXPoint(1, 1));
    std::vector<RecordingDrawingContext::Op> const lines = context.opsOfKind(RecordingDrawingContext::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].lineStyle, VXDrawingContext::LineStyleSolid);
    EXPECT_EQ(lines[1].lineWidth, 1.0f);
}
