/*
 * Checks that rows of the default grid source are addressed by index, so that inserting and
 * deleting shift the cells behind them, and that bad indexes are refused or read as empty text.
 */
#include "WidgetTestSupport.h"

#include "widgets/VXGridDefaultDataSource.h"

TEST(VXGridDefaultDataSource, InsertDeleteAndCells)
{
    VXGridDefaultDataSource source;
    EXPECT_EQ(source.addRow(), 0u);
    EXPECT_EQ(source.addRow(), 1u);
    source.setCell(0, "tag", "r0");
    source.setCell(1, "tag", "r1");
    EXPECT_EQ(source.insertRow(2), static_cast<unsigned int>(-1)) << "inserting at the count is refused";
    EXPECT_EQ(source.rowCount(), 2u);
    EXPECT_EQ(source.insertRow(1), 1u);
    // The new empty row took index 1 and pushed "r1" to 2.
    EXPECT_EQ(source.cell(2, "tag"), "r1");
    EXPECT_EQ(source.cell(1, "tag"), "");
    EXPECT_EQ(source.cell(0, "other"), "") << "a missing cell is empty";
    EXPECT_EQ(source.cell(9, "tag"), "");
    // Removes "r0", so the empty row becomes 0 and "r1" moves back to 1.
    EXPECT_TRUE(source.deleteRow(0));
    EXPECT_EQ(source.cell(1, "tag"), "r1");
    source.clear();
    EXPECT_FALSE(source.deleteRow(0));
    for (int i = 0; i < 5; ++i)
        source.addRow();
    // Five rows have the indexes 0 to 4, so 5 is the first one refused.
    EXPECT_FALSE(source.setCell(5, "tag", "x"));
    EXPECT_FALSE(source.shouldEditCell(0, "tag"));
    EXPECT_FALSE(source.onEditCompleted(0, "tag", "x"));
}

TEST(VXGridDataSource, DisplayTextFallsBackToTheEditText)
{
    // Overrides only textForCell, so the other answers come from the base class.
    struct Source : VXGridDataSource {
        std::string textForCell(unsigned int row, std::string const& tag) override
        {
            return tag + std::to_string(row);
        }
    } source;
    EXPECT_EQ(source.displayTextForCell(3, "c"), "c3");
    EXPECT_EQ(source.rowCount(), 0u);
}
