#pragma once

#include "vocabulary/VXUnits.h"

// A fraction (1 = 100 %) shown as a percentage; the name supplies the "%". Values lie in 0 ... 1.
class VXPercentUnits : public VXUnits {
public:
    VXPercentUnits(std::string const& tag, int rounding, std::string const& name);
    ~VXPercentUnits() override;

    std::string format(double x, int rounding) const override;
    double ceiling() const override;
    double floor() const override;
};
