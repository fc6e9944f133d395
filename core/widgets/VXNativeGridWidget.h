#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXPoint.h"
#include "widgets/VXNativeWidgetBase.h"

#include <cstdint>
#include <set>
#include <string>

class VXFont;

// Kind of a grid column: 0 text, 1 text for numbers, 2 date (edited as a day serial in
// decimal), 4 custom-drawn through the grid's onDrawCell.
enum ColumnType : std::int32_t { ColumnTypeText = 0, ColumnTypeNumber = 1, ColumnTypeDate = 2, ColumnTypeCustom = 4 };

// Alignment of a grid column: 0 left, 1 centre, 2 right.
enum ColumnAlign : std::int32_t { ColumnAlignLeft = 0, ColumnAlignCenter = 1, ColumnAlignRight = 2 };

// The grid control ("BVNativeGridWidget"). It keeps columns, the row count, selection and
// colours; cell texts come from the owner grid (VXVirtualGridWidget). The platform peer calls
// onSelectionChanged whenever the selection changes and sends the owner (tag, "changed",
// the selected row's "tag" text) unless suppressSelectAction() is set; the Delete key sends
// "delete" the same way; a click on a cell records rowClicked/columnClicked and sends
// (tag, "clicked", ""). selectRow(-1) clears the selection.
class VXNativeGridWidget : public VXNativeWidgetBase {
public:
    virtual void setFont(VXFont const* font) = 0;
    virtual void setRowCount(unsigned int count) = 0;
    virtual void removeColumns() = 0;
    virtual void setEmptyMessage(std::string const& message) = 0;
    virtual void setHeaderVisible(bool visible) = 0;
    virtual void setRowHeight(float height) = 0;
    virtual void setAllowMultipleSelection(bool allow) = 0;
    virtual void setSuppressSelectAction(bool suppress);
    // Bit 0 horizontal lines between rows, bit 1 vertical lines between columns.
    virtual void setGridLines(unsigned int mask) = 0;
    virtual void setShowHighlight(bool show) = 0;
    virtual void addColumn(std::string const& tag, ColumnType type, ColumnAlign align, std::string const& title,
                           float width) = 0;
    virtual void setColumnWidth(std::string const& tag, float width) = 0;
    virtual float columnWidth(std::string const& tag) const = 0;
    virtual ColumnType columnType(std::string const& tag) const = 0;
    virtual ColumnAlign columnAlign(std::string const& tag) const = 0;
    virtual unsigned int columnCount() const = 0;
    virtual std::string columnTitle(std::string const& tag) const = 0;
    virtual std::string columnTagForIndex(unsigned int index) const = 0;
    virtual void setHeadingTextColor(VXColor const& color) = 0;
    virtual void setHeadingBackgroundColor(VXColor const& color) = 0;
    virtual void setHeadingDividerColor(VXColor const& color) = 0;
    virtual void setSelectedTextColor(VXColor const& color) = 0;
    virtual void setSelectedBackgroundColor(VXColor const& color) = 0;
    virtual void setTextColor(VXColor const& color) = 0;
    virtual void setBackgroundColor(VXColor const& color) = 0;
    virtual void setAlternateBackgroundColor(VXColor const& color) = 0;
    virtual void setGridlineColor(VXColor const& color) = 0;
    virtual VXColor headingTextColor() const = 0;
    virtual VXColor headingBackgroundColor() const = 0;
    virtual VXColor headingDividerColor() const = 0;
    virtual VXColor selectedTextColor() const = 0;
    virtual VXColor selectedBackgroundColor() const = 0;
    virtual VXColor textColor() const = 0;
    virtual VXColor backgroundColor() const = 0;
    virtual VXColor alternateBackgroundColor() const = 0;
    virtual VXColor gridlineColor() const = 0;
    virtual void redraw() = 0;
    virtual bool selectRow(unsigned int row) = 0;
    virtual bool selectRows(std::set<unsigned int> const& rows) = 0;
    // All bits set when no row is selected.
    virtual unsigned int selectedRow() const = 0;
    virtual bool selectedRows(std::set<unsigned int>& rows) const = 0;
    virtual std::string selectedColumn() const = 0;
    virtual void clearRangeHighlights() = 0;
    virtual void addRangeHighlight(unsigned int first, unsigned int last) = 0;
    // The owner grid's answers; empty or false without an owner grid.
    virtual std::string displayTextForCell(unsigned int row, std::string const& tag);
    virtual std::string textForCell(unsigned int row, std::string const& tag);
    // The count last given to setRowCount.
    virtual unsigned int rowCount() const = 0;
    virtual bool onEditCompleted(unsigned int row, std::string const& tag, std::string const& text);
    virtual bool shouldEditCell(unsigned int row, std::string const& tag);
    // Sends the owner (tag, "doubleclicked", the modifier mask in decimal); always true.
    virtual bool onMouseDoubleClick(VXPoint point, unsigned int modifiers);
    virtual void onSelectionChanged();

    bool suppressSelectAction() const { return _suppressSelectAction; }
    int rowClicked() const { return _rowClicked; }
    std::string const& columnClicked() const { return _columnClicked; }

protected:
    void setClicked(int row, std::string const& column)
    {
        _rowClicked = row;
        _columnClicked = column;
    }

private:
    bool _suppressSelectAction = false;
    int _rowClicked = -1;
    std::string _columnClicked;
};
