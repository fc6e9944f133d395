#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <cstdint>
#include <string>

class VXFont;

// Kinds of button; the platform control behaves accordingly.
enum ButtonType : std::int32_t { ButtonPush = 0, ButtonToggle = 1, ButtonCheck = 2, ButtonRadio = 3 };

// The button control ("BVNativeButtonWidget"). The platform side records font, kind, border
// mask and image in its setters; the core writes the six colours, which take effect at the
// peer's next onUpdateColors. A user click calls buttonClicked after the control changed its
// own on state.
class VXNativeButtonWidget : public VXNativeWidgetBase {
public:
    virtual void sizeToContent() = 0;
    virtual bool setImageUsingResource(std::string const& name) = 0;
    virtual void setFont(VXFont const* font) = 0;
    virtual void setText(std::string const& text) = 0;
    virtual std::string text() const = 0;
    virtual void setType(ButtonType type) = 0;
    virtual void setSelected(bool selected) = 0;
    virtual bool selected() const = 0;
    // Bits: 1 left, 2 top, 4 right, 8 bottom edge.
    virtual void setBorderMask(unsigned int mask) = 0;
    virtual void setPlainColor(VXColor const& color);
    virtual void setPushedColor(VXColor const& color);
    virtual void setDisabledColor(VXColor const& color);
    virtual void setMouseoverColor(VXColor const& color);
    virtual void setBackgroundColor(VXColor const& color);
    virtual void setPushedBackgroundColor(VXColor const& color);
    // (owner tag, "clicked", "") to the owner at once.
    virtual void buttonClicked();

    ButtonType type() const { return _type; }
    VXFont const* font() const { return _font; }
    unsigned int borderMaskValue() const { return _borderMask; }
    std::string const& imageResource() const { return _imageResource; }
    VXColor const& plainColor() const { return _plainColor; }
    VXColor const& pushedColor() const { return _pushedColor; }
    VXColor const& disabledColor() const { return _disabledColor; }
    VXColor const& mouseoverColor() const { return _mouseoverColor; }
    VXColor const& backgroundColor() const { return _backgroundColor; }
    VXColor const& pushedBackgroundColor() const { return _pushedBackgroundColor; }

protected:
    VXFont const* _font = nullptr;
    ButtonType _type = ButtonPush;
    unsigned int _borderMask = 15;
    std::string _imageResource;
    VXColor _plainColor = colorBlack;
    VXColor _pushedColor = colorBlack;
    VXColor _disabledColor = colorGray;
    VXColor _mouseoverColor = colorBlack;
    VXColor _backgroundColor = colorClear;
    VXColor _pushedBackgroundColor = colorClear;
};
