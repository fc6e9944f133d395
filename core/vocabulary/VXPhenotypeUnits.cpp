#include "vocabulary/VXPhenotypeUnits.h"

#include "data/VXPowerDuration.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

VXPhenotypeUnits::VXPhenotypeUnits() : VXUnits(uPHENOTYPE, 0, "Type", 1.0) {}

VXPhenotypeUnits::~VXPhenotypeUnits() = default;

std::string VXPhenotypeUnits::format(double x, int) const
{
    // NaN and infinities are no class numbers either.
    int const n = x == vxunits::kNA || xisnan(x) || xisinf(x) ? 0 : roundToInt(x);
    return VXPowerDuration::phenotypeString(static_cast<VXPowerDuration::PhenotypeEnum>(n));
}
