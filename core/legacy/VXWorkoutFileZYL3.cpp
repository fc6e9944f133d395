#include "legacy/VXWorkoutFileZYL3.h"

#include "legacy/VXChartTilesZYL3.h"
#include "legacy/VXReaderZYL.h"
#include "legacy/VXStepsZYL3.h"
#include "runtime/VXFileReader.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "data/VXVector.h"

#include <cmath>

unsigned char const workoutMagicZYL3[4] = {'Z', 'Y', 'L', 0x1A};

namespace {

constexpr unsigned int newestVersion = 31;

} // namespace

void loadWorkoutHeadZYL3(VXStepsZYL3& s, VXWorkoutHeadZYL3& h, int lastField)
{
    s.check(s.reader.readTag(workoutMagicZYL3, sizeof workoutMagicZYL3));
    s.unsignedValue(h.version);
    if (s.ok && h.version > newestVersion)
        s.ok = false;
    unsigned int const v = h.version;
    s.date(h.date);
    h.hasDate = s.ok;
    s.string(h.description);
    h.hasDescription = s.ok;
    s.string(h.notes);
    h.hasNotes = s.ok;
    s.string(h.channelLetters);
    if (v >= 5) {
        s.intValue(h.sportCode);
        h.hasSportCode = s.ok;
        s.string(h.workoutCode);
    }
    if (v >= 6)
        s.skipInts(1);
    s.string(h.lastName);
    h.hasLastName = s.ok;
    s.string(h.firstName);
    h.hasFirstName = s.ok;
    s.time(h.time);
    h.hasTime = s.ok;
    if (lastField <= 12)
        return;
    if (v <= 5)
        s.skipInts(1);
    s.skipInts(4);
    s.intValue(h.ftp);
    if (v == 15)
        s.skipDouble();
    if (v >= 15)
        s.skipDouble();
    s.intValue(h.weight);
    h.hasWeight = s.ok;
    if (lastField <= 21)
        return;
    s.skipInts(6);
    if (v >= 7)
        s.skipInts(1);
    s.skipInts(1);
    if (s.ok) {
        s.intValue(h.deviceIndex);
        h.deviceReadFailed = !s.ok;
    }
}

double workoutWeightZYL3(int hundredths)
{
    double const weight = std::round(hundredths / 10.0) / 10.0;
    return weight > 0 && weight < 250 ? weight : VXVector::notAvailable;
}

bool workoutDateTimeFromZYL3(VXReader* source, VXDateTime& dateTime)
{
    VXReaderZYL reader(source);
    VXStepsZYL3 s(reader);
    VXWorkoutHeadZYL3 head;
    loadWorkoutHeadZYL3(s, head, 12);
    if (!s.ok)
        return false;
    dateTime = VXDateTime(head.date, head.time);
    return true;
}

bool bodyWeightFromZYL3(std::string const& path, VXDate& date, double& weight)
{
    date = nullDate;
    weight = VXVector::notAvailable;
    VXFileReader file(path);
    VXReaderZYL reader(&file);
    VXStepsZYL3 s(reader);
    VXWorkoutHeadZYL3 head;
    loadWorkoutHeadZYL3(s, head, 21);
    double const kilograms = workoutWeightZYL3(head.weight);
    if (!s.ok || kilograms == VXVector::notAvailable)
        return false;
    date = head.date;
    weight = kilograms;
    return true;
}

std::string convertSportType(unsigned int code)
{
    switch (code) {
    case 1: return sportSWIM;
    case 2:
    case 6: return sportROADBIKE;
    case 3: return sportRUN;
    case 7: return sportDAYOFF;
    case 8: return sportMOUNTAINBIKE;
    case 9: return sportSTRENGTH;
    case 11: return sportXCSKI;
    case 12: return sportROW;
    default: return sportOTHER;
    }
}

bool deviceFromZYL3(int index, std::string& maker, std::string& model)
{
    static char const* const devices[27][2] = {
        {"Unknown", "Unknown"}, {"CycleOps", "PowerTap Pro"}, {"Ergomo", "Ergomo"}, {"SRM", "PCIV"},
        {"SRM", "PCV"}, {"Polar", "S678"}, {"RacerMate", "Computrainer"}, {"Velodyne", "Velodyne"},
        {"Powercoach", "PowerCoach"}, {"Polar", "S4"}, {"Polar", "S5"}, {"Cateye", "3DX"},
        {"Timex", "Timex"}, {"Tacx", "Tacx"}, {"Ciclosport", "HAC4"}, {"Garmin", "101/201"},
        {"Garmin", "301"}, {"Ergomo", "2005"}, {"Garmin", "E305"}, {"Garmin", "F305"},
        {"iBike", "iBike"}, {"Suunto", "T6"}, {"CycleOps", "300PT"}, {"Symbol", "CS1504"},
        {"Symbol", "Flic"}, {"Lemond", "Lemond"}, {"SRM", "PCVI"}};
    if (index < 0 || index > 26)
        return false;
    maker = devices[index][0];
    model = devices[index][1];
    return true;
}

bool loadChannels(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int const version = s.version(4);
    unsigned int const records = 8 + (version >= 2 ? 3 : 0) + (version >= 3 ? 3 : 0) + (version >= 4 ? 2 : 0);
    for (unsigned int i = 0; i < records && s.ok; ++i) {
        s.version(1);
        if (s.ok)
            s.check(loadUnitOfMeasure(reader));
        s.skipInts(5);
        unsigned int n = 0;
        s.listCount(n);
        for (unsigned int j = 0; j < n && s.ok; ++j)
            s.skipInts(2);
    }
    return s.ok;
}

bool loadRanges(VXReaderZYL& reader, std::vector<VXWorkoutRangeZYL3>& ranges)
{
    VXStepsZYL3 s(reader);
    unsigned int n = 0;
    s.listCount(n);
    for (unsigned int i = 0; i < n && s.ok; ++i) {
        VXWorkoutRangeZYL3 range;
        int first = 0, recordVersion = 1;
        s.intValue(first);
        range.kind = first;
        if (first >= 4) {
            recordVersion = first;
            s.intValue(range.kind);
        }
        s.skipInts(1);
        s.string(range.name);
        s.string(range.text);
        range.visible = s.intOr0() != 0;
        s.intValue(range.startIndex);
        s.intValue(range.endIndex);
        range.linked = static_cast<std::uint32_t>(s.intOr0());
        if (recordVersion >= 5)
            s.skipInts(1);
        if (recordVersion >= 4)
            s.skipInts(1);
        if (!s.ok || (range.kind != 0 && range.kind != 1))
            continue;
        if (range.startIndex < 0)
            range.startIndex = 0;
        if (range.startIndex <= range.endIndex)
            ranges.push_back(range);
    }
    return s.ok;
}

bool loadNormalizedGradedPaceCache(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    s.version(1);
    unsigned int const m = static_cast<unsigned int>(s.intOr0());
    for (unsigned int i = 0; i < m && s.ok; ++i) {
        s.skipInts(5);
        s.skipDouble();
    }
    return s.ok;
}
