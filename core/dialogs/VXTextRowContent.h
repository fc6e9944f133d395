#pragma once

#include "widgets/VXContent.h"

#include <string>

class VXWidgetBase;

// One row of a form: label and widget columns side by side, one average character apart.
class VXTextRowContent : public VXContent {
public:
    // What a row answers for a column it ends before.
    static float noColumn();

    VXTextRowContent();
    ~VXTextRowContent() override;

    void layoutContent() override;
    void setHover(bool hover) override;
    void setSelected(bool selected) override;
    void setColorForState() override;
    virtual void setHotspot(bool hotspot);

    void addLabelColumn(unsigned int columnId, std::string const& text);
    void addWidgetColumn(unsigned int columnId, VXWidgetBase* widget, unsigned int widthChars, unsigned int heightLines);
    // The first column of the id gives its minimum width; 0 when the row skips the id,
    // noColumn() when the row ends before it.
    float minimumColumnWidth(unsigned int columnId);
    void setColumnWidth(unsigned int columnId, float width);
    void setHorzAlign(unsigned int columnId, HorzAlign align);
    using VXContent::setHorzAlign;
    bool hotspot() const { return _hotspot; }

private:
    bool _hotspot = false;
};
