/*
 * Answers the view's questions by passing them on: shape and titles are read from the table, cell
 * texts from the grid peer, and edits go back to the peer. Since the counts are read live, the
 * table has to change its rows or columns first and then call reload, which compares the result
 * with the shape last announced.
 */
#include "BVTableModel.h"

#include "BVNativeGridWidget.h"
#include "BVTableView.h"

BVTableModel::BVTableModel(BVTableView* table) : QAbstractTableModel(table), _table(table) {}

int BVTableModel::rowCount(QModelIndex const& parent) const
{
    // Cells have no children, so a valid parent gets 0. The unsigned count is capped at 2^30 to
    // fit the int Qt expects.
    return parent.isValid() ? 0 : int(std::min<unsigned int>(_table->storedRowCount(), 1u << 30));
}

int BVTableModel::columnCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : int(_table->columns().size());
}

QVariant BVTableModel::data(QModelIndex const& index, int role) const
{
    BVNativeGridWidget* peer = _table->nativeWidget();
    if (!peer || !index.isValid() || size_t(index.column()) >= _table->columns().size())
        return QVariant();
    BVTableView::Column const& column = _table->columns()[size_t(index.column())];
    if (column.type == ColumnTypeCustom)
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromStdString(peer->displayTextForCell(unsigned(index.row()), column.tag));
    if (role == Qt::EditRole)
        return QString::fromStdString(peer->textForCell(unsigned(index.row()), column.tag));
    return QVariant();
}

bool BVTableModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
    BVNativeGridWidget* peer = _table->nativeWidget();
    if (!peer || role != Qt::EditRole || !index.isValid() || size_t(index.column()) >= _table->columns().size())
        return false;
    // Only text is an edit.
    if (value.typeId() != QMetaType::QString)
        return false;
    // Copied, so the tag stays valid should the edit change the table's columns.
    std::string const tag = _table->columns()[size_t(index.column())].tag;
    return peer->onEditCompleted(unsigned(index.row()), tag, value.toString().toStdString());
}

Qt::ItemFlags BVTableModel::flags(QModelIndex const& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether a cell may be edited is asked when editing starts.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant BVTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        size_t(section) >= _table->columns().size())
        return QVariant();
    return QString::fromStdString(_table->columns()[size_t(section)].title);
}

void BVTableModel::reload()
{
    int const rows = rowCount();
    int const columns = columnCount();
    if (rows == _rows && columns == _columns) {
        // Same shape: the cells are asked again, and a cell being edited stays open.
        if (rows > 0 && columns > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
        return;
    }
    // An eleventh row added to ten ends up here. A reset makes attached views drop their selection
    // and open editors, which is why an unchanged shape avoids it.
    beginResetModel();
    _rows = rows;
    _columns = columns;
    endResetModel();
}
