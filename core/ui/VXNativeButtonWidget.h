#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>

// The push button control ("BVNativeButtonWidget"). A click raises (owner tag, "clicked", "")
// through action().
class VXNativeButtonWidget : public VXNativeWidgetBase {
public:
    // Which borders the button draws.
    virtual void setBorderMask(unsigned int mask) = 0;
    // The face from an image resource; false when it was not found.
    virtual bool setImageUsingResource(std::string const& name) = 0;
    virtual void setColors(VXColor const& plain, VXColor const& pushed, VXColor const& disabled,
                           VXColor const& mouseover) = 0;
};
