/*
 * Paints column headings as flat cells and keeps one divider colour per column in _borders. Adding
 * a column inserts an invalid colour there, which borderColorOf turns into the background colour,
 * so that column's dividers blend in until setBorderColor fills the list. The colour setters
 * repaint the viewport themselves.
 */
#include "BVTableHeaderView.h"

#include <QPainter>

BVTableHeaderView::BVTableHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void BVTableHeaderView::setTextColor(QColor const& color)
{
    _text = color;
    viewport()->update();
}

void BVTableHeaderView::setBackgroundColor(QColor const& color)
{
    _background = color;
    viewport()->update();
}

void BVTableHeaderView::setBorderColor(QColor const& color)
{
    for (QColor& border : _borders)
        border = color;
    viewport()->update();
}

void BVTableHeaderView::columnAdded(int section)
{
    // The position is capped at the end of the list: section 5 with two entries is inserted at 2.
    // Negative sections are ignored.
    if (section >= 0)
        _borders.insert(std::min<qsizetype>(section, _borders.size()), QColor());
}

void BVTableHeaderView::columnsRemoved()
{
    _borders.clear();
}

QColor BVTableHeaderView::borderColorOf(int section) const
{
    if (section < 0 || section >= _borders.size() || !_borders[section].isValid())
        return _background;
    return _borders[section];
}

void BVTableHeaderView::paintSection(QPainter* painter, QRect const& rect, int logicalIndex) const
{
    // Leaves the last pixel row and column of the cell to the dividers.
    QRect inner = rect.adjusted(0, 0, -1, -1);
    QColor const border = borderColorOf(logicalIndex);
    painter->fillRect(inner, _background);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), border);
    painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height() - 1), border);
    QString const title = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString()
                                  : QString();
    painter->setPen(_text);
    painter->setFont(font());
    painter->drawText(inner.adjusted(3, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, title);
}
