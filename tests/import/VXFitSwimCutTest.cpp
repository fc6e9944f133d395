// Pool swims cut before their session, as a watch leaves them when its battery dies: the copy starts
// where the whole swim does and keeps every length before the cut as the whole file has it,
// however the watch stamps its records. And where a swim starts when its session tells no start.

#include "FitImportTestSupport.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include "import/VXFitImport.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <iostream>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace fitswimcut {

using fitimport::Imported;
using fitimport::importFIT;
using fitimport::NA;
using fitimport::prefix;
using fittest::cat;
using fittest::u16;
using fittest::u32;

constexpr uint32_t T0 = 1000000000;
constexpr uint32_t none32 = 0xFFFFFFFFu;
constexpr uint8_t kEnum = 0x00, kUInt8 = 0x02, kUInt16 = 0x84, kUInt32 = 0x86, kUInt32z = 0x8C;

// How a watch writes its swim.
struct Shape {
    char const* what;
    bool stampedRecords;     // its records carry a time stamp
    uint32_t firstRecordAt;  // seconds after the start, of the first stamped record
    bool restFirst;          // the swim begins with a rest: an idle length first
    bool firstLengthStarted; // the first length tells its start time
    bool timerEvent;         // a timer start event at the start
    bool recordBefore = false;      // one record 40 s before the first length
    bool firstLengthAtZero = false; // the first length's start stamped 0 (when it tells one)
    bool everyStartAtZero = false;  // every length's and lap's start stamped 0
};

// A writer of pool swims: file_id, records with and without a stamp, events, lengths, laps, the
// session and the activity, each kind with a fixed local type.
fittest::FitWriter swimWriter()
{
    fittest::FitWriter w;
    w.define(0, 0, {{0, 1, kEnum}, {1, 2, kUInt16}, {2, 2, kUInt16}, {3, 4, kUInt32z}, {4, 4, kUInt32}});
    w.define(1, 20, {{253, 4, kUInt32}, {3, 1, kUInt8}, {5, 4, kUInt32}, {6, 2, kUInt16}});
    w.define(2, 20, {{3, 1, kUInt8}, {5, 4, kUInt32}, {6, 2, kUInt16}});
    w.define(3, 21, {{253, 4, kUInt32}, {0, 1, kEnum}, {1, 1, kEnum}});
    w.define(4, 101, {{253, 4, kUInt32}, {2, 4, kUInt32}, {3, 4, kUInt32}, {5, 2, kUInt16}, {6, 2, kUInt16},
                      {7, 1, kEnum}, {12, 1, kEnum}});
    w.define(5, 19, {{253, 4, kUInt32}, {2, 4, kUInt32}, {7, 4, kUInt32}, {9, 4, kUInt32}, {40, 2, kUInt16}});
    w.define(6, 18, {{253, 4, kUInt32}, {2, 4, kUInt32}, {7, 4, kUInt32}, {5, 1, kEnum}, {6, 1, kEnum},
                     {44, 2, kUInt16}, {9, 4, kUInt32}});
    w.define(7, 34, {{253, 4, kUInt32}, {5, 4, kUInt32}, {1, 2, kUInt16}});
    return w;
}

// A swim in a 25 m pool: six sets of four lengths of 28 s to 32 s, each set a lap, then a rest of
// 96 s that is a lap of its own; records every 4 s (none when the first is due after the end); the
// session, with the start given, and the activity last.
std::vector<uint8_t> poolSwim(Shape const& shape, uint32_t sessionStart = T0)
{
    fittest::FitWriter w = swimWriter();
    w.data(0, cat({{4}, u16(1), u16(2158), u32(3812345678u), u32(T0)}));
    if (shape.timerEvent)
        w.data(3, cat({u32(T0), {0}, {0}}));

    // The lengths and laps by the second they end at, each with its header byte (its local type),
    // written after that second's record.
    std::multimap<uint32_t, std::vector<uint8_t>> ends;
    std::map<uint32_t, uint32_t> distanceAt; // centimetres swum by each length's end
    uint32_t t = T0;
    bool first = true;
    auto const started = [&](uint32_t at) { return shape.everyStartAtZero ? 0 : at; };
    auto const rest = [&](uint32_t seconds) {
        ends.emplace(t + seconds, cat({{4}, u32(t + seconds), u32(started(t)), u32(seconds * 1000), u16(0xFFFF),
                                       u16(0xFFFF), {0xFF}, {0}}));
        ends.emplace(t + seconds,
                     cat({{5}, u32(t + seconds), u32(started(t)), u32(seconds * 1000), u32(0), u16(0)}));
        first = false;
        t += seconds;
    };
    if (shape.restFirst)
        rest(45);
    uint32_t swum = 0;
    for (uint32_t set = 0; set < 6; ++set) {
        uint32_t const setStart = t;
        for (uint32_t i = 0; i < 4; ++i) {
            uint32_t const seconds = 28 + (set + i) % 5;
            uint32_t const start = shape.everyStartAtZero     ? 0
                                   : !first                    ? t
                                   : !shape.firstLengthStarted ? none32
                                   : shape.firstLengthAtZero   ? 0
                                                               : t;
            swum += 2500;
            distanceAt[t + seconds] = swum;
            ends.emplace(t + seconds, cat({{4}, u32(t + seconds), u32(start), u32(seconds * 1000),
                                           u16(uint16_t(16 + i + set % 3)), u16(uint16_t(2500000 / seconds)), {0},
                                           {1}}));
            first = false;
            t += seconds;
        }
        ends.emplace(t, cat({{5}, u32(t), u32(started(setStart)), u32((t - setStart) * 1000), u32(10000), u16(4)}));
        rest(96);
    }
    uint32_t const end = t;

    if (shape.recordBefore)
        w.data(1, cat({u32(T0 - 40), {118}, u32(0), u16(830)}));
    uint32_t distance = 0;
    for (uint32_t now = T0; now <= end; ++now) {
        if (auto const it = distanceAt.find(now); it != distanceAt.end())
            distance = it->second;
        if ((now - T0) % 4 == 0) {
            uint8_t const heartRate = uint8_t(120 + (now - T0) / 60);
            if (!shape.stampedRecords)
                w.data(2, cat({{heartRate}, u32(distance), u16(830)}));
            else if (now >= T0 + shape.firstRecordAt)
                w.data(1, cat({u32(now), {heartRate}, u32(distance), u16(830)}));
        }
        auto const [from, to] = ends.equal_range(now);
        for (auto it = from; it != to; ++it)
            w.raw(it->second);
    }
    w.data(3, cat({u32(end), {0}, {4}}));
    w.data(6, cat({u32(end), u32(sessionStart), u32((end - T0) * 1000), {5}, {17}, u16(2500), u32(swum)}));
    w.data(7, cat({u32(end), u32(end + 3600), u16(1)}));
    return w.file();
}

// A swim in a 25 m pool after a timer start, no record: two laps of four lengths of 28.4 s, each
// length and lap stamped on the second it ends in and told to start on the second it began in (the
// first length's start 0 when asked); the session tells its start.
constexpr uint32_t kTenthsSwimLength = 284; // a length's time in tenths of a second
constexpr uint32_t kTenthsSwimLengths = 8;

std::vector<uint8_t> tenthsSwim(bool firstStartZero)
{
    fittest::FitWriter w = swimWriter();
    // The second within which the given number of lengths end.
    auto const after = [](uint32_t lengths) { return T0 + lengths * kTenthsSwimLength / 10; };
    uint32_t const end = after(kTenthsSwimLengths);
    w.data(0, cat({{4}, u16(1), u16(2158), u32(3812345678u), u32(T0)}));
    w.data(3, cat({u32(T0), {0}, {0}}));
    for (uint32_t i = 0; i < kTenthsSwimLengths; ++i) {
        uint32_t const start = i == 0 && firstStartZero ? 0 : after(i);
        w.data(4, cat({u32(after(i + 1)), u32(start), u32(kTenthsSwimLength * 100), u16(18),
                       u16(uint16_t(25000000 / (kTenthsSwimLength * 100))), {0}, {1}}));
        if (i % 4 == 3)
            w.data(5, cat({u32(after(i + 1)), u32(after(i - 3)), u32(4 * kTenthsSwimLength * 100), u32(10000),
                           u16(4)}));
    }
    w.data(3, cat({u32(end), {0}, {4}}));
    w.data(6, cat({u32(end), u32(T0), u32(kTenthsSwimLengths * kTenthsSwimLength * 100), {5}, {17}, u16(2500),
                   u32(kTenthsSwimLengths * 2500)}));
    w.data(7, cat({u32(end), u32(end + 3600), u16(1)}));
    return w.file();
}

std::vector<std::tuple<std::string, double, double>> deviceRanges(VXWorkoutDocument const& workout)
{
    std::vector<std::tuple<std::string, double, double>> ranges;
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it)
        if ((*it)->hasTag(rDEVICE))
            ranges.emplace_back((*it)->displayName(), (*it)->from(), (*it)->length());
    return ranges;
}

// The import and the date probe date the bytes at the start given.
void expectDatedAt(Imported const& read, std::vector<uint8_t> const& bytes, VXDateTime const& dated)
{
    EXPECT_TRUE(read.workout.dateTime() == dated)
        << "loaded " << read.workout.dateTime().displayISO() << ", expected " << dated.displayISO();
    VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), "swim.fit");
    VXDateTime probed;
    EXPECT_TRUE(workoutDateTimeFromFIT(reader, probed));
    EXPECT_TRUE(probed == dated) << "probed " << probed.displayISO() << ", expected " << dated.displayISO();
}

// The cut copy holds the active lengths that its bytes hold, and every row up to the last of them
// (lengths and rests) and every lap as the whole file has them. The import and the date probe
// date it at the whole swim's start, in the computer's time zone: the device's offset came with
// the activity message at the end.
void expectTheWholeSwimsLengths(Imported const& whole, Imported const& cut, std::vector<uint8_t> const& cutBytes,
                                uint32_t start, std::string const& path)
{
    ASSERT_TRUE(whole.ok) << whole.error;
    ASSERT_TRUE(cut.ok) << cut.error;
    EXPECT_EQ(cut.workout.sportType(), sportSWIM);
    VXDateTime const dated = fitStartDateTime(start, VXRawFitData::unknownOffset, path);
    EXPECT_EQ(cut.workout.dateTime(), dated);
    VXMemoryReader reader(cutBytes.data(), static_cast<unsigned int>(cutBytes.size()), path);
    VXDateTime probed;
    EXPECT_TRUE(workoutDateTimeFromFIT(reader, probed));
    EXPECT_EQ(probed, dated);
    size_t active = 0;
    for (FIT_LENGTH_MESG const& length : fittest::decode(cutBytes, cutBytes.size()).lengths)
        active += length.length_type == 1;
    ASSERT_GT(active, 0u);

    std::vector<double> const strokes = fitimport::channel(cut.workout, kSTROKECOUNT);
    size_t rows = 0, kept = 0;
    for (size_t i = 0; i < strokes.size(); ++i)
        if (strokes[i] != NA) {
            ++kept;
            rows = i + 1;
        }
    EXPECT_EQ(kept, active);
    for (std::string const& name : {kTIME, kDISTANCE, kSTROKECOUNT, kSPEED}) {
        std::vector<double> const part = fitimport::channel(cut.workout, name);
        std::vector<double> const all = fitimport::channel(whole.workout, name);
        ASSERT_GE(part.size(), rows) << name;
        ASSERT_GE(all.size(), rows) << name;
        EXPECT_EQ(std::vector<double>(part.begin(), part.begin() + long(rows)),
                  std::vector<double>(all.begin(), all.begin() + long(rows)))
            << name;
    }
    auto const laps = deviceRanges(cut.workout);
    auto const allLaps = deviceRanges(whole.workout);
    ASSERT_LE(laps.size(), allLaps.size());
    EXPECT_EQ(laps, decltype(laps)(allLaps.begin(), allLaps.begin() + long(laps.size())));
}

// A length's start where told; else its end less its elapsed time, rounded up to whole seconds;
// none where that would fall before the clock's first second, or where the end or the elapsed time
// is absent.
TEST(FitSwimStart, ALengthWithoutItsStartBeginsAtItsEndLessItsElapsedTime)
{
    constexpr uint32_t none = kFitDateTimeInvalid;
    struct Case {
        uint32_t start, end, elapsed, begins;
    } const cases[] = {
        {T0, T0 + 40, 28000, T0},          {T0, none, none, T0},
        {0, T0 + 28, 28000, T0},           {none, T0 + 28, 28000, T0},
        {0, T0 + 28, 27001, T0},           {0, T0 + 28, 27999, T0},
        {0, T0 + 28, 27000, T0 + 1},       {0, T0 + 28, 0, T0 + 28},
        {0, T0 + 28, none, none},          {0, none, 28000, none},
        {none, none, none, none},          {0, 28, 28000, none},
        {0, 27, 28000, none},              {0, 1, 0xFFFFFFFEu, none},
        {0, 0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFEu - 4294968u},
    };
    for (Case const& c : cases) {
        FIT_LENGTH_MESG length;
        std::memset(&length, 0xFF, sizeof length);
        length.start_time = c.start;
        length.timestamp = c.end;
        length.total_elapsed_time = c.elapsed;
        EXPECT_EQ(fitLengthStart(length), c.begins) << c.start << " " << c.end << " " << c.elapsed;
    }
}

TEST(FitSwimStart, WithoutItsSessionASwimStartsAtItsFirstLengthElseTheTimerElseTheFilesCreation)
{
    constexpr uint32_t none = kFitDateTimeInvalid;
    constexpr uint32_t deviceClock = 5000;
    struct Case {
        uint32_t firstLength, timer, created, start;
    } const cases[] = {
        {T0 + 10, T0, T0 - 5, T0 + 10}, {none, T0, T0 - 5, T0},       {none, none, T0 - 5, T0 - 5},
        {none, none, deviceClock, none}, {none, none, none, none},     {deviceClock, T0, T0, deviceClock},
    };
    constexpr uint32_t now = T0 + 86400;
    for (Case const& c : cases)
        EXPECT_EQ(fitSessionlessSwimStart(c.firstLength, c.timer, c.created, {}, now), c.start)
            << c.firstLength << " " << c.timer << " " << c.created;
}

// A swim whose session's start is stamped 0, its end, lengths, laps and records stamped right: the
// start tells nothing, and the swim starts and is dated at its first length, as the same swim
// whose session gives its start: every row and lap at its time, by the import and the date probe
// alike, the checksum sound or failing. Its first record, seconds after its first length, dates
// nothing.
TEST(FitSwimStart, ASessionStartStampedZeroStartsTheSwimAtItsFirstLength)
{
    fitimport::ImportTestApp app;
    Shape const shapes[] = {
        {"its first record 36 s in", true, 36, false, true, true},
        {"its first record 120 s in, no timer event", true, 120, false, true, false},
        {"beginning with a rest, its first record 48 s in", true, 48, true, true, true},
    };
    for (Shape const& shape : shapes) {
        std::vector<uint8_t> const whole = poolSwim(shape);
        // The first length starts the swim.
        ASSERT_EQ(fittest::decode(whole, whole.size()).lengths.front().start_time, T0);
        Imported expected;
        importFIT(expected, whole, "swim.fit");
        ASSERT_TRUE(expected.ok) << expected.error;
        VXMemoryReader wholeReader(whole.data(), static_cast<unsigned int>(whole.size()), "swim.fit");
        VXDateTime wholeProbed;
        ASSERT_TRUE(workoutDateTimeFromFIT(wholeReader, wholeProbed));
        ASSERT_TRUE(wholeProbed == expected.workout.dateTime()) << wholeProbed.displayISO();
        // Its session's start, which its first length's is, an hour ahead of universal time as
        // its activity tells.
        ASSERT_TRUE(expected.workout.dateTime() == fitToDateTime(T0 + 3600))
            << expected.workout.dateTime().displayISO();
        for (bool checksumFails : {false, true}) {
            SCOPED_TRACE(std::string(shape.what) + (checksumFails ? ", checksum failing" : ", checksum sound"));
            std::vector<uint8_t> bytes = poolSwim(shape, 0);
            if (checksumFails)
                bytes.back() ^= 0x01;
            Imported read;
            importFIT(read, bytes, "swim.fit");
            ASSERT_TRUE(read.ok) << read.error;
            for (std::string const& name : {kTIME, kDISTANCE, kSTROKECOUNT, kSPEED})
                EXPECT_EQ(fitimport::channel(read.workout, name), fitimport::channel(expected.workout, name)) << name;
            EXPECT_EQ(deviceRanges(read.workout), deviceRanges(expected.workout));
            VXDateTime const dated = expected.workout.dateTime();
            expectDatedAt(read, bytes, dated);
        }
    }
}

// A swim whose session's start and first length's start are both stamped 0, as a device that
// leaves its start fields at their first value writes it: the swim starts and is dated where its
// first length began, its end less its elapsed time, or at a record before it, by the import and
// the date probe alike; every row and lap at its time, as in the same swim with its starts given.
TEST(FitSwimStart, AFirstLengthStampedZeroStartsTheSwimWhereItBegan)
{
    fitimport::ImportTestApp app;
    Shape const shapes[] = {
        {"its first record 36 s in", true, 36, false, true, true, false, true},
        {"a record 40 s before its first length", true, 36, false, true, true, true, true},
    };
    for (Shape const& shape : shapes) {
        Shape given = shape;
        given.firstLengthAtZero = false;
        std::vector<uint8_t> const whole = poolSwim(given);
        Imported expected;
        importFIT(expected, whole, "swim.fit");
        ASSERT_TRUE(expected.ok) << expected.error;
        std::vector<uint8_t> bytes = poolSwim(shape, 0);
        fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
        ASSERT_EQ(decoded.lengths.front().start_time, 0u);
        // Where the file itself says the swim begins: its first length's end less that length's
        // elapsed time, or a record before it. The activity puts local time an hour ahead.
        FIT_LENGTH_MESG const& first = decoded.lengths.front();
        ASSERT_EQ(first.total_elapsed_time % 1000, 0u);
        uint32_t begins = first.timestamp - first.total_elapsed_time / 1000;
        ASSERT_EQ(begins, T0);
        if (shape.recordBefore)
            begins = std::min(begins, decoded.records.front().timestamp);
        VXDateTime const dated = fitToDateTime(begins + 3600);
        for (bool checksumFails : {false, true}) {
            SCOPED_TRACE(std::string(shape.what) + (checksumFails ? ", checksum failing" : ", checksum sound"));
            std::vector<uint8_t> read = bytes;
            if (checksumFails)
                read.back() ^= 0x01;
            Imported loaded;
            importFIT(loaded, read, "swim.fit");
            ASSERT_TRUE(loaded.ok) << loaded.error;
            for (std::string const& name : {kTIME, kDISTANCE, kSTROKECOUNT, kSPEED})
                EXPECT_EQ(fitimport::channel(loaded.workout, name), fitimport::channel(expected.workout, name))
                    << name;
            EXPECT_EQ(deviceRanges(loaded.workout), deviceRanges(expected.workout));
            expectDatedAt(loaded, read, dated);
        }
    }
}

// The swim's bytes with the starts of the lengths chosen (of n lengths, length i when zeroed(i, n))
// stamped 0, and its session's as well unless kept; the checksum made right again.
std::vector<uint8_t> withStartsAtZero(std::vector<uint8_t> bytes, bool (*zeroed)(size_t, size_t), bool sessionKept)
{
    std::vector<fittest::MessageLayout> const messages = fittest::layOut(bytes);
    size_t const n = size_t(std::count_if(messages.begin(), messages.end(), [](fittest::MessageLayout const& m) {
        return m.global == FIT_MESG_NUM_LENGTH;
    }));
    size_t i = 0;
    for (fittest::MessageLayout const& m : messages) {
        bool const length = m.global == FIT_MESG_NUM_LENGTH;
        if (length ? zeroed(i++, n) : m.global == FIT_MESG_NUM_SESSION && !sessionKept)
            if (size_t const at = m.place4(2); at != m.kAbsent)
                fittest::put32(bytes, at, 0, m.bigEndian);
    }
    fittest::fixChecksum(bytes);
    return bytes;
}

// The swim's bytes with a field of four bytes of the lengths chosen (as above) set to the value; the
// checksum made right again.
std::vector<uint8_t> withLengthsField(std::vector<uint8_t> bytes, uint8_t field, uint32_t value,
                                      bool (*chosen)(size_t, size_t))
{
    std::vector<fittest::MessageLayout> const messages = fittest::layOut(bytes);
    size_t const n = size_t(std::count_if(messages.begin(), messages.end(), [](fittest::MessageLayout const& m) {
        return m.global == FIT_MESG_NUM_LENGTH;
    }));
    size_t i = 0;
    for (fittest::MessageLayout const& m : messages)
        if (m.global == FIT_MESG_NUM_LENGTH && chosen(i++, n))
            if (size_t const at = m.place4(field); at != m.kAbsent)
                fittest::put32(bytes, at, value, m.bigEndian);
    fittest::fixChecksum(bytes);
    return bytes;
}

// The swim's bytes stamped by its device's own clock, which counts from an hour before the swim
// (every stamp that tells a time moved back, a start of 0 left as it is), the file's creation still
// the date; the checksum made right again.
std::vector<uint8_t> onTheDevicesClock(std::vector<uint8_t> bytes)
{
    constexpr uint32_t kBack = T0 - 3600;
    for (fittest::MessageLayout const& m : fittest::layOut(bytes)) {
        std::vector<uint8_t> fields = {253};
        if (m.global == FIT_MESG_NUM_LAP || m.global == FIT_MESG_NUM_LENGTH || m.global == FIT_MESG_NUM_SESSION)
            fields.push_back(2);
        else if (m.global == FIT_MESG_NUM_ACTIVITY)
            fields.push_back(5);
        else if (m.global != FIT_MESG_NUM_RECORD && m.global != FIT_MESG_NUM_EVENT)
            continue;
        for (uint8_t const field : fields)
            if (size_t const at = m.place4(field); at != m.kAbsent)
                if (uint32_t const stamp = fittest::get32(bytes, at, m.bigEndian); stamp != 0 && stamp != none32)
                    fittest::put32(bytes, at, stamp - kBack, m.bigEndian);
    }
    fittest::fixChecksum(bytes);
    return bytes;
}

// A swim read with some of its starts stamped 0, and the same swim with its starts given.
struct StartsZeroed {
    std::string what;
    std::vector<uint8_t> given, zeroed;
    std::vector<double> times = {}; // of the given swim's rows, where the swim's writing tells them
};

// The lengths whose starts are stamped 0: of n lengths, length i when chosen.
bool firstLength(size_t i, size_t)
{
    return i == 0;
}
bool firstTwoLengths(size_t i, size_t)
{
    return i < 2;
}
bool everyLength(size_t, size_t)
{
    return true;
}
bool middleLength(size_t i, size_t n)
{
    return i == n / 2;
}
bool everyOtherLength(size_t i, size_t)
{
    return i % 2 == 0;
}

// The lengths whose starts are stamped 0, by what they are.
struct ZeroedLengths {
    char const* what;
    bool (*zeroed)(size_t i, size_t n);
};
ZeroedLengths const kZeroedLengths[] = {
    {"the first length's start", firstLength},
    {"the first two lengths' starts", firstTwoLengths},
    {"every length's start", everyLength},
    {"one length's start in the middle", middleLength},
    {"every other length's start", everyOtherLength},
};

// The swim with its starts stamped 0 reads every row and lap at its time, and is dated alike by
// the import and the date probe, as the swim with its starts given, whether its checksum holds or
// not.
void expectReadAsGiven(StartsZeroed const& c)
{
    SCOPED_TRACE(c.what);
    fittest::Decoded const given = fittest::decode(c.given, c.given.size());
    fittest::Decoded const decoded = fittest::decode(c.zeroed, c.zeroed.size());
    ASSERT_EQ(decoded.lengths.size(), given.lengths.size());
    ASSERT_FALSE(given.sessions.empty());
    ASSERT_FALSE(given.activities.empty());
    size_t active = 0, zeroes = 0;
    for (size_t i = 0; i < given.lengths.size(); ++i) {
        ASSERT_NE(given.lengths[i].start_time, 0u);
        active += given.lengths[i].length_type == 1;
        zeroes += decoded.lengths[i].start_time == 0;
    }
    ASSERT_GT(zeroes, 0u);
    // Dated where the swim with its starts given begins, its session's start or a record
    // before it, in the time zone its activity tells. A swim on its device's clock is dated by
    // its file's creation, made as its first record was taken.
    uint32_t begins = given.sessions.front().start_time;
    if (!given.records.empty())
        begins = std::min(begins, given.records.front().timestamp);
    if (begins < 0x10000000u) {
        ASSERT_FALSE(given.records.empty());
        begins += given.fileIds.front().time_created - given.records.front().timestamp;
    }
    FIT_ACTIVITY_MESG const& activity = given.activities.back();
    VXDateTime const dated = fitToDateTime(begins + activity.local_timestamp - activity.timestamp);
    double const pool = given.sessions.front().pool_length / 100.0;

    for (bool checksumFails : {false, true}) {
        SCOPED_TRACE(checksumFails ? "checksum failing" : "checksum sound");
        std::vector<uint8_t> givenBytes = c.given, bytes = c.zeroed;
        if (checksumFails) {
            givenBytes.back() ^= 0x01;
            bytes.back() ^= 0x01;
        }
        Imported expected, read;
        importFIT(expected, givenBytes, "swim.fit");
        importFIT(read, bytes, "swim.fit");
        ASSERT_TRUE(expected.ok) << expected.error;
        ASSERT_TRUE(read.ok) << read.error;
        // The swim with its starts given: a row with a distance for each active length, the
        // pool's length each, dated where it begins.
        std::vector<double> const distances = fitimport::channel(expected.workout, kDISTANCE);
        ASSERT_EQ(size_t(std::count_if(distances.begin(), distances.end(), [](double d) { return d != NA; })),
                  active);
        auto const last = std::find_if(distances.rbegin(), distances.rend(), [](double d) { return d != NA; });
        ASSERT_NE(last, distances.rend());
        EXPECT_NEAR(*last, double(active) * pool / 1000.0, 1e-9);
        ASSERT_TRUE(expected.workout.dateTime() == dated) << expected.workout.dateTime().displayISO();
        if (!c.times.empty()) {
            std::vector<double> const times = fitimport::channel(expected.workout, kTIME);
            ASSERT_EQ(times.size(), c.times.size());
            for (size_t i = 0; i < times.size(); ++i)
                EXPECT_NEAR(times[i], c.times[i], 1e-6) << "row " << i;
        }

        std::vector<std::string> names;
        expected.workout.vectorNames(names);
        ASSERT_FALSE(names.empty());
        for (std::string const& name : names)
            EXPECT_EQ(fitimport::channel(read.workout, name), fitimport::channel(expected.workout, name)) << name;
        EXPECT_EQ(deviceRanges(read.workout), deviceRanges(expected.workout));
        expectDatedAt(read, bytes, dated);
    }
}

// A pool swim whose starts are stamped 0, some lengths' or all, its session's or not: a length
// without its start begins at its end less its own elapsed time, and the swim where its first
// length began (or at a record before it). It reads as the same swim with its starts given: the
// real pool swim, whose watch stamps a length's end as it writes it, often after the next length
// began, the written swim with every start 0 and no record, and the written swim on its device's
// own clock with every start 0, whose starts of 0 are no stamps of it.
TEST(FitSwimStart, LengthsStampedZeroBeginAtTheirEndLessTheirElapsedTime)
{
    fitimport::ImportTestApp app;
    std::vector<StartsZeroed> cases;
    std::span<ZeroedLengths const> const lengths = kZeroedLengths;
    if (std::string const path = testdata::path("fit/event_timestamp.fit"); !path.empty()) {
        std::vector<uint8_t> given = fittest::readFile(path);
        fittest::fixChecksum(given);
        for (ZeroedLengths const& l : lengths)
            for (bool sessionKept : {false, true})
                cases.push_back({std::string("event_timestamp.fit, ") + l.what +
                                     (sessionKept ? "" : " and the session's") + " 0",
                                 given, withStartsAtZero(given, l.zeroed, sessionKept)});
    } else {
        std::cout << "[  SKIPPED ] the real pool swim: shared data not present" << std::endl;
    }
    // No record and no timer event: nothing but the lengths tells where the swim began.
    Shape const unrecorded{"no record", true, 1000000, false, true, false};
    Shape zeroed = unrecorded;
    zeroed.everyStartAtZero = true;
    for (bool sessionKept : {false, true})
        cases.push_back({std::string("the written swim without a record, every length's and lap's start") +
                             (sessionKept ? "" : " and the session's") + " 0",
                         poolSwim(unrecorded), poolSwim(zeroed, sessionKept ? T0 : 0)});
    Shape const recorded{"records from its start", true, 0, false, true, true};
    Shape clockZeroed = recorded;
    clockZeroed.everyStartAtZero = true;
    for (bool sessionKept : {false, true})
        cases.push_back({std::string("the written swim on its device's clock, every length's and lap's start") +
                             (sessionKept ? "" : " and the session's") + " 0",
                         onTheDevicesClock(poolSwim(recorded)),
                         onTheDevicesClock(poolSwim(clockZeroed, sessionKept ? T0 : 0))});
    for (StartsZeroed const& c : cases)
        expectReadAsGiven(c);
}

// A start found from a length's elapsed time lies before none of the session's told start, the
// start of the length before it and the first time the file tells; where it would, the length
// begins at those bounds. A length that tells neither its start nor its end begins where the
// length before it ends, else at the next length's start less its own elapsed time. So the swim
// reads as with its starts given: the real pool swim without its lengths' end stamps, the real
// pool swim whose first length's elapsed time is damaged, and a written swim each of whose lengths
// is stamped on the second it ends in, its elapsed time rounded up finding a start a second early.
TEST(FitSwimStart, ALengthsStartStaysWithinWhatTheFileTells)
{
    fitimport::ImportTestApp app;
    std::vector<StartsZeroed> cases;
    if (std::string const path = testdata::path("fit/event_timestamp.fit"); !path.empty()) {
        std::vector<uint8_t> real = fittest::readFile(path);
        fittest::fixChecksum(real);
        // Lengths that tell their start and elapsed time alone.
        std::vector<uint8_t> const unstamped = withLengthsField(real, 253, kFitDateTimeInvalid, everyLength);
        for (FIT_LENGTH_MESG const& length : fittest::decode(unstamped, unstamped.size()).lengths)
            ASSERT_EQ(length.timestamp, kFitDateTimeInvalid);
        std::span<ZeroedLengths const> const lengths(kZeroedLengths, 4);
        for (ZeroedLengths const& l : lengths)
            for (bool sessionKept : {false, true})
                cases.push_back({std::string("event_timestamp.fit without its lengths' ends, ") + l.what +
                                     (sessionKept ? "" : " and the session's") + " 0",
                                 unstamped, withStartsAtZero(unstamped, l.zeroed, sessionKept)});
        // An elapsed time of 49.7 days, one short of none.
        std::vector<uint8_t> const damaged = withLengthsField(real, 3, 0xFFFFFFFEu, firstLength);
        ASSERT_EQ(fittest::decode(damaged, damaged.size()).lengths.front().total_elapsed_time, 0xFFFFFFFEu);
        cases.push_back({"event_timestamp.fit, its first length's elapsed time damaged, its start and the "
                         "session's 0",
                         damaged, withStartsAtZero(damaged, firstLength, false)});
        cases.push_back({"event_timestamp.fit, its first length's elapsed time damaged, every length's start 0",
                         damaged, withStartsAtZero(damaged, everyLength, true)});
    } else {
        std::cout << "[  SKIPPED ] the real pool swim: shared data not present" << std::endl;
    }
    // A row for each length, at the end of its 28.4 s, 25 m each.
    std::vector<double> times;
    for (uint32_t i = 1; i <= kTenthsSwimLengths; ++i)
        times.push_back(i * kTenthsSwimLength / 10.0);
    cases.push_back({"the written swim stamped on the seconds its lengths end in, its first length's start 0",
                     tenthsSwim(false), tenthsSwim(true), times});
    for (StartsZeroed const& c : cases)
        expectReadAsGiven(c);
}

// The swim's bytes with every lap's start stamped 0; the checksum made right again.
std::vector<uint8_t> withLapStartsAtZero(std::vector<uint8_t> bytes)
{
    for (fittest::MessageLayout const& m : fittest::layOut(bytes))
        if (m.global == FIT_MESG_NUM_LAP)
            if (size_t const at = m.place4(2); at != m.kAbsent)
                fittest::put32(bytes, at, 0, m.bigEndian);
    fittest::fixChecksum(bytes);
    return bytes;
}

// The lengths after the first and after the one in the middle (firstLength, middleLength), the two
// in the middle, and the lengths after the first two and after the two in the middle.
bool secondLength(size_t i, size_t)
{
    return i == 1;
}
bool afterTheMiddleLength(size_t i, size_t n)
{
    return i == n / 2 + 1;
}
bool middleTwoLengths(size_t i, size_t n)
{
    return i == n / 2 || i == n / 2 + 1;
}
bool thirdLength(size_t i, size_t)
{
    return i == 2;
}
bool afterTheMiddleTwoLengths(size_t i, size_t n)
{
    return i == n / 2 + 2;
}

// A row of a pool swim as its lengths' own fields tell it; NA where they tell nothing.
struct SwimRow {
    double time, distance, speed, strokes;
};

// The rows of a swim whose laps last as long as their lengths (asserted), from its lengths' fields:
// each active length a row at the sum of the elapsed times up to its end, at the pool's length
// times the active lengths so far, at its own speed (km/h) and strokes; each run of rests a row at
// its end. rowOf tells which row each length ends.
std::vector<SwimRow> rowsOfTheLengths(fittest::Decoded const& swim, std::vector<size_t>& rowOf)
{
    std::vector<SwimRow> rows;
    uint64_t ms = 0, lapMs = 0, active = 0;
    size_t lap = 0;
    bool resting = false;
    double const pool = swim.sessions.front().pool_length / 100.0;
    rowOf.clear();
    for (FIT_LENGTH_MESG const& l : swim.lengths) {
        EXPECT_NE(l.total_elapsed_time, none32);
        bool const rest = l.length_type == 0;
        if (resting && !rest)
            rows.back().time = ms / 1000.0;
        ms += l.total_elapsed_time;
        if (rest && !resting)
            rows.push_back({NA, NA, NA, NA});
        else if (!rest)
            rows.push_back({ms / 1000.0, double(++active) * pool / 1000.0,
                            l.avg_speed == 0xFFFF ? NA : l.avg_speed * 3600.0 / 1000000.0,
                            l.total_strokes == 0xFFFF ? NA : double(l.total_strokes)});
        resting = rest;
        rowOf.push_back(rows.size() - 1);
        // The laps follow their lengths: each ends when they do.
        lapMs += l.total_elapsed_time;
        if (lap < swim.laps.size() && lapMs == swim.laps[lap].total_elapsed_time) {
            lapMs = 0;
            ++lap;
        }
    }
    if (resting)
        rows.back().time = ms / 1000.0;
    EXPECT_EQ(lap, swim.laps.size()) << "the laps last as long as their lengths";
    return rows;
}

// The reading's rows are the swim's: each at the time, distance, speed and strokes that its
// lengths' fields tell, but for the rows that the damaged lengths end, which keep their distance,
// speed and strokes and lie between the rows beside them.
void expectTheLengthsRows(Imported const& read, std::vector<SwimRow> const& rows,
                          std::vector<size_t> const& damagedRows = {})
{
    std::vector<double> const times = fitimport::channel(read.workout, kTIME);
    std::vector<double> const distances = fitimport::channel(read.workout, kDISTANCE);
    std::vector<double> const speeds = fitimport::channel(read.workout, kSPEED);
    std::vector<double> const strokes = fitimport::channel(read.workout, kSTROKECOUNT);
    ASSERT_EQ(times.size(), rows.size());
    ASSERT_EQ(distances.size(), rows.size());
    ASSERT_EQ(speeds.size(), rows.size());
    ASSERT_EQ(strokes.size(), rows.size());
    auto const same = [](double read, double told) {
        return read == told || (read != NA && told != NA && std::abs(read - told) < 1e-6);
    };
    // The workout keeps speeds in tenths of a km/h.
    auto const sameSpeed = [](double read, double told) {
        return read == told || (read != NA && told != NA && std::abs(read - told) <= 0.05 + 1e-9);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        if (std::find(damagedRows.begin(), damagedRows.end(), i) != damagedRows.end()) {
            EXPECT_GT(times[i], i > 0 ? times[i - 1] : 0.0);
            if (i + 1 < rows.size())
                EXPECT_LT(times[i], times[i + 1]);
        } else {
            EXPECT_PRED2(same, times[i], rows[i].time);
        }
        EXPECT_PRED2(same, distances[i], rows[i].distance);
        EXPECT_PRED2(sameSpeed, speeds[i], rows[i].speed);
        EXPECT_PRED2(same, strokes[i], rows[i].strokes);
    }
}

// A length whose elapsed time cannot be (49.7 days, one short of none: longer than the session, and
// finding a start before the swim's) takes neither its start nor its time from it, its start told
// or stamped 0, its end stamped or not: it lies between the lengths beside it, and every other row
// of the real pool swim keeps its time and every row its distance, speed and strokes, the length
// after it one without its start and end stamps too. Two such lengths in a row, the first two or
// two in the middle of a lap, share what their lap leaves them, and no other row moves. So does a
// length 60 s longer than it was where the starts are told: no place between its start and the next
// length's holds it. The swim is dated where it was.
TEST(FitSwimStart, ALengthWhoseElapsedTimeCannotBeTakesNoTimeFromIt)
{
    fitimport::ImportTestApp app;
    std::string const path = testdata::path("fit/event_timestamp.fit");
    if (path.empty())
        GTEST_SKIP() << "the real pool swim: shared data not present";
    std::vector<uint8_t> real = fittest::readFile(path);
    fittest::fixChecksum(real);
    fittest::Decoded const given = fittest::decode(real, real.size());
    ASSERT_FALSE(given.sessions.empty());
    ASSERT_FALSE(given.records.empty());
    ASSERT_FALSE(given.activities.empty());
    FIT_ACTIVITY_MESG const& activity = given.activities.back();
    uint32_t const begins = std::min(given.sessions.front().start_time, given.records.front().timestamp);
    VXDateTime const dated = fitToDateTime(begins + activity.local_timestamp - activity.timestamp);

    // The lengths damaged, the one after them, and by how much each is made longer: 0 for 49.7 days.
    struct Damage {
        char const* what;
        bool (*damaged)(size_t, size_t);
        bool (*after)(size_t, size_t);
        uint32_t longerBy = 0;
    } const damages[] = {
        {"the first length's elapsed time", firstLength, secondLength},
        {"the middle length's elapsed time", middleLength, afterTheMiddleLength},
        {"the first two lengths' elapsed times", firstTwoLengths, thirdLength},
        {"the two middle lengths' elapsed times", middleTwoLengths, afterTheMiddleTwoLengths},
        {"the middle length's elapsed time 60 s longer", middleLength, afterTheMiddleLength, 60000},
    };
    // The swim's starts, and the lengths' end stamps: every one's, all but the next length's, or none.
    struct Stamps {
        char const* what;
        bool startsTold, stamplessAfter, endsStamped;
    } const stamps[] = {
        {"the starts told", true, false, true},
        {"every start 0", false, false, true},
        {"the starts told, the next length without its start and end", true, true, true},
        {"every start 0, the next length without its start and end", false, true, true},
        {"the starts told, no length's end stamped", true, false, false},
        {"every start 0, no length's end stamped", false, false, false},
    };
    for (Stamps const& st : stamps)
        for (Damage const& d : damages) {
            // A length somewhat too long lies where the starts around it tell it.
            if (d.longerBy > 0 && (!st.startsTold || st.stamplessAfter))
                continue;
            SCOPED_TRACE(std::string(d.what) + " damaged, " + st.what);
            std::vector<uint8_t> swim = real;
            if (!st.startsTold)
                swim = withLapStartsAtZero(withStartsAtZero(swim, everyLength, false));
            if (st.stamplessAfter)
                swim = withLengthsField(withLengthsField(swim, 253, none32, d.after), 2, none32, d.after);
            if (!st.endsStamped)
                swim = withLengthsField(swim, 253, none32, everyLength);
            fittest::Decoded const undamaged = fittest::decode(swim, swim.size());
            size_t const n = undamaged.lengths.size();
            ASSERT_GT(n, 2u);
            uint32_t const elapsed =
                d.longerBy > 0 ? undamaged.lengths[n / 2].total_elapsed_time + d.longerBy : 0xFFFFFFFEu;
            std::vector<uint8_t> const damaged = withLengthsField(swim, 3, elapsed, d.damaged);
            std::vector<FIT_LENGTH_MESG> const lengths = fittest::decode(damaged, damaged.size()).lengths;
            ASSERT_EQ(lengths.size(), n);
            std::vector<size_t> rowOf, damagedRows;
            std::vector<SwimRow> const rows = rowsOfTheLengths(undamaged, rowOf);
            for (size_t i = 0; i < n; ++i)
                if (d.damaged(i, n)) {
                    ASSERT_EQ(lengths[i].total_elapsed_time, elapsed);
                    damagedRows.push_back(rowOf[i]);
                }
            for (bool checksumFails : {false, true}) {
                SCOPED_TRACE(checksumFails ? "checksum failing" : "checksum sound");
                std::vector<uint8_t> whole = swim, bytes = damaged;
                if (checksumFails) {
                    whole.back() ^= 0x01;
                    bytes.back() ^= 0x01;
                }
                // The swim as its fields tell it, undamaged and damaged.
                Imported expected, read;
                importFIT(expected, whole, "swim.fit");
                ASSERT_TRUE(expected.ok) << expected.error;
                expectTheLengthsRows(expected, rows);
                importFIT(read, bytes, "swim.fit");
                ASSERT_TRUE(read.ok) << read.error;
                expectTheLengthsRows(read, rows, damagedRows);
                expectDatedAt(read, bytes, dated);
            }
        }
}

// A pool swim of eight lengths in two laps, 28 s to 31 s each, its session's start 0, without a
// timer start or record (the timer's stop at its end), created when asked. Its lengths' and laps'
// starts told or stamped 0, its lengths' ends stamped or not, its first length's start 0 and
// elapsed time damaged when asked, and its laps' elapsed times told or not.
struct EightLengths {
    char const* what;
    bool lengthStarts = true, lapStarts = true, lengthEnds = true, firstDamaged = false, lapTimes = true;
};

std::vector<uint8_t> eightLengthSwim(EightLengths const& shape, uint32_t created, uint32_t sessionStart = 0)
{
    fittest::FitWriter w = swimWriter();
    w.data(0, cat({{4}, u16(1), u16(2158), u32(3812345678u), u32(created)}));
    uint32_t t = T0, lapStart = T0;
    for (uint32_t i = 0; i < 8; ++i) {
        uint32_t const seconds = 28 + i % 4;
        bool const damaged = i == 0 && shape.firstDamaged;
        uint32_t const start = shape.lengthStarts && !damaged ? t : 0;
        w.data(4, cat({u32(shape.lengthEnds ? t + seconds : none32), u32(start),
                       u32(damaged ? 0xFFFFFFFEu : seconds * 1000), u16(18), u16(uint16_t(25000000 / seconds)), {0},
                       {1}}));
        t += seconds;
        if (i % 4 == 3) {
            w.data(5, cat({u32(t), u32(shape.lapStarts ? lapStart : 0),
                           u32(shape.lapTimes ? (t - lapStart) * 1000 : none32), u32(10000), u16(4)}));
            lapStart = t;
        }
    }
    w.data(3, cat({u32(t), {0}, {4}}));
    w.data(6, cat({u32(t), u32(sessionStart), u32((t - T0) * 1000), {5}, {17}, u16(2500), u32(20000)}));
    w.data(7, cat({u32(t), u32(t + 3600), u16(1)}));
    return w.file();
}

// Where its session tells no start, a swim is bounded by its own times (its laps' and lengths'
// told starts here), its file's creation only where none tells: created an hour or a day before
// or a day after its lengths, the swim is dated at its first length, as with every start told, by
// the import and the date probe alike, and reads all its lengths. A bound past a length's end
// stamp bounds nothing of it.
TEST(FitSwimStart, ASwimWhoseSessionTellsNoStartIsBoundByItsOwnTimesBeforeItsCreation)
{
    fitimport::ImportTestApp app;
    EightLengths const shapes[] = {
        {"its first length's start 0 and elapsed time damaged", true, true, true, true},
        {"its first length's start 0 and elapsed time damaged, its laps' times absent", true, true, true, true, false},
        {"every length's start 0, no length's end stamped", false, true, false},
        {"every length's and lap's start 0", false, false, true},
    };
    // The same swim with every start and end told.
    std::vector<uint8_t> const told = eightLengthSwim({"told"}, T0, T0);
    fittest::Decoded const decoded = fittest::decode(told, told.size());
    ASSERT_EQ(decoded.lengths.size(), 8u);
    FIT_ACTIVITY_MESG const& activity = decoded.activities.back();
    VXDateTime const dated =
        fitToDateTime(decoded.lengths.front().start_time + activity.local_timestamp - activity.timestamp);
    std::vector<size_t> rowOf;
    std::vector<SwimRow> const rows = rowsOfTheLengths(decoded, rowOf);
    ASSERT_EQ(rows.size(), 8u);
    for (EightLengths const& shape : shapes)
        for (int64_t const created : {-3600, -86400, 86400}) {
            std::vector<uint8_t> const swim = eightLengthSwim(shape, uint32_t(int64_t(T0) + created));
            for (bool checksumFails : {false, true}) {
                SCOPED_TRACE(std::string(shape.what) + ", created " + std::to_string(created) + " s from its start" +
                             (checksumFails ? ", checksum failing" : ", checksum sound"));
                std::vector<uint8_t> bytes = swim;
                if (checksumFails)
                    bytes.back() ^= 0x01;
                Imported read;
                importFIT(read, bytes, "swim.fit");
                ASSERT_TRUE(read.ok) << read.error;
                expectTheLengthsRows(read, rows,
                                     shape.firstDamaged ? std::vector<size_t>{rowOf.front()} : std::vector<size_t>{});
                expectDatedAt(read, bytes, dated);
            }
        }
}

// A pool swim of 20 lengths of 25 m in laps of 6, 8 and 6, its tenth an idle one of 41.3 s, the
// others 26.5 s to 31.3 s, as a watch that stamps its lengths in batches writes it: a stamp 3 s after
// the last of the 7, 5 and 8 lengths of each batch ended closes them all, and a lap ending among them
// is written with them, so stamped. Every length's and lap's start 0, no timer start or record; the
// session's start given or 0.
std::vector<uint8_t> batchedSwim(uint32_t sessionStart)
{
    constexpr size_t kLengths = 20, kIdle = 9;
    constexpr size_t lapEnds[] = {5, 13, 19}, batchEnds[] = {6, 11, 19};
    std::vector<uint32_t> elapsed, endMs;
    uint32_t ms = 0;
    for (size_t i = 0; i < kLengths; ++i) {
        elapsed.push_back(i == kIdle ? 41300 : 26500 + uint32_t(i * 2417 % 4800));
        ms += elapsed.back();
        endMs.push_back(ms);
    }
    auto const stampOf = [&](size_t i) {
        size_t const last = *std::find_if(std::begin(batchEnds), std::end(batchEnds), [i](size_t b) { return b >= i; });
        return T0 + endMs[last] / 1000 + 3;
    };
    fittest::FitWriter w = swimWriter();
    w.data(0, cat({{4}, u16(1), u16(2158), u32(3812345678u), u32(T0)}));
    uint32_t lapMs = 0, lapActive = 0, active = 0;
    for (size_t i = 0; i < kLengths; ++i) {
        bool const idle = i == kIdle;
        w.data(4, cat({u32(stampOf(i)), u32(0), u32(elapsed[i]), u16(idle ? 0xFFFF : uint16_t(15 + i % 4)),
                       u16(idle ? 0xFFFF : uint16_t(25000000 / elapsed[i])), {uint8_t(idle ? 0xFF : 0)},
                       {uint8_t(idle ? 0 : 1)}}));
        lapMs += elapsed[i];
        lapActive += !idle;
        active += !idle;
        if (std::find(std::begin(lapEnds), std::end(lapEnds), i) != std::end(lapEnds)) {
            w.data(5, cat({u32(stampOf(i)), u32(0), u32(lapMs), u32(lapActive * 2500), u16(uint16_t(lapActive))}));
            lapMs = 0;
            lapActive = 0;
        }
    }
    uint32_t const end = stampOf(kLengths - 1);
    w.data(3, cat({u32(end), {0}, {4}}));
    w.data(6, cat({u32(end), u32(sessionStart), u32(ms), {5}, {17}, u16(2500), u32(active * 2500)}));
    w.data(7, cat({u32(end), u32(end + 3600), u16(1)}));
    return w.file();
}

// A swim whose lengths are stamped in batches, every start 0: a length's end less its elapsed time
// finds a start before the length before it, which tells an end stamped late, not an elapsed time
// that cannot be. Every row lies at the time its lengths' elapsed times tell, with the whole
// distance, its session's start given or 0, the checksum sound or failing; the import and the date
// probe date it alike, at the session's start where given.
TEST(FitSwimStart, ASwimStampedInBatchesKeepsEveryLengthsTime)
{
    fitimport::ImportTestApp app;
    std::vector<uint8_t> const given = batchedSwim(T0);
    fittest::Decoded const decoded = fittest::decode(given, given.size());
    ASSERT_EQ(decoded.lengths.size(), 20u);
    ASSERT_EQ(decoded.laps.size(), 3u);
    // Some length finds its start before the one before it does.
    bool stepsBack = false;
    for (size_t i = 1; i < decoded.lengths.size(); ++i)
        stepsBack |= fitLengthStart(decoded.lengths[i]) < fitLengthStart(decoded.lengths[i - 1]);
    ASSERT_TRUE(stepsBack);
    std::vector<size_t> rowOf;
    std::vector<SwimRow> const rows = rowsOfTheLengths(decoded, rowOf);
    ASSERT_EQ(rows.size(), 20u);
    FIT_ACTIVITY_MESG const& activity = decoded.activities.back();
    VXDateTime const dated = fitToDateTime(T0 + activity.local_timestamp - activity.timestamp);
    for (uint32_t const sessionStart : {T0, 0u})
        for (bool checksumFails : {false, true}) {
            SCOPED_TRACE(std::string(sessionStart ? "the session's start given" : "the session's start 0") +
                         (checksumFails ? ", checksum failing" : ", checksum sound"));
            std::vector<uint8_t> bytes = batchedSwim(sessionStart);
            if (checksumFails)
                bytes.back() ^= 0x01;
            Imported read;
            importFIT(read, bytes, "swim.fit");
            ASSERT_TRUE(read.ok) << read.error;
            expectTheLengthsRows(read, rows);
            std::vector<double> const distances = fitimport::channel(read.workout, kDISTANCE);
            ASSERT_FALSE(distances.empty());
            EXPECT_NEAR(distances.back(), 19 * 25 / 1000.0, 1e-9);
            if (sessionStart) {
                expectDatedAt(read, bytes, dated);
            } else {
                VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), "swim.fit");
                VXDateTime probed;
                EXPECT_TRUE(workoutDateTimeFromFIT(reader, probed));
                EXPECT_TRUE(probed == read.workout.dateTime())
                    << "probed " << probed.displayISO() << ", loaded " << read.workout.dateTime().displayISO();
            }
        }
}

// Where each length starts and whether its elapsed time can be its time: one longer than the
// session or its lap cannot, nor one that no place holds between where the lengths before it ended
// at the earliest (the swim's start, the told starts and elapsed times) and where it must have
// ended, within the second a stamp tells: its end stamp where it tells no start, the next length's
// told start. A start found before the length before it's is an end stamped late or with the
// lengths after it, and the length starts at the bounds. A length whose time cannot be runs from
// where the length before it ended, else from the bounds, never from past its own end stamp, and
// the length after it that tells neither start nor end begins at its end stamp. A bound past a
// length's end bounds nothing of it.
TEST(FitSwimStart, ALengthsElapsedTimeThatCannotBeFindsNoStart)
{
    constexpr uint32_t none = kFitDateTimeInvalid, damaged = 0xFFFFFFFEu, longest = 600000;
    struct Length {
        uint32_t start, end, elapsed, lap = none; // lap: its lap's elapsed time
    };
    struct Place {
        uint32_t start;
        bool timed;
        bool operator==(Place const&) const = default;
    };
    struct Case {
        char const* what;
        uint32_t notBefore;
        std::vector<Length> lengths;
        std::vector<Place> places;
    } const cases[] = {
        {"rounded up a second early", T0, {{0, T0 + 28, 28400}}, {{T0, true}}},
        {"two seconds early", T0, {{0, T0 + 28, 29001}}, {{T0, false}}},
        {"49.7 days", T0, {{0, T0 + 28, damaged}}, {{T0, false}}},
        {"49.7 days, a start told", T0, {{T0, T0 + 28, damaged}}, {{T0, false}}},
        {"a start told, the end stamped at it", T0, {{T0, T0, 30000}}, {{T0, true}}},
        {"before the clock began", 100, {{0, 1000, 2000000}}, {{100, false}}},
        {"after a length", T0, {{0, T0 + 28, 28000}, {0, T0 + 60, damaged}}, {{T0, true}, {T0 + 28, false}}},
        {"before a length without its start and end",
         T0,
         {{0, T0 + 31, damaged}, {none, none, 30000}},
         {{T0, false}, {T0 + 31, true}}},
        {"past its own end", T0, {{T0, T0 + 100, damaged}, {0, T0 + 50, damaged}}, {{T0, false}, {T0 + 50, false}}},
        {"longer than the session, its end not stamped", T0, {{T0 + 5, none, 600001}}, {{T0 + 5, false}}},
        {"as long as the session", T0, {{0, T0 + 600, 600000}}, {{T0, true}}},
        {"its bound a day after its end", T0 + 86400, {{0, T0 + 28, 28000}}, {{T0, true}}},
        {"stamped with the length after it",
         T0,
         {{0, T0 + 60, 28000}, {0, T0 + 60, 30000}},
         {{T0 + 32, true}, {T0 + 32, true}}},
        {"stamped with the length after it, the two not held by the stamp",
         T0,
         {{0, T0 + 60, 28000}, {0, T0 + 60, 33001}},
         {{T0 + 32, true}, {T0 + 60, false}}},
        {"longer than its lap", T0, {{0, T0 + 40, 30000, 29999}}, {{T0, false}}},
        {"as long as its lap", T0, {{0, T0 + 40, 30000, 30000}}, {{T0 + 10, true}}},
        {"past the next length's told start by a second",
         T0,
         {{T0, T0 + 40, 31001}, {T0 + 30, T0 + 70, 28000}},
         {{T0, false}, {T0 + 30, true}}},
        {"within the second of the next length's told start",
         T0,
         {{T0, T0 + 40, 31000}, {T0 + 30, T0 + 70, 28000}},
         {{T0, true}, {T0 + 30, true}}},
    };
    for (Case const& c : cases) {
        std::vector<FIT_LENGTH_MESG> lengths;
        std::vector<uint32_t> laps;
        for (Length const& l : c.lengths) {
            laps.push_back(l.lap);
            FIT_LENGTH_MESG& length = lengths.emplace_back();
            std::memset(&length, 0xFF, sizeof length);
            length.start_time = l.start;
            length.timestamp = l.end;
            length.total_elapsed_time = l.elapsed;
        }
        std::vector<Place> places;
        for (VXFitLengthPlace const& place : fitLengthPlaces(lengths, c.notBefore, longest, laps))
            places.push_back({place.start, place.timed});
        std::string got;
        for (Place const& p : places)
            got += " " + std::to_string(int64_t(p.start) - int64_t(T0)) + (p.timed ? " timed" : " untimed");
        EXPECT_TRUE(places == c.places) << c.what << ":" << got;
    }
}

// Without its session's start, a swim's bound is the first of its timer's start, its first
// record and its laps' and lengths' told starts; its creation only where none of these tells.
TEST(FitSwimStart, WithoutItsSessionsStartASwimIsBoundByItsOwnTimesElseItsCreation)
{
    constexpr uint32_t none = kFitDateTimeInvalid;
    constexpr uint32_t deviceClock = 5000;
    struct Case {
        uint32_t session, created, timer, record, lap, length, bound;
    } const cases[] = {
        {T0 + 5, T0 - 86400, T0, T0, T0, T0, T0 + 5},
        {none, T0 - 86400, T0 + 3, T0 + 4, T0 + 2, T0 + 1, T0 + 1},
        {none, T0 - 3600, T0 + 3, T0, none, none, T0},
        {none, T0 + 86400, T0 + 3, none, none, none, T0 + 3},
        {none, T0 - 86400, none, none, T0 + 2, 0, T0 + 2},
        {none, T0 - 86400, none, none, 0, none, T0 - 86400},
        {none, T0 + 86400, none, none, none, 0, T0 + 86400},
        {none, deviceClock, none, none, 0, 0, none},
        {none, none, none, none, none, none, none},
    };
    for (Case const& c : cases) {
        FIT_LENGTH_MESG length;
        std::memset(&length, 0xFF, sizeof length);
        length.start_time = c.length;
        uint32_t const lapStarts[] = {c.lap};
        EXPECT_EQ(fitSwimNotBefore(c.session, c.created, c.timer, c.record, lapStarts, {&length, 1}), c.bound)
            << c.session << " " << c.created << " " << c.timer << " " << c.record << " " << c.lap << " " << c.length;
    }
}

class FitSwimCut : public ::testing::Test {
protected:
    fitimport::ImportTestApp app;
};

TEST_F(FitSwimCut, ACutSwimKeepsTheWholeSwimsLengthsHoweverTheWatchStampsIt)
{
    Shape const shapes[] = {
        {"records without a stamp", false, 0, false, true, true},
        {"its first record stamped at the end of the first lengths", true, 120, false, true, true},
        {"beginning with a rest before its first record", true, 48, true, true, true},
        {"its first length without its start, after a timer start", true, 60, false, false, true},
        {"its first length without its start and no timer event", true, 60, false, false, false},
        {"every start stamped 0, no timer event", true, 60, false, true, false, false, false, true},
    };
    for (Shape const& shape : shapes) {
        std::vector<uint8_t> const bytes = poolSwim(shape);
        Imported whole;
        importFIT(whole, bytes, "swim.fit");
        for (size_t percent : {50u, 95u}) {
            SCOPED_TRACE(std::string(shape.what) + ", cut at " + std::to_string(percent) + " %");
            std::vector<uint8_t> const cut = prefix(bytes, bytes.size() * percent / 100);
            ASSERT_TRUE(fittest::decode(cut, cut.size()).sessions.empty());
            Imported damaged;
            importFIT(damaged, cut, "swim.fit");
            expectTheWholeSwimsLengths(whole, damaged, cut, T0, "swim.fit");
        }
    }
}

// The real pool swims, each cut at half and at 95 % of its bytes where that leaves no session.
TEST_F(FitSwimCut, RealPoolSwimsCutBeforeTheirSessionKeepTheirLengths)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    size_t swims = 0;
    for (std::string const& path : fitimport::fitFilesIn(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
        bool const poolSwim = !decoded.lengths.empty() ||
                              std::any_of(decoded.sessions.begin(), decoded.sessions.end(),
                                          [](FIT_SESSION_MESG const& s) { return s.sport == 5 && s.sub_sport == 17; });
        if (!poolSwim || decoded.sessions.empty())
            continue;
        ++swims;
        Imported whole;
        importFIT(whole, bytes, path);
        for (size_t percent : {50u, 95u}) {
            SCOPED_TRACE(path + ", cut at " + std::to_string(percent) + " %");
            std::vector<uint8_t> const cut = prefix(bytes, bytes.size() * percent / 100);
            if (!fittest::decode(cut, cut.size()).sessions.empty())
                continue;
            Imported damaged;
            importFIT(damaged, cut, path);
            expectTheWholeSwimsLengths(whole, damaged, cut, decoded.sessions.front().start_time, path);
        }
    }
    if (swims == 0)
        GTEST_SKIP() << "no pool swim among the files in " << folder;
}

} // namespace fitswimcut
