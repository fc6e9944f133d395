#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "widgets/VXNativeWidgetBase.h"

class VXFont;

// The date and time picker ("BVNativeDateTimeWidget"). Type bits: 1 date, 2 time of day.
class VXNativeDateTimeWidget : public VXNativeWidgetBase {
public:
    virtual void setType(unsigned int type) = 0;
    virtual VXDateTime dateTime() const = 0;
    virtual void setDateTime(VXDateTime const& value) = 0;
    virtual void setFont(VXFont const* font) = 0;
    virtual void setTextColor(VXColor const& color) = 0;
    virtual void setBackgroundColor(VXColor const& color) = 0;
    // (owner tag, "changed", "").
    virtual void dateChanged();
    virtual void setMinDate(VXDate const& date) = 0;
    virtual void setMaxDate(VXDate const& date) = 0;
};
