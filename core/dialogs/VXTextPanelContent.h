#pragma once

#include "widgets/VXContent.h"

// A form: a heading, then text blocks that flow top to bottom into as many panel columns as
// the height needs, with column widths aligned over the blocks of each panel column, all
// centred in the panel's rectangle. Blocks are appended with add.
class VXTextPanelContent : public VXContent {
public:
    explicit VXTextPanelContent(char const* title);
    ~VXTextPanelContent() override;

    void layoutContent() override;
    void setColorForState() override;

    VXContent* heading() const;
    void setHorzAlign(unsigned int columnId, HorzAlign align);
    using VXContent::setHorzAlign;
    // Aligns form columns 0 to 9 over the blocks in [first, end); returns the sum of widths.
    float alignColumns(ChildIterator first, ChildIterator end);
};
