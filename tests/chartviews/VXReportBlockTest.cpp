/*
 * Checks what copying and moving do to report data: a copied column has its own position but
 * shares its values, and a moved block leaves its source empty.
 */
#include "chartviews/VXReportBlock.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"

#include <gtest/gtest.h>

TEST(ReportBlock, ColumnCopiesKeepTheirPlaceAndShareTheValues)
{
    VXDataFrame frame;
    VXVector* x = frame.createVector("x", 3, 0);
    VXVector* y = frame.createVector("y", 3, 0);
    for (int i = 0; i < 3; ++i) {
        x->add(i);
        y->add(10 * i);
    }
    VXReportColumn column(nullptr, nullptr, *x, "HHMMSS", *y, "WATTS");
    EXPECT_EQ(column.row, 0u);
    EXPECT_EQ(column.xOffset, 0.0);
    // Values other than the defaults, so a copy that lost them would be noticed.
    column.row = 2;
    column.xOffset = 60;
    VXReportColumn const copy = column;
    EXPECT_EQ(copy.row, 2u);
    EXPECT_EQ(copy.xOffset, 60);
    EXPECT_EQ(copy.xUnitsTag, "HHMMSS");
    EXPECT_EQ(copy.yUnitsTag, "WATTS");
    // The storage is shared: a change through one column shows through the copy.
    column.y.set(1, 99);
    EXPECT_EQ(copy.y.value(1), 99);
}

TEST(ReportBlock, AMovedFromBlockIsEmptyAndReusable)
{
    VXReportBlock block;
    block.text = "<b>Power</b>";
    block.columns.emplace_back(nullptr, nullptr, VXVector(), "", VXVector(), "");
    VXReportBlock moved(std::move(block));
    EXPECT_EQ(moved.text, "<b>Power</b>");
    EXPECT_EQ(moved.columns.size(), 1u);
    // The standard library leaves a moved-from string valid but unspecified, so being empty is a
    // promise of the block itself.
    EXPECT_TRUE(block.text.empty());
    EXPECT_TRUE(block.columns.empty());
    block.text = "again";
    VXReportBlock other;
    // Assignment is checked apart from construction, from a block already emptied once and filled
    // again.
    other = std::move(block);
    EXPECT_EQ(other.text, "again");
    EXPECT_TRUE(block.text.empty());
}
