#include "import/VXFitDeviceClock.h"

#include "import/VXFitImport.h"

void VXFitDeviceClock::fileCreated(uint32_t timeCreated)
{
    _created = timeCreated;
}

void VXFitDeviceClock::stamp(uint32_t stamp)
{
    if (stamp == 0xFFFFFFFFu || _firstDate != 0xFFFFFFFFu)
        return;
    if (isDeviceClock(stamp)) {
        if (_lastClock != 0xFFFFFFFFu && stamp > _lastClock)
            _clockStep = stamp - _lastClock;
        _lastClock = stamp;
    } else if (_lastClock != 0xFFFFFFFFu) {
        _beforeDate = _lastClock;
        _firstDate = stamp;
    }
}

bool VXFitDeviceClock::offset(uint32_t start, uint32_t& offset) const
{
    if (!isDeviceClock(start))
        return false;
    // The file is created as the recording starts.
    if (_created != 0xFFFFFFFFu && !isDeviceClock(_created)) {
        offset = _created - start;
        return true;
    }
    // The date follows the last stamp of the clock by the step the records were taking.
    if (_firstDate != 0xFFFFFFFFu) {
        uint32_t const step = _clockStep > 0 && _clockStep < 3600 ? _clockStep : 1;
        if (_firstDate - _beforeDate <= step)
            return false;
        offset = _firstDate - _beforeDate - step;
        return true;
    }
    return false;
}

bool VXFitDeviceClock::isClockReadAsDate(VXDateTime const& dateTime)
{
    // A day more than the clock's reach covers every local time it was read in.
    static VXDateTime const reach = fitToDateTime(kLimit + 86400u);
    return dateTime < reach;
}
