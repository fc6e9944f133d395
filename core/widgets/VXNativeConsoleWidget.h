#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>

// The console control ("BVNativeConsoleWidget").
class VXNativeConsoleWidget : public VXNativeWidgetBase {
public:
    virtual void setTextColor(VXColor const& color) = 0;
    virtual void setBackgroundColor(VXColor const& color) = 0;
    // Appends the text unchanged; the caller supplies line breaks.
    virtual void addString(std::string const& text) = 0;
    virtual void clear() = 0;
    // Ready for the next command.
    virtual void ready() = 0;
};
