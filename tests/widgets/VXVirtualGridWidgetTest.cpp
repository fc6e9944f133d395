/*
 * Drives a grid widget over a fake native control and checks both ends. The tests play the user
 * through the peer's calls, such as an edit or a click, and then read the peer's recorded state
 * and the actions that reached the root. Cell text comes either from rows stored in the grid
 * itself or from a data source set on it. The grid hangs under the root and lives until TearDown,
 * so a source local to a test has to be detached before it goes out of scope.
 */
#include "WidgetTestSupport.h"

#include "widgets/VXFont.h"
#include "widgets/VXGridButtonBarWidget.h"
#include "widgets/VXGridButtonWidget.h"
#include "widgets/VXGridWidget.h"

#include <stdexcept>
#include <vector>

namespace {

// Standard font: line height 20, average width 7.
struct GridTest : WidgetTest {
    VXGridWidget* grid = nullptr;
    FakeGridPeer* peer = nullptr;
    void SetUp() override
    {
        // Must come before the grid is built, since its constructor already takes a font. The
        // values are line height, average width and baseline.
        TestFontFactory::setStandardMetrics({20, 7, 15});
        WidgetTest::SetUp();
        grid = new VXGridWidget(root);
        grid->setTag("grid");
        peer = fakePeerAs<FakeGridPeer>(grid);
        // Drops whatever was reported while the grid was being set up, so a test sees just the
        // actions it causes.
        root->seen.clear();
    }
    void TearDown() override
    {
        WidgetTest::TearDown();
        // The metrics outlive the fixture, so they are put back for tests that count on the usual
        // ones.
        TestFontFactory::resetStandardMetrics();
    }
    void fill(std::vector<std::string> const& tags)
    {
        for (std::string const& tag : tags)
            grid->addRow(tag);
    }
};

// A source over a vector that refuses to be read outside its rows.
struct VectorSource : VXGridDataSource {
    std::vector<std::string> rows;
    // The tag column gives the bare row text and every other column the same text after "cell ",
    // so row "a" reads "a" or "cell a". at() throws past the end, which turns a stray read into a
    // failing test.
    std::string textForCell(unsigned int row, std::string const& tag) override
    {
        return tag == "tag" ? rows.at(row) : "cell " + rows.at(row);
    }
    unsigned int rowCount() override { return static_cast<unsigned int>(rows.size()); }
    // An empty row is the way for a test to get an edit refused.
    bool shouldEditCell(unsigned int row, std::string const&) override { return !rows.at(row).empty(); }
    bool onEditCompleted(unsigned int row, std::string const&, std::string const& text) override
    {
        // The column is ignored: an edit in any column replaces the text of the whole row.
        rows.at(row) = text;
        return true;
    }
};

} // namespace

TEST_F(GridTest, ConstructionSetsFontAndEmptyMessage)
{
    EXPECT_EQ(peer->font, app.font(100, false, false, false));
    EXPECT_EQ(grid->font(), peer->font);
    EXPECT_EQ(peer->emptyMessage, "This table is empty.");
}

TEST_F(GridTest, ColumnsAreSizedInAverageCharacterWidths)
{
    grid->addColumn("name", ColumnTypeText, ColumnAlignLeft, "Name", 10);
    // Ten characters of average width 7 make 70. setColumnWidth below takes the width as it is, so
    // 10 stays 10.
    EXPECT_FLOAT_EQ(grid->columnWidth("name"), 70);
    grid->setColumnWidth("name", 10);
    EXPECT_FLOAT_EQ(grid->columnWidth("name"), 10);
    EXPECT_EQ(grid->columnCount(), 1u);
    EXPECT_EQ(grid->columnTitle("name"), "Name");
    EXPECT_EQ(grid->columnTagForIndex(0), "name");
}

TEST_F(GridTest, RowsRedrawTheControl)
{
    EXPECT_EQ(grid->addRow("w7"), 0u);
    EXPECT_EQ(grid->cell(0, "tag"), "w7");
    EXPECT_EQ(peer->rows, 1u);
    EXPECT_EQ(grid->rowCount(), 1u);
    // Adding the row has already redrawn, so the count starts here. Setting, inserting and
    // deleting then add one redraw each.
    int const redraws = peer->redraws;
    grid->setCell(0, "name", "x");
    grid->insertRow(0);
    grid->deleteRow(0);
    EXPECT_EQ(peer->redraws, redraws + 3);
    grid->clear();
    EXPECT_EQ(grid->rowCount(), 0u);
}

TEST_F(GridTest, DefaultSourceRefusesEdits)
{
    fill({"a"});
    // With no source set, the grid's own rows can be changed by code but not by the user, and the
    // old text stays.
    EXPECT_FALSE(peer->userEdits(0, "tag", "changed"));
    EXPECT_EQ(grid->cell(0, "tag"), "a");
}

TEST_F(GridTest, AcceptedEditReportsCompleted)
{
    VectorSource source;
    // Row 0 has text and accepts edits; row 1 is empty and refuses them.
    source.rows = {"a", ""};
    grid->setDataSource(&source);
    EXPECT_TRUE(peer->userEdits(0, "name", "b"));
    EXPECT_EQ(source.rows[0], "b");
    // The action follows a successful write to the source and carries no extra text, so a listener
    // has to look up what changed.
    EXPECT_EQ(root->seen.back(), (SeenAction{"grid", "completed", ""}));
    root->seen.clear();
    EXPECT_FALSE(peer->userEdits(1, "name", "c"));
    EXPECT_TRUE(root->seen.empty());
    // Detaches the local source before it dies. Without one, the grid refuses the edit and answers
    // empty text instead of calling through a null pointer.
    grid->setDataSource(nullptr);
    EXPECT_FALSE(grid->onEditCompleted(0, "name", "x"));
    EXPECT_EQ(grid->textForCell(0, "tag"), "");
}

TEST_F(GridTest, SelectionReportsCarryTheRowsTag)
{
    fill({"r0", "r1", "r2"});
    EXPECT_TRUE(grid->selectRow(1, false));
    EXPECT_EQ(root->seen.back(), (SeenAction{"grid", "changed", "r1"}));
    // Choosing the row that is already selected reports nothing, while passing true reports it
    // again without a change.
    int const reports = peer->selectionReports;
    grid->selectRow(1, false);
    EXPECT_EQ(peer->selectionReports, reports);
    grid->selectRow(1, true);
    EXPECT_EQ(peer->selectionReports, reports + 1);
    peer->setSuppressSelectAction(true);
    root->seen.clear();
    // Suppression silences the reports but not the selection itself: once it is lifted, the delete
    // report carries r2, the row chosen in the meantime.
    grid->selectRow(2, false);
    peer->userPressesDelete();
    EXPECT_TRUE(root->seen.empty());
    peer->setSuppressSelectAction(false);
    peer->userPressesDelete();
    EXPECT_EQ(root->seen.back(), (SeenAction{"grid", "delete", "r2"}));
}

TEST_F(GridTest, ClicksAndDoubleClicks)
{
    fill({"r0", "r1"});
    peer->userClicksCell(1, "name");
    EXPECT_EQ(grid->rowClicked(), 1);
    EXPECT_EQ(grid->columnClicked(), "name");
    // A click also makes its column the selected one.
    EXPECT_EQ(grid->selectedColumn(), "name");
    EXPECT_EQ(root->seen.back(), (SeenAction{"grid", "clicked", ""}));
    peer->userDoubleClicks(1);
    EXPECT_EQ(root->seen.back(), (SeenAction{"grid", "doubleclicked", "1"}));
    // Only rows 0 and 1 exist, yet the index is passed on as text unchecked, so a listener can
    // receive a row past the end.
    peer->userDoubleClicks(2);
    EXPECT_EQ(root->seen.back(), (SeenAction{"grid", "doubleclicked", "2"}));
}

TEST_F(GridTest, FindRowComparesWholeTexts)
{
    fill({"a", "b", "a"});
    // The search includes its start row: from 0 it finds row 0, from 2 it finds row 2, and from 3
    // nothing is left. Not found is the largest unsigned value. An empty text does not match as a
    // prefix of "a".
    EXPECT_EQ(grid->findRow("tag", "a", 0), 0u);
    EXPECT_EQ(grid->findRow("tag", "a", 2), 2u);
    EXPECT_EQ(grid->findRow("tag", "a", 3), static_cast<unsigned int>(-1));
    EXPECT_EQ(grid->findRow("tag", "", 0), static_cast<unsigned int>(-1));
}

TEST_F(GridTest, CopyAsTabSeparatedText)
{
    grid->addColumn("a", ColumnTypeText, ColumnAlignLeft, "A", 5);
    grid->addColumn("b", ColumnTypeText, ColumnAlignLeft, "B", 5);
    grid->setCell(grid->addRow("r0"), "a", "x");
    grid->setCell(0, "b", "y");
    // Row r1 has no text in column a. The copy writes neither text nor tab for it, so its line is
    // "z" alone.
    grid->setCell(grid->addRow("r1"), "b", "z");
    grid->copyTextToClipboard();
    EXPECT_EQ(app.clipboard(), "A\tB\nx\ty\nz\n");
}

TEST_F(GridTest, TextCellsAreDrawnThroughATemporaryNode)
{
    grid->addColumn("n", ColumnTypeNumber, ColumnAlignRight, "N", 5);
    grid->onUpdateColors();
    fill({"r0"});
    grid->setCell(0, "n", "42");
    // The cell is as wide as the column, 5 characters of 7, and one line of 20 high.
    RecordingDrawingContext plain(VXRect(0, 0, 35, 20), VXRect(0, 0, 35, 20));
    grid->onDrawText(&plain, 0, "n", 0, "42");
    ASSERT_EQ(plain.ops().size(), 1u);
    EXPECT_EQ(plain.ops()[0].horzAlign, HorzAlignRight);
    EXPECT_EQ(plain.ops()[0].vertAlign, VertAlignMiddle);
    EXPECT_EQ(plain.ops()[0].lineBreak, LineBreakTruncateTail);
    EXPECT_EQ(plain.ops()[0].textColor, colour(VXApp::ColorInputText));

    RecordingDrawingContext selected(VXRect(0, 0, 35, 20), VXRect(0, 0, 35, 20));
    grid->onDrawText(&selected, 0, "n", 1, "42");
    // A selected cell is drawn in two operations, the fill first, because it would otherwise cover
    // the text.
    ASSERT_EQ(selected.ops().size(), 2u);
    EXPECT_EQ(selected.ops()[0].fillColor, colour(VXApp::ColorGridRowSelected));
    EXPECT_EQ(selected.ops()[1].textColor, colour(VXApp::ColorGridTextSelected));
}

TEST_F(GridTest, ColoursComeFromTheScheme)
{
    // Six colours of the control come from four scheme entries: the input background and the line
    // colour each serve twice.
    grid->onUpdateColors();
    EXPECT_EQ(peer->headingTextColor(), colour(VXApp::ColorInputText));
    EXPECT_EQ(peer->headingBackgroundColor(), colour(VXApp::ColorInputBackground));
    EXPECT_EQ(peer->headingDividerColor(), colour(VXApp::ColorLine));
    EXPECT_EQ(peer->gridlineColor(), colour(VXApp::ColorLine));
    EXPECT_EQ(peer->alternateBackgroundColor(), colour(VXApp::ColorInputBackground));
    EXPECT_EQ(peer->selectedBackgroundColor(), colour(VXApp::ColorGridRowSelected));
}

TEST_F(GridTest, ButtonBarUnderTheTable)
{
    grid->setExteriorRect(VXRect(0, 0, 200, 100));
    grid->enableButton("gridadd", true);
    grid->enableButton("griddelete", false);
    grid->enableButton("gridup", true);
    // Naming a button that already exists updates it instead of adding another, so there are still
    // three and the first is now disabled.
    grid->enableButton("gridadd", false);
    ASSERT_EQ(grid->buttons().size(), 3u);
    // The bar takes the bottom 33 of 100, which leaves 67 for the table. The grid still reports
    // the full rectangle it was given.
    EXPECT_EQ(grid->buttonBar()->exteriorRect(), VXRect(0, 67, 200, 33));
    EXPECT_EQ(peer->frame, VXRect(0, 0, 200, 67));
    EXPECT_EQ(grid->exteriorRect(), VXRect(0, 0, 200, 100));
    // Each button starts 39.6 after the one before: its own width of 33 and a gap of 6.6. The sums
    // are not exact in float, hence the tolerance.
    float const expectedX[] = {10.5f, 50.1f, 89.7f};
    for (size_t i = 0; i < 3; ++i) {
        VXRect const r = grid->buttons()[i]->exteriorRect();
        EXPECT_NEAR(r.x(), expectedX[i], 1e-4);
        EXPECT_EQ(r.size(), VXSize(33, 33));
    }
    auto* add = fakePeerAs<FakeButtonPeer>(grid->buttons()[0]);
    EXPECT_EQ(add->image, "gridadd.png");
    EXPECT_EQ(add->borderMask, 6u);
    EXPECT_FALSE(grid->buttons()[0]->enabled());
    EXPECT_EQ(grid->buttons()[0]->plainColor(), VXApp::ColorInputText);

    // A height of 30 cannot hold the bar of 33, so the bar shrinks to nothing and the table gets
    // everything.
    grid->setExteriorRect(VXRect(0, 0, 200, 30));
    EXPECT_EQ(grid->buttonBar()->exteriorRect().height(), 0);
    EXPECT_EQ(peer->frame, VXRect(0, 0, 200, 30));

    grid->setVisible(false);
    EXPECT_FALSE(grid->buttonBar()->visible());
    EXPECT_FALSE(grid->buttons()[2]->visible());
    grid->removeAllButtons();
    EXPECT_EQ(grid->buttonBar(), nullptr);
    // The bar and its buttons are gone from the parent too, which leaves the grid as its one
    // child.
    EXPECT_EQ(root->childCount(), 1u);
}

TEST_F(GridTest, ButtonClickBecomesAGridActionWithTheSelectedTag)
{
    fill({"r0", "r1", "r2", "r3"});
    grid->enableButton("griddelete", true);
    grid->selectRow(3, false);
    root->seen.clear();
    fakePeerAs<FakeButtonPeer>(grid->buttons()[0])->userClicks();
    ASSERT_EQ(root->seen.size(), 2u);
    // The grid's own action comes first, named after the button and carrying the selected row's
    // tag. The button's plain click follows.
    EXPECT_EQ(root->seen[0], (SeenAction{"grid", "griddelete", "r3"}));
    EXPECT_EQ(root->seen[1], (SeenAction{"griddelete", "clicked", ""}));

    // Selecting the not-found value clears the selection, and the button then reports an empty
    // tag.
    grid->selectRow(static_cast<unsigned int>(-1), false);
    root->seen.clear();
    fakePeerAs<FakeButtonPeer>(grid->buttons()[0])->userClicks();
    EXPECT_EQ(root->seen[0], (SeenAction{"grid", "griddelete", ""}));

    root->seen.clear();
    // An action from a sender that is not one of the grid's buttons goes up unchanged and just
    // once.
    grid->action("someone", "clicked", "e");
    EXPECT_EQ(root->seen, std::vector<SeenAction>{(SeenAction{"someone", "clicked", "e"})});
}

TEST_F(GridTest, ButtonsNeedACustomWidgetParent)
{
    VXGridWidget orphan(nullptr);
    orphan.enableButton("gridadd", true);
    EXPECT_EQ(orphan.buttonBar(), nullptr);
}

// The source may lose rows after the control was told the count: nothing past them is read.
TEST_F(GridTest, SourceShrinkingBetweenRedrawsIsNeverReadPastItsRows)
{
    grid->addColumn("tag", ColumnTypeText, ColumnAlignLeft, "Tag", 5);
    grid->addColumn("name", ColumnTypeText, ColumnAlignLeft, "Name", 5);
    grid->onUpdateColors();
    VectorSource source;
    source.rows = {"a", "b", "c"};
    grid->setDataSource(&source);
    // Selects a row that is about to vanish, so the selection also points past the source.
    grid->selectRow(2, false);
    // One row is left in the source while the control still counts three.
    source.rows.pop_back();
    source.rows.pop_back();
    ASSERT_EQ(grid->rowCount(), 3u) << "the control still shows three rows";

    auto const shown = peer->drawAllCells();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"a", "cell a"}));
    EXPECT_EQ(shown[2], (std::vector<std::string>{"", ""}));
    // Row 2 has to be turned down before the source is asked, as its at() would throw.
    EXPECT_FALSE(peer->userEdits(2, "name", "x"));
    EXPECT_EQ(grid->findRow("tag", "zzz", 0), static_cast<unsigned int>(-1));
    grid->copyTextToClipboard();
    // The rows that are gone still give a line each, but an empty one.
    EXPECT_EQ(app.clipboard(), "Tag\tName\na\tcell a\n\n\n");
    root->seen.clear();
    grid->action("x", "y", "");
    // A redraw asks the source for its count again, which brings the control down to one row.
    grid->redraw();
    EXPECT_EQ(grid->rowCount(), 1u);
    grid->setDataSource(nullptr);
}

// A grid whose control could not be made stays usable and answers neutral values.
TEST_F(GridTest, GridWithoutAPeerAnswersNeutralValues)
{
    auto& classes = *VXClass::_mapClasses;
    auto saved = classes.find("BVNativeGridWidget");
    // The entry is kept before the erase makes the iterator invalid. With the name unregistered,
    // the constructor below finds no class to build its control from.
    VXClass* entry = saved->second;
    classes.erase(saved);
    {
        VXGridWidget peerless(root);
        // Registered again at once, because later tests need the class and the constructor has
        // already done its lookup.
        classes["BVNativeGridWidget"] = entry;
        EXPECT_EQ(peerless.nativeWidget(), nullptr);
        peerless.addColumn("a", ColumnTypeText, ColumnAlignLeft, "A", 5);
        peerless.setEmptyMessage("x");
        peerless.setHeaderVisible(false);
        peerless.setAllowMultipleSelection(true);
        peerless.removeColumns();
        peerless.clearRangeHighlights();
        peerless.addRangeHighlight(0, 1);
        peerless.setGridLines(3);
        peerless.setColumnWidth("a", 3);
        // The row is stored in the grid and can be read back, while the row count comes from the
        // control and stays 0.
        EXPECT_EQ(peerless.addRow("t"), 0u);
        EXPECT_EQ(peerless.cell(0, "tag"), "t");
        EXPECT_EQ(peerless.rowCount(), 0u);
        EXPECT_EQ(peerless.columnCount(), 0u);
        EXPECT_FLOAT_EQ(peerless.columnWidth("a"), 0);
        EXPECT_EQ(peerless.columnTitle("a"), "");
        EXPECT_EQ(peerless.selectedRow(), static_cast<unsigned int>(-1));
        // Starts filled to show that the call empties the set even when it fails.
        std::set<unsigned int> rows{4};
        EXPECT_FALSE(peerless.selectedRows(rows));
        EXPECT_TRUE(rows.empty());
        EXPECT_FALSE(peerless.selectRows({1}));
        EXPECT_FALSE(peerless.selectRow(0, true));
        EXPECT_EQ(peerless.selectedColumn(), "");
        EXPECT_EQ(peerless.rowClicked(), -1);
        EXPECT_EQ(peerless.findRow("tag", "t", 0), static_cast<unsigned int>(-1));
        peerless.onUpdateColors();
        peerless.setVisible(true);
        peerless.setExteriorRect(VXRect(0, 0, 10, 10));
        RecordingDrawingContext dc(VXRect(0, 0, 5, 5), VXRect(0, 0, 5, 5));
        peerless.onDrawText(&dc, 0, "a", 0, "t");
        peerless.copyTextToClipboard();
        // No columns and no counted rows leave just the end of the empty heading line.
        EXPECT_EQ(app.clipboard(), "\n");
        peerless.enableButton("gridadd", true);
        peerless.removeAllButtons();
    }
}
