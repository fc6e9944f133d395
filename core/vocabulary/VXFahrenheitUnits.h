#pragma once

#include "vocabulary/VXUnits.h"

// A temperature kept in degrees Celsius and shown in degrees Fahrenheit (an affine conversion).
class VXFahrenheitUnits : public VXUnits {
public:
    VXFahrenheitUnits();
    ~VXFahrenheitUnits() override;

    double scale(double x) const override;
    double unscale(double x) const override;
};
