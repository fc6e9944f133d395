#pragma once

#include "vocabulary/VXUnits.h"

// The class number of the power-duration model shown as the class's name ("Sprinter").
class VXPhenotypeUnits : public VXUnits {
public:
    VXPhenotypeUnits();
    ~VXPhenotypeUnits() override;

    std::string format(double x, int rounding) const override;
};
