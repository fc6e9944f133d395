#pragma once

#include "vocabulary/VXPercentUnits.h"

// A left/right split kept as the right side's fraction, shown as two whole percentages (48/52).
class VXBalanceUnits : public VXPercentUnits {
public:
    VXBalanceUnits();
    ~VXBalanceUnits() override;

    std::string format(double x, int rounding) const override;
};
