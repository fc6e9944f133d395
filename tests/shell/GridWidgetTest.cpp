/*
 * Drives the native grid peer through its Qt table, with real mouse and key events, and checks
 * what comes back to the owner. A VXVirtualGridWidget reads its cells from an in-memory source and
 * creates the peer; the tests act on the peer, on its table or on the grid above them. Reports
 * arrive as short strings such as "changed row1", read through actionsFrom, and edits land in the
 * source's own list. A test that counts reports therefore clears the recorded events first. The
 * last test builds its own grid, as it must delete it halfway.
 */
#include "BVNativeGridWidget.h"
#include "BVTableHeaderView.h"
#include "BVTableView.h"
#include "ShellPeerSupport.h"

#include "widgets/VXGridDataSource.h"
#include "widgets/VXVirtualGridWidget.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Rows keyed by "tag"; every cell editable; edits are recorded and kept.
class TableSource : public VXGridDataSource {
public:
    // An edited cell gives its stored text; any other gives a text made from its place, so a test
    // can tell which cell was read: row 2 gives "row2" in the column "tag" and "name2" in "name".
    std::string textForCell(unsigned int row, std::string const& tag) override
    {
        auto const found = cells.find({row, tag});
        if (found != cells.end())
            return found->second;
        return tag == "tag" ? "row" + std::to_string(row) : tag + std::to_string(row);
    }
    std::string displayTextForCell(unsigned int row, std::string const& tag) override { return textForCell(row, tag); }
    unsigned int rowCount() override { return rows; }
    bool shouldEditCell(unsigned int, std::string const&) override { return true; }
    bool onEditCompleted(unsigned int row, std::string const& tag, std::string const& text) override
    {
        // One string per edit, row then tag then text, as in "2 name Kim".
        edits.push_back(std::to_string(row) + " " + tag + " " + text);
        cells[{row, tag}] = text;
        return true;
    }
    // Tests change this directly, then call redraw() so that the grid takes up the new count.
    unsigned int rows = 5;
    std::map<std::pair<unsigned int, std::string>, std::string> cells;
    std::vector<std::string> edits;
};

// Three columns over five rows. The column order matters to the tests: index 0 is "tag", 1 is
// "name" and 2 is "day", the date column.
struct GridPeer : PeerHost {
    void SetUp() override
    {
        PeerHost::SetUp();
        grid = std::make_unique<VXVirtualGridWidget>(&parent);
        grid->setTag("grid");
        grid->setDataSource(&source);
        grid->addColumn("tag", ColumnTypeText, ColumnAlignLeft, "Key", 8);
        grid->addColumn("name", ColumnTypeText, ColumnAlignRight, "Name", 10);
        grid->addColumn("day", ColumnTypeDate, ColumnAlignLeft, "Day", 10);
        grid->setExteriorRect(VXRect(0, 0, 380, 260));
        grid->redraw();
        // A peer of another class gives null here, and the assertion then ends the set-up before
        // the table is asked for.
        peer = dynamic_cast<BVNativeGridWidget*>(grid->nativeWidget());
        ASSERT_NE(peer, nullptr);
        table = peer->table();
        // Pending layout and show events run first, so that the cell rectangles used for clicks
        // are settled.
        QApplication::processEvents();
    }
    // The grid goes here, while the source and the parent it points to still exist.
    void TearDown() override { grid.reset(); }
    // In viewport coordinates, so clicks at this point go to table->viewport() and not to the
    // table itself.
    QPoint cellCentre(int row, int column) const
    {
        return table->visualRect(table->model()->index(row, column)).center();
    }

    TableSource source;
    std::unique_ptr<VXVirtualGridWidget> grid;
    BVNativeGridWidget* peer = nullptr;
    BVTableView* table = nullptr;
};

} // namespace

TEST_F(GridPeer, ColumnsRowsAndMissingTags)
{
    EXPECT_EQ(peer->columnCount(), 3u);
    EXPECT_EQ(peer->columnTagForIndex(1), "name");
    EXPECT_EQ(peer->columnTagForIndex(3), "") << "past the last column there is no tag";
    // The largest unsigned value, which would turn into -1 as a signed index.
    EXPECT_EQ(peer->columnTagForIndex(~0u), "");
    EXPECT_EQ(peer->columnTitle("name"), "Name");
    EXPECT_EQ(peer->columnAlign("name"), ColumnAlignRight);
    EXPECT_EQ(peer->columnType("day"), ColumnTypeDate);
    EXPECT_EQ(peer->columnTitle("none"), "");
    EXPECT_EQ(peer->columnWidth("none"), 0.0f);
    EXPECT_EQ(peer->columnType("none"), ColumnTypeText);
    EXPECT_EQ(peer->rowCount(), 5u);
    EXPECT_EQ(table->model()->data(table->model()->index(2, 1), Qt::DisplayRole).toString(), "name2");
    // The height is rounded, not cut: 17.6 gives 18, where truncation would give 17.
    peer->setRowHeight(17.6f);
    EXPECT_EQ(table->rowHeight(0), 18);
}

TEST_F(GridPeer, ClicksSelectionAndKeysReachTheOwner)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 1));
    // The selection is reported before the click. It names the row by its text in the "tag"
    // column, though the click fell in "name".
    std::vector<std::string> expected{"changed row1", "clicked "};
    EXPECT_EQ(actionsFrom("grid"), expected);
    EXPECT_EQ(peer->rowClicked(), 1);
    EXPECT_EQ(peer->columnClicked(), "name");
    EXPECT_EQ(peer->selectedRow(), 1u);
    EXPECT_EQ(peer->selectedColumn(), "name");

    // Below the last row: the selection stays.
    parent.events.clear();
    // Three pixels above the viewport's lower edge, which five rows do not reach.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, table->viewport()->height() - 3));
    EXPECT_EQ(peer->selectedRow(), 1u);
    EXPECT_TRUE(actionsFrom("grid").empty());

    // Arrows move the selected column within its bounds.
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(peer->selectedColumn(), "day");
    QTest::keyClick(table, Qt::Key_Right);
    // Two presses but one report: the first went from "name" to "day", the second had nowhere to
    // go.
    EXPECT_EQ(actionsFrom("grid"), std::vector<std::string>{"changed row1"}) << "the last column stays";
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(actionsFrom("grid").back(), "delete row1");

    // Suppressed: neither selection nor Delete report; clicks do.
    parent.events.clear();
    peer->setSuppressSelectAction(true);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Delete);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, 0));
    EXPECT_EQ(actionsFrom("grid"), std::vector<std::string>{"clicked "});
    peer->setSuppressSelectAction(false);

    // A dead key (no characters) goes on to Qt without harm.
    QKeyEvent dead(QEvent::KeyPress, Qt::Key_Dead_Acute, Qt::NoModifier, QString());
    QApplication::sendEvent(table, &dead);

    // ~0u stands for no row: selecting it succeeds and clears the selection, and selectedRows()
    // then returns false.
    EXPECT_TRUE(peer->selectRow(~0u));
    EXPECT_EQ(peer->selectedRow(), ~0u);
    std::set<unsigned int> rows;
    EXPECT_FALSE(peer->selectedRows(rows));
}

// The lists select rows by set and reload after each change of document: the arrows go on from
// the selected row, whatever the grid held before.
TEST_F(GridPeer, UpAndDownGoOnFromTheRowsSelectedByTheProgram)
{
    // Ten rows, so that every row the steps select or move to exists.
    source.rows = 10;
    grid->redraw();
    // The click gives the table a current row of its own. If the arrows went on from there, Down
    // after selecting row 5 would give 2 and not 6.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 0));
    ASSERT_EQ(peer->selectedRow(), 1u);

    struct Step {
        char const* what;
        std::function<void()> act;
        unsigned int selected;
    };
    // Each step starts from the selection the one before it left, so their order cannot change.
    // With rows 4 and 8 selected, the lowest counts as the selected one and Down gives 5.
    std::vector<Step> const steps = {
        {"select row 5 by set", [&] { grid->selectRows({5}); }, 5},
        {"down", [&] { QTest::keyClick(table, Qt::Key_Down); }, 6},
        {"reload", [&] { grid->redraw(); }, 6},
        {"down after the reload", [&] { QTest::keyClick(table, Qt::Key_Down); }, 7},
        {"up", [&] { QTest::keyClick(table, Qt::Key_Up); }, 6},
        {"select row 3 by set, then reload", [&] { grid->selectRows({3}); grid->redraw(); }, 3},
        {"up after both", [&] { QTest::keyClick(table, Qt::Key_Up); }, 2},
        {"select rows 8 and 4", [&] { grid->selectRows({4, 8}); }, 4},
        {"down from the first of them", [&] { QTest::keyClick(table, Qt::Key_Down); }, 5},
    };
    for (Step const& step : steps) {
        step.act();
        EXPECT_EQ(peer->selectedRow(), step.selected) << step.what;
    }
}

TEST_F(GridPeer, DoubleClickReportsClicksThenTheDoubleClickWithModifiers)
{
    // As a platform delivers it to a widget: press, release, then the double click and release.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(2, 0));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(2, 0));
    std::vector<std::string> const seen = actionsFrom("grid");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "doubleclicked 1");
    // Both clicks come before the double click, as that is the last entry; its 1 is for the Shift
    // key held.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "clicked "), 2);
    // Cells are editable, so the double click may have left an editor open; it is closed before
    // the grid goes.
    if (QWidget* editor = table->indexWidget(table->currentIndex()))
        editor->close();
}

TEST_F(GridPeer, ArrowsInATableWithoutColumnsDoNothing)
{
    peer->removeColumns();
    // Whatever removing the columns reported is dropped, so that only the arrows count below.
    parent.events.clear();
    QTest::keyClick(table, Qt::Key_Left);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(peer->selectedColumn(), "");
    EXPECT_TRUE(actionsFrom("grid").empty());
}

TEST_F(GridPeer, AnEditTypedIntoACellReachesTheDataSource)
{
    QModelIndex const cell = table->model()->index(2, 1);
    table->setCurrentIndex(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(2, 1));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(2, 1));
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "a double click opens the field editor";
    EXPECT_EQ(editor->text(), "name2");
    // With all of it selected, typing replaces "name2" instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "Kim");
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell editor commits from the event loop.
    QApplication::processEvents();
    EXPECT_EQ(source.edits, std::vector<std::string>{"2 name Kim"});
    EXPECT_EQ(actionsFrom("grid").back(), "completed ");
}

TEST_F(GridPeer, DatePickerReportsOnCloseButNeverInventsADate)
{
    // The text in the cell, whether a day is picked before the menu closes, and whether an edit
    // must follow. Closing alone reports only a text that already is a date: "40000" does, "" and
    // "soon" do not.
    struct Case {
        std::string text;
        bool userPicks;
        bool reported;
    } const cases[] = {{"40000", false, true}, {"", false, false}, {"soon", false, false}, {"", true, true}};
    for (Case const& test : cases) {
        SCOPED_TRACE(test.text + (test.userPicks ? " picked" : ""));
        source.edits.clear();
        source.cells[{1, "day"}] = test.text;
        // Set before edit() is called, because that call returns only once the picker's menu has
        // closed; the timer fires from the menu's event loop.
        QTimer::singleShot(30, [&test] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            if (test.userPicks) {
                if (auto* calendar = menu->findChild<QCalendarWidget*>())
                    calendar->setSelectedDate(QDate(2020, 2, 3));
            }
            menu->close();
        });
        // False even when a date is reported: the picker does its work within the call and leaves
        // no cell editor open.
        EXPECT_FALSE(table->edit(table->model()->index(1, 2), QAbstractItemView::AllEditTriggers, nullptr));
        ASSERT_EQ(source.edits.size(), test.reported ? 1u : 0u);
        if (test.text == "40000") {
            EXPECT_EQ(source.edits[0], "1 day 40000") << "an unchanged date is reported as it was";
        }
        if (test.userPicks) {
            // Only the row and tag are checked, not the number the picked day became.
            EXPECT_EQ(source.edits[0].rfind("1 day ", 0), 0u);
        }
    }
}

TEST_F(GridPeer, StripesRangesAndTheEmptyMessage)
{
    peer->setBackgroundColor(VXColor::colorWithFloats(1, 1, 1, 1));
    peer->setAlternateBackgroundColor(VXColor::colorWithFloats(0, 0, 1, 1));
    peer->setSelectedBackgroundColor(VXColor::colorWithFloats(0, 0, 0, 1));
    EXPECT_EQ(table->stripeColor(1), QColor(Qt::blue));
    EXPECT_EQ(table->stripeColor(3), QColor(Qt::blue));
    // The five rows are 0 to 4, so row 5 is the first past the count.
    EXPECT_EQ(table->stripeColor(5), QColor(Qt::white)) << "odd rows past the count are plain";
    peer->selectRow(2);
    EXPECT_EQ(table->stripeColor(2), QColor(Qt::black));
    peer->addRangeHighlight(2, 4);
    peer->addRangeHighlight(3, 3);
    // Both ends of a range belong to it: row 3 lies in 2 to 4 and in 3 to 3, so it is hit twice.
    EXPECT_EQ(table->rangeHitsOf(3), 2);
    EXPECT_EQ(table->rangeHitsOf(1), 0);
    peer->clearRangeHighlights();
    EXPECT_EQ(table->rangeHitsOf(3), 0);

    peer->setEmptyMessage("Nothing here");
    source.rows = 0;
    grid->redraw();
    EXPECT_EQ(peer->rowCount(), 0u);
    // Grabbing makes the table paint without rows, which runs the drawing of the message; its
    // pixels are not compared.
    QImage const picture = table->viewport()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(table->emptyMessage(), "Nothing here");
}

TEST_F(GridPeer, AColumnAddedAfterTheDividerColourWaitsForTheNextOne)
{
    peer->setHeadingBackgroundColor(VXColor::colorWithFloats(1, 1, 1, 1));
    peer->setHeadingDividerColor(VXColor::colorWithFloats(1, 0, 0, 1));
    EXPECT_EQ(table->header()->borderColorOf(0), QColor(Qt::red));
    peer->addColumn("late", ColumnTypeText, ColumnAlignLeft, "Late", 40);
    // The new column, index 3, has the heading's background colour as its border until the divider
    // colour is set again, even to the same red.
    EXPECT_EQ(table->header()->borderColorOf(3), QColor(Qt::white));
    peer->setHeadingDividerColor(VXColor::colorWithFloats(1, 0, 0, 1));
    EXPECT_EQ(table->header()->borderColorOf(3), QColor(Qt::red));
}

TEST(GridPeerLifetime, TheTableCallsNothingOnceThePeerIsGone)
{
    HostWidget host;
    host.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    RecordingWidget parent("BVNativeCustomWidget", &host);
    TableSource source;
    // A plain pointer, so that the test chooses the moment the grid and its peer go.
    auto* grid = new VXVirtualGridWidget(&parent);
    grid->setDataSource(&source);
    grid->addColumn("tag", ColumnTypeText, ColumnAlignLeft, "Key", 8);
    grid->setExteriorRect(VXRect(0, 0, 200, 200));
    grid->redraw();
    // The QPointer turns null when the table is destroyed, which tells a table that outlives its
    // peer from one that is gone.
    QPointer<BVTableView> table = static_cast<BVNativeGridWidget*>(grid->nativeWidget())->table();
    delete grid;
    ASSERT_TRUE(table);
    EXPECT_EQ(table->nativeWidget(), nullptr);
    // Drawing, data, mouse and keys after the peer went reach nothing.
    EXPECT_FALSE(table->model()->data(table->model()->index(0, 0), Qt::DisplayRole).isValid());
    table->grab();
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_FALSE(table->edit(table->model()->index(0, 0), QAbstractItemView::AllEditTriggers, nullptr));
    // No event loop runs here, so the table's deferred deletion is delivered by hand; until then
    // it had to stay usable.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(table);
}
