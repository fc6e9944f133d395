#pragma once

#include "widgets/VXNativeWidgetBase.h"

class VXFont;

// The slider control ("BVNativeSliderWidget").
class VXNativeSliderWidget : public VXNativeWidgetBase {
public:
    virtual void setFont(VXFont const* font) = 0;
    virtual void setRange(double minimum, double maximum, double alternateIncrement) = 0;
    virtual void setPos(double pos) = 0;
    virtual double pos() const = 0;

    // Called by the implementation whenever the user moves the slider: the owner's action
    // (owner tag, "changed", ""); nothing without an owner.
    void sliderChanged();
};
