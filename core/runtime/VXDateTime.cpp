/*
 * Joins a date and a time of day and converts the pair to and from fractional day numbers, ISO
 * text and Unix seconds, and between UTC and local time. The zone conversions ask the C library
 * only for the offset at that moment; shifted then applies it to the original value, carrying
 * across midnight and keeping the milliseconds. Setters that take both halves from outside check
 * them in temporaries first, so a bad time cannot leave a new date behind. The stored form is the
 * two serials, with no note of the zone.
 */
#include "runtime/VXDateTime.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <cstdint>
#include <ctime>
#include <vector>

// Other libraries' static objects copy these constants; construct them before ordinary globals.
VXDateTime const nullDateTime __attribute__((init_priority(102)));
// Copies maxDate, which has priority 101, so the number here must stay higher for maxDate to be
// constructed first.
VXDateTime const maxDateTime __attribute__((init_priority(102)))(maxDate, VXTime(23, 59, 59, 999));

namespace {

// 69 years of 365 days plus the 17 leap days from 1904 to 1968.
constexpr unsigned int unixEpochSerial = 25202; // 1970-01-01
constexpr int64_t msPerDay = 86400000;

// Shifts a date-time by a bias in milliseconds. A date outside 1901-01-01 to 2099-12-31 stays
// at 1901-01-01 in the result.
VXDateTime shifted(VXDateTime const& value, int64_t bias)
{
    int64_t const total = int64_t(value.time().serial()) + bias;
    int64_t days = int64_t(value.date().serial()) + total / msPerDay;
    int64_t ms = total % msPerDay;
    // Division truncates toward zero, so a negative total needs a borrow from the date. 01:00
    // shifted by -2 hours gives -3600000 ms, which becomes 82800000, or 23:00, on the day before.
    if (ms < 0) {
        ms += msPerDay;
        --days;
    }
    VXDateTime result;
    if (days >= 0 && days <= VXDate::lastSerial)
        result.setDate(static_cast<unsigned int>(days));
    result.setTime(static_cast<unsigned int>(ms));
    return result;
}

// Real zone offsets stay well within a day; anything else is a failed conversion.
int64_t plausibleOffset(int64_t seconds)
{
    return seconds > -86400 && seconds < 86400 ? seconds : 0;
}

// Seconds since 1970-01-01 00:00:00 of a date-time read as UTC.
int64_t unixSeconds(VXDateTime const& value)
{
    // The cast to a signed type makes dates before 1970 negative. Milliseconds are dropped, which
    // is enough for finding an offset.
    return (int64_t(value.date().serial()) - unixEpochSerial) * 86400 + value.time().serial() / 1000;
}

} // namespace

VXDateTime::VXDateTime() = default;

VXDateTime::VXDateTime(VXDate const& date, VXTime const& time) : _date(date), _time(time) {}

VXDateTime::VXDateTime(unsigned int year, unsigned int month, unsigned int day, unsigned int hour,
                       unsigned int minute, unsigned int second, unsigned int millisecond)
{
    setDateTime(year, month, day, hour, minute, second, millisecond);
}

VXDateTime::VXDateTime(double serial)
{
    // NaN, infinities and day numbers outside the calendar give the default value.
    if (!(serial > -1.0 && serial < double(VXDate::lastSerial) + 1.0))
        return;
    if (!_date.setDate(roundDownToUnsigned(serial)))
        return;
    // Rounding to the nearest second undoes the five-decimal rounding in serial(): one step of
    // 0.00001 day is 0.864 s, so the error stays below half a second and a time in whole seconds
    // comes back unchanged.
    unsigned int seconds = roundToUnsigned((serial - _date.serial()) * 60 * 60 * 24);
    // Within half a second before midnight the time rounds up to the next day.
    if (seconds >= 86400) {
        if (_date.serial() < VXDate::lastSerial) {
            _date += 1;
            seconds = 0;
        } else {
            // No next day exists after the last one, so the time stays at 23:59:59.
            seconds = 86399;
        }
    }
    _time.setTime(seconds * 1000);
}

VXDateTime::VXDateTime(VXDateTime const& other) : VXObject(other), _date(other._date), _time(other._time) {}

VXDateTime& VXDateTime::operator=(VXDateTime const& other)
{
    _date = other._date;
    _time = other._time;
    return *this;
}

bool VXDateTime::setDateTime(unsigned int year, unsigned int month, unsigned int day, unsigned int hour,
                             unsigned int minute, unsigned int second, unsigned int millisecond)
{
    VXDate date;
    VXTime time;
    if (!date.setDate(year, month, day) || !time.setTime(hour, minute, second, millisecond))
        return false;
    _date = date;
    _time = time;
    return true;
}

void VXDateTime::setDateTime(VXDate const& date, VXTime const& time)
{
    _date = date;
    _time = time;
}

bool VXDateTime::setDateTimeFromISOString(std::string const& text)
{
    std::vector<std::string> parts;
    if (splitString(text, 'T', parts) != 2)
        return false;
    VXDate date;
    if (!date.setDateFromISOString(parts[0]))
        return false;
    VXTime time;
    if (!time.setTimeFromString(parts[1]))
        return false;
    _date = date;
    _time = time;
    return true;
}

double VXDateTime::serial() const
{
    double fraction = roundToDouble(_time.serial() / 86400000.0, -5);
    // 23:59:59.999 rounds to 1.0, which would read as midnight of the next day; the cap keeps the
    // whole part equal to the day serial. Noon gives 0.5.
    if (fraction > 0.99999)
        fraction = 0.99999;
    return _date.serial() + fraction;
}

std::string VXDateTime::displayDateTime() const
{
    // The translated text is used as the format, so each translation has to keep both %s, date
    // first.
    return stringFormat(translate("%s at %s"), _date.displayDateLong().c_str(), _time.displayTime().c_str());
}

std::string VXDateTime::displayTimeLong() const
{
    return _time.displayTimeLong();
}

std::string VXDateTime::displayISO() const
{
    return stringFormat("%sT%s", _date.displayISO().c_str(), _time.displayISO().c_str());
}

int VXDateTime::compareNoMilliseconds(VXDateTime const& other) const
{
    if (_date.serial() != other._date.serial())
        return sign(static_cast<int32_t>(_date.serial()) - static_cast<int32_t>(other._date.serial()));
    return _time.compareNoMilliseconds(other._time);
}

// In a zone two hours ahead of UTC, 12:00 yields local fields of 14:00; read back as UTC they lie
// 7200 s after t, and that is the shift. If localtime_r fails, the value is returned unshifted.
VXDateTime VXDateTime::utcToLocal() const
{
    time_t const t = static_cast<time_t>(unixSeconds(*this));
    struct tm local {};
    if (!localtime_r(&t, &local))
        return shifted(*this, 0);
    // timegm reads the local fields as if they were UTC: the difference is the offset in force then.
    int64_t const offset = int64_t(timegm(&local)) - int64_t(t);
    return shifted(*this, plausibleOffset(offset) * 1000);
}

VXDateTime VXDateTime::localToUtc() const
{
    struct tm fields {};
    // struct tm counts years from 1900 and months from 0.
    fields.tm_year = int(_date.year()) - 1900;
    fields.tm_mon = int(_date.month()) - 1;
    fields.tm_mday = int(_date.day());
    fields.tm_hour = int(_time.hour());
    fields.tm_min = int(_time.minute());
    fields.tm_sec = int(_time.second());
    // A negative value tells mktime to work out itself whether daylight saving applies.
    fields.tm_isdst = -1;
    // timegm and mktime both normalize the structure they are given, so each gets its own copy of
    // the fields.
    struct tm asUtc = fields;
    int64_t const wall = int64_t(timegm(&asUtc));
    struct tm asLocal = fields;
    // mktime chooses the offset in force at that wall-clock time, daylight saving included.
    int64_t const t = int64_t(mktime(&asLocal));
    // Two hours ahead of UTC, wall - t is 7200 and 12:00 becomes 10:00. When mktime fails it
    // returns -1; the difference is then normally far more than a day, and plausibleOffset turns
    // it into no shift.
    return shifted(*this, -plausibleOffset(wall - t) * 1000);
}

VXDateTime VXDateTime::currentDateTime()
{
    VXPlatform* app = theVXPlatform();
    return app ? app->now() : VXDateTime();
}

void VXDateTime::encode(VXEncoder* encoder) const
{
    encoder->encode(fieldDate, _date.serial());
    encoder->encode(fieldTime, _time.serial());
}

bool VXDateTime::decode(VXStructValue const& value)
{
    // Resetting first keeps a reused object from mixing an old half with a new one. A serial that
    // its setter refuses leaves just that half at the default.
    _date.setDate(0u);
    _time.setTime(0u);
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.type() != 0)
            continue;
        switch (decoder.id()) {
        case fieldDate:
            _date.setDate(decoder.unsignedValue());
            break;
        case fieldTime:
            _time.setTime(decoder.unsignedValue());
            break;
        default:
            break;
        }
    }
    return true;
}

void VXDateTime::test()
{
    VXDateTime const now = currentDateTime();
    (void)now.localToUtc().utcToLocal();
    // At the two ends of the day a zone offset other than zero moves the result into a
    // neighbouring date, so shifted has to borrow a day as well as carry one.
    VXDateTime const startOfDay(now.date(), VXTime(0, 0, 0, 0));
    VXDateTime const endOfDay(now.date(), VXTime(23, 59, 59, 999));
    (void)startOfDay.utcToLocal();
    (void)startOfDay.localToUtc();
    (void)endOfDay.utcToLocal();
    (void)endOfDay.localToUtc();
}

bool dateFromUnixTime(long seconds, VXDateTime& out)
{
    // Floor division, so that times before 1970 keep a remainder within the day.
    int64_t const s = seconds;
    int64_t days = s / 86400;
    int64_t rest = s % 86400;
    // For -1 second, days is 0 and rest is -1; this turns them into day -1 and 86399, so
    // 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t const serial = days + unixEpochSerial;
    // Checked in 64 bits before the cast, and before out is touched.
    if (serial < 0 || serial > VXDate::lastSerial)
        return false;
    out.setDateTime(VXDate(static_cast<unsigned int>(serial)), VXTime());
    out.setTime(static_cast<unsigned int>(rest * 1000));
    return true;
}
