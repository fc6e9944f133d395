/*
 * Checks access to a page's children by tag, and the moving of widgets when others are hidden or
 * resized. The value tests write through one page method and read back through another, including
 * tags that are missing or belong to an unsuitable widget. The layout tests record rectangles
 * first and compare them after showWidget() or resizeWidget(), both of which shift the widgets
 * below. Shifts add up over successive calls, so each expected position depends on the calls
 * before it.
 */
#include "DialogTestSupport.h"

#include "runtime/VXTime.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "ui/VXTokenFieldWidget.h"
#include "runtime/VXNumbers.h"

namespace {

struct PageAccessTest : DialogTest {
    TestPage* page = nullptr;
    void build(std::string const& layout)
    {
        page = new TestPage(root, "page", layout);
        page->setVisible(true);
        page->initialize();
    }
    // The tag must belong to an existing child, as the pointer is used without a check.
    VXRect rectOf(std::string const& tag) { return page->childWithTag(tag)->exteriorRect(); }
};

// Rows start at 1, 2.5 and 4, so they are 1.5 rows or 30 points apart although each widget is 20
// points high. l1 and f1 share a row and hide together.
std::string const rows = "l1, VXStaticWidget, 1, 1, 10, 1, , \"Label\"\n"
                         "f1, VXTextFieldWidget, 12, 1, 10, 1, , \"\"\n"
                         "l2, VXStaticWidget, 1, 2.5, 10, 1, , \"Next\"\n"
                         "l3, VXStaticWidget, 1, 4, 10, 1, , \"Last\"\n";

TEST_F(PageAccessTest, ValuesByTag)
{
    build("f, VXTextFieldWidget, 1, 1, 10, 1, , \"\"\n"
          "d, VXTextFieldWidget, 1, 2, 10, 1, , \"\"\n"
          "s, VXStaticWidget, 1, 3, 10, 1, , \"Static\"\n"
          "c, VXButtonWidget, 1, 4, 10, 1, check, \"Include\"\n"
          "t, VXTokenFieldWidget, 1, 5, 10, 1, , \"\"\n"
          "dt, VXDateTimeWidget, 1, 6, 10, 1, date, \"\"\n"
          "dup, VXStaticWidget, 1, 7, 1, 1, , \"first\"\n"
          "dup, VXStaticWidget, 1, 8, 2, 1, , \"second\"\n");
    page->setStringValue("f", "  two blanks  ");
    EXPECT_EQ(page->stringValue("f"), "two blanks");
    page->setStringValue("f", "  ");
    EXPECT_EQ(page->stringValue("f"), "");
    EXPECT_EQ(page->stringValue("none"), "");
    page->setStringValue("none", "x"); // nothing happens

    // A plain text field can hold a date: the text is parsed when the date is read. Text that does
    // not parse gives the null date and time, as does a widget of an unsuitable kind.
    page->setStringValue("d", "2024-03-01T10:20:30");
    EXPECT_EQ(page->dateTimeValue("d").date(), VXDate(2024, 3, 1));
    page->setStringValue("d", "not a date");
    EXPECT_EQ(page->dateTimeValue("d"), nullDateTime);
    EXPECT_EQ(page->dateTimeValue("s"), nullDateTime);
    page->setDateValue("dt", VXDate(2020, 5, 6));
    EXPECT_EQ(page->dateValue("dt"), VXDate(2020, 5, 6));
    EXPECT_EQ(page->dateValue("s"), nullDateTime.date());

    // The string value of a check button is its label; whether it is checked is read through
    // buttonSelected().
    EXPECT_EQ(page->stringValue("c"), "Include");
    page->setButtonSelected("c", true);
    EXPECT_TRUE(page->buttonSelected("c"));
    EXPECT_FALSE(page->buttonSelected("s"));

    page->setTokenValue("t", VXTagSet{"race", "Base"});
    // Tokens come back in sorted order joined by a tab, not in the order they were given.
    EXPECT_EQ(page->stringValue("t"), "Base\trace");

    page->setWidgetEnabled("f", false);
    EXPECT_FALSE(page->childWithTag("f")->enabled());
    page->setWidgetVisible("s", false);
    EXPECT_FALSE(page->widgetVisible("s"));
    EXPECT_FALSE(page->widgetVisible("none"));

    VXDialogItem item;
    // With a repeated tag the first item in the layout wins, and childWithTag() agrees with it.
    EXPECT_TRUE(page->itemForTag("dup", item));
    EXPECT_EQ(item.text, "first");
    EXPECT_EQ(item.widget, page->childWithTag("dup"));
    VXDialogItem untouched;
    untouched.text = "keep";
    // A failed lookup leaves the caller's item as it was, so the return value has to be checked
    // before the item is used.
    EXPECT_FALSE(page->itemForTag("none", untouched));
    EXPECT_EQ(untouched.text, "keep");
}

TEST_F(PageAccessTest, HidingARowClosesUpTheRowsBelowOnce)
{
    build(rows);
    float const l2 = rectOf("l2").y();
    float const l3 = rectOf("l3").y();
    page->showWidget("f1", false); // either tag of the row
    EXPECT_FALSE(page->widgetVisible("l1"));
    EXPECT_FALSE(page->widgetVisible("f1"));
    // The rows below move by the distance to the next row, (2.5 - 1) * 20 = 30, not by the 20
    // points of the hidden widget's height.
    EXPECT_EQ(rectOf("l2").y(), l2 - 30) << "1.5 rows of 20 points";
    EXPECT_EQ(rectOf("l3").y(), l3 - 30);
    page->showWidget("l1", false);
    EXPECT_EQ(rectOf("l2").y(), l2 - 30) << "hiding twice moves once";
    page->showWidget("l1", true);
    EXPECT_TRUE(page->widgetVisible("f1"));
    EXPECT_EQ(rectOf("l2").y(), l2);
    EXPECT_EQ(rectOf("l3").y(), l3);
}

TEST_F(PageAccessTest, HidingTheLastRowMovesNothingButTheHeightStays)
{
    build(rows);
    float const height = page->dialogSize().height();
    page->showWidget("l3", false);
    EXPECT_FALSE(page->widgetVisible("l3"));
    EXPECT_EQ(page->dialogSize().height(), height) << "hidden widgets count in the height";
}

TEST_F(PageAccessTest, GrownWidgetMovesFurtherWhenItsRowHides)
{
    build(rows);
    float const l2 = rectOf("l2").y();
    // The last argument false moves everything below. With true l2 would stay, because it ends at
    // character 11 and f1 starts at 12.
    page->resizeWidget("f1", VXSize(0, 40), false); // grows by 20; l2 and l3 follow
    EXPECT_EQ(rectOf("l2").y(), l2 + 20);
    page->showWidget("f1", false);
    // Hiding takes away the row distance of 30 and the 20 points of growth, so l2 ends 30 above
    // its first position, just as if f1 had never grown.
    EXPECT_EQ(rectOf("l2").y(), l2 + 20 - 30 - 20);
}

TEST_F(PageAccessTest, ResizeMovesWidgetsBelowAndOnlyOverlappingOnes)
{
    build("a, VXStaticWidget, 10, 1, 10, 1, , \"A\"\n"
          "left, VXStaticWidget, 0, 3, 5, 1, , \"L\"\n"
          "under, VXStaticWidget, 12, 3, 4, 1, , \"U\"\n"
          "side, VXStaticWidget, 25, 1.02, 4, 1, , \"S\"\n");
    VXRect const left = rectOf("left");
    VXRect const under = rectOf("under");
    VXRect const side = rectOf("side");
    // The last argument true limits the move to widgets that overlap a horizontally. a spans
    // characters 10 to 20, so under at 12 to 16 moves by 50 - 20 = 30 while left, ending at 5,
    // does not.
    page->resizeWidget("a", VXSize(999, 50), true);
    EXPECT_EQ(rectOf("a").height(), 50);
    EXPECT_EQ(rectOf("a").width(), 80) << "the width is not used";
    EXPECT_EQ(rectOf("left"), left) << "entirely to the left stays";
    EXPECT_EQ(rectOf("under").y(), under.y() + 30);
    // side starts 0.02 * 20 = 0.4 points below the top of a.
    EXPECT_EQ(rectOf("side"), side) << "less than a pixel below the top does not move";
    page->resizeWidget("a", VXSize(0, 50), false);
    EXPECT_EQ(rectOf("left"), left) << "no change, no move";
    page->resizeWidget("a", VXSize(0, 20), false);
    // This time the argument is false, so left moves up by 30 although it never moved down, and
    // ends above its layout position.
    EXPECT_EQ(rectOf("left").y(), left.y() - 30);
    // The height follows the current rectangles: under is back at 60, its own 20 points take it to
    // 80, and a bottom margin of 20 makes 100.
    EXPECT_EQ(page->dialogSize().height(), roundToFloat(rectOf("under").y() + 20 + 20, 0));
}

} // namespace
