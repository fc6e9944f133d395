/*
 * Checks how axis ticks, labels and annotations choose their colours and alignment, and what a
 * tick actually draws. The tests set up one object, let it draw into a recording context where
 * drawing matters, and then read back the recorded lines, boxes and texts. A tick's alignment
 * settles its padding, the edge its mark sits on and the alignment of its text. Label colours
 * follow the hover and selected state, whereas an annotation keeps the colour it was given.
 */
#include "drawing/VXAnnotationContent.h"
#include "drawing/VXLabelContent.h"
#include "drawing/VXTickContent.h"
#include "app/VXApp.h"
#include "vocabulary/VXGlobals.h"

#include "DrawingTestApp.h"

#include <gtest/gtest.h>

namespace {

// Average width 8: marks 6 long, and a value label a character's width beyond its mark.
class TickTest : public DrawingTest {
protected:
    TickTest() : DrawingTest(12, 8, 9) {}

    RecordingDrawingContext dc{VXRect(0, 0, 400, 400), VXRect(0, 0, 400, 400)};
};

} // namespace

// Left and right ticks reserve room for the mark and one average character, 6 + 8, on the side of
// the mark. Top ticks reserve just the 6, since their text lies below the mark.
TEST_F(TickTest, ConstructorAlignsAndPads)
{
    VXTickContent right(nullptr, VXTickContent::TickRight, "10");
    EXPECT_EQ(right.padding(VXContent::Right), 6 + 8);
    EXPECT_EQ(right.padding(VXContent::Left), 0);
    EXPECT_EQ(right.horzAlign(), HorzAlignRight);
    EXPECT_EQ(right.vertAlign(), VertAlignMiddle);
    EXPECT_EQ(right.text(), "10");
    // Colours are compared through operator!= throughout, so EXPECT_FALSE here means that the two
    // are equal.
    EXPECT_FALSE(right.textColor() != theVXApp()->color(VXApp::ColorAxis));

    VXTickContent left(nullptr, VXTickContent::TickLeft, "");
    EXPECT_EQ(left.padding(VXContent::Left), 6 + 8);
    EXPECT_EQ(left.horzAlign(), HorzAlignLeft);
    VXTickContent top(nullptr, VXTickContent::TickTop, "");
    EXPECT_EQ(top.padding(VXContent::Top), 6);
    EXPECT_EQ(top.horzAlign(), HorzAlignCenter);
}

TEST_F(TickTest, MarksOnTheirEdge)
{
    // Side marks lie at half the height and top marks at half the width. For the first rect, 10 +
    // 40 puts the right edge at 50 and 20 + 14 / 2 gives y = 27, with the mark running from 45 to
    // 49.
    struct Case {
        VXTickContent::TickAlign align;
        VXRect rect;
        VXPoint from, to;
    } const cases[] = {
        {VXTickContent::TickRight, {10, 20, 40, 14}, {45, 27}, {49, 27}},
        {VXTickContent::TickLeft, {0, 0, 40, 14}, {0, 7}, {4, 7}},
        {VXTickContent::TickTop, {0, 0, 30, 20}, {15, 0}, {15, 5}},
    };
    for (auto const& c : cases) {
        VXTickContent tick(nullptr, c.align, "5");
        tick.setRect(c.rect);
        // The context is shared by the cases and keeps adding up, so without this the second case
        // would count two lines.
        dc.clear();
        tick.draw(&dc);
        std::vector<RecordingDrawingContext::Op> const lines = dc.opsOfKind(RecordingDrawingContext::Line);
        ASSERT_EQ(lines.size(), 1u) << c.align;
        EXPECT_EQ(lines[0].points, (std::vector<VXPoint>{c.from, c.to})) << c.align;
        EXPECT_EQ(lines[0].lineWidth, 1);
        EXPECT_TRUE(dc.opsOfKind(RecordingDrawingContext::RoundedRect).empty());
        ASSERT_NE(dc.findText("5"), nullptr);
        EXPECT_FALSE(dc.findText("5")->textColor != theVXApp()->color(VXApp::ColorAxis));
    }
}

TEST_F(TickTest, HighlightedTickDrawsABoxAndBlackText)
{
    VXTickContent tick(nullptr, VXTickContent::TickTop, "1:00");
    tick.setRect(VXRect(0, 0, 30, 20));
    // Setting a background colour is what turns the tick into a highlighted one. The colour fills
    // a rounded box that starts 4 below the top of the rect, so the upper part of the mark stays
    // outside it.
    tick.setBackgroundColor(colorRed, false);
    tick.draw(&dc);
    std::vector<RecordingDrawingContext::Op> const boxes = dc.opsOfKind(RecordingDrawingContext::RoundedRect);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect, VXRect(0, 4, 30, 17));
    EXPECT_EQ(boxes[0].widths[0], 4); // a third of the line height
    EXPECT_FALSE(boxes[0].fillColor != colorRed);
    ASSERT_NE(dc.findText("1:00"), nullptr);
    EXPECT_FALSE(dc.findText("1:00")->textColor != colorBlack);
    EXPECT_TRUE(dc.opsOfKind(RecordingDrawingContext::SolidRect).empty()); // no plain background
    // The mark keeps the tick's colour, and the tick its own colours.
    EXPECT_FALSE(dc.opsOfKind(RecordingDrawingContext::Line)[0].lineColor != theVXApp()->color(VXApp::ColorAxis));
    EXPECT_FALSE(tick.backgroundColor() != colorRed);
    EXPECT_FALSE(tick.textColor() != theVXApp()->color(VXApp::ColorAxis));
}

TEST_F(TickTest, HiddenTickDrawsNothing)
{
    VXTickContent tick(nullptr, VXTickContent::TickRight, "5");
    tick.setRect(VXRect(0, 0, 40, 14));
    // Visibility is tested by the tick's own draw, so a caller may draw it without asking first.
    tick.setVisible(false);
    tick.draw(&dc);
    EXPECT_TRUE(dc.ops().empty());
}

TEST_F(TickTest, LabelColoursByState)
{
    VXLabelContent label(nullptr);
    // A colour update resets the background to clear, so the red set here does not survive it.
    label.setBackgroundColor(colorRed, false);
    label.onUpdateColors();
    EXPECT_FALSE(label.textColor() != theVXApp()->color(VXApp::ColorText));
    EXPECT_FALSE(label.backgroundColor() != colorClear);
    label.setHover(true);
    label.setColorForState();
    EXPECT_FALSE(label.textColor() != theVXApp()->color(VXApp::ColorTextHover));
    // Hover is still on at this point, which shows that the selected colour takes precedence.
    label.setSelected(true);
    label.setColorForState();
    EXPECT_FALSE(label.textColor() != theVXApp()->color(VXApp::ColorTextSelected));

    // A proxy leaves its own colours alone and recolours its delegate when asked directly.
    VXLabelContent target(nullptr);
    target.setHover(true);
    VXLabelContent proxy(nullptr);
    proxy.setDelegate(&target);
    // Blue matches none of the state colours, so it reveals whether a call recoloured the target.
    // The update through the proxy leaves it; setColorForState then applies the hover colour,
    // going by the target's state, as the proxy itself was never hovered.
    target.setTextColor(colorBlue);
    proxy.onUpdateColors();
    EXPECT_FALSE(target.textColor() != colorBlue);
    proxy.setColorForState();
    EXPECT_FALSE(target.textColor() != theVXApp()->color(VXApp::ColorTextHover));
    proxy.setDelegate(nullptr);
}

// The words for above and below give the opposite vertical alignment to what they name: text above
// its point is aligned to its bottom, and text below to its top.
TEST_F(TickTest, AnnotationAlignsByPositionWord)
{
    struct Case {
        // A reference to one of the global position words, so the table copies no strings.
        std::string const& word;
        HorzAlign horz;
        VertAlign vert;
    } const cases[] = {
        {xTOPLEFT, HorzAlignLeft, VertAlignTop},       {xTOPRIGHT, HorzAlignRight, VertAlignTop},
        {xBOTTOMLEFT, HorzAlignLeft, VertAlignBottom}, {xBOTTOMRIGHT, HorzAlignRight, VertAlignBottom},
        {xABOVELEFT, HorzAlignLeft, VertAlignBottom},  {xABOVERIGHT, HorzAlignRight, VertAlignBottom},
        {xBELOWLEFT, HorzAlignLeft, VertAlignTop},     {xBELOWRIGHT, HorzAlignRight, VertAlignTop},
    };
    VXContent facet(nullptr);
    for (auto const& c : cases) {
        auto* a = new VXAnnotationContent(&facet, c.word, "FTP 250 W", colorRed, 250, "WATTS");
        EXPECT_EQ(a->horzAlign(), c.horz) << c.word;
        EXPECT_EQ(a->vertAlign(), c.vert) << c.word;
    }
    // This spelling is not taken for xTOPRIGHT. It falls back to left and top, yet the word itself
    // is kept as given, as is the very large value.
    auto* other = new VXAnnotationContent(&facet, "TopRight", "Peak", colorRed, 1e300, "WATTS");
    EXPECT_EQ(other->horzAlign(), HorzAlignLeft);
    EXPECT_EQ(other->vertAlign(), VertAlignTop);
    EXPECT_EQ(other->position(), "TopRight");
    EXPECT_EQ(other->value(), 1e300);
    EXPECT_EQ(other->unitsTag(), "WATTS");
    EXPECT_EQ(other->autoSize(), VXContent::AutoSizeFit);

    // The text keeps its colour through a colour update, and shows.
    facet.onUpdateColors();
    EXPECT_FALSE(other->textColor() != colorRed);
    // No rect is set for the annotation here, so its size has to come from the layout before it is
    // drawn.
    other->layoutContent();
    RecordingDrawingContext dc2(VXRect(0, 0, 400, 400), VXRect(0, 0, 400, 400));
    other->draw(&dc2);
    ASSERT_NE(dc2.findText("Peak"), nullptr);
    EXPECT_FALSE(dc2.findText("Peak")->textColor != colorRed);
}
