#pragma once

#include "runtime/VXApp.h"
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
    void setPlainColor(VXApp::ColorEnum index);
    void setPushedColor(VXApp::ColorEnum index);
    void setDisabledColor(VXApp::ColorEnum index);
    void setMouseoverColor(VXApp::ColorEnum index);
    void setBackgroundColor(VXApp::ColorEnum index);
    VXApp::ColorEnum backgroundColorRole() const { return _background; }
    // Roles last given to the state setters.
    VXApp::ColorEnum plainColor() const { return _plain; }
    VXApp::ColorEnum pushedColor() const { return _pushed; }
    VXApp::ColorEnum disabledColor() const { return _disabled; }
    VXApp::ColorEnum mouseoverColor() const { return _mouseover; }
    // The peer fits the control; a title of two bytes or more then gets 1.5 line heights.
    void sizeToContent();

private:
    void applyStateColor(VXApp::ColorEnum index, void (VXNativeButtonWidget::*setter)(VXColor const&));

    VXApp::ColorEnum _background = VXApp::ColorDialogBackground;
    VXApp::ColorEnum _plain = VXApp::ColorText;
    VXApp::ColorEnum _pushed = VXApp::ColorTextSelected;
    VXApp::ColorEnum _disabled = VXApp::ColorTextDisabled;
    VXApp::ColorEnum _mouseover = VXApp::ColorTextHover;
};
