#pragma once

#include "vocabulary/VXUnits.h"

// A distance kept in kilometres and shown in English units; shown with its name it switches to
// feet below a quarter kilometre.
class VXEnglishDistanceUnits : public VXUnits {
public:
    explicit VXEnglishDistanceUnits(int rounding);
    ~VXEnglishDistanceUnits() override;

    std::string scaleAndFormatWithUnits(double x, int rounding) const override;
};
