/*
 * Keeps a colour as red, green, blue and alpha, together with the hue, saturation and value
 * derived from them. Construction from floats, bytes, valid text or HSV goes through setColor,
 * which stores the components and calls toHSV; decode fills the components itself and then calls
 * toHSV too, so both forms agree. Comparison and archiving use only the four components. The named
 * colours at the end are built through the same functions during static initialisation.
 */
#include "runtime/VXColor.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace {

// Archive ids of the four components.
constexpr unsigned int kRedId = 190;
constexpr unsigned int kGreenId = 191;
constexpr unsigned int kBlueId = 192;
constexpr unsigned int kAlphaId = 193;

// NaN counts as 0, so that a bad input gives a colour rather than undefined arithmetic.
float clampUnit(float x)
{
    // The test is negated because comparisons with NaN are false: written as x <= 0, it would let
    // NaN fall through to 1.
    if (!(x > 0))
        return 0;
    return x < 1 ? x : 1;
}

// Stored doubles beyond the float range become infinities instead of an undefined conversion.
float narrow(double x)
{
    if (x > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (x < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// A two-byte group read as strtoul reads it in base 16 (leading white space, a sign, then the
// hexadecimal digits), without the locale. A minus sign gives 0: strtoul would wrap the
// component round to about 16.8 million.
float hexComponent(char const* group)
{
    // "E6" gives 14 * 16 + 6 = 230, so about 0.902. Reading stops at the first byte that is no
    // digit: "1G" gives 1/255 and "G1" gives 0. A space or sign uses up one of the two bytes.
    int i = 0;
    while (i < 2 && (group[i] == ' ' || (group[i] >= '\t' && group[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < 2 && (group[i] == '+' || group[i] == '-')) {
        negative = group[i] == '-';
        ++i;
    }
    unsigned int value = 0;
    for (; i < 2; ++i) {
        int const digit = hexDigitValue(static_cast<unsigned char>(group[i]));
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned int>(digit);
    }
    return negative ? 0.0f : static_cast<float>(value) / 255.0f;
}

} // namespace

VXColor::VXColor() = default;
VXColor::VXColor(VXColor const& other) = default;
VXColor& VXColor::operator=(VXColor const& other) = default;
// Moving is a plain copy, so the source keeps its colour.
VXColor& VXColor::operator=(VXColor&& other)
{
    return *this = static_cast<VXColor const&>(other);
}
VXColor::~VXColor() = default;

VXColor VXColor::colorWithFloats(float red, float green, float blue, float alpha)
{
    VXColor color;
    color.setColor(red, green, blue, alpha);
    return color;
}

VXColor VXColor::colorWithBytes(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
{
    VXColor color;
    color.setColor(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
    return color;
}

VXColor VXColor::colorWithString(std::string const& text, float alpha)
{
    // Anything but "#RRGGBB" is opaque black, whatever alpha was asked for.
    if (text.size() != 7 || text[0] != '#')
        return VXColor();
    VXColor color;
    // The length check above guarantees two readable bytes at each of these offsets. Alpha is
    // stored as given, without clamping.
    color.setColor(hexComponent(&text[1]), hexComponent(&text[3]), hexComponent(&text[5]), alpha);
    return color;
}

VXColor VXColor::colorWithHSV(float hue, float saturation, float value, float alpha)
{
    VXColor color;
    saturation = clampUnit(saturation);
    value = clampUnit(value);
    if (saturation == 0) {
        // Grey: toHSV sets the hue to 0, so the hue asked for is not kept. The alpha of 1 here and
        // in the switch is provisional; setAlpha puts in the real one at the end.
        color.setColor(value, value, value, 1);
    } else {
        // The colour circle has six sectors, and f is the position within one. Hue 0.25 with full
        // saturation and value gives x = 1.5, sector 1, f = 0.5 and q = 0.5, hence (0.5, 1, 0).
        float const x = clampUnit(hue) * 6;
        int sector = roundToInt(std::floor(x));
        // Must be computed before sector wraps to 0: for hue 1 it is 6 - 6 = 0, while afterwards
        // it would be 6.
        float const f = x - static_cast<float>(sector);
        // A hue of 1 is a full turn: red again, as at 0.
        if (sector >= 6)
            sector = 0;
        float const p = value * (1 - saturation);
        float const q = value * (1 - saturation * f);
        float const t = value * (1 - saturation * (1 - f));
        switch (sector) {
        case 0: color.setColor(value, t, p, 1); break;
        case 1: color.setColor(q, value, p, 1); break;
        case 2: color.setColor(p, value, t, 1); break;
        case 3: color.setColor(p, q, value, 1); break;
        case 4: color.setColor(t, p, value, 1); break;
        default: color.setColor(value, p, q, 1); break;
        }
    }
    color.setAlpha(alpha);
    return color;
}

void VXColor::setColor(float red, float green, float blue, float alpha)
{
    _red = red;
    _green = green;
    _blue = blue;
    _alpha = alpha;
    toHSV();
}

// Derives hue, saturation and value, with hue as a fraction of a turn. For (0.5, 1, 0) the maximum
// is green, so sixths is 2 + (0 - 0.5) / 1 = 1.5, which is 90 degrees and hue 0.25.
void VXColor::toHSV()
{
    float const max = std::max({_red, _green, _blue});
    float const min = std::min({_red, _green, _blue});
    _value = max;
    // Leaving here keeps the saturation from dividing by zero.
    if (max == 0) {
        _hue = _saturation = _value = 0;
        return;
    }
    float const delta = max - min;
    _saturation = delta / max;
    // A grey has no hue; 0 rather than the NaN of 0 / 0.
    if (delta == 0) {
        _hue = 0;
        return;
    }

    float sixths;
    if (_red == max)
        sixths = (_green - _blue) / delta;
    else if (_green == max)
        sixths = 2 + (_blue - _red) / delta;
    else
        sixths = 4 + (_red - _green) / delta;

    float degrees = sixths * 60;
    // Infinite components, which decode can store, may give NaN here: with red and blue infinite
    // and green 0 it is infinity divided by infinity.
    if (!std::isfinite(degrees)) {
        _hue = 0;
        return;
    }
    // Negative when red is the maximum and blue exceeds green: (1, 0, 0.5) gives -30 degrees,
    // which becomes 330 and a hue of about 0.917.
    while (degrees < 0)
        degrees = static_cast<float>(static_cast<double>(degrees) + 360.0);
    _hue = static_cast<float>(static_cast<double>(degrees) / 360.0);
}

bool VXColor::compareObjects(VXObject const& other) const
{
    try {
        // Casting to a reference throws for an object of another class; the handler logs that, if
        // there is a platform, and reports the two as unequal.
        auto const& color = dynamic_cast<VXColor const&>(other);
        return almostEqual(_red, color._red) && almostEqual(_green, color._green) && almostEqual(_blue, color._blue) &&
               almostEqual(_alpha, color._alpha);
    } catch (std::bad_cast const& e) {
        if (VXPlatform* app = theVXPlatform())
            app->log("BAD CAST in VXColor::compareObjects(%s) %s", other.typeName().c_str(), e.what());
        return false;
    }
}

void VXColor::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    // Components are written as doubles under the ids that decode switches on, so the two must
    // change together.
    encoder->encode(kRedId, static_cast<double>(_red));
    encoder->encode(kGreenId, static_cast<double>(_green));
    encoder->encode(kBlueId, static_cast<double>(_blue));
    encoder->encode(kAlphaId, static_cast<double>(_alpha));
}

bool VXColor::decode(VXStructValue const& value)
{
    // A missing component stays 0: a colour stored without alpha is transparent.
    _red = _green = _blue = _alpha = 0;
    VXDecoder decoder(value);
    // Components may come in any order, a repeated id overwrites the earlier value, and unknown
    // ids are skipped. Values are not clamped to the range 0 to 1.
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case kRedId: _red = narrow(decoder.doubleValue()); break;
        case kGreenId: _green = narrow(decoder.doubleValue()); break;
        case kBlueId: _blue = narrow(decoder.doubleValue()); break;
        case kAlphaId: _alpha = narrow(decoder.doubleValue()); break;
        default: break;
        }
    }
    // The components were assigned directly, without setColor, so the derived values have to be
    // refreshed here.
    toHSV();
    return true;
}

bool operator!=(VXColor const& a, VXColor const& b)
{
    // The casts select the equality of the base class, so that != is its exact opposite.
    return !(static_cast<VXObject const&>(a) == static_cast<VXObject const&>(b));
}

// Named colours, constructed in this order when the framework loads.
VXColor const colorRed = VXColor::colorWithFloats(1, 0, 0, 1);
VXColor const colorGreen = VXColor::colorWithFloats(0, 1, 0, 1);
VXColor const colorBlue = VXColor::colorWithFloats(0, 0, 1, 1);
VXColor const colorWhite = VXColor::colorWithBytes(255, 255, 255, 255);
VXColor const colorBlack = VXColor::colorWithFloats(0, 0, 0, 1);
VXColor const colorGray = VXColor::colorWithFloats(0.5f, 0.5f, 0.5f, 1);
VXColor const colorClear = VXColor::colorWithFloats(0, 0, 0, 0);
VXColor const colorMicrosoftOrange = VXColor::colorWithBytes(202, 81, 0, 255);
VXColor const colorMicrosoftBlue = VXColor::colorWithBytes(0, 120, 206, 255);
VXColor const colorMicrosoftPurple = VXColor::colorWithBytes(106, 29, 123, 255);
VXColor const colorMicrosoftRed = VXColor::colorWithBytes(125, 24, 59, 255);
// Here "#E6CE3F" stands for the bytes 230, 206 and 63. Static initialisers in other source files
// may run before these constants are built, so they must not rely on them.
VXColor const colorPower = VXColor::colorWithString("#E6CE3F", 1);
VXColor const colorHeartRate = VXColor::colorWithString("#BA2630", 1);
VXColor const colorCadence = VXColor::colorWithString("#7DBF70", 1);
VXColor const colorSpeed = VXColor::colorWithString("#4A7DB0", 1);
VXColor const colorAltitude = VXColor::colorWithString("#666666", 1);
VXColor const colorTemperature = VXColor::colorWithString("#873794", 1);
VXColor const colorWorkoutPlanned = VXColor::colorWithString("#CCCCCC", 1);
VXColor const colorWorkoutMissed = VXColor::colorWithString("#EB7754", 1);
VXColor const colorWorkoutShort = VXColor::colorWithString("#E7C406", 1);
VXColor const colorWorkoutCompleted = VXColor::colorWithString("#80C159", 1);
