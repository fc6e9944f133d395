#include "vocabulary/VXDurationUnits.h"

#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXNumbers.h"
#include "vocabulary/VXStringHelpers.h"
#include "vocabulary/VXTranslate.h"

#include <climits>
#include <cmath>
#include <vector>

using vxunits::kNA;

VXDurationUnits::VXDurationUnits(std::string const& tag, std::string const& name, int rounding)
    : VXUnits(tag, rounding, name, 1.0)
{
}

VXDurationUnits::~VXDurationUnits() = default;

std::string VXDurationUnits::format(double x, int rounding) const
{
    // Durations beyond the hour counter (some 490,000 years) are no durations of this world.
    if (x == kNA || !std::isfinite(x) || std::fabs(x) / 3600.0 >= static_cast<double>(UINT_MAX))
        return std::string(xNA);
    int const r = effectiveRounding(rounding);
    bool negative = x < 0.0;
    if (negative)
        x = -x;
    // Rounded before it is split, so 59.6 s shows as one minute and never as 60 seconds.
    x = roundToDouble(x, r);
    unsigned int const h = roundDownToUnsigned(x / 3600.0);
    x -= h * 3600.0;
    unsigned int const m = roundDownToUnsigned(x / 60.0);
    x -= m * 60.0;
    double const s = x < 0.0 ? 0.0 : x;
    bool const whole = r >= 0 || almostEqual(std::fmod(s, 1.0), 0.0);
    bool const noSeconds = almostEqual(s, 0.0) || (whole && roundToUnsigned(s) == 0);
    // A value that rounds to zero carries no minus sign.
    if (h == 0 && m == 0 && noSeconds)
        negative = false;
    std::string const sign = negative ? "-" : "";

    std::string const& form = tag();
    if (form == uHHMMSS) {
        std::string text = stringFormat("%s%u:%02u:", sign.c_str(), h, m);
        if (whole)
            text += stringFormat("%02u", roundToUnsigned(s));
        else
            text += stringFormat("%0*.*f", 3 - r, -r, s);
        return text;
    }
    if (form == uHMSLONG) {
        std::string text = sign;
        if (h > 0)
            text += stringFormat("%u hour%s", h, h > 1 ? "s" : "");
        if (m > 0) {
            if (!text.empty())
                text += ' ';
            text += stringFormat("%u minute%s", m, m > 1 ? "s" : "");
        }
        if (!noSeconds) {
            if (!text.empty())
                text += ' ';
            text += whole ? stringFormat("%u", roundToUnsigned(s)) : stringFormat("%.*f", -r, s);
        }
        return text;
    }
    if (form == uHMSSHORT) {
        std::string text = sign;
        if (h > 0)
            text += stringFormat("%uh", h);
        if (m > 0)
            text += stringFormat("%um", m);
        if (!noSeconds)
            text += whole ? stringFormat("%us", roundToUnsigned(s)) : stringFormat("%.*fs", -r, s);
        return text;
    }
    return std::string();
}

double VXDurationUnits::unformat(std::string text) const
{
    if (tag() != uHHMMSS)
        return kNA;
    std::string plain = withoutName(text);
    if (plain.empty() || plain == xNA)
        return kNA;
    bool negative = false;
    if (plain[0] == '-' && plain.find(':') != std::string::npos) {
        negative = true;
        plain.erase(0, 1);
    }
    std::vector<std::string> parts;
    unsigned int const count = splitString(plain, ':', parts);
    if (count == 0 || count > 3)
        return kNA;
    double values[3] = {0.0, 0.0, 0.0};
    for (unsigned int i = 0; i < count; ++i) {
        std::string const& part = parts[i];
        // A sign belongs to the whole text, not to one of its fields.
        if (count > 1 && !part.empty() && (part[0] == '-' || part[0] == '+'))
            return kNA;
        if (!parseLocaleNumber(part, values[i]) || values[i] < 0.0)
            return kNA;
    }
    double seconds = kNA;
    if (count == 1) {
        double const v = values[0];
        if (v < 10.0)
            seconds = v * 3600.0;
        else if (v <= 300.0)
            seconds = v * 60.0;
        else
            seconds = v;
    } else if (count == 2) {
        if (values[1] < 60.0)
            seconds = values[0] * 3600.0 + values[1] * 60.0;
    } else if (values[1] < 60.0 && values[2] < 60.0) {
        seconds = values[0] * 3600.0 + values[1] * 60.0 + values[2];
    }
    if (seconds == kNA)
        return kNA;
    return negative ? -seconds : seconds;
}

std::string VXDurationUnits::scaleAndFormatWithUnits(double x, int rounding) const
{
    return scaleAndFormat(x, rounding);
}
