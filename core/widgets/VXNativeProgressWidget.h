/*
 * Abstract peer interface that adds a float value and its range to the common widget peer
 * operations.
 */
#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>

// A progress bar ("BVNativeProgressWidget").
class VXNativeProgressWidget : public VXNativeWidgetBase {
public:
    virtual float value() const = 0;
    virtual void setValue(float value) = 0;
    virtual void setRange(float minimum, float maximum) = 0;
};
