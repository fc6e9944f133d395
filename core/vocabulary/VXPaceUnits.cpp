/*
 * Shows and reads a pace held in decimal minutes as minutes and seconds. Formatting and the three
 * rounding methods convert to seconds, where the rounding exponent applies, and return to minutes.
 * Reading turns the text back into decimal minutes. Both directions share one upper limit, so a
 * pace too slow to show is not accepted as input either.
 */
#include "vocabulary/VXPaceUnits.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kMaxPace = 300.0; // minutes; slower paces are shown as not available
char const* const kNoPace = "--:--";

} // namespace

using vxunits::kNA;

// The exponent 0 makes the unit's own step one second, because the rounding methods apply it to
// seconds, not minutes.
VXPaceUnits::VXPaceUnits(std::string const& tag, std::string const& name, double scaleFactor)
    : VXUnits(tag, 0, name, scaleFactor)
{
}

VXPaceUnits::~VXPaceUnits() = default;

std::string VXPaceUnits::format(double x, int rounding) const
{
    if (x == kNA || !std::isfinite(x) || x >= kMaxPace)
        return kNoPace;
    int const r = effectiveRounding(rounding);
    double const p = vxunits::power10(r);
    // Rounded in seconds first, so 5.999 minutes shows as 6:00 and never as 5:60.
    double const t = roundToDouble(x * 60.0 / p, 0) * p / 60.0;
    // Rounding can reach the limit from below: 299.999 minutes is 17999.94 seconds, which in whole
    // seconds becomes 300 minutes.
    if (t >= kMaxPace)
        return kNoPace;
    double const s = std::fmod(t, 1.0) * 60.0;
    unsigned int const m = roundToUnsigned(t - s / 60.0);
    // The width counts two digits, the point and -r decimals: with r = -1 it is 4, so five seconds
    // show as 05.0.
    if (r < 0)
        return stringFormat("%u:%0*.*f", m, 3 - r, -r, s);
    return stringFormat("%u:%02u", m, roundToUnsigned(s));
}

double VXPaceUnits::unformat(std::string text) const
{
    std::string const plain = withoutName(text);
    if (plain.empty() || plain == xNA || plain == kNoPace)
        return kNA;
    std::vector<std::string> parts;
    unsigned int const count = splitString(plain, ':', parts);
    double value = kNA;
    if (count == 1) {
        double v = 0.0;
        if (parseLocaleNumber(parts[0], v) && v >= 0.0)
            value = v;
    } else if (count == 2) {
        double m = 0.0;
        double s = 0.0;
        // Minutes are whole and may pass 59 (a slow pace shows as 75:30); seconds stay below 60.
        if (parseLocaleNumber(parts[0], m) && parseLocaleNumber(parts[1], s) && m >= 0.0 && m == std::floor(m) &&
            s >= 0.0 && s < 60.0)
            value = m + s / 60.0;
    }
    if (value == kNA || value >= kMaxPace)
        return kNA;
    return value;
}

double VXPaceUnits::longestShown()
{
    // One minute under the limit, because format shows the limit itself as not available.
    return kMaxPace - 1.0;
}

double VXPaceUnits::roundUp(double x) const
{
    double const p = vxunits::power10(rounding());
    return roundUpToDouble(x * 60.0 / p) * p / 60.0;
}

double VXPaceUnits::roundDown(double x) const
{
    double const p = vxunits::power10(rounding());
    return roundDownToDouble(x * 60.0 / p) * p / 60.0;
}

double VXPaceUnits::roundNearest(double x) const
{
    double const p = vxunits::power10(rounding());
    return roundToDouble(x * 60.0 / p, 0) * p / 60.0;
}
