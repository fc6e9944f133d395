#pragma once

#include "runtime/VXDateTime.h"

#include <cstdint>

// A FIT time stamp below 0x10000000 is the device's own clock, its seconds since it was switched
// on, not a date. This finds the date of such stamps from what the file tells in passing: its
// creation time when that is a date, else the first record or event whose stamp is a date after
// ones of the device's clock (the device learnt the date while it recorded).
class VXFitDeviceClock {
public:
    static constexpr uint32_t kLimit = 0x10000000;

    // Whether a stamp is the device's clock rather than a date (0xFFFFFFFF is neither).
    static bool isDeviceClock(uint32_t stamp) { return stamp < kLimit; }
    // Whether a date is one that a stamp of the device's clock reads as, in any time zone (before
    // July 1998): earlier builds took the clock for the date and named their import copies so.
    static bool isClockReadAsDate(VXDateTime const& dateTime);

    // The creation time of the file_id message; of the last one in chained files, as the import
    // keeps the last.
    void fileCreated(uint32_t timeCreated);
    // Every record's and event's stamp, in file order.
    void stamp(uint32_t stamp);

    // The seconds to add to a stamp of the device's clock to make it the date it was, given the
    // workout's start on that clock; false when the file tells no date for it.
    bool offset(uint32_t start, uint32_t& offset) const;

private:
    uint32_t _created = 0xFFFFFFFFu;
    uint32_t _lastClock = 0xFFFFFFFFu;
    uint32_t _clockStep = 0;
    // The stamp of the device's clock just before the first date, and the date.
    uint32_t _beforeDate = 0xFFFFFFFFu;
    uint32_t _firstDate = 0xFFFFFFFFu;
};

// The same stamp as a date: shifted by the offset when it is of the device's clock.
inline uint32_t fitDatedStamp(uint32_t stamp, uint32_t offset)
{
    return VXFitDeviceClock::isDeviceClock(stamp) ? stamp + offset : stamp;
}
