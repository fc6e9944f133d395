/*
 * Declares the slider's peer, which forwards range and position to a BVSlider and narrows
 * positions to 32-bit floats both ways.
 */
#pragma once

#include "BVControlPeer.h"

#include "widgets/VXNativeSliderWidget.h"

class BVSlider;

// The peer of the slider.
class BVNativeSliderWidget : public BVControlPeer<VXNativeSliderWidget> {
public:
    ~BVNativeSliderWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void setFont(VXFont const* font) override;
    void setRange(double minimum, double maximum, double alternateIncrement) override;
    void setPos(double pos) override;
    double pos() const override;

    // May be null, so callers check it first.
    BVSlider* slider() const;
};
