/*
 * Builds workout, athlete and home files of the ZYL3 format in memory, field by field, and returns
 * their bytes. The order of the writer calls is the file layout, and the version checks between
 * them decide which fields a given file version holds, so moving or dropping one call shifts
 * everything after it. The three file builders share the tile list and dictionary writers; the
 * workout builder also packs its samples into a bit block and stores a checksum of it.
 */
#include "FixturesZYL3.h"

#include <cstdlib>

namespace {

constexpr std::int32_t someDate = 40000;

// The part shared by the chart tiles. Fields add up with the version: 2 appends one integer, 3
// appends that one and three more. Charts that write caches further on pass 1 as cacheFlag, the
// one without caches passes 0.
void commonChart(ArchiveWriterZYL& w, unsigned int version, int cacheFlag)
{
    w.u32(version).str("Chart").i32(1).date(someDate).date(someDate + 7).i32(2).i32(3).i32(cacheFlag);
    if (version >= 2)
        w.i32(4);
    if (version >= 3)
        w.i32(2).i32(5).i32(6);
}

// Only versions 2 and 3 end with the extra word; version 4 is again as short as 0 and 1, so this
// cannot be a plain "from version 2" check.
void unitOfMeasure(ArchiveWriterZYL& w, unsigned int version)
{
    w.u32(version).i32(1).i32(2).f64(1.5);
    if (version == 2 || version == 3)
        w.u32(7);
}

void meanMaxItem(ArchiveWriterZYL& w)
{
    w.u32(0xFFFFFFFF).i32(1).i32(2).raw(std::string("\x01\x02\x03\x04", 4)).f64(300).i32(3).i32(4);
}

} // namespace

// Pairs go out in the given order and repeated keys are kept, which the workout file uses to store
// "key" twice.
void writeDictionaryZYL3(ArchiveWriterZYL& w, StringPairsZYL3 const& entries)
{
    w.count(static_cast<std::uint32_t>(entries.size()));
    for (auto const& [key, value] : entries)
        w.str(key).str(value);
}

void writeTilesZYL3(ArchiveWriterZYL& w, bool rich)
{
    if (!rich) {
        w.count(0);
        return;
    }
    // Has to equal the number of tiles written below; the class tags of caches inside a chart do
    // not count. Adding a tile means raising it.
    w.count(10);
    w.classTag("CRideSettingsConfig").u32(1).u32(1);
    // The same class in two layouts: with a leading 2 a string follows, with 0 it does not.
    w.classTag("CRideNotesConfig").u32(2).str("Notes").u32(1).i32(9);
    w.classTag("CRideNotesConfig").u32(0).u32(0).i32(9);

    w.classTag("CAthleteSummaryConfig").u32(0);
    w.str("Summary").u32(1).i32(1).i32(1);
    w.u32(6).str("Item").i32(1).i32(2).i32(3).i32(4).f64(1).f64(2).i32(5).i32(6).i32(7).i32(8).date(someDate);
    w.i32(1).i32(1).i32(2).f64(3);
    w.str("End");

    w.classTag("CDistributionChartConfig").u32(2).str("Distribution");
    commonChart(w, 3, 1);
    w.u32(2).i32(1).i32(2).i32(3);
    unitOfMeasure(w, 3);
    w.i32(1).i32(2).f64(1).f64(2).f64(3);
    w.count(1).i32(1).str("a").str("b").f64(4);
    // Two caches, each behind its own integer, in both cache layouts: the one starting with 1 ends
    // in three doubles, the one starting with 2 in a counted list.
    w.count(2);
    w.i32(1).classTag("CDistributionChartCache").u32(1).i32(1).i32(2).i32(3).i32(1).f64(1).f64(2).f64(3);
    w.i32(2).classTag("CDistributionChartCache").u32(2).i32(1).i32(2).i32(3).count(1).i32(1).i32(2);

    // The older layout of the same chart: no title before the common part, two doubles per list
    // item instead of an integer, two strings and a double, and no cache list.
    w.classTag("CDistributionChartConfig").u32(0);
    commonChart(w, 0, 0);
    w.u32(1).i32(1).i32(2).i32(3);
    unitOfMeasure(w, 0);
    w.i32(1).i32(2).f64(1).f64(2).f64(3);
    w.count(1).f64(1).f64(2);

    w.classTag("CMeanMaxChartConfig").u32(0);
    commonChart(w, 1, 1);
    w.u32(12).i32(1).i32(2);
    unitOfMeasure(w, 4);
    // Two cache lists in a row, each closing with a cache class that has a tag and no body.
    for (int i = 0; i < 2; ++i) {
        w.count(2);
        w.i32(1).classTag("CMeanMaxChartCache").u32(1).i32(1).i32(2).i32(3).date(someDate).i32(2).f64(1).f64(2);
        w.i32(2).classTag("COtherCache");
    }
    w.count(1);
    meanMaxItem(w);
    w.i32(1).date(someDate).date(someDate);
    w.count(1);
    meanMaxItem(w);
    w.i32(1);
    unitOfMeasure(w, 2);

    w.classTag("CPeriodicChartConfig").u32(0);
    commonChart(w, 2, 1);
    w.u32(7).i32(1);
    // Items differ in length by their leading word: the first, with 2, ends in eight integers, the
    // second, with 0, in seven.
    w.count(2).u32(2).i32(1).i32(2).u32(3).str("s").i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8);
    w.u32(0).i32(1).i32(2).u32(3).str("t").i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7);
    w.u32(1).count(1).i32(1).classTag("CPeriodicChartCache").u32(2).i32(1).i32(2).i32(1).i32(9).date(someDate);
    w.f64(1).f64(2).i32(3).i32(4);

    w.classTag("CTrainMgrChartConfig").u32(0);
    commonChart(w, 0, 1);
    w.u32(7).i32(1).i32(2).i32(3).i32(4).i32(5);
    w.count(1).u32(3).i32(1).i32(2).u32(3).str("s").i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8).i32(9);
    w.u32(1).count(1).i32(1).classTag("CTrainMgrChartCache").u32(2).i32(1).i32(2).i32(1).date(someDate);
    w.f64(1).f64(2).i32(3).i32(4).i32(5);

    w.classTag("CSomeOtherConfig").u32(1);
}

// Gives one entry per stored field, not per letter: G gives two, an unlisted letter none, and E a
// slot of no bits that still takes a place in the record's fields. "PHG" in version 31 gives 12,
// 8, -32, -32. Negative widths keep their sign here; the packer uses the absolute value.
std::vector<int> sampleWidthsZYL3(std::string const& letters, unsigned int v)
{
    std::vector<int> widths;
    for (char c : letters) {
        switch (c) {
        case 'P': widths.push_back(v <= 2 ? 11 : 12); break;
        case 'H': case 'C': case '!': widths.push_back(8); break;
        case 'S': case 'T': case 'W': case 'R': case 'V': case 'O': widths.push_back(11); break;
        // 14 bits up to version 3, 16 for versions 4 to 7, 20 from version 8.
        case 'A': widths.push_back(v <= 3 ? -14 : v <= 7 ? -16 : -20); break;
        case 'E': widths.push_back(0); break;
        case 'D': widths.push_back(v < 11 ? 11 : 22); break;
        case 'G': widths.push_back(-32); widths.push_back(-32); break;
        case '^': widths.push_back(-20); break;
        case '+': widths.push_back(-8); break;
        case 'K': widths.push_back(12); break;
        default: break;
        }
    }
    return widths;
}

// A repeated record stores its flag bit and the fields, without step and marker. For "PH" in
// version 31 a full record takes 1 + 42 + 1 + 12 + 8 = 64 bits and a repeated one 1 + 20 = 21.
std::vector<std::uint8_t> packSamplesZYL3(std::vector<SampleRecordZYL3> const& records, std::string const& letters,
                                          unsigned int version)
{
    std::vector<int> const widths = sampleWidthsZYL3(letters, version);
    BitPackerZYL packer;
    for (SampleRecordZYL3 const& record : records) {
        packer.put(record.repeat ? 1 : 0, 1);
        if (!record.repeat) {
            packer.put(record.step, version <= 2 ? 31 : 42);
            packer.put(record.marker, 1);
        }
        // The widths set how many fields are stored: missing ones become 0 and surplus ones are
        // dropped.
        for (std::size_t i = 0; i < widths.size(); ++i)
            packer.putSigned(i < record.fields.size() ? record.fields[i] : 0,
                             static_cast<unsigned int>(std::abs(widths[i])));
    }
    return packer.bytes();
}

std::string workoutFileZYL3(WorkoutFileZYL3 const& f)
{
    ArchiveWriterZYL w;
    unsigned int const v = f.version;
    w.raw(std::string("ZYL\x1A", 4)).u32(v).date(f.date).str(f.description).str(f.notes).str(f.letters);
    if (v >= 5)
        w.i32(f.sport).str(f.workoutCode);
    // This integer is written once in every version, here from version 6 and after the time up to
    // version 5.
    if (v >= 6)
        w.i32(0);
    w.str(f.lastName).str(f.firstName).time(f.time);
    if (v <= 5)
        w.i32(0);
    w.i32(0).i32(0).i32(0).i32(0).i32(f.ftp);
    // Version 15 alone has two doubles here; later versions have one and earlier ones none.
    if (v == 15)
        w.f64(0);
    if (v >= 15)
        w.f64(0);
    w.i32(f.weight);
    for (int i = 0; i < 6; ++i)
        w.i32(0);
    if (v >= 7)
        w.i32(0);
    w.i32(0).i32(f.device);

    unsigned int const cv = static_cast<unsigned int>(f.channelBlockVersion);
    // Block version 1 gives 8 channels, 2 gives 11, 3 gives 14 and 4 gives 16.
    unsigned int const channels = 8 + (cv >= 2 ? 3 : 0) + (cv >= 3 ? 3 : 0) + (cv >= 4 ? 2 : 0);
    w.u32(cv);
    for (unsigned int i = 0; i < channels; ++i) {
        w.u32(i % 2);
        // Runs through unit versions 0 to 4, so one file holds units with and without the extra
        // word.
        unitOfMeasure(w, i % 5);
        w.i32(1).i32(2).i32(3).i32(4).i32(5).count(i == 0 ? 1 : 0);
        if (i == 0)
            w.i32(1).i32(2);
    }

    w.count(static_cast<std::uint32_t>(f.ranges.size()));
    for (RangeRecordZYL3 const& r : f.ranges) {
        w.i32(r.first);
        // Below 4 the first integer is the kind itself; from 4 it is a record version and the kind
        // follows. Version 4 also adds one closing integer, version 5 two.
        if (r.first >= 4)
            w.i32(r.kind);
        w.i32(0).str(r.name).str("text").i32(r.visible).i32(r.start).i32(r.end).i32(r.linked);
        if (r.first >= 5)
            w.i32(0);
        if (r.first >= 4)
            w.i32(0);
    }
    writeDictionaryZYL3(w, {{"key", "value"}, {"key", "later"}});
    writeTilesZYL3(w, f.richTiles);

    std::vector<std::uint8_t> const block = packSamplesZYL3(f.samples, f.letters, v);
    // The plain sum of the packed bytes, stored in its low 16 bits after checksumDelta is added:
    // 65535 with a delta of 1 is stored as 0.
    unsigned int sum = 0;
    for (std::uint8_t b : block)
        sum += b;
    // A negative override means the real number, so 0 can be stored as a false count. The
    // overrides change only the stored numbers; the whole block is still written.
    w.count(f.recordCount >= 0 ? static_cast<std::uint32_t>(f.recordCount) : static_cast<std::uint32_t>(f.samples.size()));
    w.count(f.blockSize >= 0 ? static_cast<std::uint32_t>(f.blockSize) : static_cast<std::uint32_t>(block.size()));
    w.raw(std::string(block.begin(), block.end()));
    w.u16(static_cast<std::uint16_t>(sum + static_cast<unsigned int>(f.checksumDelta)));

    // The sport sits here in versions 2 to 4 and near the start from version 5; version 1 stores
    // neither.
    if (v >= 2 && v <= 4)
        w.i32(f.tailSport);
    if (v >= 14)
        w.date(f.date).time(0);
    if (v >= 13)
        w.str("tail");
    if (v >= 17)
        w.u32(1).i32(1).i32(1).i32(2).i32(3).i32(4).i32(5).f64(6);
    if (v >= 29)
        w.f64(f.overrideTss);
    if (v >= 30)
        w.f64(0);
    if (v >= 31)
        w.i32(f.workoutId);
    return w.bytes;
}

std::string athleteFileZYL3(AthleteFileZYL3 const& f)
{
    ArchiveWriterZYL w;
    unsigned int const v = f.version;
    w.raw(std::string("Tessendorfia Athlete File\x1A", 26)).u32(v).str(f.lastName).str(f.firstName);
    if (v >= 9) {
        w.i32(static_cast<std::int32_t>(f.tags.size()));
        for (std::string const& tag : f.tags)
            w.str(tag);
    }
    if (v >= 3)
        w.i32(f.gender);
    w.i32(0).date(someDate).date(someDate).u32(0);
    w.count(static_cast<std::uint32_t>(f.zones.size()));
    for (ZoneSetZYL3 const& z : f.zones) {
        w.classTag(z.className);
        // Any other class name gets a bare tag, and the next zone set follows at once.
        if (z.className != "CPaceZones" && z.className != "CHeartrateZones" && z.className != "CPowerZones")
            continue;
        w.u32(1).date(z.date).count(z.zoneCount);
        for (unsigned int i = 0; i < z.zoneCount; ++i)
            w.u32(1).str("Zone").str("text").i32(static_cast<std::int32_t>(100 + i));
        w.u32(z.version);
        if (z.className == "CPaceZones") {
            // Pace zones hold one integer up to version 2, 0 if none is given, and a double from
            // version 3. Versions 2 and 3 add another integer.
            if (z.version <= 2)
                w.i32(z.ints.empty() ? 0 : z.ints[0]);
            else
                w.f64(z.pace);
            if (z.version == 2 || z.version == 3)
                w.i32(0);
        } else {
            // Written without a count, so the test has to give as many integers as the class
            // version holds.
            for (std::int32_t value : z.ints)
                w.i32(value);
        }
    }
    writeTilesZYL3(w, f.richTiles);
    writeDictionaryZYL3(w, f.dictionary);
    if (v >= 5) {
        unsigned int const pv = f.perspectivesVersion;
        w.u32(pv).i32(2);
        // Matches the 2 stored just before; version 2 puts an integer ahead of each name, and
        // version 3 adds one at the end.
        for (int i = 0; i < 2; ++i) {
            if (pv >= 2)
                w.i32(1);
            w.str("Perspective").i32(2);
            if (pv >= 3)
                w.i32(3);
        }
    }
    if (v >= 6)
        w.i32(0);
    if (v >= 7)
        w.i32(0);
    if (v >= 8)
        w.i32(0);
    if (v >= 10)
        w.i32(0).i32(0);
    return w.bytes;
}

std::string homeFileZYL3(HomeFileZYL3 const& f)
{
    ArchiveWriterZYL w;
    unsigned int const v = f.version;
    w.raw(std::string("Tessendorfia Application File\x1A", 30)).u32(v);
    if (v >= 4)
        w.str("discarded");
    if (v >= 2)
        w.str("COM1");
    else
        w.i32(1);
    w.i32(0).str("x").i32(0).i32(0).i32(0).i32(0);
    if (v >= 5)
        w.date(someDate);
    // Only -2 stands for the real number; other values, -1 and 0 among them, are stored as given
    // while the athletes are all still written.
    w.i32(f.athleteCount == -2 ? static_cast<std::int32_t>(f.athletes.size()) : f.athleteCount);
    for (HomeAthleteZYL3 const& a : f.athletes) {
        w.str(a.lastName).str(a.firstName);
        if (v >= 8) {
            w.i32(static_cast<std::int32_t>(a.tags.size()));
            for (std::string const& tag : a.tags)
                w.str(tag);
        }
        w.u32(0);
    }
    if (v >= 4)
        w.date(someDate);
    if (v >= 2) {
        writeTilesZYL3(w, f.richTiles);
        // The second tile list is empty even when the first is rich.
        writeTilesZYL3(w, false);
    }
    if (v >= 3)
        writeDictionaryZYL3(w, f.dictionary);
    if (v >= 6)
        w.str("discarded");
    if (v >= 7)
        w.u32(f.settingsFlag).count(1).i32(1).str("setting");
    if (v >= 9) {
        w.i32(1).str(f.groupMagic).u32(1).str("group");
        w.i32(static_cast<std::int32_t>(f.entryVersions.size()));
        // Entry layouts do not simply grow: version 1 alone has the closing integer, and the
        // string comes from version 2 on.
        for (unsigned int r : f.entryVersions) {
            w.u32(r).str("a").str("b").u32(0).i32(1);
            if (r >= 2)
                w.str("item");
            w.i32(1).i32(2);
            if (r == 1)
                w.i32(3);
        }
    }
    if (v >= 10)
        writeDictionaryZYL3(w, f.nameMap);
    return w.bytes;
}
