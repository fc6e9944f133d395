/*
 * Rounds a stored number to an integer and shows the matching class name, so 2.0 shows as the
 * sprinter's; the rounding argument has no effect.
 */
#include "vocabulary/VXPhenotypeUnits.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

VXPhenotypeUnits::VXPhenotypeUnits() : VXUnits(uPHENOTYPE, 0, "Type", 1.0) {}

VXPhenotypeUnits::~VXPhenotypeUnits() = default;

std::string VXPhenotypeUnits::format(double x, int) const
{
    // NaN and infinities are no class numbers either.
    int const n = x == vxunits::kNA || xisnan(x) || xisinf(x) ? 0 : roundToInt(x);
    // The 0 given for unusable values matches no case in className and ends in its default.
    return className(n);
}

std::string VXPhenotypeUnits::className(int phenotype)
{
    switch (phenotype) {
    case 1:
        return translate("All-rounder");
    case 2:
        return translate("Sprinter");
    case 3:
        return translate("TTer");
    case 4:
        return translate("Pursuiter");
    default:
        return xNA;
    }
}
