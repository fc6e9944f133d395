#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>

class VXFont;

// The pull-down control ("BVNativePullDownWidget"): choices of (tag, title) and separators;
// separators count as entries for the index and for count. The core writes the colours.
class VXNativePullDownWidget : public VXNativeWidgetBase {
public:
    virtual void setFont(VXFont const* font) = 0;
    virtual void removeAll() = 0;
    virtual void addChoice(std::string const& tag, std::string const& title) = 0;
    virtual void addSeparator() = 0;
    // The first choice whose tag matches byte for byte; false and no change without one.
    virtual bool setSelection(std::string const& tag) = 0;
    virtual bool setSelection(unsigned int index) = 0;
    virtual std::string selection() const = 0;
    virtual unsigned int count() const = 0;
    // (owner tag, "changed", selection()).
    virtual void selectionChanged();

    void setTextColor(VXColor const& color) { _textColor = color; }
    void setBackgroundColor(VXColor const& color) { _backgroundColor = color; }
    void setBorderColor(VXColor const& color) { _borderColor = color; }
    VXColor const& textColor() const { return _textColor; }
    VXColor const& disabledTextColor() const { return _disabledTextColor; }
    VXColor const& backgroundColor() const { return _backgroundColor; }
    VXColor const& borderColor() const { return _borderColor; }

private:
    VXColor _textColor = colorBlack;
    VXColor _disabledTextColor = colorGray;
    VXColor _backgroundColor = colorWhite;
    VXColor _borderColor = colorBlack;
};
