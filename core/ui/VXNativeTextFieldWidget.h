#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <cstdint>
#include <string>

class VXFont;

// Input restriction of a text field, enforced by the peer while the user types.
enum FormatterEnum : std::int32_t {
    FormatterNone = 0,
    FormatterWhole = 1,
    FormatterInteger = 2,
    FormatterNonnegative = 3,
    FormatterReal = 4,
    FormatterTime = 5,
    FormatterFilename = 6
};

// The one-line text control ("BVNativeTextFieldWidget", "BVNativeSecureTextWidget").
class VXNativeTextFieldWidget : public VXNativeWidgetBase {
public:
    virtual unsigned int maxLength() const = 0;
    virtual void setMaxLength(unsigned int length) = 0;
    virtual FormatterEnum formatterType() const = 0;
    virtual void setFormatterType(FormatterEnum type) = 0;
    virtual std::string text() const = 0;
    virtual void setText(std::string const& text) = 0;
    virtual std::string placeholderText() const = 0;
    virtual void setPlaceholderText(std::string const& text) = 0;
    virtual void setPlaceholderTextColor(VXColor const& color) = 0;
    virtual void setFont(VXFont const* font) = 0;
    virtual void setTextColor(VXColor const& color) = 0;
    virtual void setBackgroundColor(VXColor const& color) = 0;
    // (owner tag, "changed", current text).
    virtual void editChanged();
    // (owner tag, "completed", "").
    virtual void editCompleted();
};
