#pragma once

#include "widgets/VXCustomWidget.h"
#include "widgets/VXDrawingContext.h"

#include <string>

class VXTableContent;

// A heading row of columns (texts or images) drawn as a one-row table, with a hover colour and
// (tag, "clicked", "") when the row is clicked without modifier keys.
class VXGroupBoxWidget : public VXCustomWidget {
public:
    explicit VXGroupBoxWidget(VXWidgetBase* parent);
    ~VXGroupBoxWidget() override;

    void setExteriorRect(VXRect rect) override;
    void onUpdateColors() override;
    bool onMouseDown(VXPoint point, unsigned int modifiers) override;
    void onMouseEnterContent(VXContent* node) override;
    void onMouseLeaveContent(VXContent* node) override;

    virtual std::string text(unsigned int column);
    virtual void setText(unsigned int column, std::string const& text);
    virtual void setImage(unsigned int column, std::string const& resource);
    void setColumnWidth(unsigned int column, float width);
    void setColumnAlignment(unsigned int column, HorzAlign align);
    VXTableContent* groupTable() const { return _groupTable; }

private:
    bool inTable(VXContent const* node) const;
    void setRowColor(int index);
    void finishColumn(unsigned int column);

    VXTableContent* _groupTable = nullptr;
};
