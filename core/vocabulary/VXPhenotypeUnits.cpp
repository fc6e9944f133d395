#include "vocabulary/VXPhenotypeUnits.h"

#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXNumbers.h"
#include "vocabulary/VXTranslate.h"

namespace {

// The class names are the power-duration model's; this is the one place that asks for them.
std::string phenotypeText(int n)
{
    switch (n) {
    case 1:
        return translate("All-rounder");
    case 2:
        return translate("Sprinter");
    case 3:
        return translate("TTer");
    case 4:
        return translate("Pursuiter");
    default:
        return std::string(xNA);
    }
}

} // namespace

VXPhenotypeUnits::VXPhenotypeUnits() : VXUnits(uPHENOTYPE, 0, "Type", 1.0) {}

VXPhenotypeUnits::~VXPhenotypeUnits() = default;

std::string VXPhenotypeUnits::format(double x, int) const
{
    // NaN and infinities are no class numbers either.
    int const n = x == vxunits::kNA || xisnan(x) || xisinf(x) ? 0 : roundToInt(x);
    return phenotypeText(n);
}
