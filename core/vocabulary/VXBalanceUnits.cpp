/*
 * Writes a fraction from 0 to 1 as a pair of whole percentages, and any other value as a pair of
 * not-available marks.
 */
#include "vocabulary/VXBalanceUnits.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <string>

VXBalanceUnits::VXBalanceUnits() : VXPercentUnits(uBALANCE, 0, translate("L/R")) {}

VXBalanceUnits::~VXBalanceUnits() = default;

std::string VXBalanceUnits::format(double x, int) const
{
    if (x != vxunits::kNA && x >= 0.0 && x <= 1.0) {
        // One side is rounded and the other taken from 100, so the pair adds up to 100: 0.476
        // gives 48 and shows as 52/48.
        int const p = roundToInt(x * 100.0);
        return stringFormat("%u/%u", static_cast<unsigned int>(100 - p), static_cast<unsigned int>(p));
    }
    std::string const na(xNA);
    return stringFormat("%s/%s", na.c_str(), na.c_str());
}
