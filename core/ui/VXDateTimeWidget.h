#pragma once

#include "ui/VXNativeDateTimeWidget.h"
#include "widgets/VXWidgetBase.h"

// A date and time picker over "BVNativeDateTimeWidget". Its generic string value is empty;
// pages use dateTime and setDateTime.
class VXDateTimeWidget : public VXWidgetBase {
public:
    explicit VXDateTimeWidget(VXWidgetBase* parent);
    ~VXDateTimeWidget() override;

    VXNativeDateTimeWidget* nativeWidget() const override;
    void onUpdateColors() override;

    void setType(unsigned int type);
    unsigned int type() const { return _type; }
    void setDateTime(VXDateTime const& value);
    // nullDateTime without a peer.
    VXDateTime dateTime() const;
    void setMinDate(VXDate const& date);
    void setMaxDate(VXDate const& date);

private:
    unsigned int _type = 1;
};
