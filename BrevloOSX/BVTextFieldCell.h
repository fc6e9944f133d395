#pragma once

#include <QStyledItemDelegate>

class BVTableView;

// The one cell of a table: the core draws every cell through the grid peer, text cells with the
// text the table fetched, owner-drawn cells by themselves. Editing keeps Qt's field editor.
class BVTextFieldCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit BVTextFieldCell(BVTableView* table);

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;

private:
    BVTableView* _table;
};
