/*
 * Checks how a page reads layout text into dialog items and works out its size. Parsing tests go
 * through the fixture's parse(), which stops before widgets are built, while size tests call
 * initialize() on a page of their own and then read dialogSize(). The static helpers
 * layoutNumber() and splitString() are also called directly. Expected sizes come from a grid of 8
 * points per character across and 20 points per row down, unless the page falls back to a fixed
 * size.
 */
#include "DialogTestSupport.h"

#include "runtime/VXStringHelpers.h"

#include <clocale>

namespace {

struct LayoutTextTest : DialogTest {
    // A page under the root, parsed (not built) from the text.
    std::vector<VXDialogItem> parse(std::string const& text)
    {
        // The page is a local, so its items are copied into the return value before it is
        // destroyed and callers can keep them. Leaving out initialize() is what keeps the widget
        // pointers null.
        TestPage page(root, "p", text);
        page.setLayout(text);
        page.parseConfig();
        return page.dialogItems();
    }
};

// Fields run tag, class, x, y, width, height, options, text. The blank after chartexchange must
// not end up in the tag, and the empty seventh field on three of the lines must still count, or
// the text would be taken for the options. The bars in the sort text stay unsplit at this stage.
std::string const chartPicker =
    "search,        VXTextFieldWidget,  3,  1, 43, 1,   limit(100), \"\"\n"
    "sort,          VXPullDownWidget,  48,  1, 18, 1,   , \"mostused|Most Used|recentused|Recently Used|alpha|Alphabetical\"\n"
    "chartexchange , VXButtonWidget,   68,  1, 15, 1,   , \"More Charts\"\n"
    "cancel,        VXButtonWidget,    31, 10, 10, 1.5, , \"Close\"\n";

TEST_F(LayoutTextTest, ChartPickerLinesParseIntoItemsAndPageSize)
{
    std::vector<VXDialogItem> const items = parse(chartPicker);
    ASSERT_EQ(items.size(), 4u);
    struct Expected {
        char const* tag;
        char const* className;
        float x, y, w, h;
        char const* options;
        char const* text;
    } const expected[] = {
        {"search", "VXTextFieldWidget", 3, 1, 43, 1, "limit(100)", ""},
        {"sort", "VXPullDownWidget", 48, 1, 18, 1, "", "mostused|Most Used|recentused|Recently Used|alpha|Alphabetical"},
        {"chartexchange", "VXButtonWidget", 68, 1, 15, 1, "", "More Charts"},
        {"cancel", "VXButtonWidget", 31, 10, 10, 1.5f, "", "Close"},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].tag(), expected[i].tag);
        EXPECT_EQ(items[i].className, expected[i].className);
        EXPECT_FLOAT_EQ(items[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(items[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(items[i].width, expected[i].w);
        EXPECT_FLOAT_EQ(items[i].height, expected[i].h);
        EXPECT_EQ(items[i].options, expected[i].options);
        EXPECT_EQ(items[i].text, expected[i].text);
        EXPECT_EQ(items[i].widget, nullptr);
    }
    // 86 characters (83 + 3) by 12.5 rows (11.5 + 1) with 8-point characters and 20-point rows.
    TestPage page(root, "p", chartPicker);
    page.initialize();
    EXPECT_EQ(page.dialogSize(), VXSize(688, 250));
}

TEST_F(LayoutTextTest, FieldRules)
{
    // The items member is the expected count; the members after it describe the first item. Where
    // the text gives two items, as in the quoted run that spans lines, the second is checked by
    // the count alone.
    struct Case {
        char const* name;
        std::string text;
        size_t items;
        char const* tag;
        char const* className;
        float x;
        char const* options;
        char const* itemText;
    } const cases[] = {
        {"empty text", "", 0, "", "", 0, "", ""},
        {"trailing line feed adds nothing", "a,B,1\n", 1, "a", "B", 1, "", ""},
        {"blanks inside unquoted fields drop", " a b , C D ,  2 5 ,", 1, "ab", "CD", 25, "", ""},
        {"number that is not a number", "a,B,x", 1, "a", "B", 0, "", ""},
        {"leading number, rest ignored", "a,B,4.5abc", 1, "a", "B", 4.5f, "", ""},
        {"exponent", "a,B,1e1", 1, "a", "B", 10, "", ""},
        {"one field", "a", 1, "a", "", 0, "", ""},
        {"ten fields", "a,B,1,2,3,4,o,t,x,y", 1, "a", "B", 1, "o", "t"},
        {"apostrophe run doubles", "a,B,1,1,1,1,,'it''s \"x\"'", 1, "a", "B", 1, "", "it's \"x\""},
        {"backslash escapes", "a,B,1,1,1,1,,\"q\\\"\\\\\"", 1, "a", "B", 1, "", "q\"\\"},
        {"doubled double quote", "a,B,1,1,1,1,,\"say \"\"hi\"\"\"", 1, "a", "B", 1, "", "say \"hi\""},
        {"quoted run spans lines", "a,B,1,1,1,1,,\"one,\ntwo\" tail\nb", 2, "a", "B", 1, "", "one,\ntwotail"},
        {"late quote is ordinary", "a,B,1,1,1,1,,x\"y\"", 1, "a", "B", 1, "", "x\"y\""},
        {"carriage returns drop", "a,B,2\r\n", 1, "a", "B", 2, "", ""},
        {"unclosed quote takes the rest", "a,B,1,1,1,1,,\"open,\nmore", 1, "a", "B", 1, "", "open,\nmore"},
        {"empty quoted then quote opens again", "a,B,1,1,1,1,,\"\"\"x\"", 1, "a", "B", 1, "", "\"x"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VXDialogItem> const items = parse(c.text);
        ASSERT_EQ(items.size(), c.items);
        // An empty layout gives no items, so items[0] below must not be touched.
        if (items.empty())
            continue;
        EXPECT_EQ(items[0].tag(), c.tag);
        EXPECT_EQ(items[0].className, c.className);
        EXPECT_FLOAT_EQ(items[0].x, c.x);
        EXPECT_EQ(items[0].options, c.options);
        EXPECT_EQ(items[0].text, c.itemText);
    }
}

TEST_F(LayoutTextTest, EmptyLineMakesAnItemThatTakesPartInThePageSize)
{
    std::vector<VXDialogItem> const items = parse("a,VXStaticWidget,5,5,10,1\n\nb,VXStaticWidget,5,7,10,1\n");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[1].tag().empty());
    EXPECT_TRUE(items[1].className.empty());
    // The empty line's 0, 0 is the smallest x and y: 15 wide, 8 high.
    TestPage page(root, "p", "a,VXStaticWidget,5,5,10,1\n\nb,VXStaticWidget,5,7,10,1\n");
    // Without the empty line the smallest x and y would be 5 and 5, and the same page would come
    // out as (15 + 5) * 8 = 160 by (8 + 5) * 20 = 260 points.
    page.initialize();
    EXPECT_EQ(page.dialogSize(), VXSize(15 * 8, 8 * 20));
}

// A page with no items and a page whose one item has zero width and height both get 80 by 60
// points. The second case shows that a position of 4, 2 does not count as extent on its own.
TEST_F(LayoutTextTest, PageSizeFallsBackWithoutExtent)
{
    struct Case {
        char const* text;
        VXSize size;
    } const cases[] = {
        {"", VXSize(80, 60)},
        {"a,VXStaticWidget,4,2,0,0", VXSize(80, 60)},
    };
    for (Case const& c : cases) {
        TestPage page(root, "p", c.text);
        page.initialize();
        EXPECT_EQ(page.dialogSize(), c.size) << c.text;
    }
}

// German and French locales use a decimal comma, with which the C library's own number reading
// would stop at the point and turn 1.5 into 1. The parsed values must therefore not depend on the
// current locale.
TEST_F(LayoutTextTest, NumbersReadAlikeInEveryLocale)
{
    for (char const* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // setlocale returns null and changes nothing when a locale is not installed, so that
        // locale is skipped rather than failed.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        std::vector<VXDialogItem> const items = parse("a,B,1.5,2.25,-3.5,1e-1");
        // Restored before the checks because a failing ASSERT leaves the function at once and
        // would carry the foreign locale into later tests.
        std::setlocale(LC_ALL, "C");
        ASSERT_EQ(items.size(), 1u) << locale;
        EXPECT_FLOAT_EQ(items[0].x, 1.5f) << locale;
        EXPECT_FLOAT_EQ(items[0].y, 2.25f) << locale;
        EXPECT_FLOAT_EQ(items[0].width, -3.5f) << locale;
        EXPECT_FLOAT_EQ(items[0].height, 0.1f) << locale;
    }
    std::setlocale(LC_ALL, "C");
}

TEST_F(LayoutTextTest, HostileNumbersStayFiniteAndBounded)
{
    for (char const* field : {"1e999999", "-1e40", "nan", "inf", "0x10", "99999999999999999999", "1e-999", "."}) {
        // Results are clamped to 100000 either way: 1e999999 gives 100000 instead of infinity,
        // while 1e-999 sinks to 0. Hexadecimal is not accepted, so 0x10 reads as 0 and not as 16.
        float const value = VXDialogPageBase::layoutNumber(field);
        EXPECT_TRUE(std::isfinite(value)) << field;
        EXPECT_LE(std::fabs(value), 100000.0f) << field;
    }
    EXPECT_FLOAT_EQ(VXDialogPageBase::layoutNumber("1e999999"), 100000.0f);
    EXPECT_FLOAT_EQ(VXDialogPageBase::layoutNumber("1e-999"), 0.0f);
    EXPECT_FLOAT_EQ(VXDialogPageBase::layoutNumber("0x10"), 0.0f);
    EXPECT_FLOAT_EQ(VXDialogPageBase::layoutNumber("  +7.25"), 7.25f);
}

TEST_F(LayoutTextTest, DamagedTextsBuildWithoutFault)
{
    // The last text contains a zero character, so its length is passed: 4 characters through the
    // comma plus 14 for the class name make 18. Without the count the string would end after the
    // a.
    std::string const damaged[] = {
        "\"", "'", ",,,,,,,,,,,,,,", "\n\n\n", "a,VXButtonWidget,1e30,1e30,1e30,1e30,image|check|radio,\"",
        "s,VXSegmentedWidget,0,0,5,1,center|right,|||", "d,VXDateTimeWidget,0,0,5,1,date|time,not a date",
        "t,VXTextFieldWidget,0,0,5,1,limit(|limit(-5)|limit(99999999999999),", std::string("a\0b,VXStaticWidget", 18),
    };
    for (std::string const& text : damaged) {
        TestPage page(root, "p", text);
        page.initialize();
        EXPECT_TRUE(std::isfinite(page.dialogSize().width())) << text;
        EXPECT_TRUE(std::isfinite(page.dialogSize().height())) << text;
    }
}

// Each call replaces the contents of fields and returns their number; a trailing comma adds no
// field. Unlike in the layout parser, an apostrophe does not quote here, so 'x, y' splits in two.
// A line feed is kept inside double quotes and dropped outside them, which turns the last input
// into one field.
TEST_F(LayoutTextTest, SingleLineSplitting)
{
    std::vector<std::string> fields;
    EXPECT_EQ(VXDialogPageBase::splitString("  a , \"b, c,d\" ,e,", fields), 3u);
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b, c,d", "e"}));
    EXPECT_EQ(VXDialogPageBase::splitString("", fields), 0u);
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(VXDialogPageBase::splitString("'x, y'", fields), 2u);
    EXPECT_EQ(fields, (std::vector<std::string>{"'x", "y'"}));
    EXPECT_EQ(VXDialogPageBase::splitString("\"a\nb\"\nc", fields), 1u);
    EXPECT_EQ(fields, (std::vector<std::string>{"a\nbc"}));
}

// Empty pieces at the start or between two bars are kept, since dropping one would shift the
// pieces after it. A bar at the end adds no piece, and empty text gives none at all.
TEST_F(LayoutTextTest, SubListsAtBars)
{
    struct Case {
        char const* text;
        std::vector<std::string> pieces;
    } const cases[] = {
        {"a||b", {"a", "", "b"}}, {"a|b|", {"a", "b"}}, {"|a", {"", "a"}}, {"", {}},
    };
    for (Case const& c : cases) {
        std::vector<std::string> pieces;
        splitString(c.text, '|', pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

} // namespace
