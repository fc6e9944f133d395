/*
 * Holds one colour in place of the platform picker; userPicks stores it before reporting through
 * colorChanged, while setColor reports nothing.
 */
#pragma once

#include "FakePeer.h"

#include "runtime/VXColor.h"
#include "widgets/VXNativeColorPickerWidget.h"

class FakeColorPickerPeer : public FakePeer<VXNativeColorPickerWidget> {
public:
    VXColor current = colorBlack;
    VXColor color() const override { return current; }
    void setColor(VXColor const& c) override { current = c; }
    void userPicks(VXColor const& c)
    {
        current = c;
        colorChanged();
    }
};
