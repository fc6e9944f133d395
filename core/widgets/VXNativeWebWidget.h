/*
 * Abstract peer interface that adds reading and setting a URL to the common operations.
 */
#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>

// A web view ("BVNativeWebWidget").
class VXNativeWebWidget : public VXNativeWidgetBase {
public:
    virtual std::string url() const = 0;
    virtual void setUrl(std::string const& url) = 0;
};
