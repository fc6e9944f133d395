#pragma once

#include "runtime/VXObject.h"

#include <string>

// Where a grid takes its cells from, by row index and column tag. Every default makes the
// source empty and read-only until a subclass says otherwise.
class VXGridDataSource : public VXObject {
public:
    VXGridDataSource();
    ~VXGridDataSource() override;

    // The shown text; textForCell by default.
    virtual std::string displayTextForCell(unsigned int row, std::string const& tag);
    // The text an editor starts from.
    virtual std::string textForCell(unsigned int row, std::string const& tag);
    virtual bool shouldEditCell(unsigned int row, std::string const& tag);
    virtual unsigned int rowCount();
    // True when the edit was accepted.
    virtual bool onEditCompleted(unsigned int row, std::string const& tag, std::string const& text);
};
