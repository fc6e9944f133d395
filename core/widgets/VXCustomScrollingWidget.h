#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXCustomWidget.h"

// A custom widget inside a scrolling view: its content size may exceed its frame, and it
// paints its own background colour (none while the colour is transparent).
class VXCustomScrollingWidget : public VXCustomWidget {
public:
    VXCustomScrollingWidget(char const* nativeClassName, VXCustomWidget* parent);
    ~VXCustomScrollingWidget() override;

    VXSize contentSize() const override;
    void drawBackground(VXDrawingContext* context) override;
    virtual void setContentSize(VXSize size);

    VXColor const& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(VXColor const& color) { _backgroundColor = color; }

private:
    VXColor _backgroundColor;
};
