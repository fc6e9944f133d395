/*
 * Declares the peer that lets a core date and time widget drive a Qt picker, built on the shared
 * control peer, which holds the picker itself.
 */
#pragma once

#include "BVControlPeer.h"

#include "ui/VXNativeDateTimeWidget.h"

class BVDatePicker;

// The peer of the date and time picker.
class BVNativeDateTimeWidget : public BVControlPeer<VXNativeDateTimeWidget> {
public:
    ~BVNativeDateTimeWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void setExteriorRect(VXRect rect) override;
    void setType(unsigned int type) override;
    VXDateTime dateTime() const override;
    void setDateTime(VXDateTime const& value) override;
    void setFont(VXFont const* font) override;
    void setTextColor(VXColor const& color) override;
    void setBackgroundColor(VXColor const& color) override;
    void setMinDate(VXDate const& date) override;
    void setMaxDate(VXDate const& date) override;

    // Null while no picker is attached, so callers test the result before using it.
    BVDatePicker* picker() const;
};
