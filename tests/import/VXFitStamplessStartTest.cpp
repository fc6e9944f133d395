// FIT files that tell no session start and hold no stamped record, as a cut or damaged file leaves
// them: dated by the timer's first start, then by the file's creation when that is a date, else
// marked undated (or refused with their damage); the loader and the date probe agree, and no
// workout is dated at its load.

#include "FitActivityWriter.h"
#include "FitImportTestSupport.h"
#include "FitTestSupport.h"
#include "TestData.h"
#include "TimeZone.h"

#include "import/VXFitImport.h"

#include <gtest/gtest.h>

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

TEST(FitStamplessStartChoice, TheTimersStartElseACreationThatIsADate)
{
    struct Case {
        uint32_t timer, created, start;
    } const cases[] = {
        {T, created, T},       {none, created, created}, {onClock, created, onClock},
        {none, onClock, none}, {none, none, none},
    };
    for (Case const& c : cases)
        EXPECT_EQ(fitStamplessStart(c.timer, c.created), c.start) << c.timer << " " << c.created;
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
};

// A file_id and a timer start, then a ride's records (or a swim's lengths and records), a lap and
// the session; or, whole, a timer stop after the start.
std::vector<uint8_t> build(Built const& b)
{
    ActivityWriter w;
    if (b.created == none)
        w.fileId(1, 1036, 3812345678u);
    else
        w.fileIdCreated(1, 1036, 3812345678u, b.created);
    if (b.timer != none)
        w.timerStart(b.timer);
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
    };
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
            VXDateTime const expected = fitStartDateTime(c.start, VXRawFitData::unknownOffset, path);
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

} // namespace fitstampless
