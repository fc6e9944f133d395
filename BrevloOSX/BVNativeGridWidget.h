/*
 * Declares the peer that shows a core virtual grid as a Qt table. The core drives it through the
 * overrides, and the table answers through a few public methods that lead back to the owner. Rows
 * are unsigned numbers with ~0u for none, and columns are known by their tags. Colours live in
 * fields of the peer, so their getters work without a table.
 */
#pragma once

#include "BVControlPeer.h"

#include "widgets/VXNativeGridWidget.h"

class BVTableView;
class VXDrawingContext;

// The peer of the virtual grids: a table that asks the core for every cell and lets it draw
// them; edits, clicks, selection and keys go back to the owner at once.
class BVNativeGridWidget : public BVControlPeer<VXNativeGridWidget> {
public:
    BVNativeGridWidget();
    ~BVNativeGridWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    // Has no effect; enabled() is true at all times.
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    // The owner, but only if it is a virtual grid; otherwise null.
    VXWidgetBase* widget() const override;

    void setFont(VXFont const* font) override;
    // Reloads the table as well, keeping the selected rows that still exist.
    void setRowCount(unsigned int count) override;
    void removeColumns() override;
    void setEmptyMessage(std::string const& message) override;
    void setHeaderVisible(bool visible) override;
    // Rounded to whole pixels within 1 to 10000; a height that is not finite is ignored.
    void setRowHeight(float height) override;
    void setAllowMultipleSelection(bool allow) override;
    void setGridLines(unsigned int mask) override;
    void setShowHighlight(bool show) override;
    void addColumn(std::string const& tag, ColumnType type, ColumnAlign align, std::string const& title,
                   float width) override;
    void setColumnWidth(std::string const& tag, float width) override;
    // 0 for an unknown tag, which is also what a column set to zero width gives.
    float columnWidth(std::string const& tag) const override;
    ColumnType columnType(std::string const& tag) const override;
    ColumnAlign columnAlign(std::string const& tag) const override;
    unsigned int columnCount() const override;
    std::string columnTitle(std::string const& tag) const override;
    // Empty for an index past the last column, so a caller can count up until it gets an empty tag
    // if its own tags are not empty.
    std::string columnTagForIndex(unsigned int index) const override;
    void setHeadingTextColor(VXColor const& color) override;
    void setHeadingBackgroundColor(VXColor const& color) override;
    void setHeadingDividerColor(VXColor const& color) override;
    void setSelectedTextColor(VXColor const& color) override;
    void setSelectedBackgroundColor(VXColor const& color) override;
    void setTextColor(VXColor const& color) override;
    void setBackgroundColor(VXColor const& color) override;
    void setAlternateBackgroundColor(VXColor const& color) override;
    void setGridlineColor(VXColor const& color) override;
    VXColor headingTextColor() const override { return _headingText; }
    VXColor headingBackgroundColor() const override { return _headingBackground; }
    VXColor headingDividerColor() const override { return _headingDivider; }
    VXColor selectedTextColor() const override { return _selectedText; }
    VXColor selectedBackgroundColor() const override { return _selectedBackground; }
    VXColor textColor() const override { return _text; }
    VXColor backgroundColor() const override { return _background; }
    VXColor alternateBackgroundColor() const override { return _alternateBackground; }
    VXColor gridlineColor() const override { return _gridline; }
    // Reloads the rows and restores selection and current row without reporting a selection
    // change.
    void redraw() override;
    // Takes ~0u for no row. The result is true even without a table, so it does not tell whether
    // the row exists.
    bool selectRow(unsigned int row) override;
    bool selectRows(std::set<unsigned int> const& rows) override;
    // ~0u when no row is selected; test for that before using it as an index.
    unsigned int selectedRow() const override;
    // Replaces the content of the set and returns whether any row within the row count is
    // selected.
    bool selectedRows(std::set<unsigned int>& rows) const override;
    std::string selectedColumn() const override;
    void clearRangeHighlights() override;
    void addRangeHighlight(unsigned int first, unsigned int last) override;
    unsigned int rowCount() const override;
    void onSelectionChanged() override;

    // Called by the table.
    void onDeleteKey();
    // The rect is accepted but unused; the same goes for onDrawText().
    void onDrawCell(VXDrawingContext* context, unsigned int row, std::string const& tag, VXRect rect,
                    unsigned int highlighted);
    void onDrawText(VXDrawingContext* context, unsigned int row, std::string const& tag, VXRect rect,
                    unsigned int highlighted, std::string const& text);
    // Records the cell first and then sends "clicked" to the owner, with no extra text.
    void onCellClicked(int row, std::string const& tag);

    BVTableView* table() const;

private:
    // Sends all table colours at once; does nothing while there is no table.
    void applyTableColors();
    // (owner tag, message, the selected row's "tag" text) unless suppressed.
    void reportSelection(char const* message);

    // The constructor sets these nine through the public setters, so each has a value before
    // create().
    VXColor _headingText;
    VXColor _headingBackground;
    VXColor _headingDivider;
    VXColor _selectedText;
    VXColor _selectedBackground;
    VXColor _text;
    VXColor _background;
    VXColor _alternateBackground;
    VXColor _gridline;
};
