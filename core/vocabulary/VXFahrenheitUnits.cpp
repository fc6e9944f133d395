/*
 * Overrides both conversion directions because a single factor cannot carry the offset: 100
 * becomes 212 and back.
 */
#include "vocabulary/VXFahrenheitUnits.h"

#include "vocabulary/VXGlobals.h"

VXFahrenheitUnits::VXFahrenheitUnits() : VXUnits(uFAHRENHEIT, 0, "\xC2\xB0" "F", 1.0) {}

VXFahrenheitUnits::~VXFahrenheitUnits() = default;

double VXFahrenheitUnits::scale(double x) const
{
    // kNA passes through unchanged so later comparisons with it still match.
    if (x == vxunits::kNA)
        return vxunits::kNA;
    return 1.8 * x + 32.0;
}

double VXFahrenheitUnits::unscale(double x) const
{
    if (x == vxunits::kNA)
        return vxunits::kNA;
    return (x - 32.0) * 0.5555555555555556;
}
