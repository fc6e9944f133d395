/*
 * Checks the table content: how cells come into being, how setters for a cell, row, column or the
 * whole table spread, and where the layout puts things. Most tables are filled by cell and then
 * read back through contentForCell; positions are valid only after layoutContent, so the geometry
 * tests call it after their last change. The fixture fixes the font metrics, so a text cell
 * measures 7 per character plus 8 across and 10 plus 4 down, and the expected numbers follow from
 * that.
 */
#include "WidgetTestSupport.h"

#include "widgets/VXFont.h"
#include "widgets/VXImageContent.h"
#include "widgets/VXTableCellContent.h"
#include "widgets/VXTableCellHyperlinkContent.h"
#include "widgets/VXTableContent.h"

namespace {

// Standard font: average width 7, line height 10, baseline 8; cell padding then 4 left and
// right (3.5 rounded), 2 top and bottom (1.5 rounded).
struct TableTest : WidgetTest {
    void SetUp() override
    {
        // The metrics come before the base setup and are reset after the base teardown, so the
        // whole test runs with one set of sizes.
        TestFontFactory::setStandardMetrics({10, 7, 8});
        WidgetTest::SetUp();
    }
    void TearDown() override
    {
        WidgetTest::TearDown();
        TestFontFactory::resetStandardMetrics();
    }
};

} // namespace

TEST_F(TableTest, CellsAreMadeOnDemand)
{
    VXTableContent table(nullptr);
    // Writing to row 2, column 3 makes rows 0 to 2, but only row 2 gets its four columns. The
    // slots before the cell stay empty, hence a single child, and asking for a row beyond the end
    // gives 0 columns.
    table.setTextByCell(2, 3, "x");
    EXPECT_EQ(table.countOfRows(), 3u);
    EXPECT_EQ(table.countOfColumns(2), 4u);
    EXPECT_EQ(table.countOfColumns(0), 0u);
    EXPECT_EQ(table.countOfColumns(9), 0u);
    EXPECT_EQ(table.countChildren(), 1);
    EXPECT_EQ(table.textForCell(2, 3), "x");
    VXContent* cell = table.contentForCell(2, 3);
    EXPECT_NE(dynamic_cast<VXTableCellContent*>(cell), nullptr);
    EXPECT_FLOAT_EQ(cell->padding(VXContent::Left), 4);
    EXPECT_FLOAT_EQ(cell->padding(VXContent::Top), 2);
}

TEST_F(TableTest, ByRowCoversTheLongestRowAndByColumnEveryRow)
{
    VXTableContent table(nullptr);
    // Row 1 becomes the longest with five columns, so the font set for row 0 makes five cells
    // there, although none existed.
    table.setTextByCell(1, 4, "wide");
    VXFont const* bold = app.font(100, true, false, false);
    table.setFontByRow(0, bold);
    EXPECT_EQ(table.countOfColumns(0), 5u);
    for (unsigned int c = 0; c < 5; ++c)
        EXPECT_EQ(table.contentForCell(0, c)->font(), bold);
    // Column 6 lies beyond both rows; each is extended to seven columns so that the setting has a
    // cell to go to.
    table.setHorzAlignByCol(6, HorzAlignRight);
    EXPECT_EQ(table.countOfColumns(1), 7u);
    EXPECT_EQ(table.contentForCell(1, 6)->horzAlign(), HorzAlignRight);
    EXPECT_EQ(table.contentForCell(0, 6)->horzAlign(), HorzAlignRight);
}

TEST_F(TableTest, WholeTableSettersGoToEveryCellOnly)
{
    VXTableContent table(nullptr);
    table.setTextByCell(0, 0, "a");
    table.setTextByCell(1, 1, "b");
    table.setSelected(true);
    table.setTextColor(colorWhite);
    // The table's own state is untouched: these setters only pass the value on to the cells.
    EXPECT_FALSE(table.selected());
    EXPECT_EQ(table.textColor(), colorBlack);
    EXPECT_TRUE(table.contentForCell(1, 1)->selected());
    EXPECT_EQ(table.contentForCell(0, 0)->textColor(), colorWhite);
}

TEST_F(TableTest, CellColoursFollowHeroHighlightAndSelection)
{
    struct Case {
        bool selected, highlight, hero;
        VXApp::ColorEnum expected;
    };
    // Selection turns a hero's Text into TextSelected and a plain cell's CellText into
    // CellTextSelected. Highlight alone gives a plain cell TextSelected, but selection wins when
    // both are set, as the second case shows.
    for (Case c : {Case{true, false, true, VXApp::ColorTextSelected}, Case{true, true, false, VXApp::ColorCellTextSelected},
                   Case{false, true, false, VXApp::ColorTextSelected}, Case{false, false, true, VXApp::ColorText},
                   Case{false, false, false, VXApp::ColorCellText}}) {
        VXTableCellContent cell(nullptr);
        cell.setSelected(c.selected);
        cell.setHighlight(c.highlight);
        cell.setHero(c.hero);
        // A background set beforehand lets the check below show that updating the colours changes
        // only the text.
        cell.setBackgroundColor(colorWhite, false);
        cell.onUpdateColors();
        EXPECT_EQ(cell.textColor(), colour(c.expected));
        EXPECT_EQ(cell.backgroundColor(), colorWhite) << "the background stays";
    }
}

TEST_F(TableTest, HyperlinkIsBlueUnderThePointer)
{
    VXTableContent table(nullptr);
    table.setTextByCell(0, 0, "old");
    table.setHyperlinkByCell(0, 0, "site", "https://example.com");
    auto* link = dynamic_cast<VXTableCellHyperlinkContent*>(table.contentForCell(0, 0));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(table.countChildren(), 1) << "the text cell was replaced";
    EXPECT_EQ(link->link(), "https://example.com");
    link->setHover(true);
    EXPECT_EQ(link->textColor(), VXColor::colorWithBytes(0, 120, 206, 255));
    // Leaving the link returns it to the colour of ordinary text, not to a second link colour.
    link->setHover(false);
    EXPECT_EQ(link->textColor(), colorBlack);
}

TEST_F(TableTest, ImageCellsReplaceTextCellsAndReloadInPlace)
{
    app.setResourceFolder(app.tempFolder());
    TestImage::writePng(app.tempFolder() + "/a.png", 5, 5);
    TestImage::writePng(app.tempFolder() + "/b.png", 6, 6);
    VXTableContent table(nullptr);
    table.setTextByCell(0, 0, "text");
    table.setImageByCell(0, 0, "a.png");
    auto* image = dynamic_cast<VXImageContent*>(table.contentForCell(0, 0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(table.countChildren(), 1);
    table.setImageByCell(0, 0, "b.png");
    // An image cell loads the new picture into the node it has, so pointers to that node stay
    // valid; only a cell of another kind is replaced.
    EXPECT_EQ(table.contentForCell(0, 0), image);
    EXPECT_EQ(image->imageSize(), VXSize(6, 6));
    table.setHeroByCell(0, 0, false); // not a text cell: unchanged, no crash
}

TEST_F(TableTest, SetContentByCellHandsTheOldNodeBack)
{
    VXTableContent table(nullptr);
    table.setTextByCell(0, 0, "old");
    VXContent* old = table.contentForCell(0, 0);
    auto* mine = new VXContent(&table);
    table.setContentByCell(0, 0, mine);
    EXPECT_EQ(table.contentForCell(0, 0), mine);
    EXPECT_EQ(old->parent(), nullptr);
    // The displaced node no longer has a parent, so it is the caller's to delete. The new node was
    // made as a child of the table and is left to it.
    delete old;
}

TEST_F(TableTest, ColumnWidthsAlignmentAndGaps)
{
    VXTableContent table(nullptr);
    table.setTextByCell(0, 0, "abcd");   // 4 x 7 + 8 = 36 wide
    table.setTextByCell(1, 0, "ab");     // 22 wide
    table.setTextByCell(0, 2, "x");      // 15 wide
    // The narrower cell keeps its own width and is moved instead: it ends at the column's right
    // edge, so x is 36 - 22 = 14.
    table.setHorzAlignByCell(1, 0, HorzAlignRight);
    table.layoutContent();
    EXPECT_EQ(table.contentForCell(0, 0)->rect(), VXRect(0, 0, 36, 14));
    EXPECT_EQ(table.contentForCell(1, 0)->rect(), VXRect(14, 14, 22, 14));
    EXPECT_EQ(table.contentForCell(0, 2)->rect().x(), 36) << "an empty slot takes no room";
    EXPECT_FLOAT_EQ(table.columnPos(0), 0);
    EXPECT_FLOAT_EQ(table.columnPos(2), 36);
    // There is no column 3 and no row 2; positions past the end are reported as 0, which can't be
    // told from the first one's position.
    EXPECT_FLOAT_EQ(table.columnPos(3), 0);
    EXPECT_FLOAT_EQ(table.rowPos(1), 14);
    EXPECT_FLOAT_EQ(table.rowPos(2), 0);
    // Widths 36 + 0 + 15 give 51, two rows of 14 give 28.
    EXPECT_EQ(table.rect().size(), VXSize(51, 28));
}

TEST_F(TableTest, CentredCellSitsInTheMiddleOfItsColumn)
{
    VXTableContent table(nullptr);
    table.setWidthByCol(0, 50);
    table.setTextByCell(0, 0, "abcdefghijklmnop"); // wider than the fixed width
    table.setTextByCell(1, 0, "ab");               // 22 wide
    table.setTextByCell(1, 1, "z");
    table.setHorzAlignByCell(1, 0, HorzAlignCenter);
    table.layoutContent();
    // 22 in a column of 50 leaves 28, half of it on each side.
    EXPECT_FLOAT_EQ(table.contentForCell(1, 0)->rect().x(), 14);
    EXPECT_FLOAT_EQ(table.columnPos(1), 50) << "a fixed width applies even when a cell is wider";
    // A negative width takes the fixed width back, and the column is as wide as its widest cell
    // again: 16 characters, 120.
    table.setWidthByCol(0, -3);
    table.layoutContent();
    EXPECT_FLOAT_EQ(table.columnPos(1), 16 * 7 + 8);
}

TEST_F(TableTest, RightGroupEndsFlushWithTheTableOrFollowsTheLeftGroup)
{
    struct Case {
        float tableWidth, expectedX;
    };
    // At 400 the 60 wide right column ends at the table's edge: 400 - 60 = 340. At 170 that would
    // put it at 110, on top of the left column that ends at 150, so it follows that column at 164
    // instead, 14 past its end, and runs over the table's width.
    for (Case c : {Case{400, 340}, Case{170, 164}}) {
        VXTableContent table(nullptr);
        table.setRect(VXRect(0, 0, c.tableWidth, 20));
        table.setWidthByCol(0, 150);
        table.setWidthByCol(1, 60);
        table.setFloatByCol(1, VXTableContent::FloatRight);
        table.setTextByCell(0, 0, "left");
        table.setTextByCell(0, 1, "right");
        table.layoutContent();
        EXPECT_FLOAT_EQ(table.contentForCell(0, 1)->rect().x(), c.expectedX) << c.tableWidth;
    }
}


TEST_F(TableTest, CellsOfARowShareOneBaseline)
{
    VXTableContent table(nullptr);
    table.setTextByCell(0, 0, "big");
    table.setTextByCell(0, 1, "small");
    // Baselines 12 and 9: the standard font at 150 % and at 112.5 %.
    table.setFontByCell(0, 0, app.font(150, false, false, false));
    table.setFontByCell(0, 1, app.font(112.5f, false, false, false));
    table.layoutContent();
    // The smaller font has its baseline 3 higher in the cell, so that cell is placed 3 lower: 12 -
    // 9.
    EXPECT_FLOAT_EQ(table.contentForCell(0, 1)->rect().y() - table.contentForCell(0, 0)->rect().y(), 3);
}
