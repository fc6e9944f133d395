#pragma once

#include <QAbstractTableModel>

class BVTableView;

// The table's data source: rows from the stored count, columns from the table, and every cell
// text asked of the grid peer each time it is needed. It holds no cell data.
class BVTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BVTableModel(BVTableView* table);

    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role) const override;
    bool setData(QModelIndex const& index, QVariant const& value, int role) override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Everything is asked again.
    void reload();

private:
    BVTableView* _table;
    // The shape the views were last told of.
    int _rows = 0;
    int _columns = 0;
};
