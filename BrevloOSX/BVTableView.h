#pragma once

#include "widgets/VXNativeGridWidget.h"

#include <QColor>
#include <QTableView>

#include <set>
#include <string>
#include <vector>

class BVNativeGridWidget;
class BVTableHeaderView;
class BVTableModel;

// The table behind a grid peer: holds columns, the row count and presentation state, paints
// the row stripes, and turns clicks, double clicks, selection changes and keys into calls of the
// peer. Once its peer is gone it calls nothing.
class BVTableView : public QTableView {
    Q_OBJECT
public:
    struct Column {
        std::string tag;
        ColumnType type = ColumnTypeText;
        ColumnAlign align = ColumnAlignLeft;
        std::string title;
    };
    // Tint of rows inside a highlighted range (blended, so overlaps darken).
    static QColor rangeHighlightColor() { return QColor::fromRgbF(22 / 255.0f, 125 / 255.0f, 246 / 255.0f, 0.3f); }

    explicit BVTableView(BVNativeGridWidget* peer, QWidget* parent = nullptr);

    BVNativeGridWidget* nativeWidget() const { return _native; }
    void setNativeWidget(BVNativeGridWidget* peer) { _native = peer; }
    BVTableModel* tableModel() const { return _model; }
    BVTableHeaderView* header() const { return _header; }

    unsigned int storedRowCount() const { return _rowCount; }
    void setStoredRowCount(unsigned int count) { _rowCount = count; }
    std::vector<Column> const& columns() const { return _columns; }
    // Index of the column with the tag, or -1.
    int columnIndex(std::string const& tag) const;
    void addTableColumn(Column const& column, float width);
    void removeAllColumns();

    void setEmptyMessage(QString const& message);
    QString emptyMessage() const { return _emptyMessage; }
    void setHeaderVisible(bool visible);
    bool headerVisible() const { return _headerVisible; }
    void setRowHeight(int height);
    void setAllowMultipleSelection(bool allow);
    // Bit 0 lines between rows, bit 1 between columns.
    void setGridLines(unsigned int mask);
    unsigned int gridLines() const { return _gridLines; }
    void setShowHighlight(bool show);
    bool showsHighlight() const { return _showHighlight; }
    void setColors(QColor text, QColor highlightedText, QColor background, QColor alternate, QColor highlight,
                   QColor grid);

    std::string const& selectedColumn() const { return _selectedColumn; }
    // The only selected row, or -1; rows at or past the count count as none.
    int currentSelectedRow() const;
    std::set<unsigned int> selectedRowSet() const;
    void selectOnly(int row);
    void selectSet(std::set<unsigned int> const& rows);

    // Highlights are set anew after every clear; the first one that was not there before the
    // clear is scrolled into view, so that a range the user picks is shown.
    void clearRangeHighlights();
    void addRangeHighlight(unsigned int from, unsigned int to);
    std::vector<std::pair<unsigned int, unsigned int>> const& rangeHighlights() const { return _ranges; }
    // The colour the stripe of a row is filled with (before range tints).
    QColor stripeColor(int row) const;
    int rangeHitsOf(int row) const;

    // Editing starts only where the owner allows it; date cells get the date picker instead.
    bool edit(QModelIndex const& index, EditTrigger trigger, QEvent* event) override;
    using QTableView::edit;

    // Runs the date picker for a date cell; answers whether a date was reported.
    bool editDateCell(int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cellClicked(QMouseEvent* event);

    BVNativeGridWidget* _native = nullptr;
    BVTableModel* _model = nullptr;
    BVTableHeaderView* _header = nullptr;
    unsigned int _rowCount = 0;
    std::vector<Column> _columns;
    QString _emptyMessage;
    bool _headerVisible = true;
    bool _showHighlight = true;
    unsigned int _gridLines = 0;
    QColor _text{Qt::black};
    QColor _highlightedText{Qt::white};
    QColor _background{Qt::white};
    QColor _alternate{Qt::white};
    QColor _highlight{Qt::black};
    QColor _grid{Qt::white};
    std::string _selectedColumn;
    std::vector<std::pair<unsigned int, unsigned int>> _ranges;
    std::vector<std::pair<unsigned int, unsigned int>> _rangesBefore;
    bool _rangeShown = false;
};
