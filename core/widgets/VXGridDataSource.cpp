/*
 * Supplies the neutral answers a grid gets from a source that overrides nothing: no rows, empty
 * text and no editing.
 */
#include "widgets/VXGridDataSource.h"

VXGridDataSource::VXGridDataSource() = default;

VXGridDataSource::~VXGridDataSource() = default;

std::string VXGridDataSource::displayTextForCell(unsigned int row, std::string const& tag)
{
    // The call is virtual, so a subclass that overrides only textForCell changes the shown text
    // too.
    return textForCell(row, tag);
}

std::string VXGridDataSource::textForCell(unsigned int, std::string const&)
{
    return std::string();
}

bool VXGridDataSource::shouldEditCell(unsigned int, std::string const&)
{
    return false;
}

unsigned int VXGridDataSource::rowCount()
{
    return 0;
}

bool VXGridDataSource::onEditCompleted(unsigned int, std::string const&, std::string const&)
{
    return false;
}
