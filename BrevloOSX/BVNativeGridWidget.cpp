/*
 * Connects a core virtual grid to a Qt table view, in both directions. Settings from the core go
 * down to the table, and colours are also kept here so that they can be read back. Events from the
 * table come up through the "on" methods: drawing is passed to the owning grid, while clicks,
 * selection changes and the delete key become actions of the owner. Columns are named by tag and
 * looked up as an index on each call. Without a table the getters fall back to defaults and the
 * setters have nothing to pass on.
 */
#include "BVNativeGridWidget.h"

#include "BVTableHeaderView.h"
#include "BVTableModel.h"
#include "BVTableView.h"

#include "runtime/VXClass.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXVirtualGridWidget.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeGridWidget();
}

VXClass const registration("BVNativeGridWidget", &makePeer);

} // namespace

BVNativeGridWidget::BVNativeGridWidget()
{
    // No table exists yet, so these calls only fill the colour fields. create() hands the table
    // colours on with applyTableColors().
    setHeadingTextColor(colorBlack);
    setHeadingBackgroundColor(colorWhite);
    setHeadingDividerColor(colorBlack);
    setSelectedTextColor(colorWhite);
    setSelectedBackgroundColor(colorBlack);
    setTextColor(colorBlack);
    setBackgroundColor(colorWhite);
    setAlternateBackgroundColor(colorWhite);
    setGridlineColor(colorWhite);
}

BVNativeGridWidget::~BVNativeGridWidget()
{
    // The table, deleted later, calls nothing any more.
    if (BVTableView* made = table())
        made->setNativeWidget(nullptr);
}

BVTableView* BVNativeGridWidget::table() const
{
    // The cast holds because create() attaches nothing but a BVTableView.
    return static_cast<BVTableView*>(control());
}

bool BVNativeGridWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!attach(owner, parent, new BVTableView(this)))
        return false;
    if (VXApp* app = theVXApp())
        setFont(app->font(100, false, false, false));
    applyTableColors();
    return true;
}

// The grid cannot be disabled: the request is dropped and enabled() keeps answering true.
void BVNativeGridWidget::setEnabled(bool) {}

bool BVNativeGridWidget::enabled() const
{
    return true;
}

VXWidgetBase* BVNativeGridWidget::widget() const
{
    // An owner that is not a virtual grid reads as null, and then selection, clicks and drawing
    // are not passed on.
    return dynamic_cast<VXVirtualGridWidget*>(VXNativeGridWidget::widget());
}

void BVNativeGridWidget::setFont(VXFont const* font)
{
    QFont const* qfont = qfontOf(font);
    if (BVTableView* made = table(); made && qfont)
        made->setFont(*qfont);
}

void BVNativeGridWidget::setRowCount(unsigned int count)
{
    if (BVTableView* made = table())
        made->setStoredRowCount(count);
    // The reload also drops selected rows that lie past the new count.
    redraw();
}

void BVNativeGridWidget::removeColumns()
{
    if (BVTableView* made = table())
        made->removeAllColumns();
}

void BVNativeGridWidget::setEmptyMessage(std::string const& message)
{
    if (BVTableView* made = table())
        made->setEmptyMessage(QString::fromStdString(message));
}

void BVNativeGridWidget::setHeaderVisible(bool visible)
{
    if (BVTableView* made = table())
        made->setHeaderVisible(visible);
}

void BVNativeGridWidget::setRowHeight(float height)
{
    // NaN and infinity are refused first, since clamping does not tame a NaN and converting it to
    // int is undefined. A height of 0.2 becomes 1.
    if (BVTableView* made = table(); made && std::isfinite(height))
        made->setRowHeight(int(roundToFloat(std::clamp(height, 1.0f, 10000.0f), 0)));
}

void BVNativeGridWidget::setAllowMultipleSelection(bool allow)
{
    if (BVTableView* made = table())
        made->setAllowMultipleSelection(allow);
}

void BVNativeGridWidget::setGridLines(unsigned int mask)
{
    if (BVTableView* made = table())
        made->setGridLines(mask);
}

void BVNativeGridWidget::setShowHighlight(bool show)
{
    if (BVTableView* made = table())
        made->setShowHighlight(show);
}

void BVNativeGridWidget::addColumn(std::string const& tag, ColumnType type, ColumnAlign align, std::string const& title,
                                   float width)
{
    BVTableView* made = table();
    if (!made)
        return;
    made->addTableColumn(BVTableView::Column{tag, type, align, title}, width);
}

void BVNativeGridWidget::setColumnWidth(std::string const& tag, float width)
{
    BVTableView* made = table();
    // -1 stands for both no table and an unknown tag, so one test covers the two. The getters
    // below use the same form.
    int const index = made ? made->columnIndex(tag) : -1;
    // A width of -5 becomes 0 and 72.6 becomes 73.
    if (index >= 0 && std::isfinite(width))
        made->setColumnWidth(index, int(std::lround(std::clamp(width, 0.0f, 1.0e5f))));
}

float BVNativeGridWidget::columnWidth(std::string const& tag) const
{
    BVTableView* made = table();
    int const index = made ? made->columnIndex(tag) : -1;
    return index >= 0 ? float(made->columnWidth(index)) : 0.0f;
}

ColumnType BVNativeGridWidget::columnType(std::string const& tag) const
{
    BVTableView* made = table();
    int const index = made ? made->columnIndex(tag) : -1;
    // An unknown tag reads as a text column, so a caller can't tell the two apart from this
    // answer.
    return index >= 0 ? made->columns()[size_t(index)].type : ColumnTypeText;
}

ColumnAlign BVNativeGridWidget::columnAlign(std::string const& tag) const
{
    BVTableView* made = table();
    int const index = made ? made->columnIndex(tag) : -1;
    return index >= 0 ? made->columns()[size_t(index)].align : ColumnAlignLeft;
}

unsigned int BVNativeGridWidget::columnCount() const
{
    BVTableView* made = table();
    return made ? unsigned(made->columns().size()) : 0;
}

std::string BVNativeGridWidget::columnTitle(std::string const& tag) const
{
    BVTableView* made = table();
    int const index = made ? made->columnIndex(tag) : -1;
    return index >= 0 ? made->columns()[size_t(index)].title : std::string();
}

std::string BVNativeGridWidget::columnTagForIndex(unsigned int index) const
{
    BVTableView* made = table();
    // Past the last column there is no tag.
    if (!made || index >= made->columns().size())
        return std::string();
    return made->columns()[index].tag;
}

void BVNativeGridWidget::applyTableColors()
{
    BVTableView* made = table();
    if (!made)
        return;
    // The table takes its six colours in one call, so changing a single one sends all of them
    // again from the fields.
    made->setColors(toQColor(_text), toQColor(_selectedText), toQColor(_background), toQColor(_alternateBackground),
                    toQColor(_selectedBackground), toQColor(_gridline));
}

void BVNativeGridWidget::setHeadingTextColor(VXColor const& color)
{
    _headingText = color;
    // Heading colours go straight to the header and take no part in applyTableColors().
    if (BVTableView* made = table())
        made->header()->setTextColor(toQColor(color));
}

void BVNativeGridWidget::setHeadingBackgroundColor(VXColor const& color)
{
    _headingBackground = color;
    if (BVTableView* made = table())
        made->header()->setBackgroundColor(toQColor(color));
}

void BVNativeGridWidget::setHeadingDividerColor(VXColor const& color)
{
    _headingDivider = color;
    if (BVTableView* made = table())
        made->header()->setBorderColor(toQColor(color));
}

void BVNativeGridWidget::setSelectedTextColor(VXColor const& color)
{
    _selectedText = color;
    applyTableColors();
}

void BVNativeGridWidget::setSelectedBackgroundColor(VXColor const& color)
{
    _selectedBackground = color;
    applyTableColors();
}

void BVNativeGridWidget::setTextColor(VXColor const& color)
{
    _text = color;
    applyTableColors();
}

void BVNativeGridWidget::setBackgroundColor(VXColor const& color)
{
    _background = color;
    applyTableColors();
}

void BVNativeGridWidget::setAlternateBackgroundColor(VXColor const& color)
{
    _alternateBackground = color;
    applyTableColors();
}

void BVNativeGridWidget::setGridlineColor(VXColor const& color)
{
    _gridline = color;
    applyTableColors();
}

void BVNativeGridWidget::redraw()
{
    BVTableView* made = table();
    if (!made)
        return;
    // A reload keeps the selected rows that still exist.
    std::set<unsigned int> const kept = made->selectedRowSet();
    // Read before the reload, which forgets the current row; -1 when there is none.
    int const current = made->currentIndex().row();
    // Restoring the selection is not a change by the user, so the selection model must stay silent
    // until it is complete. Otherwise the owner could be told of the empty selection in between.
    made->selectionModel()->blockSignals(true);
    made->tableModel()->reload();
    std::set<unsigned int> still;
    for (unsigned int row : kept) {
        // With rows {2, 5, 9} selected and a new count of 6, {2, 5} remain. If 9 was the current
        // row, 2 takes its place below.
        if (row < made->storedRowCount())
            still.insert(row);
    }
    // Without columns the right end of each range would be column -1, which is no valid index.
    if (!still.empty() && !made->columns().empty()) {
        QItemSelection chosen;
        for (unsigned int row : still)
            chosen.select(made->tableModel()->index(int(row), 0),
                          made->tableModel()->index(int(row), int(made->columns().size()) - 1));
        // The arrows go on from the current row: kept when it is still selected, else the first
        // selected row (a reload forgets it).
        int const next = current >= 0 && still.count(unsigned(current)) != 0 ? current : int(*still.begin());
        // NoUpdate moves the current row without touching the selection, which the next call then
        // sets as a whole.
        made->selectionModel()->setCurrentIndex(made->tableModel()->index(next, 0), QItemSelectionModel::NoUpdate);
        made->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    made->selectionModel()->blockSignals(false);
    // The view heard no selection signals during the block, so it has to be told to repaint.
    made->viewport()->update();
}

bool BVNativeGridWidget::selectRow(unsigned int row)
{
    // ~0u means no row and is passed on as -1. Other numbers are capped at 1 << 30 so that the
    // conversion to int can't turn negative.
    if (BVTableView* made = table())
        made->selectOnly(row == ~0u ? -1 : int(std::min<unsigned int>(row, 1u << 30)));
    return true;
}

bool BVNativeGridWidget::selectRows(std::set<unsigned int> const& rows)
{
    if (BVTableView* made = table())
        made->selectSet(rows);
    return true;
}

unsigned int BVNativeGridWidget::selectedRow() const
{
    BVTableView* made = table();
    int const row = made ? made->currentSelectedRow() : -1;
    // The reverse of selectRow(): a negative row comes back as ~0u.
    return row >= 0 ? unsigned(row) : ~0u;
}

bool BVNativeGridWidget::selectedRows(std::set<unsigned int>& rows) const
{
    // Whatever the caller left in the set is discarded, even when there is no table.
    rows.clear();
    if (BVTableView* made = table()) {
        for (unsigned int row : made->selectedRowSet()) {
            // The table's set may name rows beyond the stored count, and these are left out. If
            // only such rows were selected, the result is false.
            if (row < made->storedRowCount())
                rows.insert(row);
        }
    }
    return !rows.empty();
}

std::string BVNativeGridWidget::selectedColumn() const
{
    BVTableView* made = table();
    return made ? made->selectedColumn() : std::string();
}

void BVNativeGridWidget::clearRangeHighlights()
{
    if (BVTableView* made = table())
        made->clearRangeHighlights();
}

void BVNativeGridWidget::addRangeHighlight(unsigned int first, unsigned int last)
{
    if (BVTableView* made = table())
        made->addRangeHighlight(first, last);
}

unsigned int BVNativeGridWidget::rowCount() const
{
    BVTableView* made = table();
    return made ? made->storedRowCount() : 0;
}

void BVNativeGridWidget::reportSelection(char const* message)
{
    VXWidgetBase* owner = widget();
    if (!owner)
        return;
    std::string extra;
    // Without a selected row the action is still sent, with an empty extra text.
    if (unsigned int const row = selectedRow(); row != ~0u)
        extra = textForCell(row, "tag");
    // Lets the core change the selection without hearing about it. This holds for the delete key
    // too, as both messages pass through here.
    if (suppressSelectAction())
        return;
    // A copy, so the text stays valid whatever the action does to the owner.
    std::string const sender = owner->tag();
    owner->action(sender, message, extra);
}

void BVNativeGridWidget::onSelectionChanged()
{
    reportSelection("changed");
}

void BVNativeGridWidget::onDeleteKey()
{
    reportSelection("delete");
}

void BVNativeGridWidget::onDrawCell(VXDrawingContext* context, unsigned int row, std::string const& tag, VXRect,
                                    unsigned int highlighted)
{
    // The rect is not passed on: the grid gets the context, row, tag and highlight only.
    if (auto* grid = dynamic_cast<VXVirtualGridWidget*>(widget()))
        grid->onDrawCell(context, row, tag, highlighted);
}

void BVNativeGridWidget::onDrawText(VXDrawingContext* context, unsigned int row, std::string const& tag, VXRect,
                                    unsigned int highlighted, std::string const& text)
{
    if (auto* grid = dynamic_cast<VXVirtualGridWidget*>(widget()))
        grid->onDrawText(context, row, tag, highlighted, text);
}

void BVNativeGridWidget::onCellClicked(int row, std::string const& tag)
{
    // Stored before the action is sent, so the owner can ask which cell was clicked while it
    // handles "clicked".
    setClicked(row, tag);
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "clicked", "");
    }
}
