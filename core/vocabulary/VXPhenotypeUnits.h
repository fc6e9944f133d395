#pragma once

#include "vocabulary/VXUnits.h"

// The class number of the power-duration model shown as the class's name ("Sprinter").
class VXPhenotypeUnits : public VXUnits {
public:
    VXPhenotypeUnits();
    ~VXPhenotypeUnits() override;

    std::string format(double x, int rounding) const override;

    // The name of a class number of the power-duration model (1 all-rounder, 2 sprinter, 3 TTer,
    // 4 pursuiter); the not-available text for any other number.
    static std::string className(int phenotype);
};
