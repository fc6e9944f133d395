/*
 * Keeps the last value and range it was given in plain fields a test can read, without clamping
 * one to the other.
 */
#pragma once

#include "FakePeer.h"

#include "widgets/VXNativeProgressWidget.h"

class FakeProgressPeer : public FakePeer<VXNativeProgressWidget> {
public:
    float current = 0, minimum = 0, maximum = 100;
    float value() const override { return current; }
    void setValue(float v) override { current = v; }
    void setRange(float lo, float hi) override
    {
        minimum = lo;
        maximum = hi;
    }
};
