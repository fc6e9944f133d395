#pragma once

#include "ArchiveWriterZYL.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Builders of previous-edition files for the tests and the fuzz seeds. Every field has a sound
// default; a test sets only what it looks at.

using StringPairsZYL3 = std::vector<std::pair<std::string, std::string>>;

// A tile list holding every tile class and every chart with its caches (rich), or an empty one.
void writeTilesZYL3(ArchiveWriterZYL& w, bool rich);
void writeDictionaryZYL3(ArchiveWriterZYL& w, StringPairsZYL3 const& entries);

// One sample record: a new time step (or the previous one again) and one field per channel slot.
struct SampleRecordZYL3 {
    bool repeat = false;
    std::uint64_t step = 1000;
    std::vector<std::int64_t> fields;
    std::uint64_t marker = 1;
};

// Field widths of the channel letters in a file version, in the order the fields are stored.
std::vector<int> sampleWidthsZYL3(std::string const& letters, unsigned int version);
// The packed block of the records.
std::vector<std::uint8_t> packSamplesZYL3(std::vector<SampleRecordZYL3> const& records, std::string const& letters,
                                          unsigned int version);

struct RangeRecordZYL3 {
    int first = 1; // the kind, or a record version of 4 or more
    int kind = 0;  // used when first is 4 or more
    std::string name = "Lap 1";
    int visible = 1;
    int start = 0;
    int end = 0;
    int linked = 0;
};

struct WorkoutFileZYL3 {
    unsigned int version = 31;
    std::int32_t date = 40000;
    std::string description = "Tempo ride";
    std::string notes;
    std::string letters = "PH";
    int sport = 2;
    std::string workoutCode = "T1";
    std::string lastName = "Rider";
    std::string firstName = "Rita";
    std::int32_t time = 3600 * 100 * 9; // 09:00
    int ftp = 280;
    int weight = 7234;
    int device = 1;
    int channelBlockVersion = 4;
    std::vector<RangeRecordZYL3> ranges;
    bool richTiles = true;
    std::vector<SampleRecordZYL3> samples;
    int tailSport = 3; // versions 2 to 4
    double overrideTss = 85.5;
    int workoutId = 1234;
    // Damage: counts and checksum as stored, when set.
    std::int64_t recordCount = -1;
    std::int64_t blockSize = -1;
    int checksumDelta = 0;
};

std::string workoutFileZYL3(WorkoutFileZYL3 const& file);

struct ZoneSetZYL3 {
    std::string className = "CPowerZones";
    std::int32_t date = 40000;
    unsigned int version = 1; // of the class part
    std::vector<std::int32_t> ints = {250};
    double pace = 0; // version 3 pace zones
    unsigned int zoneCount = 2;
};

struct AthleteFileZYL3 {
    unsigned int version = 10;
    std::string lastName = "Rider";
    std::string firstName = "Rita";
    std::vector<std::string> tags = {"Club", "Masters"};
    int gender = 1;
    std::vector<ZoneSetZYL3> zones;
    bool richTiles = true;
    StringPairsZYL3 dictionary = {{"USERNAME", "rita"}, {"PASSWORD", "secret"}};
    unsigned int perspectivesVersion = 5;
};

std::string athleteFileZYL3(AthleteFileZYL3 const& file);

struct HomeAthleteZYL3 {
    std::string lastName;
    std::string firstName;
    std::vector<std::string> tags;
};

struct HomeFileZYL3 {
    unsigned int version = 11;
    std::vector<HomeAthleteZYL3> athletes = {{"Rider", "Rita", {"Club"}}, {"Alpha", "Al", {}}};
    std::int32_t athleteCount = -2; // -2: the number of athletes
    bool richTiles = true;
    StringPairsZYL3 dictionary = {{"USERNAME", "rita"}, {"PASSWORD", "secret"}, {"3204", "1"}};
    unsigned int settingsFlag = 1;
    std::string groupMagic = "WQA";
    std::vector<unsigned int> entryVersions = {0, 1, 2, 3};
    StringPairsZYL3 nameMap = {{"Rider, Rita", "rita.ql"}};
};

std::string homeFileZYL3(HomeFileZYL3 const& file);
