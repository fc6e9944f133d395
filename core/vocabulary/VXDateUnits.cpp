/*
 * Converts between day serials and the continuous numbers that week, month and year units count
 * in. The tag is turned into a form on each conversion; scale and unscale are inverses for whole
 * days and use period for the first day and length of a month or year. format takes the scaled
 * number and undoes the scaling before it writes the date, while unformat returns scaled terms.
 * All units share one week start, asked through an atomic function pointer.
 */
#include "vocabulary/VXDateUnits.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXTime.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <atomic>
#include <cmath>

using vxunits::kNA;

namespace {

std::atomic<VXDateUnits::WeekStartSource> gWeekStartSource{nullptr};

constexpr unsigned int kLastSerial = 72683; // 2099-12-31

enum class Form { Date, Week, Month, Year, None };

Form formOf(std::string const& tag)
{
    if (tag == uDATE)
        return Form::Date;
    if (tag == uWEEK)
        return Form::Week;
    if (tag == uMONTH)
        return Form::Month;
    if (tag == uYEAR)
        return Form::Year;
    return Form::None;
}

// The first serial and the length in days of a month (month 1 ... 12) or, for month 0, of the
// whole year. Both 0 when the month or year is outside the calendar.
void period(unsigned int year, unsigned int month, unsigned int& first, unsigned int& length)
{
    first = 0;
    length = 0;
    unsigned int start = 0;
    if (!VXDate::computeSerial(year, month == 0 ? 1 : month, 1, start))
        return;
    unsigned int next = 0;
    // The length is the distance to the first day of the next period, so leap years come from the
    // calendar itself: February 1904 gives 29.
    bool const hasNext = month == 0 || month == 12 ? VXDate::computeSerial(year + 1, 1, 1, next)
                                                   : VXDate::computeSerial(year, month + 1, 1, next);
    // The calendar ends with 2099, whose December has 31 days and whose year has 365.
    if (!hasNext)
        next = kLastSerial + 1;
    first = start;
    length = next - start;
}

} // namespace

VXDateUnits::VXDateUnits(std::string const& tag, std::string const& name) : VXUnits(tag, 0, name, 1.0) {}

VXDateUnits::~VXDateUnits() = default;

void VXDateUnits::setWeekStartSource(WeekStartSource source) { gWeekStartSource.store(source); }

unsigned int VXDateUnits::weekStart()
{
    // Loaded once, so the pointer tested is the pointer called even if another thread installs a
    // new source in between.
    WeekStartSource const source = gWeekStartSource.load();
    unsigned int const start = source ? source() : 0;
    return start <= 6 ? start : 0;
}

double VXDateUnits::scale(double x) const
{
    if (x == kNA || !std::isfinite(x))
        return kNA;
    Form const form = formOf(tag());
    switch (form) {
    case Form::Date:
        return x;
    case Form::Week:
        // Serial 0 is a Tuesday, so with weeks from Sunday its week begins at serial -2, which
        // scales to 1.0; the next Sunday, serial 5, scales to 2.0. A later week start moves the
        // boundary by that many days.
        return 1.0 + (x + 2.0 - weekStart()) / 7.0;
    case Form::Month:
    case Form::Year: {
        // Checked before rounding: a day count beyond 32 bits would wrap into the calendar.
        unsigned int d = x < kLastSerial + 0.5 ? roundToUnsigned(x) : 0;
        if (d > kLastSerial)
            d = 0;
        VXDate const date(d);
        unsigned int first = 0;
        unsigned int length = 0;
        period(date.year(), form == Form::Month ? date.month() : 0, first, length);
        // The share of the period that has passed. 1901-02-15 is serial 45, and February starts at
        // 31 with 28 days, so this is 0.5 and the month number is 1.5. The unsigned subtraction
        // relies on the period being the one that contains d.
        double const within = static_cast<double>(d - first) / length;
        if (form == Form::Month)
            return (date.year() - 1901.0) * 12.0 + (date.month() - 1.0) + within;
        return (date.year() - 1901.0) + within;
    }
    case Form::None:
        break;
    }
    return kNA;
}

double VXDateUnits::unscale(double v) const
{
    if (v == kNA || !std::isfinite(v))
        return kNA;
    Form const form = formOf(tag());
    switch (form) {
    case Form::Date:
        return v;
    case Form::Week:
        // Rounded to a whole day because dividing by 7 and multiplying back can leave small
        // errors; a time of day is lost with them.
        return roundToDouble((v - 1.0) * 7.0 + weekStart() - 2.0, 0);
    case Form::Month:
    case Form::Year: {
        // Before January 1901 or after December 2099 there is no such month or year.
        if (v < 0.0 || v >= 200.0 * (form == Form::Month ? 12.0 : 1.0))
            return 0.0;
        unsigned int year = 0;
        unsigned int month = 0;
        if (form == Form::Month) {
            unsigned int const y = roundDownToUnsigned(v / 12.0);
            month = roundDownToUnsigned(v - 12.0 * y + 1.0);
            year = 1901 + y;
            // Floating-point error near a year boundary could push the month out of its range.
            if (month < 1 || month > 12)
                return 0.0;
        } else {
            year = 1901 + roundDownToUnsigned(v);
        }
        unsigned int first = 0;
        unsigned int length = 0;
        period(year, month, first, length);
        double const fraction = v - std::trunc(v);
        // Undoes the share computed by scale: 1.5 is month 2 of 1901, and 31 + 0.5 * 28 gives
        // serial 45 again.
        return roundToDouble(first + fraction * length, 0);
    }
    case Form::None:
        break;
    }
    return kNA;
}

std::string VXDateUnits::format(double x, int) const
{
    if (x == kNA || xisnan(x))
        return std::string(xNA);
    Form const form = formOf(tag());
    if (form == Form::None)
        return std::string();
    VXDateTime const when(unscale(x));
    VXDate const& date = when.date();
    switch (form) {
    case Form::Date: {
        std::string text = date.displayDateShort();
        if (when.time() != nullTime)
            text += " " + when.time().displayTime();
        return text;
    }
    case Form::Week:
        return date.displayDateShort();
    case Form::Month:
        return stringFormat("%s %4u", date.monthString().c_str(), date.year());
    case Form::Year:
        return stringFormat("%4u", date.year());
    case Form::None:
        break;
    }
    return std::string();
}

double VXDateUnits::unformat(std::string text) const
{
    std::string const plain = withoutName(text);
    Form const form = formOf(tag());
    if (plain.empty() || plain == xNA || form == Form::None)
        return kNA;
    double number = 0.0;
    if (parseLocaleNumber(plain, number)) {
        // A typed number counts as already scaled. Months count from 0 for January 1901, so 2
        // means March 1901.
        if (form != Form::Year)
            return number;
        // A year unit shows the year itself.
        if (number == std::floor(number) && number >= 1901.0 && number <= 2099.0)
            return number - 1901.0;
        return kNA;
    }
    VXPlatform* app = theVXPlatform();
    if (!app)
        return kNA;
    VXDateTime const when = app->stringToLocalizedDateTime(plain);
    if (when == nullDateTime)
        return kNA;
    if (form == Form::Date)
        return when.serial();
    // A date read from text is scaled, so it ends up in the same terms as a typed number.
    return scale(when.date().serial());
}
