#pragma once

#include "widgets/VXTableCellContent.h"

#include <string>

// A text cell carrying a link; link blue under the pointer, black otherwise.
class VXTableCellHyperlinkContent : public VXTableCellContent {
public:
    explicit VXTableCellHyperlinkContent(VXContent* parent);
    ~VXTableCellHyperlinkContent() override;

    void setHover(bool hover) override;
    void setColorForState() override;

    void setLink(std::string const& link) { _link = link; }
    std::string const& link() const { return _link; }

private:
    std::string _link;
};
