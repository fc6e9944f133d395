/*
 * Records what the widget sets on its slider and lets a test play the user.
 */
#pragma once

#include "FakePeer.h"

#include "widgets/VXNativeSliderWidget.h"

class VXFont;

class FakeSliderPeer : public FakePeer<VXNativeSliderWidget> {
public:
    double minimum = 0, maximum = 10, increment = 1, position = 0;
    VXFont const* font = nullptr;
    void setFont(VXFont const* f) override { font = f; }
    void setRange(double lo, double hi, double alternate) override
    {
        minimum = lo;
        maximum = hi;
        increment = alternate;
    }
    void setPos(double p) override { position = p; }
    double pos() const override { return position; }
    void userMoves(double p)
    {
        /* Set before sliderChanged(), so a handler that reads pos() gets the new position;
           setPos() sends no such notice. */
        position = p;
        sliderChanged();
    }
};
