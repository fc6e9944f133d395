/*
 * Shows kilometres as miles, but hands positive distances under a quarter kilometre to a temporary
 * unit in feet.
 */
#include "vocabulary/VXEnglishDistanceUnits.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

VXEnglishDistanceUnits::VXEnglishDistanceUnits(int rounding) : VXUnits(uMI, rounding, translate("mi"), 0.621371) {}

VXEnglishDistanceUnits::~VXEnglishDistanceUnits() = default;

std::string VXEnglishDistanceUnits::scaleAndFormatWithUnits(double x, int rounding) const
{
    // The threshold looks at the kilometres before any rounding.
    if (!almostEqual(x, 0.0) && x > 0.0 && x < 0.25) {
        // 0.1 km scales to 328.084 feet; the caller's rounding applies only to miles.
        VXUnits const feet(uFT, 0, "ft", 3280.84);
        return feet.VXUnits::scaleAndFormatWithUnits(x, 0);
    }
    return VXUnits::scaleAndFormatWithUnits(x, rounding);
}
