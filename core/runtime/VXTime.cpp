/*
 * Holds a time of day both as four fields and as a serial, the milliseconds since midnight. Both
 * setTime forms end in computeSerial, which checks the ranges before anything is stored, so fields
 * and serial stay in step. Arithmetic works on the serial and does not wrap at midnight: out of
 * range, the compound operators leave the time as it was, while the free operators return a
 * default VXTime.
 */
#include "runtime/VXTime.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXDate.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <vector>

// The priority has this constructed before static objects without one, so their initialisers in
// other files can already use it.
VXTime const nullTime __attribute__((init_priority(101)));

VXTime::VXTime() = default;

VXTime::VXTime(unsigned int hour, unsigned int minute, unsigned int second, unsigned int millisecond)
{
    // The result is ignored: values out of range leave the default time.
    setTime(hour, minute, second, millisecond);
}

VXTime::VXTime(VXTime const& other)
    : VXObject(other), _hour(other._hour), _minute(other._minute), _second(other._second),
      _millisecond(other._millisecond), _serial(other._serial)
{
}

// Copies the time alone; the VXObject part of the target is left as it is, while the copy
// constructor copies that too.
VXTime& VXTime::operator=(VXTime const& other)
{
    _hour = other._hour;
    _minute = other._minute;
    _second = other._second;
    _millisecond = other._millisecond;
    _serial = other._serial;
    return *this;
}

bool VXTime::setTime(unsigned int hour, unsigned int minute, unsigned int second, unsigned int millisecond)
{
    // Computed into a local first, so a refused time leaves the object unchanged.
    unsigned int serial = 0;
    if (!computeSerial(hour, minute, second, millisecond, serial))
        return false;
    _hour = hour;
    _minute = minute;
    _second = second;
    _millisecond = millisecond;
    _serial = serial;
    return true;
}

bool VXTime::setTime(unsigned int serial)
{
    unsigned int hour = 0, minute = 0, second = 0, millisecond = 0;
    return computeTime(serial, hour, minute, second, millisecond) && setTime(hour, minute, second, millisecond);
}

std::string VXTime::displayTime() const
{
    VXPlatform* app = theVXPlatform();
    return app ? app->localizedTimeOfDay(*this) : displayISO();
}

std::string VXTime::displayISO() const
{
    // Milliseconds appear only when there are some: 09:05:00, but 09:05:00.250.
    if (_millisecond == 0)
        return stringFormat("%02u:%02u:%02u", _hour, _minute, _second);
    return stringFormat("%02u:%02u:%02u.%03u", _hour, _minute, _second, _millisecond);
}

std::string VXTime::displayTimeLong() const
{
    return stringFormat("%02u:%02u:%02u.%03u", _hour, _minute, _second, _millisecond);
}

bool VXTime::setTimeFromString(std::string const& text)
{
    std::vector<std::string> parts;
    // Hours, minutes and seconds are all required, so "9:30" is refused. "9:30:15:" still passes,
    // since a separator at the end adds no piece.
    if (splitString(text, ':', parts) != 3)
        return false;
    return setTime(vxdate_detail::readLeadingNumber(parts[0]), vxdate_detail::readLeadingNumber(parts[1]),
                   vxdate_detail::readLeadingNumber(parts[2]), 0);
}

int VXTime::compareNoMilliseconds(VXTime const& other) const
{
    // Dividing before subtracting compares whole seconds: 1001 and 1999 are equal, 1999 and 2000
    // are not. The signed casts let the difference go below 0.
    return sign(static_cast<int32_t>(_serial / 1000) - static_cast<int32_t>(other._serial / 1000));
}

VXTime& VXTime::operator+=(int32_t milliseconds)
{
    // Added in 64 bits, so a negative result is seen as such by the check instead of wrapping to a
    // large unsigned serial.
    int64_t const target = int64_t(_serial) + milliseconds;
    if (target >= 0 && target <= lastSerial)
        setTime(static_cast<unsigned int>(target));
    return *this;
}

VXTime& VXTime::operator-=(int32_t milliseconds)
{
    // Subtracted directly instead of adding the negated value, as the lowest int32_t has no
    // positive counterpart.
    int64_t const target = int64_t(_serial) - milliseconds;
    if (target >= 0 && target <= lastSerial)
        setTime(static_cast<unsigned int>(target));
    return *this;
}

VXTime VXTime::currentTime()
{
    VXPlatform* app = theVXPlatform();
    // Without a platform object there is no clock to ask, and the default time is returned.
    return app ? app->now().time() : VXTime();
}

bool VXTime::computeTime(unsigned int serial, unsigned int& hour, unsigned int& minute, unsigned int& second,
                         unsigned int& millisecond)
{
    if (serial > lastSerial)
        return false;
    hour = serial / 3600000;
    minute = (serial % 3600000) / 60000;
    // What remains after whole hours and minutes. Serial 3723004 gives hour 1, minute 2, second 3
    // and millisecond 4.
    second = (serial - hour * 3600000 - minute * 60000) / 1000;
    millisecond = serial % 1000;
    return true;
}

bool VXTime::computeSerial(unsigned int hour, unsigned int minute, unsigned int second, unsigned int millisecond,
                           unsigned int& serial)
{
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999)
        return false;
    // The largest accepted time, 23:59:59.999, gives 86399999, which fits easily.
    serial = hour * 3600000 + minute * 60000 + second * 1000 + millisecond;
    return true;
}

VXTime operator+(VXTime const& t, int32_t milliseconds)
{
    // Stays at the default when the target is out of range, so the caller does not get t back.
    VXTime result;
    int64_t const target = int64_t(t.serial()) + milliseconds;
    if (target >= 0 && target <= VXTime::lastSerial)
        result.setTime(static_cast<unsigned int>(target));
    return result;
}

VXTime operator+(int32_t milliseconds, VXTime const& t)
{
    return t + milliseconds;
}

VXTime operator-(VXTime const& t, int32_t milliseconds)
{
    VXTime result;
    int64_t const target = int64_t(t.serial()) - milliseconds;
    if (target >= 0 && target <= VXTime::lastSerial)
        result.setTime(static_cast<unsigned int>(target));
    return result;
}

VXTime operator-(int32_t milliseconds, VXTime const& t)
{
    return t - milliseconds;
}
