/*
 * Shows a stored fraction as a percentage, multiplying by 100 only when formatting, so the scale
 * factor stays 1 and the limits are fractions.
 */
#include "vocabulary/VXPercentUnits.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

VXPercentUnits::VXPercentUnits(std::string const& tag, int rounding, std::string const& name)
    : VXUnits(tag, rounding, name, 1.0)
{
}

VXPercentUnits::~VXPercentUnits() = default;

std::string VXPercentUnits::format(double x, int rounding) const
{
    // kNA is the largest finite double, so it must be caught before the multiplication makes it
    // infinite.
    if (x == vxunits::kNA || xisnan(x) || xisinf(x))
        return translate(xNA);
    return vxunits::formatGrouped(x * 100.0, effectiveRounding(rounding));
}

double VXPercentUnits::ceiling() const { return 1.0; }

double VXPercentUnits::floor() const { return 0.0; }
