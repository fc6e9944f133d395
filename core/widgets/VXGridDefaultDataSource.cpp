/*
 * Keeps the rows in a vector and each row's cells in a map keyed by column tag, so a row is known
 * only by its current position. Row indexes are checked before use, and one out of range changes
 * nothing.
 */
#include "widgets/VXGridDefaultDataSource.h"

VXGridDefaultDataSource::VXGridDefaultDataSource() = default;

VXGridDefaultDataSource::~VXGridDefaultDataSource() = default;

std::string VXGridDefaultDataSource::textForCell(unsigned int row, std::string const& tag)
{
    return cell(row, tag);
}

unsigned int VXGridDefaultDataSource::rowCount()
{
    return static_cast<unsigned int>(_rows.size());
}

std::string VXGridDefaultDataSource::cell(unsigned int row, std::string const& tag) const
{
    if (row >= _rows.size())
        return std::string();
    // A tag never set in this row gives the same answer as a cell set to empty text.
    auto it = _rows[row].find(tag);
    return it == _rows[row].end() ? std::string() : it->second;
}

unsigned int VXGridDefaultDataSource::addRow()
{
    _rows.emplace_back();
    return static_cast<unsigned int>(_rows.size() - 1);
}

unsigned int VXGridDefaultDataSource::insertRow(unsigned int row)
{
    // With 3 rows, insertRow(1) moves rows 1 and 2 to 2 and 3, while insertRow(3) is refused;
    // appending takes addRow.
    if (row >= _rows.size())
        return static_cast<unsigned int>(-1);
    _rows.insert(_rows.begin() + row, std::map<std::string, std::string>());
    return row;
}

bool VXGridDefaultDataSource::deleteRow(unsigned int row)
{
    if (row >= _rows.size())
        return false;
    // Later rows move down by one, so indexes a caller kept for them no longer match.
    _rows.erase(_rows.begin() + row);
    return true;
}

bool VXGridDefaultDataSource::setCell(unsigned int row, std::string const& tag, std::string const& text)
{
    if (row >= _rows.size())
        return false;
    // Adds the cell when the tag is new to this row, and replaces its text otherwise.
    _rows[row][tag] = text;
    return true;
}

void VXGridDefaultDataSource::clear()
{
    _rows.clear();
}
