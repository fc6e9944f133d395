#pragma once

#include "widgets/VXContent.h"

class VXTextRowContent;

// A titled block of form rows; its first child is its heading (hidden without a title).
class VXTextBlockContent : public VXContent {
public:
    explicit VXTextBlockContent(char const* title);
    ~VXTextBlockContent() override;

    void layoutContent() override;
    void setColorForState() override;

    VXContent* heading() const;
    VXTextRowContent* addRow();
    // The largest minimum width over the rows that have the column; VXTextRowContent::noColumn()
    // only when no row has it.
    float minimumColumnWidth(unsigned int columnId);
    void setColumnWidth(unsigned int columnId, float width);
    void setHorzAlign(unsigned int columnId, HorzAlign align);
    using VXContent::setHorzAlign;
};
