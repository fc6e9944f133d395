/*
 * Keeps in plain public members what a grid control would show, so tests can read what the code
 * under test has set. Setters store values without drawing, and redraw only counts. Selecting rows
 * replaces the set and then calls onSelectionChanged, which tells the owning widget unless select
 * actions are suppressed. The user methods act as input, and drawAllCells asks the owner to draw
 * the current rows and columns on demand.
 */
#pragma once

#include "FakePeer.h"

#include "runtime/VXColor.h"
#include "widgets/VXNativeGridWidget.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A forward declaration is enough, as the font is only held by pointer.
class VXFont;

// A grid control: columns, row count, one or more selected rows, colours, and the platform
// behaviour the core relies on (selection reports, clicks, Delete, double clicks, editing).
class FakeGridPeer : public FakePeer<VXNativeGridWidget> {
public:
    struct Column {
        std::string tag;
        ColumnType type;
        ColumnAlign align;
        std::string title;
        float width;
    };
    // Kept in the order added, which is the index columnTagForIndex uses. Tags are not checked for
    // duplicates, and the getters answer for the first match.
    std::vector<Column> columns;
    unsigned int rows = 0;
    // Changing the row count does not trim this, so it can hold rows past the end.
    std::set<unsigned int> selection;
    // Set by userClicksCell; selecting rows leaves it alone.
    std::string selectedColumnTag;
    // Not owned, just the pointer last passed to setFont.
    VXFont const* font = nullptr;
    std::string emptyMessage;
    bool headerVisible = true;
    float rowHeight = 0;
    // Recorded only: selectRows accepts several rows whatever its value.
    bool multipleSelection = false;
    unsigned int gridLines = 0;
    bool showHighlight = true;
    int redraws = 0;
    // The pairs as passed, in call order, neither merged nor checked against the row count.
    std::vector<std::pair<unsigned int, unsigned int>> highlights;
    std::map<std::string, VXColor> colours; // by setter name without "set"
    int selectionReports = 0;               // onSelectionChanged calls

    void setFont(VXFont const* f) override { font = f; }
    void setRowCount(unsigned int count) override { rows = count; }
    // Widths, types and titles go with the columns, but the selection and the selected column tag
    // stay.
    void removeColumns() override { columns.clear(); }
    void setEmptyMessage(std::string const& message) override { emptyMessage = message; }
    void setHeaderVisible(bool v) override { headerVisible = v; }
    void setRowHeight(float h) override { rowHeight = h; }
    void setAllowMultipleSelection(bool a) override { multipleSelection = a; }
    void setGridLines(unsigned int mask) override { gridLines = mask; }
    void setShowHighlight(bool s) override { showHighlight = s; }
    void addColumn(std::string const& tag, ColumnType type, ColumnAlign align, std::string const& title,
                   float width) override
    {
        columns.push_back({tag, type, align, title, width});
    }
    void setColumnWidth(std::string const& tag, float width) override;
    float columnWidth(std::string const& tag) const override;
    ColumnType columnType(std::string const& tag) const override;
    ColumnAlign columnAlign(std::string const& tag) const override;
    unsigned int columnCount() const override { return static_cast<unsigned int>(columns.size()); }
    std::string columnTitle(std::string const& tag) const override;
    std::string columnTagForIndex(unsigned int index) const override;
    // The key must be spelled as in the matching getter below; a getter whose name was never set
    // returns colorClear.
    void setHeadingTextColor(VXColor const& c) override { colours["HeadingTextColor"] = c; }
    void setHeadingBackgroundColor(VXColor const& c) override { colours["HeadingBackgroundColor"] = c; }
    void setHeadingDividerColor(VXColor const& c) override { colours["HeadingDividerColor"] = c; }
    void setSelectedTextColor(VXColor const& c) override { colours["SelectedTextColor"] = c; }
    void setSelectedBackgroundColor(VXColor const& c) override { colours["SelectedBackgroundColor"] = c; }
    void setTextColor(VXColor const& c) override { colours["TextColor"] = c; }
    void setBackgroundColor(VXColor const& c) override { colours["BackgroundColor"] = c; }
    void setAlternateBackgroundColor(VXColor const& c) override { colours["AlternateBackgroundColor"] = c; }
    void setGridlineColor(VXColor const& c) override { colours["GridlineColor"] = c; }
    VXColor headingTextColor() const override { return colour("HeadingTextColor"); }
    VXColor headingBackgroundColor() const override { return colour("HeadingBackgroundColor"); }
    VXColor headingDividerColor() const override { return colour("HeadingDividerColor"); }
    VXColor selectedTextColor() const override { return colour("SelectedTextColor"); }
    VXColor selectedBackgroundColor() const override { return colour("SelectedBackgroundColor"); }
    VXColor textColor() const override { return colour("TextColor"); }
    VXColor backgroundColor() const override { return colour("BackgroundColor"); }
    VXColor alternateBackgroundColor() const override { return colour("AlternateBackgroundColor"); }
    VXColor gridlineColor() const override { return colour("GridlineColor"); }
    void redraw() override { ++redraws; }
    // Replaces the whole selection and reports even when the same row is chosen again. The row is
    // not checked against the count, and the result is true in each case.
    bool selectRow(unsigned int row) override;
    bool selectRows(std::set<unsigned int> const& rows) override;
    unsigned int selectedRow() const override;
    bool selectedRows(std::set<unsigned int>& out) const override;
    std::string selectedColumn() const override { return selectedColumnTag; }
    void clearRangeHighlights() override { highlights.clear(); }
    void addRangeHighlight(unsigned int first, unsigned int last) override { highlights.emplace_back(first, last); }
    unsigned int rowCount() const override { return rows; }
    // Sends "changed" with the text of the "tag" column in the lowest selected row, or an empty
    // string when that row is not valid.
    void onSelectionChanged() override;

    // User input as the platform peer reports it.
    void userClicksCell(unsigned int row, std::string const& tag);
    // Silenced by the same suppress check as selection changes. No row is removed here; that is
    // left to the owner.
    void userPressesDelete();
    // Reports the point (0, 0) whatever is selected, and passes the modifiers through.
    void userDoubleClicks(unsigned int modifiers);
    // Edits a cell when shouldEditCell allows it; the result of onEditCompleted, or false.
    bool userEdits(unsigned int row, std::string const& tag, std::string const& text);
    // Draws every cell of the row count into recording contexts, as the control does when it
    // shows the table: the shown texts by row and column index.
    std::vector<std::vector<std::string>> drawAllCells();

private:
    // Searches without inserting, so reading a colour leaves the map showing only what was set.
    VXColor colour(std::string const& name) const;
    // Empty when selectedRow gives -1, so no cell text is asked for a row that does not exist.
    std::string selectedTag();
};
