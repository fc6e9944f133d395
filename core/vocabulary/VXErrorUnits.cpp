/*
 * Shows a value as its magnitude behind "+/-" and reads such text back; the sign is lost, so -2.5
 * and 2.5 look alike.
 */
#include "vocabulary/VXErrorUnits.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <cmath>

VXErrorUnits::VXErrorUnits() = default;

VXErrorUnits::VXErrorUnits(std::string const& tag, int rounding, std::string const& name, double scaleFactor)
    : VXUnits(tag, rounding, name, scaleFactor)
{
}

VXErrorUnits::VXErrorUnits(VXUnits const& units) : VXUnits(units) {}

VXErrorUnits::~VXErrorUnits() = default;

std::string VXErrorUnits::format(double x, int rounding) const
{
    // Leaves before the prefix is added, so a missing value shows as xNA alone.
    if (x == vxunits::kNA || xisnan(x) || xisinf(x))
        return std::string(xNA);
    return "+/-" + vxunits::formatGrouped(std::fabs(x), effectiveRounding(rounding));
}

double VXErrorUnits::unformat(std::string text) const
{
    trim(text);
    // Trimming came first because a prefix is matched only at the very start; at most one is
    // removed.
    for (char const* prefix : {"+/-", "\xC2\xB1"}) {
        if (startsWith(text, prefix)) {
            text.erase(0, std::char_traits<char>::length(prefix));
            break;
        }
    }
    return VXUnits::unformat(text);
}
