#pragma once

#include "runtime/VXDate.h"
#include "runtime/VXObject.h"
#include "runtime/VXTime.h"

#include <string>

class VXEncoder;
class VXStructValue;

// A calendar date and a time of day. Whether the value is local time or UTC is known only to
// its holder. Stored as two unsigned fields: the day serial (103) and the milliseconds (104).
class VXDateTime : public VXObject {
public:
    static constexpr unsigned int fieldDate = 103;
    static constexpr unsigned int fieldTime = 104;

    VXDateTime();
    VXDateTime(VXDate const& date, VXTime const& time);
    VXDateTime(unsigned int year, unsigned int month, unsigned int day, unsigned int hour, unsigned int minute,
               unsigned int second, unsigned int millisecond);
    // From a fractional day number; the time gets whole seconds.
    explicit VXDateTime(double serial);
    VXDateTime(VXDateTime const& other);
    VXDateTime& operator=(VXDateTime const& other);

    VXDate const& date() const { return _date; }
    VXTime const& time() const { return _time; }
    unsigned int year() const { return _date.year(); }
    unsigned int month() const { return _date.month(); }
    unsigned int day() const { return _date.day(); }
    unsigned int hour() const { return _time.hour(); }
    unsigned int minute() const { return _time.minute(); }
    unsigned int second() const { return _time.second(); }

    void setDate(VXDate const& date) { _date = date; }
    void setTime(VXTime const& time) { _time = time; }
    bool setDate(unsigned int serial) { return _date.setDate(serial); }
    bool setTime(unsigned int serial) { return _time.setTime(serial); }
    // Changes nothing unless both the date and the time are valid.
    bool setDateTime(unsigned int year, unsigned int month, unsigned int day, unsigned int hour, unsigned int minute,
                     unsigned int second, unsigned int millisecond);
    void setDateTime(VXDate const& date, VXTime const& time);
    // "y-m-dTh:m:s"; the milliseconds become 0.
    bool setDateTimeFromISOString(std::string const& text);

    // Day serial plus the fraction of the day to five decimals, never reaching the next day.
    double serial() const;

    // The localized long date and time of day joined by the translated "%s at %s".
    std::string displayDateTime() const;
    std::string displayTimeLong() const;
    // "yyyy-mm-ddThh:mm:ss[.mmm]" in every locale.
    std::string displayISO() const;

    int compareNoMilliseconds(VXDateTime const& other) const;

    // Conversions with the offset of the local time zone in force at this date-time (daylight
    // saving included), not the offset of today.
    VXDateTime utcToLocal() const;
    VXDateTime localToUtc() const;

    static VXDateTime currentDateTime();


    void encode(VXEncoder* encoder) const override;
    // Starts from the default value; missing, invalid or unknown fields are ignored.
    bool decode(VXStructValue const& value) override;

    // Runs the time-zone conversions once on today's values; the results are discarded.
    static void test();

private:
    VXDate _date;
    VXTime _time;
};

// Inline: sorting workouts by their start compares date-times in bulk.
inline bool operator==(VXDateTime const& a, VXDateTime const& b)
{
    return a.date() == b.date() && a.time() == b.time();
}

inline bool operator!=(VXDateTime const& a, VXDateTime const& b)
{
    return !(a == b);
}

inline bool operator<(VXDateTime const& a, VXDateTime const& b)
{
    return a.date() == b.date() ? a.time() < b.time() : a.date() < b.date();
}

inline bool operator<=(VXDateTime const& a, VXDateTime const& b)
{
    return a.date() == b.date() ? a.time() <= b.time() : a.date() < b.date();
}

inline bool operator>(VXDateTime const& a, VXDateTime const& b)
{
    return a.date() == b.date() ? a.time() > b.time() : a.date() > b.date();
}

inline bool operator>=(VXDateTime const& a, VXDateTime const& b)
{
    return a.date() == b.date() ? a.time() >= b.time() : a.date() > b.date();
}

// Unix time in seconds to a UTC date-time; false and out unchanged outside 1901 to 2099.
bool dateFromUnixTime(long seconds, VXDateTime& out);

// 1901-01-01 00:00:00.000, the date-time that means "not set".
extern VXDateTime const nullDateTime;
// 2099-12-31 23:59:59.999.
extern VXDateTime const maxDateTime;
