#pragma once

#include "BVNativeCustomWidget.h"

// The peer of the static text line: a custom-drawn view of the standard control height.
class BVNativeStaticTextFieldWidget : public BVNativeCustomWidget {
public:
    void setExteriorRect(VXRect rect) override;
};
