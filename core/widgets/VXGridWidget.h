#pragma once

#include "widgets/VXVirtualGridWidget.h"

// A grid filled row by row through its built-in source (also when another source is set);
// every change redraws.
class VXGridWidget : public VXVirtualGridWidget {
public:
    explicit VXGridWidget(VXWidgetBase* parent);
    ~VXGridWidget() override;

    // A new row whose "tag" cell is the text; its index.
    unsigned int addRow(std::string const& tagText);
    bool setCell(unsigned int row, std::string const& tag, std::string const& text);
    unsigned int insertRow(unsigned int row);
    bool deleteRow(unsigned int row);
    std::string cell(unsigned int row, std::string const& tag) const;
    void clear();
};
