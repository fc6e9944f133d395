#pragma once

#include "runtime/VXObject.h"

#include <cstdint>
#include <string>
#include <type_traits>

// -1, 0 or 1 by the sign of an integer; an unsigned value gives only 0 or 1.
template <typename T>
constexpr int sign(T value)
{
    static_assert(std::is_integral_v<T>, "sign works on integers");
    if constexpr (std::is_signed_v<T>)
        return (value > 0) - (value < 0);
    else
        return value > 0 ? 1 : 0;
}

// A wall-clock time of day with millisecond resolution. The fields and the serial (milliseconds
// since midnight) always describe the same moment; setters refuse invalid values and then
// change nothing. Whether a time is local or UTC is known only to its holder.
class VXTime : public VXObject {
public:
    static constexpr unsigned int lastSerial = 86399999;

    VXTime();
    VXTime(unsigned int hour, unsigned int minute, unsigned int second, unsigned int millisecond);
    VXTime(VXTime const& other);
    // Copies the value only; the tag of the target stays.
    VXTime& operator=(VXTime const& other);

    bool setTime(unsigned int hour, unsigned int minute, unsigned int second, unsigned int millisecond);
    bool setTime(unsigned int serial);

    unsigned int serial() const { return _serial; }
    unsigned int hour() const { return _hour; }
    unsigned int minute() const { return _minute; }
    unsigned int second() const { return _second; }
    unsigned int millisecond() const { return _millisecond; }

    // Localized short time of day, through the application object.
    std::string displayTime() const;
    // "hh:mm:ss", with ".mmm" only when the milliseconds are not 0.
    std::string displayISO() const;
    // "hh:mm:ss.mmm", always with milliseconds.
    std::string displayTimeLong() const;

    // Reads "h:m:s"; the milliseconds become 0 and anything after the seconds' digits is ignored.
    bool setTimeFromString(std::string const& text);

    // Compares whole seconds only: -1, 0 or 1.
    int compareNoMilliseconds(VXTime const& other) const;

    VXTime& operator+=(int32_t milliseconds);
    VXTime& operator-=(int32_t milliseconds);

    static VXTime currentTime();
    static bool computeTime(unsigned int serial, unsigned int& hour, unsigned int& minute, unsigned int& second,
                            unsigned int& millisecond);
    static bool computeSerial(unsigned int hour, unsigned int minute, unsigned int second, unsigned int millisecond,
                              unsigned int& serial);

private:
    unsigned int _hour = 0;
    unsigned int _minute = 0;
    unsigned int _second = 0;
    unsigned int _millisecond = 0;
    unsigned int _serial = 0;
};

// Out of range results give 00:00:00.000; n - t is the same as t - n.
VXTime operator+(VXTime const& t, int32_t milliseconds);
VXTime operator+(int32_t milliseconds, VXTime const& t);
VXTime operator-(VXTime const& t, int32_t milliseconds);
VXTime operator-(int32_t milliseconds, VXTime const& t);

inline bool operator==(VXTime const& a, VXTime const& b) { return a.serial() == b.serial(); }
inline bool operator!=(VXTime const& a, VXTime const& b) { return a.serial() != b.serial(); }
inline bool operator<(VXTime const& a, VXTime const& b) { return a.serial() < b.serial(); }
inline bool operator<=(VXTime const& a, VXTime const& b) { return a.serial() <= b.serial(); }
inline bool operator>(VXTime const& a, VXTime const& b) { return a.serial() > b.serial(); }
inline bool operator>=(VXTime const& a, VXTime const& b) { return a.serial() >= b.serial(); }

// 00:00:00.000, the time that means "not set".
extern VXTime const nullTime;
