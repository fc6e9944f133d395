/*
 * Reads zone sets and perspectives from the older athlete file format. loadZones picks a loader by
 * class name; each loader reads the common part, then its own version and values, and sets a dated
 * athlete variable. The functions share one reader, so fields must be consumed in exactly the
 * stored order, even those whose value is not used. Each function reports through s.ok, and
 * callers pass a nested result to their own steps with check.
 */
#include "legacy/VXAthleteFileZYL3.h"

#include "athlete/VXAthleteDocument.h"
#include "legacy/VXStepsZYL3.h"
#include "vocabulary/VXGlobals.h"

#include <cmath>

// The array is exactly full and has no terminating zero, so it has to be compared by length and
// not as a C string.
char const athleteMagicZYL3[26] = {'T', 'e', 's', 's', 'e', 'n', 'd', 'o', 'r', 'f', 'i', 'a', ' ', 'A', 't', 'h',
                                   'l', 'e', 't', 'e', ' ', 'F', 'i', 'l', 'e', 0x1A};

namespace {

// Zone sets dated after today set nothing.
bool applies(VXStepsZYL3 const& s, VXZoneInfoZYL3 const& zoneSet)
{
    // A failed read also blocks the set, so values from a half-read record do not reach the
    // athlete.
    return s.ok && zoneSet.date <= VXDate::currentDate();
}

} // namespace

bool loadZone(VXReaderZYL& reader, VXOneZoneZYL3& zone)
{
    VXStepsZYL3 s(reader);
    s.version(1);
    s.string(zone.name);
    s.string(zone.text);
    s.intValue(zone.value);
    return s.ok;
}

bool loadCommonZones(VXReaderZYL& reader, VXZoneInfoZYL3& zoneSet)
{
    VXStepsZYL3 s(reader);
    s.version(1);
    s.date(zoneSet.date);
    unsigned int k = 0;
    s.listCount(k);
    for (unsigned int i = 0; i < k && s.ok; ++i) {
        VXOneZoneZYL3 zone;
        // Only a zone that was read completely joins the set.
        if (s.check(loadZone(reader, zone)))
            zoneSet.zones.push_back(zone);
    }
    return s.ok;
}

bool loadPaceZones(VXReaderZYL& reader, VXAthleteDocument& athlete)
{
    VXStepsZYL3 s(reader);
    VXZoneInfoZYL3 zoneSet;
    s.check(loadCommonZones(reader, zoneSet));
    // This version belongs to the pace part and is separate from the one inside the common part.
    // Up to version 2 the threshold is an integer, after that a double; versions 2 and 3 carry one
    // more integer, which is skipped.
    unsigned int const version = s.version(3);
    double threshold = 0;
    if (version <= 2) {
        threshold = s.intOr0();
    } else {
        s.doubleValue(threshold);
    }
    if (version == 2 || version == 3)
        s.skipInts(1);
    // A threshold of 0 has no pace; it is left unset rather than made infinite.
    double const pace = 60.0 / threshold * 1000.0 * 0.621371;
    // isfinite also refuses a threshold so small that the quotient overflows. A threshold of 250
    // gives 60 / 250 * 1000 * 0.621371, about 149.13.
    if (applies(s, zoneSet) && threshold != 0 && std::isfinite(pace))
        athlete.setVariable(vTRUNPACE, zoneSet.date, pace);
    return s.ok;
}

bool loadHeartrateZones(VXReaderZYL& reader, VXAthleteDocument& athlete)
{
    VXStepsZYL3 s(reader);
    VXZoneInfoZYL3 zoneSet;
    s.check(loadCommonZones(reader, zoneSet));
    s.version(1);
    // The threshold is stored before the maximum, so these two reads cannot change places.
    int const threshold = s.intOr0();
    int const maximum = s.intOr0();
    if (applies(s, zoneSet)) {
        athlete.setVariable(vMHR, zoneSet.date, maximum);
        athlete.setVariable(vTHR, zoneSet.date, threshold);
    }
    return s.ok;
}

bool loadPowerZones(VXReaderZYL& reader, VXAthleteDocument& athlete)
{
    VXStepsZYL3 s(reader);
    VXZoneInfoZYL3 zoneSet;
    s.check(loadCommonZones(reader, zoneSet));
    s.version(1);
    int const power = s.intOr0();
    if (applies(s, zoneSet))
        athlete.setVariable(vSFTP, zoneSet.date, power);
    return s.ok;
}

bool loadZones(VXReaderZYL& reader, VXAthleteDocument& athlete)
{
    VXStepsZYL3 s(reader);
    unsigned int n = 0;
    s.listCount(n);
    // The test of s.ok ends the loop at the first failure, whatever count the file announced.
    for (unsigned int i = 0; i < n && s.ok; ++i) {
        std::string name;
        s.className(name);
        if (!s.ok)
            break;
        if (name == "CPaceZones")
            s.check(loadPaceZones(reader, athlete));
        else if (name == "CHeartrateZones")
            s.check(loadHeartrateZones(reader, athlete));
        else if (name == "CPowerZones")
            s.check(loadPowerZones(reader, athlete));
    }
    return s.ok;
}

// Nothing is kept; the purpose is to move the reader past the block. An entry is a string and an
// integer in version 1, gains an integer in front from version 2 and another at the end from
// version 3.
bool loadPerspectives(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int const version = s.version(5);
    unsigned int const m = static_cast<unsigned int>(s.intOr0());
    for (unsigned int i = 0; i < m && s.ok; ++i) {
        if (version >= 2)
            s.skipInts(1);
        s.skipString();
        s.skipInts(1);
        if (version >= 3)
            s.skipInts(1);
    }
    return s.ok;
}
