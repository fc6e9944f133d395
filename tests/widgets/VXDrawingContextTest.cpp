/*
 * Pins down the state rules of the drawing context by means of a subclass that records operations
 * instead of painting. Each test changes some state, usually draws something, and reads back the
 * state or the recorded operation. An operation keeps the colours, line width and shifted
 * coordinates in force when it was drawn, so the setters have to come before the drawing call they
 * are meant to affect.
 */
#include "RecordingDrawingContext.h"
#include "TestApp.h"
#include "TestFontFactory.h"

#include "widgets/VXFont.h"

#include <gtest/gtest.h>

TEST(VXDrawingContext, ConstructionState)
{
    // Made without rectangles, the context can measure but has no area to draw in. A translation
    // of 0 and a scale of 1 leave coordinates as they are given.
    RecordingDrawingContext measuring;
    EXPECT_EQ(measuring.contentRect(), nullRect);
    EXPECT_EQ(measuring.dirtyRect(), nullRect);
    EXPECT_EQ(measuring.pen(), nullPoint);
    EXPECT_EQ(measuring.origin(), nullPoint);
    EXPECT_EQ(measuring.translation(), VXPoint(0, 0));
    EXPECT_EQ(measuring.scale(), VXPoint(1, 1));

    RecordingDrawingContext drawing(VXRect(0, 0, 100, 50), VXRect(10, 10, 20, 20));
    EXPECT_EQ(drawing.contentRect(), VXRect(0, 0, 100, 50));
    EXPECT_EQ(drawing.dirtyRect(), VXRect(10, 10, 20, 20));
}

TEST(VXDrawingContext, DrawingDefaults)
{
    RecordingDrawingContext dc;
    dc.setFillColor(colorWhite);
    dc.setLineWidth(3);
    dc.setDrawingDefaults();
    // The rectangle serves only to capture the current state. White and width 3 were set
    // beforehand so that a reset which did nothing would show.
    dc.drawSolidRect(VXRect(0, 0, 1, 1));
    auto const& op = dc.ops().back();
    EXPECT_EQ(op.fillColor, colorClear);
    EXPECT_EQ(op.lineColor, colorBlack);
    EXPECT_FLOAT_EQ(op.lineWidth, 1);
}

TEST(VXDrawingContext, PenMovesWithLineTo)
{
    RecordingDrawingContext dc;
    dc.moveTo(VXPoint(1, 2));
    // Draws from the pen at (1,2) and leaves the pen at (5,6), where the next line starts.
    dc.drawLineTo(VXPoint(5, 6));
    dc.drawLineTo(VXPoint(7, 8));
    auto lines = dc.opsOfKind(RecordingDrawingContext::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points[0], VXPoint(1, 2));
    EXPECT_EQ(lines[0].points[1], VXPoint(5, 6));
    EXPECT_EQ(lines[1].points[0], VXPoint(5, 6));
    EXPECT_EQ(dc.pen(), VXPoint(7, 8));
}

TEST(VXDrawingContext, ContextOriginShiftsLaterDrawingAndReturnsThePrevious)
{
    RecordingDrawingContext dc;
    // The setter returns the origin it replaces, so a caller can restore it later. Nothing was set
    // before, hence nullPoint.
    EXPECT_EQ(dc.setContextOrigin(VXPoint(10, 20)), nullPoint);
    dc.drawSolidRect(VXRect(1, 1, 5, 5));
    EXPECT_EQ(dc.setContextOrigin(VXPoint(3, 3)), VXPoint(10, 20));
    // Drawn at (1,1) under the origin (10,20), the rectangle is recorded at (11,21). The later
    // change of origin does not move it.
    EXPECT_EQ(dc.ops().back().rect, VXRect(11, 21, 5, 5));
}

TEST(VXDrawingContext, PolylineGapsAtMaxPoint)
{
    RecordingDrawingContext dc;
    dc.setContextOrigin(VXPoint(1, 1));
    // maxPoint separates two lines and is no vertex, so five entries give two segments of two
    // points. The origin (1,1) is added to the real points: (2,2) becomes (3,3).
    dc.drawLines({VXPoint(0, 0), VXPoint(1, 1), maxPoint, VXPoint(2, 2), VXPoint(3, 3)});
    auto segments = dc.ops().back().segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], (std::vector<VXPoint>{VXPoint(1, 1), VXPoint(2, 2)}));
    EXPECT_EQ(segments[1], (std::vector<VXPoint>{VXPoint(3, 3), VXPoint(4, 4)}));
    // The pen ends at the last point with the origin already added: (3,3) plus (1,1).
    EXPECT_EQ(dc.pen(), VXPoint(4, 4));
}

TEST(VXDrawingContext, GradientIsOnlyForAnglesFromZeroBelow360)
{
    RecordingDrawingContext dc;
    dc.setFillGradient(colorWhite, colorBlack, 90);
    EXPECT_TRUE(dc.gradientOn());
    // A plain fill colour also switches the gradient off.
    dc.setFillColor(colorWhite);
    EXPECT_FALSE(dc.gradientOn());
    dc.setFillGradient(colorWhite, colorBlack, 0);
    EXPECT_TRUE(dc.gradientOn());
    // The gradient is still on from the angle 0, so this call shows that an angle out of range
    // turns it off and does not merely leave it alone.
    dc.setFillGradient(colorWhite, colorBlack, 360);
    EXPECT_FALSE(dc.gradientOn());
    dc.setFillGradient(colorWhite, colorBlack, -1);
    EXPECT_FALSE(dc.gradientOn());
}

TEST(VXDrawingContext, UnknownLineBreakIsClip)
{
    RecordingDrawingContext dc;
    // The cast makes a mode outside the known ones; the setter stores LineBreakClip in place of
    // the raw value.
    dc.setLineBreak(static_cast<LineBreak>(7));
    EXPECT_EQ(dc.lineBreak(), LineBreakClip);
}

TEST(VXDrawingContext, FormattedTextIsDrawnAsText)
{
    RecordingDrawingContext dc;
    dc.drawFormattedText(VXRect(0, 0, 50, 10), "%d of %s", 3, "seven");
    ASSERT_EQ(dc.texts(), std::vector<std::string>{"3 of seven"});
    EXPECT_FLOAT_EQ(dc.ops().back().value, 0);
    // Long enough to overrun a modest fixed buffer. The "!" comes last, so a cut text would lose
    // it first.
    std::string const longText(5000, 'x');
    dc.drawFormattedText(VXRect(0, 0, 50, 10), "%s!", longText.c_str());
    EXPECT_EQ(dc.texts().back(), longText + "!");
}

// The recording context's text measure is what layout tests rely on.
TEST(VXDrawingContext, TestMeasureFollowsTheFontMetrics)
{
    TestApp app;
    RecordingDrawingContext dc;
    EXPECT_EQ(dc.textBounds(VXSize(100, 100), "abc"), VXRect(0, 0, 0, 0)) << "no font";
    dc.setFont(app.font(100, false, false, false)); // 8 wide, 16 high
    struct Case {
        char const* text;
        LineBreak mode;
        float width;
        VXRect expected;
    };
    // Width is 8 per character, cut at the limit, and height is 16 per line. "abc" gives 24, or 10
    // under a limit of 10; the longer line of "ab\ncdef" gives 32. With wrapping at 40, "aa bb"
    // fits exactly (5 x 8) and "cc" starts a second line. The last text counts as three UTF-8
    // characters, not five bytes.
    for (Case c : {Case{"abc", LineBreakClip, 100, VXRect(0, 0, 24, 16)},
                   Case{"abc", LineBreakClip, 10, VXRect(0, 0, 10, 16)},
                   Case{"ab\ncdef", LineBreakClip, 100, VXRect(0, 0, 32, 32)},
                   Case{"aa bb cc", LineBreakWordWrap, 40, VXRect(0, 0, 40, 32)},
                   Case{"aa bb cc", LineBreakWordWrap, 100, VXRect(0, 0, 64, 16)},
                   Case{"", LineBreakClip, 100, VXRect(0, 0, 0, 0)},
                   Case{"\xC3\xA9t\xC3\xA9", LineBreakClip, 100, VXRect(0, 0, 24, 16)}}) {
        dc.setLineBreak(c.mode);
        EXPECT_EQ(dc.textBounds(VXSize(c.width, 100), std::string(c.text)), c.expected) << c.text;
    }
}
