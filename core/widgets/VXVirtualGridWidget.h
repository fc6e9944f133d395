#pragma once

#include "widgets/VXGridDefaultDataSource.h"
#include "widgets/VXNativeGridWidget.h"
#include "widgets/VXWidgetBase.h"

#include <set>
#include <string>
#include <vector>

class VXDrawingContext;
class VXFont;
class VXGridButtonBarWidget;
class VXGridButtonWidget;

// The table widget. It stores no cells: the control asks for them and the widget pulls them
// from its data source by row and column tag. Rows carry an identifying text under the column
// tag "tag", which the grid's actions hand over as their extra. A grid without a peer does
// nothing and answers neutral values. Cell queries for rows the source no longer has answer
// empty (the control's row count changes only with redraw).
class VXVirtualGridWidget : public VXWidgetBase {
public:
    explicit VXVirtualGridWidget(VXWidgetBase* parent);
    ~VXVirtualGridWidget() override;

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    VXNativeGridWidget* nativeWidget() const override;
    // The last rectangle given: the table and the button bar.
    VXRect exteriorRect() const override;
    void setExteriorRect(VXRect rect) override;
    void setVisible(bool visible) override;
    void onUpdateColors() override;
    // The whole table as tab-separated lines.
    void copyTextToClipboard() override;
    // Notify repeats the report for the row already selected.
    virtual bool selectRow(unsigned int row, bool notify);
    // Draws a cell of a custom column (type 4); the base draws nothing.
    virtual void onDrawCell(VXDrawingContext* context, unsigned int row, std::string const& tag,
                            unsigned int selected);

    // --- Setup ---
    void setFont(VXFont const* font);
    VXFont const* font() const { return _font; }
    void setEmptyMessage(std::string const& message);
    void setHeaderVisible(bool visible);
    void setAllowMultipleSelection(bool allow);
    void removeColumns();
    void clearRangeHighlights();
    void addRangeHighlight(unsigned int first, unsigned int last);
    void setGridLines(unsigned int mask);
    // Not owned; must live as long as the grid uses it.
    void setDataSource(VXGridDataSource* source);
    VXGridDataSource* dataSource() const { return _dataSource; }
    // Gives the control the source's row count and has it ask for the cells again.
    void redraw();

    // --- Columns ---
    // Width in average character widths of the standard font.
    void addColumn(std::string const& tag, ColumnType type, ColumnAlign align, std::string const& title, float width);
    // The standard font's average character width; 1 without one.
    float fontWidth() const;
    void setColumnWidth(std::string const& tag, float width);
    float columnWidth(std::string const& tag) const;
    unsigned int columnCount() const;
    std::string columnTitle(std::string const& tag) const;
    std::string columnTagForIndex(unsigned int index) const;

    // --- Cells ---
    std::string displayTextForCell(unsigned int row, std::string const& tag);
    std::string textForCell(unsigned int row, std::string const& tag);
    bool shouldEditCell(unsigned int row, std::string const& tag);
    bool onEditCompleted(unsigned int row, std::string const& tag, std::string const& text);
    void onDrawText(VXDrawingContext* context, unsigned int row, std::string const& tag, unsigned int selected,
                    std::string const& text);

    // --- Rows and selection ---
    unsigned int rowCount() const;
    // All bits set when none.
    unsigned int selectedRow() const;
    bool selectedRows(std::set<unsigned int>& rows) const;
    bool selectRows(std::set<unsigned int> const& rows);
    std::string selectedColumn() const;
    int rowClicked() const;
    std::string columnClicked() const;
    // The first row from start whose cell under tag equals text; all bits set when none.
    unsigned int findRow(std::string const& tag, std::string const& text, unsigned int start);

    // --- Buttons ---
    // Makes the bar and the named button on first use (under the grid's parent).
    void enableButton(std::string const& name, bool enabled);
    void removeAllButtons();
    VXGridButtonBarWidget* buttonBar() const { return _buttonBar; }
    std::vector<VXGridButtonWidget*> const& buttons() const { return _buttons; }

protected:
    VXGridDefaultDataSource& defaultDataSource() { return _defaultDataSource; }

private:
    // The row exists in the source as it is now.
    bool sourceHasRow(unsigned int row) const;

    VXGridDataSource* _dataSource;
    VXGridDefaultDataSource _defaultDataSource;
    VXRect _exteriorRect;
    VXGridButtonBarWidget* _buttonBar = nullptr;
    std::vector<VXGridButtonWidget*> _buttons;
    VXFont const* _font = nullptr;
};
