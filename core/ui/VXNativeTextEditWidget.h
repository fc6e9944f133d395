#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>

// The rich text view control ("BVNativeTextEditWidget").
class VXNativeTextEditWidget : public VXNativeWidgetBase {
public:
    virtual void setEditable(bool editable) = 0;
    virtual void setBackgroundColor(VXColor const& color) = 0;
    virtual void setAlternateBackgroundColor(VXColor const& color) = 0;
    virtual void setTextColor(VXColor const& color) = 0;
    // Appends the formatted text of an HTML page. With remote false the control loads nothing
    // the page refers to (images, styles, frames, scripts).
    virtual void appendHtml(std::string const& html, bool remote) = 0;
};
