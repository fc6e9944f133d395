#pragma once

#include "runtime/VXDate.h"

#include <string>
#include <vector>

class VXAthleteDocument;
class VXReaderZYL;

// One zone of a previous-edition zone set.
struct VXOneZoneZYL3 {
    std::string name;
    std::string text;
    int value = 0;
};

// The common part of a previous-edition zone set: the day it applies from and its zones.
struct VXZoneInfoZYL3 {
    VXDate date = nullDate;
    std::vector<VXOneZoneZYL3> zones;
};

// The magic of the athlete file: "Tessendorfia Athlete File" and 0x1A.
extern char const athleteMagicZYL3[26];

bool loadZones(VXReaderZYL& reader, VXAthleteDocument& athlete);
bool loadPaceZones(VXReaderZYL& reader, VXAthleteDocument& athlete);
bool loadHeartrateZones(VXReaderZYL& reader, VXAthleteDocument& athlete);
bool loadPowerZones(VXReaderZYL& reader, VXAthleteDocument& athlete);
bool loadCommonZones(VXReaderZYL& reader, VXZoneInfoZYL3& zoneSet);
bool loadZone(VXReaderZYL& reader, VXOneZoneZYL3& zone);
bool loadPerspectives(VXReaderZYL& reader);
