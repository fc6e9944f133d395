/*
 * Draws table cells through the grid peer and fills the cell editor. For a cell, paint looks up
 * the table's column and gives the peer a drawing context, the row and the column tag; custom
 * columns get no text, the others also get the display text. The editor is loaded from the edit
 * role instead, so the text being edited can differ from the text drawn.
 */
#include "BVTextFieldCell.h"

#include "BVDrawingContext.h"
#include "BVNativeGridWidget.h"
#include "BVTableView.h"

#include <QLineEdit>
#include <QPainter>

BVTextFieldCell::BVTextFieldCell(BVTableView* table) : QStyledItemDelegate(table), _table(table) {}

void BVTextFieldCell::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    // Without a peer, or with a column index past the table's own column list, the cell stays
    // unpainted.
    BVNativeGridWidget* peer = _table->nativeWidget();
    if (!peer || !index.isValid() || size_t(index.column()) >= _table->columns().size())
        return;
    BVTableView::Column const& column = _table->columns()[size_t(index.column())];
    unsigned int const highlighted = (option.state & QStyle::State_Selected) && _table->showsHighlight() ? 1u : 0u;
    QRect const cell = option.rect;
    VXRect const area(float(cell.x()), float(cell.y()), float(cell.width()), float(cell.height()));
    painter->save();
    // Intersecting keeps the clip already set on the painter and narrows it to this cell.
    painter->setClipRect(cell, Qt::IntersectClip);
    {
        // The inner block ends the context's life before restore() puts the painter's state back.
        BVDrawingContext context(painter, area, area);
        if (column.type == ColumnTypeCustom)
            peer->onDrawCell(&context, unsigned(index.row()), column.tag, area, highlighted);
        else
            peer->onDrawText(&context, unsigned(index.row()), column.tag, area, highlighted,
                             index.data(Qt::DisplayRole).toString().toStdString());
    }
    painter->restore();
}

void BVTextFieldCell::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    // The edited cell shows the raw text, in black.
    if (auto* field = qobject_cast<QLineEdit*>(editor)) {
        field->setText(index.data(Qt::EditRole).toString());
        QPalette colours = field->palette();
        colours.setColor(QPalette::Text, Qt::black);
        field->setPalette(colours);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}
