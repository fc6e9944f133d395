#include "vocabulary/VXMetricDistanceUnits.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

VXMetricDistanceUnits::VXMetricDistanceUnits(int rounding) : VXUnits(uKM, rounding, translate("km"), 1.0) {}

VXMetricDistanceUnits::~VXMetricDistanceUnits() = default;

std::string VXMetricDistanceUnits::scaleAndFormatWithUnits(double x, int rounding) const
{
    // The threshold looks at the kilometres before any rounding: 0.9996 km is still 1,000 m.
    if (!almostEqual(x, 0.0) && x > 0.0 && x < 1.0) {
        VXUnits const metres(uMETERS, 0, "m", 1000.0);
        return metres.VXUnits::scaleAndFormatWithUnits(x, 0);
    }
    return VXUnits::scaleAndFormatWithUnits(x, rounding);
}
