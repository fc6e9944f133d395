/*
 * Converts between calendar dates and a day count from 1901-01-01, and builds date arithmetic, ISO
 * parsing and localized texts on that. The two setDate overloads check their input before a field
 * is written, and the constructors, parsers and day steps go through them or copy a date that did.
 * Arithmetic works on the serial alone and derives year, month and day from the result. The plain
 * rule of a leap year every four years holds because the calendar leaves out 1900 and 2100.
 * Localized texts need the application object; without it they fall back to ISO form or to an
 * empty string.
 */
#include "runtime/VXDate.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <climits>
#include <vector>

// Days before each month in a common year: entry 2 is 59, the 31 + 28 days before March.
int32_t const anSumDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
int32_t const anDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Entry m is the zero-based day of the year on which month m ends. The leading -1 lets computeDate
// subtract the previous entry for January too: day 0 of the year gives 0 - (-1) = 1.
int32_t const daysThroughMonthNotLeap[13] = {-1, 30, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333, 364};
int32_t const daysThroughMonthLeap[13] = {-1, 30, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Other libraries' static objects copy these constants; construct them before ordinary globals.
VXDate const nullDate __attribute__((init_priority(101)));
// Lower priority numbers are constructed first. This constructor reads the month tables, which are
// constant-initialized and therefore ready before any constructor runs.
VXDate const maxDate __attribute__((init_priority(101)))(VXDate::lastSerial);
VXDate const firstValidWorkoutDate __attribute__((init_priority(101)))(1980, 1, 1);

namespace {

// Takes a 64-bit target so that a sum below 0 or past the last day is seen as such instead of
// wrapping. A refused target leaves date as it was, which gives the callers different results:
// maxDate += 1 stays at 2099-12-31, while maxDate + 1 starts from a default date and gives
// 1901-01-01.
bool stepTo(int64_t target, VXDate& date)
{
    if (target < 0 || target > VXDate::lastSerial)
        return false;
    return date.setDate(static_cast<unsigned int>(target));
}

} // namespace

VXDate::VXDate() = default;

VXDate::VXDate(unsigned int year, unsigned int month, unsigned int day)
{
    // The result is ignored: invalid parts leave the member defaults, so the new object equals
    // nullDate.
    setDate(year, month, day);
}

VXDate::VXDate(unsigned int serial)
{
    setDate(serial);
}

VXDate::VXDate(VXDate const& other)
    : VXObject(other), _year(other._year), _month(other._month), _day(other._day), _serial(other._serial)
{
}

VXDate& VXDate::operator=(VXDate const& other)
{
    _year = other._year;
    _month = other._month;
    _day = other._day;
    _serial = other._serial;
    return *this;
}

bool VXDate::setDate(unsigned int year, unsigned int month, unsigned int day)
{
    unsigned int serial = 0;
    if (!computeSerial(year, month, day, serial))
        return false;
    _year = year;
    _month = month;
    _day = day;
    _serial = serial;
    return true;
}

bool VXDate::setDate(unsigned int serial)
{
    // This check has to come first, because computeDate has no range check and writes straight
    // into the fields.
    if (serial > lastSerial)
        return false;
    unsigned int weekday = 0;
    computeDate(serial, _year, _month, _day, weekday);
    _serial = serial;
    return true;
}

unsigned int VXDate::dayOfWeek() const
{
    // Serial 0, 1901-01-01, was a Tuesday, hence the 2.
    return (_serial + 2) % 7;
}

std::string VXDate::dayOfWeekString() const
{
    VXPlatform* app = theVXPlatform();
    return app ? app->localizedDayOfWeek(*this, false) : std::string();
}

std::string VXDate::monthString() const
{
    VXPlatform* app = theVXPlatform();
    return app ? app->localizedMonth(*this, false) : std::string();
}

std::string VXDate::displayDate() const
{
    VXPlatform* app = theVXPlatform();
    return app ? app->localizedDisplayDate(*this) : displayISO();
}

std::string VXDate::displayDateLong() const
{
    VXPlatform* app = theVXPlatform();
    return app ? app->localizedLongDate(*this) : displayISO();
}

std::string VXDate::displayDateShort() const
{
    VXPlatform* app = theVXPlatform();
    return app ? app->localizedShortDate(*this) : displayISO();
}

std::string VXDate::displayISO() const
{
    return stringFormat("%4u-%02u-%02u", _year, _month, _day);
}

bool VXDate::setDateFromString(std::string const& text)
{
    VXPlatform* app = theVXPlatform();
    if (!app)
        return false;
    // Only the date part is kept. A result equal to nullDate counts as a failed reading, so the
    // current value survives.
    VXDate const date = app->stringToLocalizedDateTime(text).date();
    if (date == nullDate)
        return false;
    *this = date;
    return true;
}

bool VXDate::setDateFromISOString(std::string const& text)
{
    std::vector<std::string> parts;
    // Each part is read up to its first non-digit, so "2013-9-1" and "2013-09-01T10:00" both give
    // 1 September 2013. An empty part reads as 0, which setDate refuses.
    if (splitString(text, '-', parts) != 3)
        return false;
    return setDate(vxdate_detail::readLeadingNumber(parts[0]), vxdate_detail::readLeadingNumber(parts[1]),
                   vxdate_detail::readLeadingNumber(parts[2]));
}

VXDate& VXDate::operator+=(int32_t days)
{
    stepTo(int64_t(_serial) + days, *this);
    return *this;
}

VXDate& VXDate::operator-=(int32_t days)
{
    stepTo(int64_t(_serial) - days, *this);
    return *this;
}

VXDate& VXDate::operator++()
{
    return *this += 1;
}

VXDate& VXDate::operator--()
{
    return *this -= 1;
}

VXDate VXDate::operator++(int)
{
    return *this += 1;
}

VXDate VXDate::operator--(int)
{
    return *this -= 1;
}

VXDate VXDate::currentDate()
{
    VXPlatform* app = theVXPlatform();
    return app ? app->now().date() : VXDate();
}

VXDate VXDate::earliestDate()
{
    return VXDate(0u);
}

VXDate VXDate::latestDate()
{
    return VXDate(lastSerial);
}

// Borrows a real date that falls on the wanted weekday, so the localized lookup for dates serves
// here too: 6 becomes 2013-09-07, a Saturday.
std::string VXDate::dayOfWeekString(unsigned int weekday)
{
    if (weekday > 6)
        return std::string();
    // 2013-09-01 was a Sunday.
    return VXDate(2013, 9, weekday + 1).dayOfWeekString();
}

// Splits the serial into four-year blocks, then years, then months. Serial 1154 lies in the first
// block; taking off 365 three times leaves 59 in the leap year 1904, and the leap table gives
// month 2 and day 59 - 30 = 29, so 1904-02-29. The result is true for any serial, so callers must
// keep it within lastSerial themselves.
bool VXDate::computeDate(unsigned int serial, unsigned int& year, unsigned int& month, unsigned int& day,
                         unsigned int& weekday)
{
    // Every block of 1461 days from 1901 holds three common years, then a leap year.
    int32_t r = static_cast<int32_t>(serial % 1461);
    year = 1901 + 4 * (serial / 1461);
    bool leap = false;
    if (r >= 365) {
        ++year;
        r -= 365;
        if (r >= 365) {
            ++year;
            r -= 365;
            // No fourth subtraction follows: the leap year has 366 days, so a remainder of 365 is
            // its 31 December.
            if (r >= 365) {
                ++year;
                r -= 365;
                leap = true;
            }
        }
    }
    int32_t const* table = leap ? daysThroughMonthLeap : daysThroughMonthNotLeap;
    unsigned int m = 1;
    // Stops at the first month that ends on or after day r.
    while (m < 12 && table[m] < r)
        ++m;
    month = m;
    day = static_cast<unsigned int>(r - table[m - 1]);
    weekday = (serial + 2) % 7;
    return true;
}

// Inverse of computeDate for valid dates; serial is written only on success. The last day,
// 2099-12-31, gives 198 * 365 + 49 + 334 + 30 = 72683, which is lastSerial.
bool VXDate::computeSerial(unsigned int year, unsigned int month, unsigned int day, unsigned int& serial)
{
    if (year < 1901 || year > 2099)
        return false;
    if (month < 1 || month > 12)
        return false;
    unsigned int const years = year - 1901;
    // years / 4 counts the leap days of finished years only: 0 for 1904 itself, 1 from 1905 on.
    unsigned int s = years * 365 + years / 4 + static_cast<unsigned int>(anSumDays[month - 1]);
    unsigned int length = static_cast<unsigned int>(anDays[month - 1]);
    // Every year divisible by 4 between 1901 and 2099 is a leap year, 2000 included.
    if ((year & 3) == 0) {
        // The leap day of the current year is added here, and only from March on. 1904-03-01
        // becomes 1095 + 59 + 1 = 1155, one after 29 February.
        if (month == 2)
            length = 29;
        else if (month > 2)
            ++s;
    }
    if (day < 1 || day > length)
        return false;
    serial = s + day - 1;
    return true;
}

VXDate operator+(VXDate const& d, int32_t days)
{
    VXDate result;
    stepTo(int64_t(d.serial()) + days, result);
    return result;
}

VXDate operator+(int32_t days, VXDate const& d)
{
    return d + days;
}

VXDate operator-(VXDate const& d, int32_t days)
{
    VXDate result;
    stepTo(int64_t(d.serial()) - days, result);
    return result;
}

VXDate operator-(int32_t days, VXDate const& d)
{
    return d - days;
}

int32_t operator-(VXDate const& a, VXDate const& b)
{
    // Serials are at most 72683, so both casts and the signed difference fit.
    return static_cast<int32_t>(a.serial()) - static_cast<int32_t>(b.serial());
}

namespace vxdate_detail {

unsigned int readLeadingNumber(std::string const& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The check after each digit keeps value near the int limit, so even a very long run of
        // digits cannot overflow the 64-bit sum: "99999999999" ends as 2147483647. A text without
        // digits gives 0.
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            value = int64_t(INT_MAX) + 1; // saturate; far outside every valid field
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    // A negative field becomes a huge unsigned value, which every setter refuses.
    return static_cast<unsigned int>(static_cast<int32_t>(value));
}

} // namespace vxdate_detail
