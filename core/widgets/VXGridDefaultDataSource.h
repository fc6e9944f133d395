#pragma once

#include "widgets/VXGridDataSource.h"

#include <map>
#include <string>
#include <vector>

// The built-in grid source: rows of column tag -> text. Read-only to the grid's editor.
class VXGridDefaultDataSource : public VXGridDataSource {
public:
    VXGridDefaultDataSource();
    ~VXGridDefaultDataSource() override;

    std::string textForCell(unsigned int row, std::string const& tag) override;
    unsigned int rowCount() override;

    // Empty for a missing row or cell.
    std::string cell(unsigned int row, std::string const& tag) const;
    // The new row's index.
    unsigned int addRow();
    // Inserts before an existing row; all bits set (and nothing changed) otherwise.
    unsigned int insertRow(unsigned int row);
    bool deleteRow(unsigned int row);
    // False for a missing row.
    bool setCell(unsigned int row, std::string const& tag, std::string const& text);
    void clear();

private:
    std::vector<std::map<std::string, std::string>> _rows;
};
