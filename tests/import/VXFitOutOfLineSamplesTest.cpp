// Files whose checksum failed: a record's time stamp, position, distance or elevation that no
// device could record is left out when it is out of line with the samples on both sides, which
// are in line with each other; runs of such samples go whole, and what is left out is counted.
// Gaps, pauses, long moves at a speed a device can travel and a clock the device set back are kept;
// a tunnel is kept too, and the fix flickering beside it goes.

#include "FitActivityWriter.h"
#include "FitImportTestSupport.h"
#include "FitRideDamage.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include "import/VXFitImport.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fitoutofline {

using fitimport::ActivityWriter;
using fitimport::Imported;
using fitimport::importFIT;
using fitimport::NA;

constexpr uint32_t kStart = 1000000000;
constexpr int32_t kNoFix = 0x7FFFFFFF;
constexpr double kSemicirclesPerMetre = 2147483648.0 / 180.0 / 111194.93;

struct Sample {
    uint32_t ts;
    int32_t lat, lon;
    uint32_t distance; // cm
    uint16_t altitude; // fifths of a metre above -500 m
    uint16_t power;    // one to each record, to find its row
};

// A ride as a device writes it: its records, and timer events before some of them.
struct Ride {
    std::vector<Sample> samples;
    struct Event {
        size_t before; // the record it comes before
        uint32_t ts;
        uint8_t type; // 0 start, 4 stop
    };
    std::vector<Event> events;
    // Where the timer stops and the session ends; the last record's stamp where 0.
    uint32_t end = 0;

    // Shifts the records from the index on by seconds and metres to the north.
    void shift(size_t from, uint32_t seconds, double metres)
    {
        for (size_t i = from; i < samples.size(); ++i) {
            samples[i].ts += seconds;
            if (samples[i].lat != kNoFix)
                samples[i].lat += int32_t(std::lround(metres * kSemicirclesPerMetre));
            samples[i].distance += uint32_t(std::lround(metres * 100));
        }
    }

    // The device's clock set back by the seconds at the record: its stamp and every one after it
    // earlier.
    void setBack(size_t from, uint32_t seconds)
    {
        for (size_t i = from; i < samples.size(); ++i)
            samples[i].ts -= seconds;
    }

    std::vector<uint8_t> file(bool checksumFails) const
    {
        fittest::FitWriter w;
        using W = ActivityWriter;
        w.define(0, 0, {{0, 1, W::kEnum}, {1, 2, W::kUInt16}, {2, 2, W::kUInt16}, {3, 4, W::kUInt32z}});
        w.define(1, 20, {{253, 4, W::kUInt32}, {0, 4, W::kSInt32}, {1, 4, W::kSInt32}, {5, 4, W::kUInt32},
                         {2, 2, W::kUInt16}, {7, 2, W::kUInt16}});
        w.define(2, 21, {{253, 4, W::kUInt32}, {0, 1, W::kEnum}, {1, 1, W::kEnum}});
        w.define(3, 18, {{253, 4, W::kUInt32}, {2, 4, W::kUInt32}, {7, 4, W::kUInt32}, {5, 1, W::kEnum}});
        w.data(0, fittest::cat({{4}, fittest::u16(1), fittest::u16(1036), fittest::u32(3812345678u)}));
        w.data(2, fittest::cat({fittest::u32(kStart), {0}, {0}}));
        for (size_t i = 0; i < samples.size(); ++i) {
            for (Event const& e : events)
                if (e.before == i)
                    w.data(2, fittest::cat({fittest::u32(e.ts), {0}, {e.type}}));
            Sample const& s = samples[i];
            w.data(1, fittest::cat({fittest::u32(s.ts), fittest::u32(uint32_t(s.lat)), fittest::u32(uint32_t(s.lon)),
                                    fittest::u32(s.distance), fittest::u16(s.altitude), fittest::u16(s.power)}));
        }
        uint32_t const end = this->end != 0 ? this->end : samples.back().ts;
        w.data(2, fittest::cat({fittest::u32(end), {0}, {4}}));
        w.data(3, fittest::cat({fittest::u32(end), fittest::u32(kStart), fittest::u32((end - kStart) * 1000), {2}}));
        std::vector<uint8_t> bytes = w.file();
        if (checksumFails)
            bytes.back() ^= 0x01;
        return bytes;
    }
};

// A ride to the north from 47° N, 8° E, a record every step seconds at the speed.
Ride ride(size_t count, uint32_t step, double speed)
{
    Ride r;
    for (size_t i = 0; i < count; ++i) {
        double const metres = speed * step * double(i);
        r.samples.push_back({kStart + step * uint32_t(i),
                             int32_t(std::lround(47.0 * 2147483648.0 / 180.0 + metres * kSemicirclesPerMetre)),
                             int32_t(std::lround(8.0 * 2147483648.0 / 180.0)), uint32_t(std::lround(metres * 100)),
                             uint16_t(4500 + i % 7), uint16_t(100 + i)});
    }
    return r;
}

void atZeroZero(Ride& r, std::initializer_list<size_t> records)
{
    for (size_t i : records)
        r.samples[i].lat = r.samples[i].lon = 0;
}

std::string checksumNote(size_t leftOut)
{
    if (leftOut == 0)
        return "Its checksum does not match.";
    if (leftOut == 1)
        return "Its checksum does not match: 1 sample that no device could record was left out.";
    return "Its checksum does not match: " + std::to_string(leftOut) +
           " samples that no device could record were left out.";
}

size_t rowOf(std::vector<double> const& power, uint16_t watts)
{
    return size_t(std::find(power.begin(), power.end(), double(watts)) - power.begin());
}

TEST(FitOutOfLineSamples, WhatIsOutOfLineWithAgreeingNeighboursIsLeftOutAndCounted)
{
    fitimport::ImportTestApp app;
    struct Case {
        char const* what;
        std::function<Ride()> recorded;
        std::function<void(Ride&)> damage;
        // The records left out whole (by their stamp), and those that lose a sample.
        std::set<size_t> whole, positions, distances, elevations;
    } const cases[] = {
        // Ten minutes, a record every second: a stamp 256 s ahead lands inside the ride.
        {"a stamp 256 s ahead, a record every second", [] { return ride(600, 1, 5); },
         [](Ride& r) { r.samples[300].ts += 256; }, {300}, {}, {}, {}},
        {"a stamp 256 s ahead, a record every 4 seconds", [] { return ride(200, 4, 5); },
         [](Ride& r) { r.samples[100].ts += 256; }, {100}, {}, {}, {}},
        {"a stamp 256 s back", [] { return ride(600, 1, 5); }, [](Ride& r) { r.samples[300].ts -= 256; }, {300}, {},
         {}, {}},
        {"a stamp 2^24 s ahead", [] { return ride(600, 1, 5); }, [](Ride& r) { r.samples[300].ts += 1u << 24; },
         {300}, {}, {}, {}},
        {"the first record's stamp 256 s ahead", [] { return ride(600, 1, 5); },
         [](Ride& r) { r.samples[0].ts += 256; }, {0}, {}, {}, {}},
        {"the last record's stamp 256 s back", [] { return ride(600, 1, 5); },
         [](Ride& r) { r.samples[599].ts -= 256; }, {599}, {}, {}, {}},
        {"the first record at 0,0", [] { return ride(600, 1, 5); }, [](Ride& r) { atZeroZero(r, {0}); }, {}, {0}, {},
         {}},
        {"the last record's position a degree off", [] { return ride(600, 1, 5); },
         [](Ride& r) { r.samples[599].lat += 1 << 24; }, {}, {599}, {}, {}},
        {"two records at 0,0", [] { return ride(600, 1, 5); }, [](Ride& r) { atZeroZero(r, {300, 301}); }, {},
         {300, 301}, {}, {}},
        {"three records at a stale fix 11 km off", [] { return ride(600, 1, 5); },
         [](Ride& r) {
             for (size_t i : {300, 301, 302})
                 r.samples[i].lat = r.samples[0].lat - int32_t(11000 * kSemicirclesPerMetre);
         },
         {}, {300, 301, 302}, {}, {}},
        {"0,0 before the first fix", [] { return ride(600, 1, 5); }, [](Ride& r) { atZeroZero(r, {0, 1, 2}); }, {},
         {0, 1, 2}, {}, {}},
        // At the start, the samples after a run may be wrong themselves.
        {"the first fix, then two records at 0,0", [] { return ride(600, 1, 5); },
         [](Ride& r) { atZeroZero(r, {1, 2}); }, {}, {1, 2}, {}, {}},
        {"the first fix, then three records at a stale fix 11 km off", [] { return ride(600, 1, 5); },
         [](Ride& r) {
             for (size_t i : {1, 2, 3})
                 r.samples[i].lat = r.samples[0].lat - int32_t(11000 * kSemicirclesPerMetre);
         },
         {}, {1, 2, 3}, {}, {}},
        {"the first two distances sound, then two with the same high bit", [] { return ride(600, 1, 5); },
         [](Ride& r) { r.samples[2].distance += 1u << 24, r.samples[3].distance += 1u << 24; }, {}, {}, {2, 3},
         {}},
        {"a fix that comes and goes", [] { return ride(600, 1, 5); },
         [](Ride& r) { atZeroZero(r, {200, 201, 203, 204, 206}); }, {}, {200, 201, 203, 204, 206}, {}, {}},
        // Judged from what the ride agrees with, not from its first samples.
        {"a fix that comes and goes at the start", [] { return ride(600, 1, 5); },
         [](Ride& r) { atZeroZero(r, {0, 1, 2, 4, 5, 9, 10}); }, {}, {0, 1, 2, 4, 5, 9, 10}, {}, {}},
        {"a stale fix that comes and goes at the start", [] { return ride(600, 1, 5); },
         [](Ride& r) {
             for (size_t i : {0, 1, 2, 4, 5, 9, 10})
                 r.samples[i].lat = r.samples[300].lat;
         },
         {}, {0, 1, 2, 4, 5, 9, 10}, {}, {}},
        {"twelve records at 0,0 kept at the start, then drop-outs", [] {
             Ride r = ride(600, 1, 5);
             atZeroZero(r, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
             return r;
         },
         [](Ride& r) { atZeroZero(r, {14, 17, 18}); }, {}, {14, 17, 18}, {}, {}},
        {"the third record's stamp thrown back before the start", [] { return ride(600, 1, 5); },
         [](Ride& r) { r.samples[2].ts -= 256; }, {2}, {}, {}, {}},
        {"the third record's stamp thrown back, a record every 5 seconds", [] { return ride(200, 5, 5); },
         [](Ride& r) { r.samples[2].ts -= 256; }, {2}, {}, {}, {}},
        {"the third record from the end 256 s back", [] { return ride(600, 1, 5); },
         [](Ride& r) { r.samples[597].ts -= 256; }, {597}, {}, {}, {}},
        {"a stamp 4 s back", [] { return ride(600, 1, 5); }, [](Ride& r) { r.samples[300].ts -= 4; }, {300}, {}, {},
         {}},
        // Thrown back among the few records before it, which stay.
        {"a swim every 50 s, the third record from the end 256 s back", [] { return ride(60, 50, 1); },
         [](Ride& r) { r.samples[57].ts -= 256; }, {57}, {}, {}, {}},
        {"two distances with the same high bit", [] { return ride(600, 1, 5); },
         [](Ride& r) { r.samples[300].distance += 1u << 24, r.samples[301].distance += 1u << 24; }, {}, {},
         {300, 301}, {}},
        {"two elevations with the same high bit", [] { return ride(600, 1, 5); },
         [](Ride& r) { r.samples[300].altitude += 1 << 14, r.samples[301].altitude += 1 << 14; }, {}, {}, {},
         {300, 301}},
        {"a stamp and a position", [] { return ride(600, 1, 5); },
         [](Ride& r) {
             r.samples[100].ts += 256;
             atZeroZero(r, {400, 401});
         },
         {100}, {400, 401}, {}, {}},
        // What a device records is kept.
        {"a tunnel: the fix lost for two minutes, back 3 km on", [] {
             Ride r = ride(600, 1, 25);
             for (size_t i = 300; i < 420; ++i)
                 r.samples[i].lat = r.samples[i].lon = kNoFix;
             return r;
         },
         [](Ride&) {}, {}, {}, {}, {}},
        {"a ferry: paused for an hour, 25 km on", [] {
             Ride r = ride(600, 1, 5);
             r.shift(300, 3600, 25000);
             r.events.push_back({300, r.samples[299].ts, 4});
             r.events.push_back({300, r.samples[300].ts, 0});
             return r;
         },
         [](Ride&) {}, {}, {}, {}, {}},
        {"a gap of 3 s and a stop of 10 minutes", [] {
             Ride r = ride(600, 1, 5);
             r.shift(200, 3, 0);
             r.shift(400, 600, 0);
             return r;
         },
         [](Ride&) {}, {}, {}, {}, {}},
        {"the device's clock a second back", [] {
             Ride r = ride(600, 1, 5);
             std::swap(r.samples[300].ts, r.samples[301].ts);
             return r;
         },
         [](Ride&) {}, {}, {}, {}, {}},
        // The device sets its clock back: the records that then run back are dropped as from a
        // sound file, and are no damage.
        {"the clock set back 3 s at the middle record", [] {
             Ride r = ride(600, 1, 5);
             r.setBack(300, 3);
             return r;
         },
         [](Ride&) {}, {}, {}, {}, {}},
        {"the clock set back 10 s at the middle record", [] {
             Ride r = ride(600, 1, 5);
             r.setBack(300, 10);
             return r;
         },
         [](Ride&) {}, {}, {}, {}, {}},
        {"the clock set back 18 s at the middle record", [] {
             Ride r = ride(600, 1, 5);
             r.setBack(300, 18);
             return r;
         },
         [](Ride&) {}, {}, {}, {}, {}},
        {"the clock set back 18 s, a record every 5 seconds", [] {
             Ride r = ride(200, 5, 5);
             r.setBack(100, 18);
             return r;
         },
         [](Ride&) {}, {}, {}, {}, {}},
        {"the clock set back 10 s, then a stamp 256 s back", [] {
             Ride r = ride(600, 1, 5);
             r.setBack(300, 10);
             return r;
         },
         [](Ride& r) { r.samples[400].ts -= 256; }, {400}, {}, {}, {}},
        {"three stamps thrown back 10 s", [] { return ride(600, 1, 5); },
         [](Ride& r) {
             for (size_t i : {300, 301, 302})
                 r.samples[i].ts -= 10;
         },
         {300, 301, 302}, {}, {}, {}},
        // A tunnel or a fix held is kept; the fix flickering beside it goes, on either side of the
        // ride's anchor, and the good fixes between the flickers stay.
        {"a tunnel at 70 %, the fix flickering back after it", [] {
             Ride r = ride(600, 1, 5);
             atZeroZero(r, {420, 421, 422, 423, 424, 425, 426, 427, 428, 429});
             return r;
         },
         [](Ride& r) { atZeroZero(r, {432, 436, 437}); }, {}, {432, 436, 437}, {}, {}},
        {"a tunnel at 30 %, the fix flickering before it", [] {
             Ride r = ride(600, 1, 5);
             atZeroZero(r, {180, 181, 182, 183, 184, 185, 186, 187, 188, 189});
             return r;
         },
         [](Ride& r) { atZeroZero(r, {172, 173, 177}); }, {}, {172, 173, 177}, {}, {}},
        {"a tunnel at 70 %, a record every 5 seconds", [] {
             Ride r = ride(600, 5, 5);
             atZeroZero(r, {420, 421, 422, 423, 424, 425, 426, 427, 428, 429});
             return r;
         },
         [](Ride& r) { atZeroZero(r, {432, 436, 437}); }, {}, {432, 436, 437}, {}, {}},
        {"a fix held 11 km off at 70 %, flickering back to it after", [] {
             Ride r = ride(600, 1, 5);
             for (size_t i = 420; i < 432; ++i)
                 r.samples[i].lat = r.samples[0].lat - int32_t(11000 * kSemicirclesPerMetre);
             return r;
         },
         [](Ride& r) {
             for (size_t i : {434, 438, 439})
                 r.samples[i].lat = r.samples[0].lat - int32_t(11000 * kSemicirclesPerMetre);
         },
         {}, {434, 438, 439}, {}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ride const recorded = c.recorded();
        Ride damaged = recorded;
        c.damage(damaged);
        Imported sound, read;
        importFIT(sound, recorded.file(false));
        importFIT(read, damaged.file(true));
        ASSERT_TRUE(sound.ok) << sound.error;
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(sound.workout.importNote(), "");
        EXPECT_EQ(read.workout.importNote(),
                  checksumNote(c.whole.size() + c.positions.size() + c.distances.size() + c.elevations.size()));

        std::vector<double> const soundTime = fitimport::channel(sound.workout, kTIME);
        std::vector<double> const time = fitimport::channel(read.workout, kTIME);
        std::vector<double> const soundPower = fitimport::channel(sound.workout, kPOWER);
        std::vector<double> const power = fitimport::channel(read.workout, kPOWER);
        // A row at most for each record left out whole (a gap takes one).
        EXPECT_LE(std::max(time.size(), soundTime.size()) - std::min(time.size(), soundTime.size()),
                  std::max<size_t>(c.whole.size(), 1));
        // Every record's row holds what it held in the sound file, but for what was left out. The
        // last record kept ends the ride: it has no row of its own.
        size_t last = recorded.samples.size() - 1;
        while (c.whole.count(last))
            --last;
        std::array<std::string, 4> const channels = {kLATITUDE, kLONGITUDE, kDISTANCE, kALTITUDE};
        std::array<std::vector<double>, 4> values, soundValues;
        for (size_t k = 0; k < channels.size(); ++k) {
            values[k] = fitimport::channel(read.workout, channels[k]);
            soundValues[k] = fitimport::channel(sound.workout, channels[k]);
        }
        std::vector<size_t> lost;
        for (size_t i = 0; i < recorded.samples.size(); ++i) {
            SCOPED_TRACE(i);
            size_t const soundRow = rowOf(soundPower, recorded.samples[i].power);
            size_t const row = rowOf(power, recorded.samples[i].power);
            if (soundRow == soundPower.size() || c.whole.count(i) || i == last) {
                EXPECT_EQ(row, power.size()) << "a record left out has no row";
                continue;
            }
            if (row == power.size()) {
                lost.push_back(i);
                continue;
            }
            EXPECT_EQ(time[row], soundTime[soundRow]);
            for (size_t k = 0; k < channels.size(); ++k) {
                bool const leftOut = k < 2 ? c.positions.count(i) > 0
                                           : (k == 2 ? c.distances : c.elevations).count(i) > 0;
                EXPECT_EQ(values[k].at(row), leftOut ? NA : soundValues[k].at(soundRow)) << channels[k];
            }
        }
        EXPECT_TRUE(lost.empty()) << lost.size() << " records kept have no row, from record " << lost.front();
    }
}

// A stale fix held for longer than a run can't be told from the fixes around it; near an end of
// the ride, the few fixes between it and the end are not left out for disagreeing with it.
TEST(FitOutOfLineSamples, AStaleFixHeldLongerThanARunLeavesTheFixesNearAnEndAlone)
{
    fitimport::ImportTestApp app;
    struct Case {
        char const* what;
        size_t from, to; // the records with the stale fix
    } const cases[] = {
        {"six fixes, then ten stale", 6, 16},
        {"ten stale, then five fixes to the end", 585, 595},
        {"one fix, then twelve stale", 1, 13},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ride damaged = ride(600, 1, 5);
        for (size_t i = c.from; i < c.to; ++i)
            damaged.samples[i].lat = damaged.samples[0].lat - int32_t(11000 * kSemicirclesPerMetre);
        Imported written, read;
        importFIT(written, damaged.file(false));
        importFIT(read, damaged.file(true));
        ASSERT_TRUE(written.ok) << written.error;
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.workout.importNote(), checksumNote(0));
        for (std::string const& name : {kTIME, kLATITUDE, kLONGITUDE, kDISTANCE, kALTITUDE})
            EXPECT_EQ(fitimport::channel(read.workout, name), fitimport::channel(written.workout, name)) << name;
    }
}

// --- Real rides with one flipped bit in a record's time stamp ---

using fitdamage::realRides;

// A copy whose only change is the bit of one record's time stamp, set (when set is true) or
// cleared, at the first of the records given where that changes the stamp and can be told apart
// in the bytes, trying at most 40 of them; empty when there is none. offset tells where the stamp's
// bytes are.
std::vector<uint8_t> flipStampBit(std::vector<uint8_t> const& bytes, fittest::Decoded const& decoded, uint32_t bit,
                                  bool set, std::vector<size_t> const& candidates, size_t& offset)
{
    std::vector<FIT_RECORD_MESG> const& records = decoded.records;
    size_t tries = 0;
    for (size_t k : candidates) {
        if (k >= records.size() || tries == 40)
            continue;
        uint32_t const ts = records[k].timestamp;
        if (ts == 0xFFFFFFFFu || ((ts & bit) == 0) != set)
            continue;
        ++tries;
        uint8_t pattern[4];
        for (int i = 0; i < 4; ++i)
            pattern[i] = static_cast<uint8_t>(ts >> (8 * i));
        for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), pattern, pattern + 4)) != bytes.end(); ++it) {
            std::vector<uint8_t> copy = bytes;
            for (int i = 0; i < 4; ++i)
                copy[size_t(it - bytes.begin()) + size_t(i)] = static_cast<uint8_t>((ts ^ bit) >> (8 * i));
            fittest::Decoded const changed = fittest::decode(copy, copy.size());
            if (changed.records.size() != records.size())
                continue;
            size_t differing = 0;
            for (size_t i = 0; i < records.size(); ++i)
                differing += std::memcmp(&changed.records[i], &records[i], sizeof(FIT_RECORD_MESG)) != 0;
            if (differing == 1 && changed.records[k].timestamp == (ts ^ bit)) {
                offset = size_t(it - bytes.begin());
                return copy;
            }
        }
    }
    return {};
}

// From the middle of the ride on.
std::vector<uint8_t> flipStampBit(std::vector<uint8_t> const& bytes, fittest::Decoded const& decoded, uint32_t bit,
                                  bool set)
{
    std::vector<size_t> middle;
    for (size_t k = decoded.records.size() / 2; k < decoded.records.size(); ++k)
        middle.push_back(k);
    size_t offset = 0;
    return flipStampBit(bytes, decoded, bit, set, middle, offset);
}

double lastAvailable(std::vector<double> const& values)
{
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (*it != NA)
            return *it;
    return NA;
}

// The largest step of a channel from one row to the next.
double largestStep(std::vector<double> const& values)
{
    double step = 0, last = NA;
    for (double v : values)
        if (v != NA) {
            if (last != NA)
                step = std::max(step, std::fabs(v - last));
            last = v;
        }
    return step;
}

TEST(FitOutOfLineSamples, ARealRideWithAStampBitFlippedKeepsItsRowsAndDistance)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    size_t flips = 0;
    for (std::string const& path : realRides(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
        // As the user sees it: loaded, with the loader's repair of the samples.
        TestWorkoutDocument whole;
        std::string error;
        ASSERT_TRUE(fitimport::load(whole, bytes, path, error)) << path << error;
        std::vector<double> const time = fitimport::channel(whole, kTIME);
        std::vector<double> const distance = fitimport::channel(whole, kDISTANCE);
        for (uint32_t bit : {1u << 8, 1u << 12}) {
            for (bool set : {false, true}) {
                SCOPED_TRACE(path + " bit " + std::to_string(bit) + (set ? " set" : " cleared"));
                std::vector<uint8_t> const flipped = flipStampBit(bytes, decoded, bit, set);
                if (flipped.empty())
                    continue;
                ++flips;
                TestWorkoutDocument damaged;
                ASSERT_TRUE(fitimport::load(damaged, flipped, path, error)) << error;
                // A stamp thrown back beside pauses of the ride's own is no run that leaves the
                // line: the reading drops it as from a sound file, and counts it as no damage.
                std::string const note = damaged.importNote();
                EXPECT_TRUE(note == checksumNote(1) || (!set && note == checksumNote(0))) << note;
                std::vector<double> const rows = fitimport::channel(damaged, kTIME);
                EXPECT_LE(std::max(rows.size(), time.size()) - std::min(rows.size(), time.size()), 1u);
                if (!distance.empty()) {
                    EXPECT_NEAR(lastAvailable(fitimport::channel(damaged, kDISTANCE)), lastAvailable(distance),
                                largestStep(distance));
                }
            }
        }
    }
    EXPECT_GE(flips, 40u);
}

// Near an end of the ride as in its middle, the record whose stamp is wrong goes, and nothing
// else: the workout is the one read from the same bytes with that record's stamp missing.
TEST(FitOutOfLineSamples, ARealRideWithAStampBitFlippedLosesThatRecordOnly)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<std::string> const channels = {kTIME,     kDISTANCE, kSPEED,   kLATITUDE, kLONGITUDE,
                                               kALTITUDE, kPOWER,    kCADENCE, kHEARTRATE};
    size_t flips = 0;
    for (std::string const& path : realRides(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
        size_t const count = decoded.records.size();
        struct Flip {
            size_t record;
            uint32_t bit;
        } const flipsHere[] = {{2, 1u << 8}, {2, 1u << 12}, {count / 2, 1u << 8}, {count - 3, 1u << 8},
                               {count - 3, 1u << 12}};
        for (Flip const& flip : flipsHere) {
            for (bool set : {false, true}) {
                size_t offset = 0;
                std::vector<uint8_t> const copy = flipStampBit(bytes, decoded, flip.bit, set, {flip.record}, offset);
                if (copy.empty())
                    continue;
                SCOPED_TRACE(path + " record " + std::to_string(flip.record) + " bit " + std::to_string(flip.bit) +
                             (set ? " set" : " cleared"));
                ++flips;
                std::vector<uint8_t> withoutStamp = copy;
                std::fill_n(withoutStamp.begin() + long(offset), 4, uint8_t(0xFF));
                TestWorkoutDocument damaged, expected;
                std::string error;
                ASSERT_TRUE(fitimport::load(damaged, copy, path, error)) << error;
                ASSERT_TRUE(fitimport::load(expected, withoutStamp, path, error)) << error;
                EXPECT_EQ(damaged.importNote(), checksumNote(1));
                EXPECT_EQ(expected.importNote(), checksumNote(0));
                for (std::string const& name : channels)
                    EXPECT_EQ(fitimport::channel(damaged, name), fitimport::channel(expected, name)) << name;
            }
        }
    }
    EXPECT_GE(flips, 60u) << flips;
}

// --- Real rides damaged by a tunnel in mid-ride and by a clock set back ---

// Where the latitude and longitude of each record with a fix lie.
struct FixPlace {
    size_t latitude, longitude;
    bool bigEndian;
};

std::vector<FixPlace> fixPlaces(std::vector<uint8_t> const& bytes)
{
    std::vector<FixPlace> fixes;
    for (fittest::MessageLayout const& m : fittest::layOut(bytes)) {
        if (m.global != FIT_MESG_NUM_RECORD)
            continue;
        size_t const lat = m.place4(0), lon = m.place4(1);
        if (lat != m.kAbsent && lon != m.kAbsent && fittest::get32(bytes, lat, m.bigEndian) != uint32_t(kNoFix) &&
            fittest::get32(bytes, lon, m.bigEndian) != uint32_t(kNoFix))
            fixes.push_back({lat, lon, m.bigEndian});
    }
    return fixes;
}

// A tunnel of ten records at 0,0 with the fix flickering beside it (0,0 at the 3rd, 7th and 8th
// record on that side), before a tunnel at 30 % of the fixes and after one at 70 %, on both sides
// of where the judging starts, in a file whose checksum fails: the flickers go, and the good
// fixes between them stay. Compared with the ride as recorded, the rows differ at the tunnel,
// kept at 0,0, and at the flickers only.
TEST(FitOutOfLineSamples, ARealRideWithATunnelInMidRideKeepsTheFixesBesideIt)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    size_t rides = 0;
    for (std::string const& path : realRides(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        std::vector<FixPlace> const fixes = fixPlaces(bytes);
        if (fixes.size() < 100)
            continue;
        ++rides;
        Imported recorded;
        importFIT(recorded, bytes, path);
        ASSERT_TRUE(recorded.ok) << recorded.error;
        struct Damage {
            size_t percent;
            std::array<int, 3> flickers; // fixes from the tunnel's first
        } const damages[] = {{30, {-3, -7, -8}}, {70, {12, 16, 17}}};
        for (Damage const& damage : damages) {
            SCOPED_TRACE(path + " tunnel at " + std::to_string(damage.percent) + " %");
            size_t const tunnel = fixes.size() * damage.percent / 100;
            std::vector<size_t> lost;
            for (size_t i = tunnel; i < tunnel + 10; ++i)
                lost.push_back(i);
            for (int flicker : damage.flickers)
                lost.push_back(size_t(long(tunnel) + flicker));
            std::vector<uint8_t> damaged = bytes;
            for (size_t i : lost) {
                fittest::put32(damaged, fixes[i].latitude, 0, fixes[i].bigEndian);
                fittest::put32(damaged, fixes[i].longitude, 0, fixes[i].bigEndian);
            }
            damaged.back() ^= 0x01;
            Imported read;
            importFIT(read, damaged, path);
            ASSERT_TRUE(read.ok) << read.error;
            EXPECT_EQ(read.workout.importNote(), checksumNote(3));
            EXPECT_EQ(fitimport::channel(read.workout, kTIME), fitimport::channel(recorded.workout, kTIME));
            for (std::string const& name : {kLATITUDE, kLONGITUDE}) {
                std::vector<double> const recordedValues = fitimport::channel(recorded.workout, name);
                std::vector<double> const values = fitimport::channel(read.workout, name);
                ASSERT_EQ(values.size(), recordedValues.size()) << name;
                size_t inTunnel = 0, leftOut = 0;
                for (size_t row = 0; row < values.size(); ++row) {
                    if (values[row] == recordedValues[row])
                        continue;
                    inTunnel += values[row] == 0.0;
                    leftOut += values[row] == NA;
                    EXPECT_TRUE(values[row] == 0.0 || values[row] == NA) << name << " row " << row;
                }
                EXPECT_LE(inTunnel, 10u) << name;
                EXPECT_GE(leftOut, 1u) << name;
                EXPECT_LE(leftOut, 3u) << name;
            }
        }
    }
    EXPECT_GE(rides, 10u);
}

// The device's clock set back 3, 10 and 18 s at the middle record: every stamp from there on falls
// back by that. With its checksum failing the file gives the rows of the same bytes with a sound
// checksum, dropping the same records that run back, and counts nothing as damage.
TEST(FitOutOfLineSamples, ARealRideWhoseClockIsSetBackGivesTheRowsOfItsSoundCopy)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<std::string> const channels = {kTIME,     kDISTANCE, kSPEED,   kLATITUDE, kLONGITUDE,
                                               kALTITUDE, kPOWER,    kCADENCE, kHEARTRATE};
    size_t rides = 0;
    for (std::string const& path : realRides(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        std::vector<fittest::MessageLayout> const messages = fittest::layOut(bytes);
        // Time in a message's header can't be set back in place.
        if (std::any_of(messages.begin(), messages.end(), [](auto const& m) { return m.compressedTime; }))
            continue;
        std::vector<size_t> records;
        for (size_t i = 0; i < messages.size(); ++i)
            if (messages[i].global == FIT_MESG_NUM_RECORD)
                records.push_back(i);
        ++rides;
        for (uint32_t seconds : {3u, 10u, 18u}) {
            SCOPED_TRACE(path + " set back " + std::to_string(seconds) + " s");
            std::vector<uint8_t> sound = bytes;
            for (size_t i = records[records.size() / 2]; i < messages.size(); ++i)
                if (size_t const stamp = messages[i].place4(253); stamp != messages[i].kAbsent) {
                    uint32_t const ts = fittest::get32(bytes, stamp, messages[i].bigEndian);
                    if (ts != 0xFFFFFFFFu)
                        fittest::put32(sound, stamp, ts - seconds, messages[i].bigEndian);
                }
            fittest::fixChecksum(sound);
            std::vector<uint8_t> damaged = sound;
            damaged.back() ^= 0x01;
            Imported kept, read;
            importFIT(kept, sound, path);
            importFIT(read, damaged, path);
            ASSERT_TRUE(kept.ok) << kept.error;
            ASSERT_TRUE(read.ok) << read.error;
            EXPECT_EQ(read.workout.importNote(), checksumNote(0));
            for (std::string const& name : channels)
                EXPECT_EQ(fitimport::channel(read.workout, name), fitimport::channel(kept.workout, name)) << name;
        }
    }
    EXPECT_GE(rides, 10u);
}

// --- Real rides with two damages close together ---

std::vector<std::string> const kAllChannels = {kTIME,     kDISTANCE, kSPEED,   kLATITUDE, kLONGITUDE,
                                               kALTITUDE, kPOWER,    kCADENCE, kHEARTRATE};

// Where the latitude and longitude of each record with a fix lie.

// The two imports give the same rows in every channel.
void expectSameRows(Imported const& read, Imported const& expected)
{
    for (std::string const& name : kAllChannels)
        EXPECT_EQ(fitimport::channel(read.workout, name), fitimport::channel(expected.workout, name)) << name;
}

// Ten fixes at 0,0 at the middle of the ride, a gap of good fixes, ten at 0,0 again, with the fix
// flickering to 0,0 or not (in the gap at its 3rd, 7th and 8th fix where a good one follows, and
// after the second tunnel at the same places), in a file whose checksum fails: the rows are those
// of the same bytes with a sound checksum and no fix at the flickers. The tunnels stay at 0,0: a
// run that long can't be told from what a device records.
TEST(FitOutOfLineSamples, ARealRideWithTwoTunnelsCloseTogetherKeepsTheFixesBetweenThem)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    size_t rides = 0;
    for (std::string const& path : realRides(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        std::vector<FixPlace> const fixes = fixPlaces(bytes);
        if (fixes.size() < 100)
            continue;
        ++rides;
        auto const put = [&](std::vector<uint8_t>& copy, size_t fix, uint32_t value) {
            fittest::put32(copy, fixes[fix].latitude, value, fixes[fix].bigEndian);
            fittest::put32(copy, fixes[fix].longitude, value, fixes[fix].bigEndian);
        };
        for (size_t gap : {2, 6, 12, 20}) {
            for (bool flickering : {false, true}) {
                SCOPED_TRACE(path + " gap " + std::to_string(gap) + (flickering ? ", flickering" : ""));
                size_t const first = fixes.size() / 2, second = first + 10 + gap;
                std::vector<size_t> flickers;
                if (flickering) {
                    for (size_t at : {3, 7, 8})
                        if (at < gap)
                            flickers.push_back(first + 10 + at - 1);
                    for (size_t on : {3, 7, 8})
                        flickers.push_back(second + 10 + on - 1);
                }
                std::vector<uint8_t> withoutFlickers = bytes;
                for (size_t i = 0; i < 10; ++i) {
                    put(withoutFlickers, first + i, 0);
                    put(withoutFlickers, second + i, 0);
                }
                std::vector<uint8_t> damaged = withoutFlickers;
                for (size_t i : flickers) {
                    put(damaged, i, 0);
                    put(withoutFlickers, i, uint32_t(kNoFix));
                }
                fittest::fixChecksum(withoutFlickers);
                fittest::fixChecksum(damaged);
                damaged.back() ^= 0x01;
                Imported read, expected;
                importFIT(read, damaged, path);
                importFIT(expected, withoutFlickers, path);
                ASSERT_TRUE(read.ok) << read.error;
                ASSERT_TRUE(expected.ok) << expected.error;
                EXPECT_EQ(read.workout.importNote(), checksumNote(flickers.size()));
                expectSameRows(read, expected);
            }
        }
    }
    EXPECT_GE(rides, 10u);
}

// The data messages with a time stamp in the body, and the records among them; empty where some
// message's time is in its header, which can't be changed in place.
struct Stamped {
    std::vector<fittest::MessageLayout> messages;
    std::vector<size_t> records;
};

Stamped stamped(std::vector<uint8_t> const& bytes)
{
    Stamped found;
    found.messages = fittest::layOut(bytes);
    if (std::any_of(found.messages.begin(), found.messages.end(), [](auto const& m) { return m.compressedTime; }))
        return {};
    for (size_t i = 0; i < found.messages.size(); ++i)
        if (found.messages[i].global == FIT_MESG_NUM_RECORD &&
            found.messages[i].place4(253) != fittest::MessageLayout::kAbsent)
            found.records.push_back(i);
    return found;
}

// The stamp of the message moved by the seconds, or made invalid.
void moveStamp(std::vector<uint8_t>& bytes, fittest::MessageLayout const& m, int64_t seconds, bool invalid = false)
{
    size_t const stamp = m.place4(253);
    uint32_t const ts = fittest::get32(bytes, stamp, m.bigEndian);
    if (ts != 0xFFFFFFFFu)
        fittest::put32(bytes, stamp, invalid ? 0xFFFFFFFFu : uint32_t(int64_t(ts) + seconds), m.bigEndian);
}

// The device's clock set back 10 s at the middle record, and the stamp of a record 1 to 8 records
// before or after it thrown back 256 s, in a file whose checksum fails: the set-back is the
// device's own, and the record thrown back is all that goes, counted. The rows are those of the
// same bytes with a sound checksum and that record's stamp missing. Behind a pause longer than
// that the stamp would stay in order and be read as the device's own, as from a sound file.
TEST(FitOutOfLineSamples, ARealRideWhoseClockIsSetBackBesideAStampThrownBackLosesThatRecordOnly)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    size_t rides = 0;
    for (std::string const& path : realRides(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        Stamped const found = stamped(bytes);
        if (found.records.size() < 100)
            continue;
        ++rides;
        size_t const middle = found.records.size() / 2;
        std::vector<uint8_t> setBack = bytes;
        for (size_t i = found.records[middle]; i < found.messages.size(); ++i)
            if (found.messages[i].place4(253) != fittest::MessageLayout::kAbsent)
                moveStamp(setBack, found.messages[i], -10);
        for (int near = -8; near <= 8; ++near) {
            if (near == 0)
                continue;
            SCOPED_TRACE(path + " thrown back " + std::to_string(near) + " records from the set-back");
            size_t const record = size_t(long(middle) + near);
            fittest::MessageLayout const& thrown = found.messages[found.records[record]];
            fittest::MessageLayout const& before = found.messages[found.records[record - 1]];
            std::vector<uint8_t> damaged = setBack, expected = setBack;
            moveStamp(damaged, thrown, -256);
            bool const outOfOrder = fittest::get32(damaged, thrown.place4(253), thrown.bigEndian) <
                                    fittest::get32(damaged, before.place4(253), before.bigEndian);
            if (outOfOrder)
                moveStamp(expected, thrown, 0, true);
            else
                expected = damaged;
            fittest::fixChecksum(damaged);
            fittest::fixChecksum(expected);
            damaged.back() ^= 0x01;
            Imported read, kept;
            importFIT(read, damaged, path);
            importFIT(kept, expected, path);
            ASSERT_TRUE(read.ok) << read.error;
            ASSERT_TRUE(kept.ok) << kept.error;
            EXPECT_EQ(read.workout.importNote(), checksumNote(outOfOrder ? 1 : 0));
            expectSameRows(read, kept);
        }
    }
    EXPECT_GE(rides, 10u);
}

// A stamp thrown back 8 s where the ride goes at a steady pace, whatever its steps (no step
// around it more than twice another), near either end and at the first four such records from the
// middle on: recorded every few seconds, it lands just before the good stamp before it, and
// recorded every second among the stamps before it. That record is all that goes: the rows are
// those of the same bytes with a sound checksum and its stamp missing. Among uneven steps a lone
// stamp a few seconds back may read as the clock set back, which drops the record all the same
// but counts it as no damage.
TEST(FitOutOfLineSamples, ARealRideWithAStampThrownBackAFewSecondsLosesThatRecordOnly)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    size_t rides = 0;
    for (std::string const& path : realRides(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        Stamped const found = stamped(bytes);
        size_t const count = found.records.size();
        if (count < 100)
            continue;
        ++rides;
        std::vector<int64_t> stamps;
        for (size_t message : found.records) {
            fittest::MessageLayout const& m = found.messages[message];
            stamps.push_back(fittest::get32(bytes, m.place4(253), m.bigEndian));
        }
        auto const steady = [&](size_t record) {
            if (record < 3 || record + 3 >= count)
                return false;
            int64_t shortest = INT64_MAX, longest = 0;
            for (size_t i = record - 2; i <= record + 3; ++i) {
                if (stamps[i] == 0xFFFFFFFF || stamps[i - 1] == 0xFFFFFFFF)
                    return false;
                shortest = std::min(shortest, stamps[i] - stamps[i - 1]);
                longest = std::max(longest, stamps[i] - stamps[i - 1]);
            }
            return shortest > 0 && longest <= 2 * shortest && stamps[record] - 8 + 1 < stamps[record - 1];
        };
        std::vector<size_t> records;
        for (size_t record : {size_t(3), count - 4})
            if (steady(record))
                records.push_back(record);
        for (size_t record = count / 2, steadyOnes = 0; record < count && steadyOnes < 4; ++record)
            if (steady(record)) {
                records.push_back(record);
                ++steadyOnes;
            }
        for (size_t record : records) {
            SCOPED_TRACE(path + " record " + std::to_string(record));
            fittest::MessageLayout const& thrown = found.messages[found.records[record]];
            std::vector<uint8_t> damaged = bytes, expected = bytes;
            moveStamp(damaged, thrown, -8);
            moveStamp(expected, thrown, 0, true);
            fittest::fixChecksum(expected);
            damaged.back() ^= 0x01;
            Imported read, kept;
            importFIT(read, damaged, path);
            importFIT(kept, expected, path);
            ASSERT_TRUE(read.ok) << read.error;
            ASSERT_TRUE(kept.ok) << kept.error;
            std::string const note = read.workout.importNote();
            EXPECT_TRUE(note == checksumNote(1) || note == checksumNote(0)) << note;
            expectSameRows(read, kept);
        }
    }
    EXPECT_GE(rides, 10u);
}

// The last stamps of a file go back, thrown back or set back past the rows before them: with its
// checksum sound or failing, the ride keeps every row but theirs and ends at the last record
// before them, never before it starts.
TEST(FitOutOfLineSamples, ARideWhoseLastStampsGoBackEndsAtTheRecordBeforeThem)
{
    fitimport::ImportTestApp app;
    struct EndCase {
        char const* what;
        size_t from;     // the first record that goes back
        uint32_t back;   // how far its stamp goes back, and those after it
    } const cases[] = {
        {"the last stamp thrown back 256 s", 599, 256},
        {"the last stamp thrown back 3,600 s", 599, 3600},
        {"the last three set back 1,348 s", 597, 1348},
    };
    for (EndCase const& c : cases)
        for (bool checksumFails : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (checksumFails ? ", checksum failing" : ", checksum sound"));
            Ride damaged = ride(600, 1, 5);
            damaged.setBack(c.from, c.back);
            Imported read, expected;
            importFIT(read, damaged.file(checksumFails));
            importFIT(expected, ride(c.from, 1, 5).file(false));
            ASSERT_TRUE(read.ok) << read.error;
            ASSERT_TRUE(expected.ok) << expected.error;
            expectSameRows(read, expected);
            std::vector<double> const time = fitimport::channel(read.workout, kTIME);
            ASSERT_FALSE(time.empty());
            // The ride lasts as long as its records before the fall: one a second from the start.
            EXPECT_EQ(time.back(), double(c.from - 1));
        }
}

// A ride of a record a second pauses for 90 s near its end, and its last four stamps are thrown
// back 128 s, behind the records before the pause: the same bytes as four records thrown ahead and
// a clock set back. Devices pause far more often than they set their clock back: the records
// after the pause stay, the ride ends with them, and the thrown four alone go and are counted.
TEST(FitOutOfLineSamples, APauseBeforeATailThrownBackKeepsItsRecordsAndItsStop)
{
    fitimport::ImportTestApp app;
    Ride damaged = ride(200, 1, 5);
    damaged.shift(192, 90, 0);
    Ride expected = damaged;
    for (size_t i = 196; i < 200; ++i) {
        damaged.samples[i].ts -= 128;
        expected.samples[i].ts = 0xFFFFFFFFu;
    }
    expected.end = damaged.end = damaged.samples.back().ts;
    Imported read, kept;
    importFIT(read, damaged.file(true));
    importFIT(kept, expected.file(false));
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_TRUE(kept.ok) << kept.error;
    EXPECT_EQ(read.workout.importNote(), checksumNote(4));
    expectSameRows(read, kept);
    std::vector<double> const power = fitimport::channel(read.workout, kPOWER);
    // The rows run to the last record kept, whose stamp ends the last of them.
    for (uint16_t watts = 100 + 192; watts < 100 + 195; ++watts)
        EXPECT_LT(rowOf(power, watts), power.size()) << "record " << watts - 100;
    std::vector<double> const time = fitimport::channel(read.workout, kTIME);
    ASSERT_FALSE(time.empty());
    // That is record 195: 195 s and the pause of 90 s from the start.
    EXPECT_EQ(time.back(), 195.0 + 90.0);
}

} // namespace fitoutofline
