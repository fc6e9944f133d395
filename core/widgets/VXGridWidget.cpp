/*
 * Writes go to the grid's built-in source first and are followed by a redraw, so the screen
 * follows the stored rows. Results come straight from the source, and the redraw runs even when
 * the source refuses the change.
 */
#include "widgets/VXGridWidget.h"

VXGridWidget::VXGridWidget(VXWidgetBase* parent) : VXVirtualGridWidget(parent) {}

VXGridWidget::~VXGridWidget() = default;

unsigned int VXGridWidget::addRow(std::string const& tagText)
{
    unsigned int const row = defaultDataSource().addRow();
    // The text goes under the column tag "tag", the cell whose text the native grid sends with its
    // "changed" and "delete" actions.
    if (row != static_cast<unsigned int>(-1))
        defaultDataSource().setCell(row, "tag", tagText);
    redraw();
    return row;
}

bool VXGridWidget::setCell(unsigned int row, std::string const& tag, std::string const& text)
{
    bool const result = defaultDataSource().setCell(row, tag, text);
    redraw();
    return result;
}

unsigned int VXGridWidget::insertRow(unsigned int row)
{
    unsigned int const result = defaultDataSource().insertRow(row);
    redraw();
    return result;
}

bool VXGridWidget::deleteRow(unsigned int row)
{
    bool const result = defaultDataSource().deleteRow(row);
    redraw();
    return result;
}

std::string VXGridWidget::cell(unsigned int row, std::string const& tag) const
{
    // defaultDataSource() cannot be called on a const grid, hence the cast; the source's own
    // cell() is const.
    return const_cast<VXGridWidget*>(this)->defaultDataSource().cell(row, tag);
}

void VXGridWidget::clear()
{
    defaultDataSource().clear();
    redraw();
}
