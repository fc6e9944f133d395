/*
 * Writes a number of seconds as a clock text, in words or with short letters, as the unit's tag
 * selects, and reads such texts back. format rounds first and then splits the value into hours,
 * minutes and seconds, which all three forms share. unformat hands clock texts to unformatClock
 * and the other two forms to unformatWords, whose grammar follows what format writes. Text that
 * does not fit yields the not-available value.
 */
#include "vocabulary/VXDurationUnits.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <climits>
#include <string_view>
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
    // With whole seconds 3725.4 has become 3725 and splits into 1, 2 and 5: "1:02:05", "1 hour 2
    // minutes 5" or "1h2m5s".
    unsigned int const h = roundDownToUnsigned(x / 3600.0);
    x -= h * 3600.0;
    unsigned int const m = roundDownToUnsigned(x / 60.0);
    x -= m * 60.0;
    // The subtractions could leave a remainder just below zero, which would print a minus sign
    // inside the text.
    double const s = x < 0.0 ? 0.0 : x;
    // A negative rounding is a count of decimals. They are written only when the seconds have a
    // fraction, so 5.0 shows none.
    bool const whole = r >= 0 || almostEqual(std::fmod(s, 1.0), 0.0);
    bool const noSeconds = almostEqual(s, 0.0) || (whole && roundToUnsigned(s) == 0);
    // A value that rounds to zero carries no minus sign.
    if (h == 0 && m == 0 && noSeconds)
        negative = false;
    std::string const sign = negative ? "-" : "";

    std::string const& form = tag();
    if (form == uHHMMSS) {
        std::string text = stringFormat("%s%u:%02u:", sign.c_str(), h, m);
        // The width 3 - r covers two digits, the point and the decimals: one decimal gives width 4
        // and "05.4".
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
        // Seconds get no word in the long form; unformatWords relies on this and reads a bare last
        // number as seconds.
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
    std::string const plain = withoutName(text);
    if (plain.empty() || plain == xNA)
        return kNA;
    if (tag() == uHHMMSS)
        return unformatClock(plain);
    if (tag() == uHMSLONG)
        return unformatWords(plain, true);
    if (tag() == uHMSSHORT)
        return unformatWords(plain, false);
    return kNA;
}

double VXDurationUnits::unformatClock(std::string plain) const
{
    bool negative = false;
    // The minus is taken off only when the text has a colon. A lone "-5" keeps it and is refused
    // below as a negative number.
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
    // A single number is read by its size: 2 means hours and gives 7200, 90 means minutes and
    // gives 5400, and 600 stays seconds.
    if (count == 1) {
        double const v = values[0];
        if (v < 10.0)
            seconds = v * 3600.0;
        else if (v <= 300.0)
            seconds = v * 60.0;
        else
            seconds = v;
    } else if (count == 2) {
        // Two fields are hours and minutes, so "1:30" is 5400 seconds. Minutes of 60 or more leave
        // the result not available.
        if (values[1] < 60.0)
            seconds = values[0] * 3600.0 + values[1] * 60.0;
    } else if (values[1] < 60.0 && values[2] < 60.0) {
        seconds = values[0] * 3600.0 + values[1] * 60.0 + values[2];
    }
    if (seconds == kNA)
        return kNA;
    return negative ? -seconds : seconds;
}

double VXDurationUnits::unformatWords(std::string const& plain, bool longForm) const
{
    // Hours, minutes and seconds in that order, each at most once; whole hours and minutes.
    std::string_view rest(plain);
    bool negative = false;
    // front() needs a text that is not empty; unformat has already turned an empty one away.
    if (rest.front() == '-') {
        negative = true;
        rest.remove_prefix(1);
    }
    auto skipBlanks = [&rest] {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
    };
    auto takeNumber = [&rest](double& value) {
        size_t n = 0;
        while (n < rest.size() && rest[n] != ' ' && rest[n] != 'h' && rest[n] != 'm' && rest[n] != 's')
            ++n;
        if (n == 0 || !parseLocaleNumber(rest.substr(0, n), value) || value < 0.0)
            return false;
        rest.remove_prefix(n);
        return true;
    };
    // The plural is required above one: "2 hour" does not match, and in "1 hours" the leftover s
    // fails as the next number. The short form passes a count of 0 and so gets no added s.
    auto takeWord = [&rest](std::string_view singular, double count) {
        std::string word(singular);
        if (count > 1.0)
            word += 's';
        if (rest.substr(0, word.size()) != word)
            return false;
        rest.remove_prefix(word.size());
        return true;
    };
    static constexpr std::string_view kLongWords[] = {"hour", "minute", ""};
    static constexpr std::string_view kShortWords[] = {"h", "m", "s"};
    static constexpr double kSeconds[] = {3600.0, 60.0, 1.0};
    double total = 0.0;
    int next = 0; // the first part that may still follow
    bool any = false;
    // A blank may follow the minus, since format writes "- 5 minutes" when there are no hours.
    skipBlanks();
    while (!rest.empty()) {
        double value = 0.0;
        if (!takeNumber(value))
            return kNA;
        if (longForm)
            skipBlanks();
        // Parts may be left out but not go back: after the hours in "1h5s" the search starts at
        // minutes, finds no m and settles on seconds.
        int part = next;
        for (; part < 3; ++part) {
            std::string_view const word = longForm ? kLongWords[part] : kShortWords[part];
            if (word.empty() ? (rest.empty() || rest.front() == ' ') : takeWord(word, longForm ? value : 0.0))
                break;
        }
        // Only seconds may have decimals; no part may repeat or come out of order.
        if (part == 3 || (part < 2 && value != std::floor(value)))
            return kNA;
        total += value * kSeconds[part];
        next = part + 1;
        any = true;
        skipBlanks();
    }
    // Refuses a text of just a minus or blanks, for which the loop never runs.
    if (!any)
        return kNA;
    return negative ? -total : total;
}

std::string VXDurationUnits::scaleAndFormatWithUnits(double x, int rounding) const
{
    // The formatted text already reads as a duration, so the unit's name is not added.
    return scaleAndFormat(x, rounding);
}
