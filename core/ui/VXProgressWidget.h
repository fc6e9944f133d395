#pragma once

#include "widgets/VXCustomWidget.h"
#include "widgets/VXNativeProgressWidget.h"

// A progress bar over "BVNativeProgressWidget"; range and value live in the peer, which stays
// indeterminate until the first setRange.
class VXProgressWidget : public VXCustomWidget {
public:
    explicit VXProgressWidget(VXWidgetBase* parent);
    ~VXProgressWidget() override;

    VXNativeProgressWidget* nativeWidget() const override;
    void setValue(float value);
    void setRange(float minimum, float maximum);
};
