#pragma once

#include "runtime/VXPlatform.h"
#include "ui/VXNativeButtonWidget.h"
#include "widgets/VXWidgetBase.h"

#include <string>

class VXFont;

// Push, toggle, check or radio button over "BVNativeButtonWidget". Title, kind, on state, font
// and image live in the peer; the widget keeps the colour role of its bezel. A click reaches
// the parents as (tag, "clicked", "").
class VXButtonWidget : public VXWidgetBase {
public:
    explicit VXButtonWidget(VXWidgetBase* parent);
    ~VXButtonWidget() override;

    std::string stringValue() const override;
    void setStringValue(std::string const& value) override;
    VXNativeButtonWidget* nativeWidget() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void onUpdateColors() override;

    std::string text() const;
    void setText(std::string const& text);
    ButtonType type() const;
    void setType(ButtonType type);
    bool selected() const;
    void setSelected(bool selected);
    // False without a peer or when the peer refused the name.
    bool setImageUsingResource(std::string const& name);
    VXFont const* font() const;
    void setFont(VXFont const* font);
    void setBorderMask(unsigned int mask);
    // Colour for one state, applied to the peer at once; lasts until the next onUpdateColors.
    void setPlainColor(VXPlatform::ColorEnum index);
    void setPushedColor(VXPlatform::ColorEnum index);
    void setDisabledColor(VXPlatform::ColorEnum index);
    void setMouseoverColor(VXPlatform::ColorEnum index);
    void setBackgroundColor(VXPlatform::ColorEnum index);
    VXPlatform::ColorEnum backgroundColorRole() const { return _background; }
    // Roles last given to the state setters.
    VXPlatform::ColorEnum plainColor() const { return _plain; }
    VXPlatform::ColorEnum pushedColor() const { return _pushed; }
    VXPlatform::ColorEnum disabledColor() const { return _disabled; }
    VXPlatform::ColorEnum mouseoverColor() const { return _mouseover; }
    // The peer fits the control; a title of two bytes or more then gets 1.5 line heights.
    void sizeToContent();

private:
    void applyStateColor(VXPlatform::ColorEnum index, void (VXNativeButtonWidget::*setter)(VXColor const&));

    VXPlatform::ColorEnum _background = VXPlatform::ColorDialogBackground;
    VXPlatform::ColorEnum _plain = VXPlatform::ColorText;
    VXPlatform::ColorEnum _pushed = VXPlatform::ColorTextSelected;
    VXPlatform::ColorEnum _disabled = VXPlatform::ColorTextDisabled;
    VXPlatform::ColorEnum _mouseover = VXPlatform::ColorTextHover;
};
