#pragma once

#include "runtime/VXObject.h"
#include "runtime/VXTime.h"

#include <cstdint>
#include <string>

// Calendar tables of a common year and of a leap year, month by month.
extern int32_t const anSumDays[12];
extern int32_t const anDays[12];
extern int32_t const daysThroughMonthNotLeap[13];
extern int32_t const daysThroughMonthLeap[13];

// A calendar date from 1901-01-01 to 2099-12-31, kept both as year, month and day and as a day
// serial (days since 1901-01-01). All four fields always describe the same day: setters refuse
// invalid dates and then change nothing.
class VXDate : public VXObject {
public:
    static constexpr unsigned int lastSerial = 72683;

    VXDate();
    VXDate(unsigned int year, unsigned int month, unsigned int day);
    explicit VXDate(unsigned int serial);
    VXDate(VXDate const& other);
    // Copies the value only; the tag of the target stays.
    VXDate& operator=(VXDate const& other);

    bool setDate(unsigned int year, unsigned int month, unsigned int day);
    bool setDate(unsigned int serial);

    unsigned int serial() const { return _serial; }
    unsigned int year() const { return _year; }
    unsigned int month() const { return _month; }
    unsigned int day() const { return _day; }
    // 0 = Sunday to 6 = Saturday.
    unsigned int dayOfWeek() const;

    // Texts for the user, through the application object's localized operations.
    std::string dayOfWeekString() const;
    std::string monthString() const;
    std::string displayDate() const;
    std::string displayDateLong() const;
    std::string displayDateShort() const;
    // "yyyy-mm-dd" in every locale.
    std::string displayISO() const;

    // A date typed by the user, read by the application object; a text naming 1901-01-01 is refused.
    bool setDateFromString(std::string const& text);
    // "y-m-d" with decimal parts.
    bool setDateFromISOString(std::string const& text);

    VXDate& operator+=(int32_t days);
    VXDate& operator-=(int32_t days);
    VXDate& operator++();
    VXDate& operator--();
    // Postfix steps return a copy of the stepped date, like the prefix ones; callers rely on that.
    VXDate operator++(int);
    VXDate operator--(int);

    static VXDate currentDate();
    static VXDate earliestDate();
    static VXDate latestDate();
    // Weekday name of 0 (Sunday) to 6 (Saturday); empty for anything else.
    static std::string dayOfWeekString(unsigned int weekday);
    static bool computeDate(unsigned int serial, unsigned int& year, unsigned int& month, unsigned int& day,
                            unsigned int& weekday);
    static bool computeSerial(unsigned int year, unsigned int month, unsigned int day, unsigned int& serial);

private:
    unsigned int _year = 1901;
    unsigned int _month = 1;
    unsigned int _day = 1;
    unsigned int _serial = 0;
};

// Out of range results give 1901-01-01; n - d is the same as d - n.
VXDate operator+(VXDate const& d, int32_t days);
VXDate operator+(int32_t days, VXDate const& d);
VXDate operator-(VXDate const& d, int32_t days);
VXDate operator-(int32_t days, VXDate const& d);
// Days from b to a.
int32_t operator-(VXDate const& a, VXDate const& b);

// Inline: sorting workouts and per-sample time stamps compare dates in bulk.
inline bool operator==(VXDate const& a, VXDate const& b) { return a.serial() == b.serial(); }
inline bool operator!=(VXDate const& a, VXDate const& b) { return a.serial() != b.serial(); }
inline bool operator<(VXDate const& a, VXDate const& b) { return a.serial() < b.serial(); }
inline bool operator<=(VXDate const& a, VXDate const& b) { return a.serial() <= b.serial(); }
inline bool operator>(VXDate const& a, VXDate const& b) { return a.serial() > b.serial(); }
inline bool operator>=(VXDate const& a, VXDate const& b) { return a.serial() >= b.serial(); }

// 1901-01-01, the date that means "not set".
extern VXDate const nullDate;
// 2099-12-31, the last date of the calendar.
extern VXDate const maxDate;
// 1980-01-01, the first day of athlete and workout histories.
extern VXDate const firstValidWorkoutDate;

namespace vxdate_detail {
// The leading decimal number of a text the way atoi reads it (white space, sign, digits), but
// saturating instead of overflowing.
unsigned int readLeadingNumber(std::string const& text);
} // namespace vxdate_detail
