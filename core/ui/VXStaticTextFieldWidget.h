#pragma once

#include "runtime/VXPlatform.h"
#include "ui/VXStaticWidget.h"

// A one-line label: a static widget whose peer always has the standard control height, with an
// enabled state of its own (which only changes the colour) and a text colour under the mouse.
class VXStaticTextFieldWidget : public VXStaticWidget {
public:
    explicit VXStaticTextFieldWidget(VXWidgetBase* parent);
    ~VXStaticTextFieldWidget() override;

    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void onMouseEnterContent(VXContent* node) override;
    void onMouseLeaveContent(VXContent* node) override;
    void setColorForState() override;

    void setMouseoverColor(VXPlatform::ColorEnum index) { _mouseoverColor = index; }

private:
    VXPlatform::ColorEnum _mouseoverColor = VXPlatform::ColorText;
    bool _enabled = true;
};
