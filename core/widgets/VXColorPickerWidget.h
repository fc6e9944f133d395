#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeColorPickerWidget.h"
#include "widgets/VXWidgetBase.h"

// A colour picker over "BVNativeColorPickerWidget". Picking raises (own tag, "changed", "").
class VXColorPickerWidget : public VXWidgetBase {
public:
    explicit VXColorPickerWidget(VXWidgetBase* parent);
    ~VXColorPickerWidget() override;

    VXNativeColorPickerWidget* nativeWidget() const override;

    void setColor(VXColor const& color);
    // Black without a peer.
    VXColor color() const;
};
