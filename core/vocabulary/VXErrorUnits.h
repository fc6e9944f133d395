#pragma once

#include "vocabulary/VXUnits.h"

// A plus-or-minus value (a standard error or a difference): the magnitude after "+/-".
class VXErrorUnits : public VXUnits {
public:
    VXErrorUnits();
    VXErrorUnits(std::string const& tag, int rounding, std::string const& name, double scaleFactor);
    explicit VXErrorUnits(VXUnits const& units);
    ~VXErrorUnits() override;

    std::string format(double x, int rounding) const override;
    // Reads what format writes: the magnitude, with or without the "+/-" or "±" prefix.
    double unformat(std::string text) const override;
};
