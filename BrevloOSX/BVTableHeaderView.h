#pragma once

#include <QColor>
#include <QHeaderView>

// The column headings of a table: flat cells with a one-point divider at the bottom and right.
// Until a divider colour is given to a column the dividers take its background colour.
class BVTableHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit BVTableHeaderView(QWidget* parent = nullptr);

    void setTextColor(QColor const& color);
    void setBackgroundColor(QColor const& color);
    // Applies to the columns there are now; later ones wait for the next call.
    void setBorderColor(QColor const& color);
    // A column added: it has no divider colour of its own yet.
    void columnAdded(int section);
    void columnsRemoved();
    QColor borderColorOf(int section) const;

protected:
    void paintSection(QPainter* painter, QRect const& rect, int logicalIndex) const override;

private:
    QColor _text{Qt::black};
    QColor _background{Qt::white};
    QVector<QColor> _borders;
};
