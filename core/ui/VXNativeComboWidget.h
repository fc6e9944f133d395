/*
 * Defines what the core needs from an editable combo: the platform class supplies text, choices
 * and font, while the colours are kept here as plain values. Platform code calls editChanged and
 * editCompleted, which pass the edit on to the owning widget.
 */
#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>

class VXFont;

// The combo control ("BVNativeComboWidget"): an editable text with suggested texts.
class VXNativeComboWidget : public VXNativeWidgetBase {
public:
    virtual void setFont(VXFont const* font) = 0;
    virtual std::string text() const = 0;
    virtual void setText(std::string const& text) = 0;
    virtual std::string placeholderText() const = 0;
    virtual void setPlaceholderText(std::string const& text) = 0;
    virtual void removeAll() = 0;
    virtual void addChoice(std::string const& text) = 0;
    virtual unsigned int count() const = 0;
    // "" at or past count.
    virtual std::string choice(unsigned int index) const = 0;
    // (owner tag, "changed", text()).
    virtual void editChanged();
    // (owner tag, "completed", text()).
    virtual void editCompleted();

    // The colour setters only store; nothing is repainted here, so the platform class has to read
    // the values back through the getters.
    void setTextColor(VXColor const& color) { _textColor = color; }
    void setBackgroundColor(VXColor const& color) { _backgroundColor = color; }
    void setBorderColor(VXColor const& color) { _borderColor = color; }
    VXColor const& textColor() const { return _textColor; }
    VXColor const& disabledTextColor() const { return _disabledTextColor; }
    VXColor const& backgroundColor() const { return _backgroundColor; }
    VXColor const& borderColor() const { return _borderColor; }

private:
    VXColor _textColor = colorBlack;
    // Starts gray and is not touched by setTextColor.
    VXColor _disabledTextColor = colorGray;
    VXColor _backgroundColor = colorWhite;
    VXColor _borderColor = colorBlack;
};
