#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>

// An image view control ("BVNativeImageWidget").
class VXNativeImageWidget : public VXNativeWidgetBase {
public:
    virtual void setImageUsingGravatar(std::string const& address, unsigned int size) = 0;
    // True when the resource was found.
    virtual bool setImageUsingResource(std::string const& name, unsigned int width, unsigned int height) = 0;
};
