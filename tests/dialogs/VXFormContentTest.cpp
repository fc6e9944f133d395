/*
 * Checks the measuring and placing of form content, where a panel holds blocks, a block holds a
 * heading and rows, and a row holds label or widget columns. Minimum widths are asked for from the
 * rows upward, then the chosen column widths are handed back down before the contents are placed.
 * Expected numbers rest on 8 points per character and 16 points per line.
 */
#include "DialogTestSupport.h"

#include "dialogs/VXTextBlockContent.h"
#include "dialogs/VXTextColumnContent.h"
#include "dialogs/VXTextPanelContent.h"
#include "dialogs/VXTextRowContent.h"
#include "dialogs/VXWidgetContent.h"

namespace {

using FormContentTest = DialogTest;

// The answer for a column past a row's last one. A column skipped inside the row answers 0
// instead, so callers can tell the two cases apart by position.
float const none = VXTextRowContent::noColumn();

TEST_F(FormContentTest, RowWidthsPerColumn)
{
    VXTextRowContent row;
    row.addLabelColumn(0, "Weight");  // 48
    row.addLabelColumn(2, "kg");      // 16
    EXPECT_EQ(row.minimumColumnWidth(0), 48);
    EXPECT_EQ(row.minimumColumnWidth(1), 0) << "skipped column";
    EXPECT_EQ(row.minimumColumnWidth(2), 16);
    EXPECT_EQ(row.minimumColumnWidth(3), none) << "the row ends before it";
    row.setColumnWidth(0, 100);
    row.layoutContent();
    // Columns side by side one average character (8) apart.
    auto it = row.firstChild();
    EXPECT_EQ((*it)->rect().x(), 0);
    // The second child is column 2. It starts at 100 + 8 = 108, so the skipped column 1 takes
    // neither width nor a gap of its own.
    EXPECT_EQ((*std::next(it))->rect().x(), 108);
}

TEST_F(FormContentTest, OneShortRowDoesNotTakeABlockOutOfAlignment)
{
    VXTextBlockContent block(nullptr);
    VXTextRowContent* full = block.addRow();
    full->addLabelColumn(0, "Threshold");
    full->addLabelColumn(1, "250 W");
    VXTextRowContent* shortRow = block.addRow();
    shortRow->addLabelColumn(0, "Note");
    // The short row has no column 1 and is left out of the measurement; the full row's "250 W"
    // gives 5 * 8 = 40.
    EXPECT_EQ(block.minimumColumnWidth(1), 40) << "the rows that have the column count";
    EXPECT_EQ(block.minimumColumnWidth(5), none) << "no row has it";

    VXTextPanelContent panel(nullptr);
    auto* a = new VXTextBlockContent("A");
    a->addRow()->addLabelColumn(0, "x");
    a->addRow()->addLabelColumn(0, "x");
    a->rect();
    VXTextRowContent* aLong = a->addRow();
    aLong->addLabelColumn(0, "x");
    aLong->addLabelColumn(1, "long value");
    auto* b = new VXTextBlockContent("B");
    b->addRow()->addLabelColumn(0, "y");
    VXTextRowContent* bLong = b->addRow();
    bLong->addLabelColumn(0, "y");
    bLong->addLabelColumn(1, "v");
    panel.add(a);
    panel.add(b);
    // Column 0 needs 8 points and column 1 needs 80 for the ten characters of "long value"; the
    // total has no gap in it. The widths are also applied to both blocks, which is why the
    // one-letter label in b becomes 80 wide below.
    float const total = panel.alignColumns(std::next(panel.firstChild()), panel.lastChild());
    EXPECT_EQ(total, 8 + 80) << "column 1 is as wide as its widest label";
    EXPECT_EQ((*std::next(bLong->firstChild()))->rect().width(), 80);
}

TEST_F(FormContentTest, HeadingsAndEmptyPanels)
{
    VXTextBlockContent untitled("");
    EXPECT_FALSE(untitled.heading()->visible());
    untitled.addRow()->addLabelColumn(0, "row");
    untitled.layoutContent();
    // The heading is the block's first child even when hidden, so the first row is the one after
    // it.
    EXPECT_EQ((*std::next(untitled.firstChild()))->rect().y(), 0) << "a hidden heading takes no space";
    VXTextBlockContent titled("Power");
    EXPECT_TRUE(titled.heading()->visible());
    EXPECT_EQ(titled.heading()->font(), app.font(110, true, false, false));

    VXTextPanelContent panel("Form");
    auto* block = new VXTextBlockContent("B");
    block->addRow()->addLabelColumn(0, "a");
    panel.add(block);
    panel.setRect(VXRect(0, 0, 0, 100));
    panel.layoutContent();
    EXPECT_EQ(block->rect(), nullRect) << "a zero-width panel lays out nothing";
}

TEST_F(FormContentTest, BlocksFlowIntoPanelColumnsAndWidgetsFollow)
{
    VXTextPanelContent panel(nullptr);
    // The field belongs to root and the panel merely positions it, so the test deletes it at the
    // end.
    auto* field = new VXWidgetBase("BVNativeCustomWidget", root);
    std::vector<VXTextBlockContent*> blocks;
    for (int i = 0; i < 3; ++i) {
        auto* block = new VXTextBlockContent(nullptr);
        for (int r = 0; r < 3; ++r)
            block->addRow()->addLabelColumn(0, "label");
        panel.add(block);
        blocks.push_back(block);
    }
    blocks[0]->addRow()->addWidgetColumn(1, field, 0, 0);
    panel.setRect(VXRect(0, 0, 600, 130));
    // The first two blocks take 70 + 52 = 122 points. Another 52 would reach at least 174, past
    // the panel height of 130.
    panel.layoutContent();
    // Blocks of 70 and 52 points fill the first panel column of 130; the third starts a new one.
    EXPECT_EQ(blocks[0]->rect().x(), blocks[1]->rect().x());
    EXPECT_LT(blocks[1]->rect().y(), 130);
    EXPECT_LT(blocks[0]->rect().x(), blocks[2]->rect().x());
    EXPECT_EQ(blocks[2]->rect().y(), blocks[0]->rect().y()) << "the new column starts at the top again";
    EXPECT_EQ(field->exteriorRect().size(), VXSize(16, 16)) << "two characters by one line at least";
    delete field;
}

TEST_F(FormContentTest, WidgetColumnMinimumSize)
{
    VXWidgetContent column(3, nullptr, 0, 0);
    EXPECT_EQ(column.minimumWidth(), 16);
    EXPECT_EQ(column.contentRect().size(), VXSize(16, 16));
    EXPECT_EQ(column.columnId(), 3u);
    VXTextRowContent row;
    row.addWidgetColumn(0, nullptr, 5, 2);
    row.setColumnWidth(0, 100);
    // Five characters make 40 points, and the column width of 100 does not stretch them. Label
    // columns do take the assigned width.
    EXPECT_EQ((*row.firstChild())->rect().width(), 40) << "widget columns keep their width";
}

} // namespace
