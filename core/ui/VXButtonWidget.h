#pragma once

#include "runtime/VXApp.h"
#include "ui/VXNativeButtonWidget.h"
#include "widgets/VXWidgetBase.h"

#include <string>

// A push button over "BVNativeButtonWidget". Its colours are application colour indexes,
// applied by onUpdateColors.
class VXButtonWidget : public VXWidgetBase {
public:
    explicit VXButtonWidget(VXWidgetBase* parent);
    ~VXButtonWidget() override;

    VXNativeButtonWidget* nativeWidget() const override;
    void onUpdateColors() override;

    void setBorderMask(unsigned int mask);
    // False without a peer or when the resource was not found.
    bool setImageUsingResource(std::string const& name);
    void setPlainColor(VXApp::ColorEnum index) { _plain = index; }
    void setPushedColor(VXApp::ColorEnum index) { _pushed = index; }
    void setDisabledColor(VXApp::ColorEnum index) { _disabled = index; }
    void setMouseoverColor(VXApp::ColorEnum index) { _mouseover = index; }
    VXApp::ColorEnum plainColor() const { return _plain; }
    VXApp::ColorEnum pushedColor() const { return _pushed; }
    VXApp::ColorEnum disabledColor() const { return _disabled; }
    VXApp::ColorEnum mouseoverColor() const { return _mouseover; }

private:
    VXApp::ColorEnum _plain = VXApp::ColorText;
    VXApp::ColorEnum _pushed = VXApp::ColorTextSelected;
    VXApp::ColorEnum _disabled = VXApp::ColorTextDisabled;
    VXApp::ColorEnum _mouseover = VXApp::ColorTextHover;
};
