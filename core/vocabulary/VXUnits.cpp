#include "vocabulary/VXUnits.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include <langinfo.h>
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

// The vocabulary is built before the static objects of every file that includes its header.
VXUnits const nullUnits(uNONE, -7, std::string(), 1.0);

namespace {

constexpr double kPowersOfTen[] = {1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1.0,
                                   1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct NumberSeparators {
    std::string decimalPoint = ".";
    std::string thousandsSep;
    std::string grouping; // sizes of the digit groups from the right, as the locale gives them
};

// The calling thread's numeric separators. nl_langinfo reads the thread's locale without the
// shared static buffer of localeconv(), so chart-building threads may call it freely.
NumberSeparators numberSeparators()
{
    NumberSeparators result;
#if defined(__APPLE__)
    struct lconv const* lc = localeconv_l(uselocale(nullptr));
    char const* point = lc ? lc->decimal_point : nullptr;
    char const* sep = lc ? lc->thousands_sep : nullptr;
    char const* grouping = lc ? lc->grouping : nullptr;
#else
    char const* point = nl_langinfo(RADIXCHAR);
    char const* sep = nl_langinfo(THOUSEP);
    char const* grouping = nl_langinfo(GROUPING);
#endif
    if (point && *point)
        result.decimalPoint = point;
    if (sep)
        result.thousandsSep = sep;
    if (grouping)
        result.grouping = grouping;
    if (result.thousandsSep == result.decimalPoint)
        result.thousandsSep.clear();
    return result;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when digit runs split by separators have the sizes the locale's grouping gives: every
// run but the leftmost exactly its group's size, the leftmost 1 up to that size. A grouping
// without sizes leaves separators anywhere between digits.
bool validGrouping(std::vector<size_t> const& groups, std::string const& grouping)
{
    if (grouping.empty() || grouping[0] <= 0 || grouping[0] == CHAR_MAX)
        return true;
    size_t index = 0;
    size_t size = static_cast<unsigned char>(grouping[0]);
    for (size_t run = groups.size() - 1; run > 0; --run) {
        if (groups[run] != size)
            return false;
        // A terminating zero repeats the last size; CHAR_MAX ends grouping.
        if (index + 1 < grouping.size() && grouping[index + 1] != 0) {
            if (grouping[index + 1] == CHAR_MAX)
                return run == 1;
            size = static_cast<unsigned char>(grouping[++index]);
        }
    }
    return groups[0] >= 1 && groups[0] <= size;
}

// Strips one blank, thin space or no-break space (the texts that may stand between a number and
// its unit name) from the end of the text.
bool dropTrailingSpace(std::string_view& text)
{
    static constexpr std::string_view kSpaces[] = {"\xE2\x80\x89", "\xE2\x80\xAF", "\xC2\xA0", " ", "\t"};
    for (std::string_view space : kSpaces) {
        if (text.size() >= space.size() && text.substr(text.size() - space.size()) == space) {
            text.remove_suffix(space.size());
            return true;
        }
    }
    return false;
}

} // namespace

namespace vxunits {

double power10(int n)
{
    if (n >= -7 && n <= 7)
        return kPowersOfTen[n + 7];
    return std::pow(10.0, n);
}

std::string withName(std::string const& number, std::string const& name)
{
    if (name.empty())
        return number;
    std::string text = number;
    text += xTHINSPACE;
    text += name;
    return text;
}

std::string formatGrouped(double x, int r)
{
    std::string text;
    if (r > 0) {
        double const p = power10(r);
        text = stringFormat("%'.*f", 0, roundToDouble(x / p, 0) * p);
    } else {
        text = stringFormat("%'.*f", -r, x);
    }
    return trim(text);
}

} // namespace vxunits

using vxunits::kNA;

VXUnits::VXUnits() : VXObject("NONE") {}

VXUnits::VXUnits(std::string const& tag, int rounding, std::string const& name, double scaleFactor)
    : VXObject(tag), _name(name), _scaleFactor(scaleFactor), _rounding(rounding)
{
}

VXUnits::VXUnits(VXUnits const& other) = default;
VXUnits& VXUnits::operator=(VXUnits const& other) = default;
VXUnits::~VXUnits() = default;

int VXUnits::effectiveRounding(int rounding) const
{
    int r = rounding == kUnitsRounding ? _rounding : rounding;
    if (r < -7)
        r = -7;
    if (r > 7)
        r = 7;
    return r;
}

double VXUnits::scale(double x) const
{
    if (x == kNA)
        return kNA;
    return x * _scaleFactor;
}

double VXUnits::unscale(double x) const
{
    if (x == kNA || _scaleFactor == 0.0)
        return kNA;
    return x / _scaleFactor;
}

std::string VXUnits::format(double x, int rounding) const
{
    // Infinities have no text that reads back; they show as not available like NA itself.
    if (x == kNA || xisnan(x) || xisinf(x))
        return translate(xNA);
    if (almostEqual(x, 0.0))
        x = 0.0;
    return vxunits::formatGrouped(x, effectiveRounding(rounding));
}

double VXUnits::unformat(std::string text) const
{
    if (text.empty() || text == xNA)
        return kNA;
    // The text as a number first: a custom unit's name may itself end in digits.
    double value = 0.0;
    if (parseLocaleNumber(text, value) || parseLocaleNumber(withoutName(text), value))
        return value;
    return kNA;
}

std::string VXUnits::scaleAndFormat(double x, int rounding) const { return format(scale(x), rounding); }

double VXUnits::unformatAndUnscale(std::string const& text) const { return unscale(unformat(text)); }

std::string VXUnits::formatWithUnits(double x, int rounding) const
{
    return vxunits::withName(format(x, rounding), _name);
}

std::string VXUnits::scaleAndFormatWithUnits(double x, int rounding) const
{
    return vxunits::withName(scaleAndFormat(x, rounding), _name);
}

double VXUnits::roundUp(double x) const
{
    double const p = vxunits::power10(_rounding);
    return std::ceil(x / p) * p;
}

double VXUnits::roundDown(double x) const
{
    double const p = vxunits::power10(_rounding);
    return std::floor(x / p) * p;
}

double VXUnits::roundNearest(double x) const
{
    double const p = vxunits::power10(_rounding);
    return roundToDouble(x / p, 0) * p;
}

double VXUnits::ceiling() const { return kNA; }

double VXUnits::floor() const { return kNA; }

std::string VXUnits::withoutName(std::string const& text) const
{
    std::string_view view(text);
    while (!view.empty() && isBlank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && isBlank(view.back()))
        view.remove_suffix(1);
    if (!_name.empty() && view.size() > _name.size() &&
        utf8CompareNoCase(std::string(view.substr(view.size() - _name.size())), _name) == 0) {
        view.remove_suffix(_name.size());
        while (dropTrailingSpace(view)) {
        }
    }
    return std::string(view);
}

bool VXUnits::parseLocaleNumber(std::string_view text, double& value)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return false;

    NumberSeparators const separators = numberSeparators();
    std::string_view const point(separators.decimalPoint);
    std::string_view const sep(separators.thousandsSep);

    // Rebuilt in the C form that from_chars reads: separators out, '.' for the decimal point.
    std::string plain;
    plain.reserve(text.size());
    size_t pos = 0;
    if (text[pos] == '-' || text[pos] == '+') {
        if (text[pos] == '-')
            plain += '-';
        ++pos;
    }
    size_t digits = 0;
    std::vector<size_t> groups; // digits of each run between separators, left to right
    groups.push_back(0);
    while (pos < text.size()) {
        if (isDigit(text[pos])) {
            plain += text[pos++];
            ++digits;
            ++groups.back();
        } else if (!sep.empty() && digits > 0 && text.substr(pos, sep.size()) == sep &&
                   pos + sep.size() < text.size() && isDigit(text[pos + sep.size()])) {
            pos += sep.size();
            groups.push_back(0);
        } else {
            break;
        }
    }
    // Separators must stand where the locale groups digits: "1,5" is no number in English.
    if (groups.size() > 1 && !validGrouping(groups, separators.grouping))
        return false;
    if (pos < text.size() && text.substr(pos, point.size()) == point) {
        pos += point.size();
        plain += '.';
        while (pos < text.size() && isDigit(text[pos])) {
            plain += text[pos++];
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t e = pos + 1;
        std::string exponent = "e";
        if (e < text.size() && (text[e] == '-' || text[e] == '+'))
            exponent += text[e++];
        size_t const first = e;
        while (e < text.size() && isDigit(text[e]))
            exponent += text[e++];
        if (e == first)
            return false;
        plain += exponent;
        pos = e;
    }
    if (pos != text.size())
        return false;

    double result = 0.0;
    auto const [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}
