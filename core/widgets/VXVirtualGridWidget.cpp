/*
 * Shows a table whose cells live in a data source while a native peer holds the columns, the
 * selection and a row count of its own. Setup, column and selection calls pass to the peer; cell
 * queries go to the source, after a check that the row still exists there. The two row counts can
 * drift apart, and redraw brings the peer's in line with the source's. Clicks on the grid's
 * buttons arrive through action and leave again as messages under the grid's own tag.
 */
#include "widgets/VXVirtualGridWidget.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXContent.h"
#include "widgets/VXCustomWidget.h"
#include "widgets/VXFont.h"
#include "widgets/VXGridButtonBarWidget.h"
#include "widgets/VXGridButtonWidget.h"

// The base constructor makes the peer, so the setters in the body already reach it. _dataSource
// takes the address of _defaultDataSource before that member is constructed, so nothing may read
// through the pointer until the body runs.
VXVirtualGridWidget::VXVirtualGridWidget(VXWidgetBase* parent)
    : VXWidgetBase("BVNativeGridWidget", parent), _dataSource(&_defaultDataSource)
{
    if (VXPlatform* app = theVXPlatform())
        setFont(app->font(100, false, false, false));
    setEmptyMessage("This table is empty.");
}

VXVirtualGridWidget::~VXVirtualGridWidget()
{
    // The bar and buttons hang under the grid's parent, not under the grid, so the base destructor
    // does not reach them.
    removeAllButtons();
}

VXNativeGridWidget* VXVirtualGridWidget::nativeWidget() const
{
    // The qualified call avoids recursion into this override. A peer of another type gives null,
    // just like a missing one.
    return dynamic_cast<VXNativeGridWidget*>(VXWidgetBase::nativeWidget());
}

bool VXVirtualGridWidget::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    std::string selectedTag;
    // With nothing selected the row has all bits set, fails the count test and leaves the tag
    // empty.
    unsigned int const row = selectedRow();
    if (_dataSource && row < _dataSource->rowCount())
        selectedTag = _dataSource->textForCell(row, "tag");
    // A button click is sent again under the grid's tag, with the button name as message and the
    // selected row's tag as extra. With row 2 selected and its tag "x7", ("gridadd", "clicked",
    // ...) becomes (grid tag, "gridadd", "x7"); the incoming extra is dropped. The second pass no
    // longer carries "clicked", so it goes on to the base and the recursion ends.
    if (message == "clicked" && (sender == "gridadd" || sender == "griddelete" || sender == "gridmenu" ||
                                 sender == "gridup" || sender == "griddown"))
        return action(tag(), sender, selectedTag);
    return VXWidgetBase::action(sender, message, extra);
}

// --- Setup ---

void VXVirtualGridWidget::setFont(VXFont const* font)
{
    // Only the pointer is kept, and onDrawText and the button bar's height use it later, so the
    // font must outlive its use here.
    _font = font;
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->setFont(font);
}

void VXVirtualGridWidget::setEmptyMessage(std::string const& message)
{
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->setEmptyMessage(message);
}

void VXVirtualGridWidget::setHeaderVisible(bool visible)
{
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->setHeaderVisible(visible);
}

void VXVirtualGridWidget::setAllowMultipleSelection(bool allow)
{
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->setAllowMultipleSelection(allow);
}

void VXVirtualGridWidget::removeColumns()
{
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->removeColumns();
}

void VXVirtualGridWidget::clearRangeHighlights()
{
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->clearRangeHighlights();
}

void VXVirtualGridWidget::addRangeHighlight(unsigned int first, unsigned int last)
{
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->addRangeHighlight(first, last);
}

void VXVirtualGridWidget::setGridLines(unsigned int mask)
{
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->setGridLines(mask);
}

void VXVirtualGridWidget::setDataSource(VXGridDataSource* source)
{
    // Null is accepted: cell queries then answer empty, and redraw leaves the peer's row count
    // alone.
    _dataSource = source;
    redraw();
}

void VXVirtualGridWidget::redraw()
{
    VXNativeGridWidget* peer = nativeWidget();
    if (!peer)
        return;
    // The count goes first, so that the peer asks for cells by the new number of rows.
    if (_dataSource)
        peer->setRowCount(_dataSource->rowCount());
    peer->redraw();
}

// --- Columns ---

void VXVirtualGridWidget::addColumn(std::string const& tag, ColumnType type, ColumnAlign align,
                                    std::string const& title, float width)
{
    // A width of 10 with an average character width of 7 gives the peer 70. setColumnWidth and
    // columnWidth do no such scaling and use the peer's own units.
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->addColumn(tag, type, align, title, width * fontWidth());
}

float VXVirtualGridWidget::fontWidth() const
{
    // Measures the platform's standard font rather than _font, so setFont does not change how
    // later column widths are computed.
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app ? app->font(100, false, false, false) : nullptr;
    return standard ? standard->averageWidth() : 1.0f;
}

void VXVirtualGridWidget::setColumnWidth(std::string const& tag, float width)
{
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->setColumnWidth(tag, width);
}

float VXVirtualGridWidget::columnWidth(std::string const& tag) const
{
    VXNativeGridWidget* peer = nativeWidget();
    return peer ? peer->columnWidth(tag) : 0.0f;
}

unsigned int VXVirtualGridWidget::columnCount() const
{
    VXNativeGridWidget* peer = nativeWidget();
    return peer ? peer->columnCount() : 0;
}

std::string VXVirtualGridWidget::columnTitle(std::string const& tag) const
{
    VXNativeGridWidget* peer = nativeWidget();
    return peer ? peer->columnTitle(tag) : std::string();
}

std::string VXVirtualGridWidget::columnTagForIndex(unsigned int index) const
{
    VXNativeGridWidget* peer = nativeWidget();
    return peer ? peer->columnTagForIndex(index) : std::string();
}

// --- Cells ---

bool VXVirtualGridWidget::sourceHasRow(unsigned int row) const
{
    // If the source shrinks from 10 rows to 6, the peer may still ask for row 8 until the next
    // redraw; this test keeps such a row from reaching the source.
    return _dataSource && row < _dataSource->rowCount();
}

std::string VXVirtualGridWidget::displayTextForCell(unsigned int row, std::string const& tag)
{
    return sourceHasRow(row) ? _dataSource->displayTextForCell(row, tag) : std::string();
}

std::string VXVirtualGridWidget::textForCell(unsigned int row, std::string const& tag)
{
    return sourceHasRow(row) ? _dataSource->textForCell(row, tag) : std::string();
}

bool VXVirtualGridWidget::shouldEditCell(unsigned int row, std::string const& tag)
{
    return sourceHasRow(row) && _dataSource->shouldEditCell(row, tag);
}

bool VXVirtualGridWidget::onEditCompleted(unsigned int row, std::string const& tag, std::string const& text)
{
    if (!sourceHasRow(row) || !_dataSource->onEditCompleted(row, tag, text))
        return false;
    // Reported only after the source took the text. The extra is empty, so a handler does not
    // learn the row from it. The parameter hides tag(), hence this->.
    action(this->tag(), "completed", "");
    return true;
}

void VXVirtualGridWidget::onDrawText(VXDrawingContext* context, unsigned int, std::string const& tag,
                                     unsigned int selected, std::string const& text)
{
    VXNativeGridWidget* peer = nativeWidget();
    if (!context || !peer)
        return;
    // A temporary content object does the layout of the text, so nothing about the cell is kept
    // between draws.
    VXContent cell(nullptr);
    cell.setText(text, 0);
    cell.setVertAlign(VertAlignMiddle);
    cell.setLineBreak(LineBreakTruncateTail);
    cell.setFont(_font);
    ColumnAlign const align = peer->columnAlign(tag);
    // Alignments other than right and center fall back to left.
    cell.setHorzAlign(align == ColumnAlignRight    ? HorzAlignRight
                      : align == ColumnAlignCenter ? HorzAlignCenter
                                                   : HorzAlignLeft);
    if (selected) {
        cell.setTextColor(peer->selectedTextColor());
        cell.setBackgroundColor(peer->selectedBackgroundColor(), false);
    } else {
        cell.setTextColor(peer->textColor());
        cell.setBackgroundColor(colorClear, false);
    }
    cell.setRect(context->contentRect());
    cell.draw(context);
}

void VXVirtualGridWidget::onDrawCell(VXDrawingContext*, unsigned int, std::string const&, unsigned int) {}

// --- Rows and selection ---

unsigned int VXVirtualGridWidget::rowCount() const
{
    VXNativeGridWidget* peer = nativeWidget();
    return peer ? peer->rowCount() : 0;
}

unsigned int VXVirtualGridWidget::selectedRow() const
{
    VXNativeGridWidget* peer = nativeWidget();
    // All bits set is larger than any valid row, so a plain "row < count" test also rejects the
    // case of no selection.
    return peer ? peer->selectedRow() : static_cast<unsigned int>(-1);
}

bool VXVirtualGridWidget::selectedRows(std::set<unsigned int>& rows) const
{
    VXNativeGridWidget* peer = nativeWidget();
    if (!peer) {
        // Cleared so that the caller does not go on with rows from an earlier call.
        rows.clear();
        return false;
    }
    return peer->selectedRows(rows);
}

bool VXVirtualGridWidget::selectRows(std::set<unsigned int> const& rows)
{
    VXNativeGridWidget* peer = nativeWidget();
    return peer ? peer->selectRows(rows) : false;
}

std::string VXVirtualGridWidget::selectedColumn() const
{
    VXNativeGridWidget* peer = nativeWidget();
    return peer ? peer->selectedColumn() : std::string();
}

int VXVirtualGridWidget::rowClicked() const
{
    VXNativeGridWidget* peer = nativeWidget();
    return peer ? peer->rowClicked() : -1;
}

std::string VXVirtualGridWidget::columnClicked() const
{
    VXNativeGridWidget* peer = nativeWidget();
    return peer ? peer->columnClicked() : std::string();
}

bool VXVirtualGridWidget::selectRow(unsigned int row, bool notify)
{
    VXNativeGridWidget* peer = nativeWidget();
    if (!peer)
        return false;
    // The row already selected is not selected again; notify decides whether the peer reports it
    // once more. With row 3 selected, selectRow(3, true) repeats the report and selectRow(3,
    // false) just answers true. For another row notify is not looked at.
    if (row == selectedRow()) {
        if (notify)
            peer->onSelectionChanged();
        return true;
    }
    return peer->selectRow(row);
}

unsigned int VXVirtualGridWidget::findRow(std::string const& tag, std::string const& text, unsigned int start)
{
    // Compares the source's plain text, not the display text, and needs an exact match. To find
    // the next match, pass the last result plus 1; a start at or past the count finds nothing.
    unsigned int const count = rowCount();
    for (unsigned int row = start; row < count; ++row) {
        if (textForCell(row, tag) == text)
            return row;
    }
    return static_cast<unsigned int>(-1);
}

// --- Clipboard ---

void VXVirtualGridWidget::copyTextToClipboard()
{
    unsigned int const columns = columnCount();
    std::string result;
    std::string line;
    for (unsigned int c = 0; c < columns; ++c) {
        if (!line.empty())
            line += '\t';
        line += columnTitle(columnTagForIndex(c));
    }
    result += line + '\n';
    // Rows are counted by the peer but their display text comes from the source, so rows the
    // source has since lost contribute empty cells.
    unsigned int const rows = rowCount();
    for (unsigned int r = 0; r < rows; ++r) {
        line.clear();
        for (unsigned int c = 0; c < columns; ++c) {
            if (!line.empty())
                line += '\t';
            line += displayTextForCell(r, columnTagForIndex(c));
        }
        result += line + '\n';
    }
    if (VXPlatform* app = theVXPlatform())
        app->copyTextToClipboard(result);
}
