#pragma once

#include "widgets/VXContent.h"

class VXWidgetBase;

// A widget column of a form row: places a widget (not owned) at the node's place, at least
// widthChars average characters wide and heightLines lines high.
class VXWidgetContent : public VXContent {
public:
    VXWidgetContent(unsigned int columnId, VXWidgetBase* widget, unsigned int widthChars, unsigned int heightLines);
    ~VXWidgetContent() override;

    void layoutContent() override;
    void setRect(VXRect rect) override;
    VXRect contentRect() override;

    unsigned int columnId() const { return _columnId; }
    float minimumWidth();
    VXWidgetBase* widget() const { return _widget; }

private:
    VXWidgetBase* _widget;
    unsigned int _widthChars;
    unsigned int _heightLines;
    unsigned int _columnId;
};
