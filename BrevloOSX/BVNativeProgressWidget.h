/*
 * Declares the peer that places a progress bar of fixed thickness and passes it values.
 */
#pragma once

#include "BVControlPeer.h"

#include "widgets/VXNativeProgressWidget.h"

class BVProgressIndicator;

// The peer of the progress bar.
class BVNativeProgressWidget : public BVControlPeer<VXNativeProgressWidget> {
public:
    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    // The rectangle's height serves only to centre the bar.
    void setExteriorRect(VXRect rect) override;
    // Has no effect; see enabled.
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    float value() const override;
    void setValue(float value) override;
    void setRange(float minimum, float maximum) override;

    BVProgressIndicator* indicator() const;
};
