#pragma once

#include "widgets/VXNativeSliderWidget.h"
#include "widgets/VXWidgetBase.h"

// A slider over "BVNativeSliderWidget". Moving it raises (own tag, "changed", ""); the page
// reads pos().
class VXSliderWidget : public VXWidgetBase {
public:
    explicit VXSliderWidget(VXWidgetBase* parent);
    ~VXSliderWidget() override;

    VXNativeSliderWidget* nativeWidget() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    // The control's own colour update; nothing is invalidated here.
    void onUpdateColors() override;

    void setRange(double minimum, double maximum, double alternateIncrement);
    void setPos(double pos);
    // The not-available value (the largest finite double) without a peer.
    double pos() const;
};
