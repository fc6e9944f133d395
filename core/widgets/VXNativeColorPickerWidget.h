#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

// The colour picker control ("BVNativeColorPickerWidget").
class VXNativeColorPickerWidget : public VXNativeWidgetBase {
public:
    virtual VXColor color() const = 0;
    virtual void setColor(VXColor const& color) = 0;
    // Called by the implementation when the user picks a colour: the owner's action
    // (owner tag, "changed", ""); nothing without an owner.
    virtual void colorChanged();
};
