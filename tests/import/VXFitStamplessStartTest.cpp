// FIT files that tell no session start and hold no stamped record, as a cut or damaged file leaves
// them: dated by the timer's first start, then by the file's creation when that is a date, else
// marked undated (or refused with their damage); a timer start and a creation more than a day apart
// date it only as the file's other stamps bear one out, and a start after the load dates nothing.
// The loader and the date probe agree to the second, and no workout is dated at its load.

#include "FitActivityWriter.h"
#include "FitImportTestSupport.h"
#include "FitTestSupport.h"
#include "TestData.h"
#include "TimeZone.h"

#include "import/VXFitImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fitstampless {

using fitimport::ActivityWriter;
using fitimport::prefix;

constexpr uint32_t none = kFitDateTimeInvalid;
constexpr uint32_t T = 1000000000;      // a date in 2021
constexpr uint32_t created = T - 3600;  // the file made an hour before the ride
constexpr uint32_t onClock = 5000;      // the device's seconds since it was switched on
constexpr uint32_t beyond = 0xF0000000; // a stamp in 2117, past the calendar
constexpr uint32_t ahead = 0xC0000000;  // a stamp in 2092: a date, and after any load
constexpr uint32_t day = 86400;
constexpr uint32_t damaged = T ^ (1u << 27); // the timer's start with one wrong bit: 1,553 days off
constexpr uint32_t midnight = 978393600;     // 2021-01-01T00:00:00 UTC

// The start as the workout keeps it: one at midnight becomes 00:00:01.
VXDateTime asKept(VXDateTime dateTime)
{
    if (dateTime.time().serial() == 0)
        dateTime.setTime(1000u);
    return dateTime;
}

// Where the first message of each kind begins in the first FIT file of the bytes.
std::map<uint16_t, size_t> firstMessages(std::vector<uint8_t> const& bytes)
{
    std::map<uint16_t, size_t> at;
    VXFitDecoder decoder;
    while (decoder.read(bytes.data(), bytes.size()) == VXFitDecoder::kMessageAvailable)
        at.emplace(decoder.messageNumber(), size_t(decoder.partStart()));
    return at;
}

// What a load of the bytes gives, and what the date probe tells of them.
struct Outcome {
    bool ok = false;
    std::string error;
    bool undated = false;
    VXDateTime dateTime;
    bool probed = false; // the content half of the probe dated the file
    VXDateTime probedDateTime;
    bool inLoad = false; // the workout is dated within its load, and not marked so
};

Outcome loadAndProbe(std::vector<uint8_t> const& bytes, std::string const& path)
{
    Outcome out;
    VXDateTime const before = VXDateTime::currentDateTime();
    TestWorkoutDocument workout;
    out.ok = fitimport::load(workout, bytes, path, out.error);
    VXDateTime const after = VXDateTime::currentDateTime();
    out.undated = workout.startUndated();
    out.dateTime = workout.dateTime();
    out.inLoad = out.ok && !out.undated && !(out.dateTime < before) && !(after < out.dateTime);
    VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
    out.probed = garminWorkoutDateTime(reader, out.probedDateTime);
    return out;
}

class FitStamplessStart : public ::testing::Test {
protected:
    fitimport::ImportTestApp app;
};

TEST(FitStamplessStartChoice, TheTimersStartElseACreationThatIsADateAsTheFileBearsThemOut)
{
    constexpr uint32_t now = T + 30 * day;
    struct Case {
        char const* what;
        uint32_t timer, created;
        std::vector<uint32_t> others;
        uint32_t start;
    } const cases[] = {
        {"a timer start within a day of the creation", T, created, {}, T},
        {"a timer start a day after the creation", created + day, created, {}, created + day},
        {"a timer start a day before the creation", created - day, created, {}, created - day},
        {"a timer start a day and a second after the creation", created + day + 1, created, {}, none},
        {"a timer start a day and a second before the creation", created - day - 1, created, {}, none},
        {"no timer start", none, created, {}, created},
        {"a timer start of the device's clock", onClock, created, {}, onClock},
        {"a creation of the device's clock", T, onClock, {}, T},
        {"a creation of the device's clock only", none, onClock, {}, none},
        {"nothing", none, none, {}, none},
        // More than a day apart: the file's other stamps tell which is right, when they bear out one alone.
        {"a damaged timer start alone", damaged, created, {}, none},
        {"a damaged timer start, device infos at the creation", damaged, created, {created, created + 2}, created},
        {"a damaged timer start, an event a day after the creation", damaged, created, {created + day}, created},
        {"a damaged creation, a timer stop a minute after the start", T, T ^ (1u << 27), {T + 60}, T},
        {"a damaged timer start, stamps that bear out both", damaged, created, {created, damaged + 5}, none},
        {"a timer start a day and a half after the creation, a stamp within a day of both", created + day + day / 2,
         created, {created + day * 3 / 4}, none},
        {"a damaged timer start, stamps far from both", damaged, created, {T + 10 * day}, none},
        {"a damaged timer start, stamps of the device's clock or none", damaged, created, {onClock, none}, none},
        // After the load: nothing dates a workout that had not begun.
        {"a timer start at the load", now, now - 60, {}, now},
        {"a timer start a second after the load", now + 1, now - 60, {}, none},
        {"a timer start after the load, no creation", ahead, none, {}, none},
        {"a creation after the load, no timer start", none, ahead, {}, none},
        {"a timer start past the calendar", beyond, none, {}, none},
        {"a timer start after the load, the creation borne out", T ^ (1u << 31), created, {created}, created},
        {"a timer start after the load, the creation not borne out", T ^ (1u << 31), created, {}, none},
        {"a creation after the load, the timer start borne out", T, created ^ (1u << 31), {T + 60}, T},
        {"both after the load and borne out", ahead, ahead - 3600, {ahead}, none},
    };
    for (Case const& c : cases)
        EXPECT_EQ(fitStamplessStart(c.timer, c.created, c.others, now), c.start) << c.what;

    // Every bit of a timer start that is wrong: a start within a day of the true one, or none.
    std::vector<uint32_t> const infos = {T, T + 1};
    for (unsigned bit = 0; bit < 32; ++bit) {
        uint32_t const wrong = T ^ (1u << bit);
        bool const withinADay = (1u << bit) <= day;
        EXPECT_EQ(fitStamplessStart(wrong, T, infos, now), withinADay ? wrong : T) << "bit " << bit;
        EXPECT_EQ(fitStamplessStart(wrong, T, {}, now), withinADay ? wrong : none) << "bit " << bit;
    }
}

// A stamp past the calendar's end is no date, whatever the zone or the device's offset: none comes
// back as the calendar's first day moved by the zone, or wrapped round to 1990.
TEST_F(FitStamplessStart, AStampPastTheCalendarIsNoDate)
{
    struct Case {
        char const* zone;
        uint32_t stamp;
        int32_t offset;
    } const cases[] = {
        {"UTC0", beyond, VXRawFitData::unknownOffset},
        {"EST5EDT", beyond, VXRawFitData::unknownOffset},
        {"CET-1CEST", beyond, VXRawFitData::unknownOffset},
        {"UTC0", beyond, 3600},
        {"UTC0", 0xFFFFFF00u, 3600},
    };
    for (Case const& c : cases) {
        TimeZone const zone(c.zone);
        EXPECT_EQ(fitStartDateTime(c.stamp, c.offset, "ride.fit").displayISO(), nullDateTime.displayISO())
            << c.zone << " " << c.stamp << " " << c.offset;
    }
}

enum class Cut { Record, Length, Lap, Session, None };
enum class Expect { Dated, Undated, Refused };

struct Built {
    char const* what;
    uint32_t created; // none: a file_id without a creation time
    uint32_t timer;   // none: no timer start
    bool swim;        // lengths before the records
    Cut cut;          // None: the whole file holds its file_id and events only
    Expect expect;
    uint32_t start;   // the dated FIT stamp, when Dated
    uint32_t info = none;   // a device info's stamp after the timer start
    uint32_t marker = none; // a marker event's stamp after that
};

// A file_id and a timer start (a device info and a marker), then a ride's records (or a swim's
// lengths and records), a lap and the session; or, whole, a timer stop after the start.
std::vector<uint8_t> build(Built const& b)
{
    ActivityWriter w;
    if (b.created == none)
        w.fileId(1, 1036, 3812345678u);
    else
        w.fileIdCreated(1, 1036, 3812345678u, b.created);
    if (b.timer != none)
        w.timerStart(b.timer);
    if (b.info != none)
        w.deviceInfo(b.info);
    if (b.marker != none)
        w.event(b.marker, 3, 3);
    bool const timerDated = b.timer != none && b.timer != beyond && b.timer != onClock;
    if (b.cut == Cut::None) {
        w.timerStop(timerDated ? b.timer + 60 : onClock + 60);
        return w.file();
    }
    uint32_t const first = timerDated ? b.timer + 5 : T; // the records carry dates
    if (b.swim)
        for (uint32_t i = 0; i < 4; ++i)
            w.length(first + 30 * i, 30000, 1);
    for (uint32_t i = 0; i < 120; ++i)
        w.record(first + i, 3000, 2600);
    w.lap(first, 120000, 36000);
    w.session(first, 120000, b.swim ? 5 : 2, b.swim ? 17 : 0, b.swim ? 2500 : ActivityWriter::none16);
    return w.file();
}

TEST_F(FitStamplessStart, ACutOrEventOnlyFileIsDatedByWhatItHoldsAsTheProbeDatesIt)
{
    constexpr uint32_t createdOnClock = onClock - 10;
    Built const cases[] = {
        {"cut before its first record, a timer start", none, T, false, Cut::Record, Expect::Dated, T},
        {"cut before its first record, a timer start and a creation", created, T, false, Cut::Record, Expect::Dated, T},
        {"cut before its first record, a timer start of the device's clock and a dated creation", created, onClock,
         false, Cut::Record, Expect::Dated, created},
        {"cut before its first record, the timer and the creation of the device's clock", createdOnClock, onClock,
         false, Cut::Record, Expect::Undated, none},
        {"cut before its first record, a timer start past the calendar", none, beyond, false, Cut::Record,
         Expect::Undated, none},
        // Nothing but the file_id: no workout, and cut.
        {"cut before its first record, a creation only", created, none, false, Cut::Record, Expect::Refused, none},
        {"cut before its first record, a creation of the device's clock only", createdOnClock, none, false,
         Cut::Record, Expect::Refused, none},
        {"cut before its first length, a timer start", created, T, true, Cut::Length, Expect::Dated, T},
        {"cut before its first length, a timer start of the device's clock", created, onClock, true, Cut::Length,
         Expect::Dated, created},
        {"cut before its first lap: its records date it", created, T, false, Cut::Lap, Expect::Dated, T + 5},
        {"a swim cut before its session: its first length dates it", created, T, true, Cut::Session, Expect::Dated,
         T + 5},
        {"file_id and events only, a timer start", none, T, false, Cut::None, Expect::Dated, T},
        {"file_id and events only, a creation", created, none, false, Cut::None, Expect::Dated, created},
        {"file_id and events only, a timer start of the device's clock and a dated creation", created, onClock, false,
         Cut::None, Expect::Dated, created},
        {"file_id and events only, a creation of the device's clock", createdOnClock, none, false, Cut::None,
         Expect::Undated, none},
        {"file_id and events only, no creation", none, none, false, Cut::None, Expect::Undated, none},
        // A timer start and a creation more than a day apart: one of them is damaged.
        {"cut before its first record, a damaged timer start and nothing to bear either out", created, damaged, false,
         Cut::Record, Expect::Undated, none},
        {"cut before its first record, a damaged timer start and a device info at the creation", created, damaged,
         false, Cut::Record, Expect::Dated, created, created + 1},
        {"cut before its first record, a damaged timer start and a marker at the creation", created, damaged, false,
         Cut::Record, Expect::Dated, created, none, created + 2},
        {"cut before its first record, a damaged creation and a device info at the timer's start", T ^ (1u << 27), T,
         false, Cut::Record, Expect::Dated, T, T},
        {"cut before its first length, a damaged timer start and a device info at the creation", created, damaged,
         true, Cut::Length, Expect::Dated, created, created},
        {"cut before its first length, a damaged timer start alone", created, damaged, true, Cut::Length,
         Expect::Undated, none},
        // After the load.
        {"cut before its first record, a timer start after the load", ahead - 60, ahead, false, Cut::Record,
         Expect::Undated, none},
        {"cut before its first record, a creation after the load and a marker", ahead, none, false, Cut::Record,
         Expect::Undated, none, none, ahead + 1},
        {"file_id and events only, a creation after the load", ahead, none, false, Cut::None, Expect::Undated, none},
        // The workout keeps a start at midnight as 00:00:01, and the probe tells the same.
        {"file_id and events only, a creation at midnight", midnight, none, false, Cut::None, Expect::Dated,
         midnight},
        {"cut before its first record, a timer start at midnight", midnight - 60, midnight, false, Cut::Record,
         Expect::Dated, midnight},
    };
    // In UTC: the midnights are midnights here.
    TimeZone const zone("UTC0");
    std::string const path = "ride.fit";
    for (Built const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = build(c);
        if (c.cut != Cut::None) {
            uint16_t const kind = c.cut == Cut::Record   ? FIT_MESG_NUM_RECORD
                                  : c.cut == Cut::Length ? FIT_MESG_NUM_LENGTH
                                  : c.cut == Cut::Lap    ? FIT_MESG_NUM_LAP
                                                         : FIT_MESG_NUM_SESSION;
            std::map<uint16_t, size_t> const at = firstMessages(bytes);
            ASSERT_EQ(at.count(kind), 1u);
            bytes = prefix(bytes, at.at(kind));
        }
        Outcome const out = loadAndProbe(bytes, path);
        EXPECT_FALSE(out.inLoad) << out.dateTime.displayISO();
        switch (c.expect) {
        case Expect::Dated: {
            ASSERT_TRUE(out.ok) << out.error;
            EXPECT_FALSE(out.undated);
            VXDateTime const expected = asKept(fitStartDateTime(c.start, VXRawFitData::unknownOffset, path));
            EXPECT_EQ(out.dateTime.displayISO(), expected.displayISO());
            EXPECT_TRUE(out.probed);
            EXPECT_EQ(out.probedDateTime.displayISO(), expected.displayISO());
            break;
        }
        case Expect::Undated:
            ASSERT_TRUE(out.ok) << out.error;
            EXPECT_TRUE(out.undated) << out.dateTime.displayISO();
            EXPECT_FALSE(out.probed) << out.probedDateTime.displayISO();
            break;
        case Expect::Refused:
            // What is wrong is where the file was cut.
            EXPECT_FALSE(out.ok);
            EXPECT_TRUE(out.error.starts_with("The file is damaged at byte ")) << out.error;
            break;
        }
    }
}

// A record read out of step just before bytes that cannot be one is no part of the file: the
// loader leaves it out, and so does the probe, which dates the file by its timer as the loader does.
TEST_F(FitStamplessStart, ARecordReadOutOfStepBeforeTheDamageDatesNothing)
{
    using fittest::cat;
    using fittest::u16;
    using fittest::u32;
    constexpr uint8_t kEnum = 0x00, kUInt8 = 0x02, kUInt16 = 0x84, kUInt32 = 0x86, kUInt32z = 0x8C;
    fittest::FitWriter w;
    w.define(0, 0, {{0, 1, kEnum}, {1, 2, kUInt16}, {2, 2, kUInt16}, {3, 4, kUInt32z}, {4, 4, kUInt32}});
    w.define(1, 20, {{253, 4, kUInt32}, {3, 1, kUInt8}});
    w.define(2, 21, {{253, 4, kUInt32}, {0, 1, kEnum}, {1, 1, kEnum}});
    w.data(0, cat({{4}, u16(1), u16(1036), u32(3812345678u), u32(created)}));
    w.data(2, cat({u32(T), {0}, {0}}));
    w.data(1, cat({u32(T - 2 * 86400), {120}}));
    w.raw({0x0F}); // a data message of a type that no definition gave
    w.data(1, cat({u32(T + 1), {121}}));
    std::vector<uint8_t> const bytes = w.file();

    Outcome const out = loadAndProbe(bytes, "ride.fit");
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_FALSE(out.undated);
    VXDateTime const expected = fitStartDateTime(T, VXRawFitData::unknownOffset, "ride.fit");
    EXPECT_EQ(out.dateTime.displayISO(), expected.displayISO());
    EXPECT_TRUE(out.probed);
    EXPECT_EQ(out.probedDateTime.displayISO(), expected.displayISO());
}

// Every real file cut just before its first record, length, lap and session: each copy is dated
// by what it holds, as the probe dates it, or marked undated, or refused with a reason.
TEST_F(FitStamplessStart, RealFilesCutBeforeTheirFirstRecordLengthLapOrSession)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    unsigned cuts = 0;
    for (std::string const& path : fitimport::fitFilesIn(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        std::map<uint16_t, size_t> const at = firstMessages(bytes);
        for (uint16_t const kind : {FIT_MESG_NUM_RECORD, FIT_MESG_NUM_LENGTH, FIT_MESG_NUM_LAP, FIT_MESG_NUM_SESSION}) {
            auto const found = at.find(kind);
            if (found == at.end())
                continue;
            SCOPED_TRACE(path + " cut at byte " + std::to_string(found->second) + " before its first message " +
                         std::to_string(kind));
            std::vector<uint8_t> const cut = prefix(bytes, found->second);
            ++cuts;
            Outcome const out = loadAndProbe(cut, path);
            EXPECT_FALSE(out.inLoad) << out.dateTime.displayISO();
            if (!out.ok) {
                EXPECT_FALSE(out.error.empty());
                continue;
            }
            if (out.undated) {
                EXPECT_FALSE(out.probed) << out.probedDateTime.displayISO();
                continue;
            }
            // Dated by the file (or the device's name of it): the probe that names import copies
            // agrees.
            VXMemoryReader reader(cut.data(), static_cast<unsigned int>(cut.size()), path);
            VXDateTime probed;
            EXPECT_TRUE(workoutDateTimeFromFIT(reader, probed));
            EXPECT_EQ(probed.displayISO(), out.dateTime.displayISO());
        }
    }
    EXPECT_GT(cuts, 0u);
}

// Where a file's first timer start lies: its message's bytes, and its stamp.
struct TimerStart {
    size_t begin = 0, end = 0;
    uint32_t stamp = none;
};

TimerStart firstTimerStart(std::vector<uint8_t> const& bytes)
{
    VXFitDecoder decoder;
    while (decoder.read(bytes.data(), bytes.size()) == VXFitDecoder::kMessageAvailable) {
        if (decoder.messageNumber() != FIT_MESG_NUM_EVENT)
            continue;
        auto const* event = static_cast<FIT_EVENT_MESG const*>(decoder.messageData());
        if (fitIsTimerStart(*event))
            return {size_t(decoder.partStart()), size_t(decoder.bytesConsumed()), event->timestamp};
    }
    return {};
}

// The seconds between two date-times.
int64_t secondsApart(VXDateTime const& a, VXDateTime const& b)
{
    int64_t const apart = (int64_t(a.date().serial()) - int64_t(b.date().serial())) * 86400 +
                          (int64_t(a.time().serial()) - int64_t(b.time().serial())) / 1000;
    return apart < 0 ? -apart : apart;
}

// Every real file cut just before its first record, its timer's start with one wrong bit while
// its creation is sound: dated within a day of the whole file, as the probe dates it, or undated.
TEST_F(FitStamplessStart, RealFilesCutBeforeTheirFirstRecordWithADamagedTimerStart)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    unsigned damagedCopies = 0;
    for (std::string const& path : fitimport::fitFilesIn(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        std::map<uint16_t, size_t> const at = firstMessages(bytes);
        auto const record = at.find(FIT_MESG_NUM_RECORD);
        TimerStart const timer = firstTimerStart(bytes);
        if (record == at.end() || timer.stamp == none || timer.end > record->second)
            continue;
        // The whole file's start, read as a file without the device's offset is read.
        VXRawFitData whole;
        std::string error;
        if (!loadFIT(std::string(bytes.begin(), bytes.end()), whole, error) || fitStoreStart(whole) == none)
            continue;
        VXDateTime const wholeStart = fitStartDateTime(fitStoreStart(whole), VXRawFitData::unknownOffset, path);
        // The stamp as the message holds it, in either byte order.
        std::vector<uint8_t> const cut = prefix(bytes, record->second);
        uint8_t const little[4] = {uint8_t(timer.stamp), uint8_t(timer.stamp >> 8), uint8_t(timer.stamp >> 16),
                                   uint8_t(timer.stamp >> 24)};
        uint8_t const big[4] = {little[3], little[2], little[1], little[0]};
        auto const found = [&](uint8_t const* pattern) {
            auto const it = std::search(cut.begin() + long(timer.begin), cut.begin() + long(timer.end), pattern,
                                        pattern + 4);
            return it == cut.begin() + long(timer.end) ? size_t(0) : size_t(it - cut.begin());
        };
        size_t const atLittle = found(little), atBig = found(big);
        if (atLittle == 0 && atBig == 0)
            continue; // a compressed stamp: no bytes of its own
        // A bit of a few seconds, one of 12 days, one of 1,553 days, and one into the future.
        for (unsigned const bit : {2u, 20u, 27u, 31u}) {
            SCOPED_TRACE(path + ", the timer's start at byte " + std::to_string(timer.begin) + " with bit " +
                         std::to_string(bit) + " wrong");
            std::vector<uint8_t> damagedCut = cut;
            unsigned const byteOfBit = bit / 8;
            if (atLittle != 0)
                damagedCut[atLittle + byteOfBit] ^= uint8_t(1u << (bit % 8));
            else
                damagedCut[atBig + 3 - byteOfBit] ^= uint8_t(1u << (bit % 8));
            ASSERT_EQ(firstTimerStart(damagedCut).stamp, timer.stamp ^ (1u << bit));
            ++damagedCopies;
            Outcome const out = loadAndProbe(damagedCut, path);
            ASSERT_TRUE(out.ok) << out.error;
            EXPECT_FALSE(out.inLoad) << out.dateTime.displayISO();
            if (out.undated) {
                EXPECT_FALSE(out.probed) << out.probedDateTime.displayISO();
                continue;
            }
            EXPECT_LE(secondsApart(out.dateTime, wholeStart), int64_t(day))
                << out.dateTime.displayISO() << " for " << wholeStart.displayISO();
            EXPECT_TRUE(out.probed);
            EXPECT_EQ(out.probedDateTime.displayISO(), out.dateTime.displayISO());
        }
    }
    EXPECT_GT(damagedCopies, 0u);
}

} // namespace fitstampless
