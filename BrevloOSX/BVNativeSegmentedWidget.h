#pragma once

#include "BVNativeCustomWidget.h"

// The peer of the segmented control: only the container of its segment buttons.
class BVNativeSegmentedWidget : public BVNativeCustomWidget {
public:
    void setExteriorRect(VXRect rect) override;
};
