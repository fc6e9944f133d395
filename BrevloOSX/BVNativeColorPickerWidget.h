#pragma once

#include "BVControlPeer.h"

#include "widgets/VXNativeColorPickerWidget.h"

class BVColorWell;

// The peer of the colour picker: a colour well over the shared colour panel.
class BVNativeColorPickerWidget : public BVControlPeer<VXNativeColorPickerWidget> {
public:
    ~BVNativeColorPickerWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void setExteriorRect(VXRect rect) override;
    VXColor color() const override;
    void setColor(VXColor const& color) override;

    BVColorWell* well() const;
};
