#pragma once

#include "vocabulary/VXUnits.h"

// A distance kept in kilometres and shown in metric units; shown with its name it switches to
// metres below one kilometre.
class VXMetricDistanceUnits : public VXUnits {
public:
    explicit VXMetricDistanceUnits(int rounding);
    ~VXMetricDistanceUnits() override;

    std::string scaleAndFormatWithUnits(double x, int rounding) const override;
};
