// A ride keeps the most records whose stamps never go back: a stamp or a run thrown ahead, by an
// hour or by years, anywhere in a ride, hides none of the records after it; a clock set back costs
// no more than the shorter side; the file's own span bounds only what comes back inside it, so a
// ride longer than a day is read whole, and a run thrown beyond it goes whatever each of its
// stamps says; and a ride starts and is dated at the records it keeps.
// Each expected reading is that of the same bytes without the moved records' stamps (a record
// without a stamp is none of the ride's), or a synthetic ride's own figures.

#include "FitActivityWriter.h"
#include "FitImportTestSupport.h"
#include "FitRideDamage.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include "import/VXFitImport.h"
#include "import/VXFitMessages.h"
#include "runtime/VXMemoryReader.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fitridechain {

using fitimport::ActivityWriter;
using fitimport::Imported;
using fitimport::importFIT;
using fitimport::NA;

constexpr uint32_t kNoStamp = 0xFFFFFFFFu;
constexpr uint32_t kHour = 3600;
constexpr uint32_t kDay = 86400;
constexpr uint32_t kTwoYears = 2 * 365 * kDay;
constexpr uint32_t T = 1000000000; // a date in 2021

std::vector<std::string> const& allChannels()
{
    static std::vector<std::string> const names = {
        kTIME,    kDISTANCE, kSPEED,   kCADENCE,         kHEARTRATE, kPOWER,     kPOWERBALANCE, kTELEFT,
        kTERIGHT, kPSLEFT,   kPSRIGHT, kPEDALSMOOTHNESS, kLATITUDE,  kLONGITUDE, kALTITUDE,     kTEMPERATURE,
    };
    return names;
}

double lastAvailable(std::vector<double> const& values)
{
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (*it != NA)
            return *it;
    return NA;
}

// Where two readings differ first, over every channel, or empty.
std::string difference(Imported const& read, Imported const& expected)
{
    for (std::string const& name : allChannels()) {
        std::vector<double> const a = fitimport::channel(read.workout, name);
        std::vector<double> const b = fitimport::channel(expected.workout, name);
        if (a == b)
            continue;
        size_t row = 0;
        while (row < a.size() && row < b.size() && a[row] == b[row])
            ++row;
        std::string text = name + ": " + std::to_string(a.size()) + " rows, expected " + std::to_string(b.size()) +
                           "; first differing row " + std::to_string(row);
        auto const shown = [](double v) { return v == NA ? std::string("none") : std::to_string(v); };
        if (row < a.size() && row < b.size())
            text += " (" + shown(a[row]) + ", expected " + shown(b[row]) + ")";
        return text;
    }
    return {};
}

// Rows that hold a record's values, not a time alone (a pause's or the end's).
size_t rowsWithValues(Imported const& read)
{
    std::vector<std::vector<double>> columns;
    for (std::string const& name : allChannels())
        if (name != kTIME)
            if (std::vector<double> values = fitimport::channel(read.workout, name); !values.empty())
                columns.push_back(std::move(values));
    size_t const rows = fitimport::channel(read.workout, kTIME).size();
    size_t count = 0;
    for (size_t row = 0; row < rows; ++row)
        count += std::any_of(columns.begin(), columns.end(),
                             [&](std::vector<double> const& c) { return row < c.size() && c[row] != NA; });
    return count;
}

void seal(std::vector<uint8_t>& bytes, bool checksumFails)
{
    fittest::fixChecksum(bytes);
    if (checksumFails)
        bytes.back() ^= 0x01;
}

// What the import tells of a file whose checksum failed, where it left out the records given.
std::string checksumNote(size_t thrown)
{
    return thrown == 0   ? "Its checksum does not match."
           : thrown == 1 ? "Its checksum does not match: 1 sample that no device could record was left out."
                         : "Its checksum does not match: " + std::to_string(thrown) +
                               " samples that no device could record were left out.";
}

// The date a workout loaded from the bytes gets, and the one the date probe tells for them.
struct Dates {
    VXDateTime loaded, probed;
    bool ok = false, probeOk = false;
};

// The same of bytes already read.
Dates datesOf(Imported const& read, std::vector<uint8_t> const& bytes, std::string const& path)
{
    Dates out;
    out.ok = read.ok && !read.workout.startUndated();
    out.loaded = read.workout.dateTime();
    VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
    out.probeOk = workoutDateTimeFromFIT(reader, out.probed);
    return out;
}

Dates datesOf(std::vector<uint8_t> const& bytes, std::string const& path)
{
    Imported read;
    importFIT(read, bytes, path);
    return datesOf(read, bytes, path);
}

void expectSameDates(Dates const& got, Dates const& want)
{
    ASSERT_TRUE(want.ok);
    ASSERT_TRUE(want.probeOk);
    EXPECT_TRUE(got.ok);
    EXPECT_TRUE(got.loaded == want.loaded)
        << "loaded " << got.loaded.displayISO() << ", expected " << want.loaded.displayISO();
    EXPECT_TRUE(got.probeOk);
    EXPECT_TRUE(got.probed == want.probed)
        << "probed " << got.probed.displayISO() << ", expected " << want.probed.displayISO();
}

// How many samples a failing checksum's note says were left out; SIZE_MAX where it says something
// else.
size_t countInNote(std::string const& note)
{
    std::string const counted = "Its checksum does not match: ";
    if (note == checksumNote(0))
        return 0;
    if (note.rfind(counted, 0) != 0)
        return SIZE_MAX;
    size_t const count = size_t(std::strtoull(note.c_str() + counted.size(), nullptr, 10));
    return note == checksumNote(count) ? count : SIZE_MAX;
}

// What a ride read from bytes must show, by the same ride written with the records kept alone.
struct Reading {
    size_t rows;       // rows that hold a record's values
    double lastTime;   // seconds
    double distance;   // kilometres
    std::string note;  // the import's note
    Dates dates;
};

// Reads the bytes: every channel as the kept reading's, its rows, length, distance and note, and
// dated alike by the import and the date probe. Where the note is told up to, a failing checksum's
// note may count fewer of the samples left out than the one wanted: those the judging of the
// damage cannot tell from the device's own, which are left out all the same.
void expectReadAs(std::vector<uint8_t> const& bytes, Imported const& kept, Reading const& want,
                  bool noteUpTo = false)
{
    Imported read;
    importFIT(read, bytes);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(difference(read, kept), "");
    EXPECT_EQ(rowsWithValues(read), want.rows);
    EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)), want.lastTime);
    EXPECT_DOUBLE_EQ(lastAvailable(fitimport::channel(read.workout, kDISTANCE)), want.distance);
    if (noteUpTo) {
        size_t const told = countInNote(read.workout.importNote());
        EXPECT_NE(told, SIZE_MAX) << read.workout.importNote();
        EXPECT_LE(told, countInNote(want.note)) << read.workout.importNote();
    } else {
        EXPECT_EQ(read.workout.importNote(), want.note);
    }
    Dates const got = datesOf(read, bytes, "ride.fit");
    expectSameDates(got, want.dates);
    EXPECT_TRUE(got.probed == got.loaded)
        << "probed " << got.probed.displayISO() << ", loaded " << got.loaded.displayISO();
}

// A real ride whose record stamps can be moved in place, with its timed records.
struct RealRide {
    fitdamage::Ride ride;
    std::vector<size_t> timed;
    std::string name;
    // The latest stamp the file's own figures give: its sessions' ends, its laps' and activities'
    // stamps; 0 where it gives none.
    uint32_t fileEnd = 0;
    // The earliest start its laps give, which a session without its start leaves; none where
    // they give none.
    uint32_t lapsStart = kNoStamp;
    // The earliest start its sessions and laps give (a start stamped 0 gives none); none where
    // they give none.
    uint32_t fileStart = kNoStamp;
};

// Sets the ride's span as its file's own figures give it.
void readSpan(RealRide& real)
{
    fittest::Decoded const decoded = fittest::decode(real.ride.bytes, real.ride.bytes.size());
    uint64_t end = 0;
    auto const take = [&](uint64_t stamp) {
        if (stamp < kNoStamp)
            end = std::max(end, stamp);
    };
    auto const takeStart = [&](uint32_t stamp) {
        if (stamp != 0 && stamp != kNoStamp)
            real.fileStart = std::min(real.fileStart, stamp);
    };
    for (FIT_SESSION_MESG const& s : decoded.sessions) {
        takeStart(s.start_time);
        take(s.timestamp);
        if (s.start_time != kNoStamp && s.total_elapsed_time != kNoStamp)
            take(uint64_t(s.start_time) + (s.total_elapsed_time + 999u) / 1000u);
    }
    for (FIT_LAP_MESG const& l : decoded.laps) {
        take(l.timestamp);
        real.lapsStart = std::min(real.lapsStart, l.start_time);
        takeStart(l.start_time);
    }
    for (FIT_ACTIVITY_MESG const& a : decoded.activities)
        take(a.timestamp);
    real.fileEnd = uint32_t(end);
}

std::vector<RealRide> const& realRides(std::string const& folder)
{
    static std::map<std::string, std::vector<RealRide>> found;
    if (auto const it = found.find(folder); it != found.end())
        return it->second;
    std::vector<RealRide>& rides = found[folder];
    for (std::string const& path : fitdamage::realRides(folder)) {
        fitdamage::Ride ride(path);
        if (!ride.stampsInBodies)
            continue;
        std::vector<size_t> timed = ride.timedRecords();
        if (timed.size() < 100)
            continue;
        std::string const name = path.substr(path.find_last_of('/') + 1);
        rides.push_back({std::move(ride), std::move(timed), name});
        readSpan(rides.back());
    }
    return rides;
}

// The same bytes with the start of every session taken out, as a file whose session tells none:
// the records date the ride.
std::vector<uint8_t> withoutSessionStarts(fitdamage::Ride const& ride, std::vector<uint8_t> bytes)
{
    for (fittest::MessageLayout const& m : ride.messages)
        if (m.global == FIT_MESG_NUM_SESSION)
            if (size_t const at = m.place4(2); at != m.kAbsent)
                fittest::put32(bytes, at, kNoStamp, m.bigEndian);
    return bytes;
}

class FitRideChain : public ::testing::Test {
protected:
    fitimport::ImportTestApp app;
};

// Every real ride with 1, 3 or 14 stamps thrown an hour, half a day, a day or 2^26 s ahead, just
// after its first two records, at a third, or ending two records before its last, with the
// checksum sound or failing: it keeps every record but the thrown ones, its length and its
// distance. The thrown records come back to the line after them; beyond the file's own end, near
// its end, they are none of the ride's even where their chain is the longer.
//
// The table is 36 damages, each read with either checksum; to keep the file's time modest under
// the sanitizers each damage is made on every third ride by span, rotating the rides over the
// damages, so that every damage meets several rides, short and long, and every ride meets every
// run, distance and place.
TEST_F(FitRideChain, StampsThrownAheadHideNoOtherRecordOfTheRide)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<RealRide> const& rides = realRides(folder);
    ASSERT_GE(rides.size(), 10u);
    enum Place { AfterTwo, AtAThird, TwoBeforeTheEnd };
    struct Case {
        size_t run;
        uint32_t ahead;
        Place place;
    };
    std::vector<Case> cases;
    for (size_t run : {1u, 3u, 14u})
        for (uint32_t ahead : {kHour, 12 * kHour, kDay, 1u << 26})
            for (Place place : {AfterTwo, AtAThird, TwoBeforeTheEnd})
                cases.push_back({run, ahead, place});
    // The rides by their span, so that each damage meets short rides and long ones: a throw of an
    // hour hides records only in rides longer than that.
    std::vector<size_t> bySpan(rides.size());
    for (size_t i = 0; i < rides.size(); ++i)
        bySpan[i] = i;
    auto const span = [&](RealRide const& r) {
        return r.ride.stamp(r.ride.bytes, r.timed.back()) - r.ride.stamp(r.ride.bytes, r.timed.front());
    };
    std::stable_sort(bySpan.begin(), bySpan.end(),
                     [&](size_t a, size_t b) { return span(rides[a]) < span(rides[b]); });
    constexpr size_t kRotation = 3;
    std::vector<size_t> ridesOfCase(cases.size(), 0);
    for (size_t i = 0; i < rides.size(); ++i) {
        RealRide const& real = rides[bySpan[i]];
        fitdamage::Ride const& ride = real.ride;
        std::vector<size_t> const& timed = real.timed;
        Imported whole;
        importFIT(whole, ride.bytes, ride.path);
        ASSERT_TRUE(whole.ok) << ride.path << whole.error;
        double const length = lastAvailable(fitimport::channel(whole.workout, kTIME));
        double const distance = lastAvailable(fitimport::channel(whole.workout, kDISTANCE));
        for (size_t c = 0; c < cases.size(); ++c) {
            if ((i + c) % kRotation != 0)
                continue;
            Case const& k = cases[c];
            size_t const first = k.place == AfterTwo   ? 2
                                 : k.place == AtAThird ? timed.size() / 3
                                                       : timed.size() - 2 - k.run;
            // Only a run that the ride comes back from is out of line: after a pause of the
            // ride's own longer than the throw, the thrown stamps would be in line.
            size_t const last = first + k.run - 1;
            if (ride.stamp(ride.bytes, timed[last + 1]) >= ride.stamp(ride.bytes, timed[last]) + k.ahead)
                continue;
            // A run near the end as long as the records after it is out of line only as it lies
            // beyond the file's own end, which those records lie within.
            if (k.place == TwoBeforeTheEnd && k.run >= 2 &&
                (ride.stamp(ride.bytes, timed[first]) + k.ahead <= real.fileEnd ||
                 ride.stamp(ride.bytes, timed.back()) > real.fileEnd))
                continue;
            ++ridesOfCase[c];
            std::vector<uint8_t> thrown = ride.bytes, expected = ride.bytes;
            for (size_t t = first; t < first + k.run; ++t) {
                ride.setStamp(thrown, timed[t], ride.stamp(ride.bytes, timed[t]) + k.ahead);
                ride.setStamp(expected, timed[t], kNoStamp);
            }
            seal(expected, false);
            Imported kept;
            importFIT(kept, expected, ride.path);
            ASSERT_TRUE(kept.ok) << kept.error;
            for (bool checksumFails : {false, true}) {
                SCOPED_TRACE(real.name + ": " + std::to_string(k.run) + " stamps " + std::to_string(k.ahead) +
                             " s ahead from timed record " + std::to_string(first) + " of " +
                             std::to_string(timed.size()) +
                             (checksumFails ? ", checksum failing" : ", checksum sound"));
                seal(thrown, checksumFails);
                Imported read;
                importFIT(read, thrown, ride.path);
                ASSERT_TRUE(read.ok) << read.error;
                EXPECT_EQ(difference(read, kept), "");
                EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)), length);
                EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kDISTANCE)), distance);
            }
        }
    }
    for (size_t c = 0; c < cases.size(); ++c)
        EXPECT_GE(ridesOfCase[c], 3u) << "case " << c;
}

// A ride recorded every second for the seconds given at 5 m a second, its stamps as stampOf gives
// them, the file's own end written by finish.
template <class StampOf, class Finish>
std::vector<uint8_t> writeEverySecond(uint32_t seconds, StampOf stampOf, Finish finish)
{
    ActivityWriter w;
    w.fileId(1, 1036, 3812345678u);
    w.timerStart(T);
    for (uint32_t s = 0; s <= seconds; ++s)
        w.record(stampOf(s), 5000, 2500, ActivityWriter::none32, ActivityWriter::none32, uint8_t(100 + s % 60),
                 s * 500);
    w.timerStop(T + seconds);
    finish(w);
    return w.file();
}

// The ride by its records: as long as they are, and 5 m a second.
void expectEverySecond(Imported const& read, uint32_t seconds)
{
    ASSERT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)), double(seconds));
    ASSERT_LE(lastAvailable(fitimport::channel(read.workout, kDISTANCE)), seconds * 5.0 / 1000);
    ASSERT_GE(lastAvailable(fitimport::channel(read.workout, kDISTANCE)), (seconds - 1) * 5.0 / 1000);
}

// A run thrown beyond the file's own span stamp by stamp, each stamp by an amount of its own, or
// as two runs side by side thrown by different amounts: ending two records before the ride's
// last, thrown ahead, or from its third record (record 2) on, thrown back. Each amount holds for
// `each` stamps in a row, the amounts cycled over the run.
struct Throw {
    char const* what;
    bool nearTheEnd;
    size_t run;
    size_t each;
    std::vector<int64_t> by;

    int64_t amount(size_t j) const { return by[j / each % by.size()]; }
    size_t first(size_t records) const { return nearTheEnd ? records - 2 - run : 2; }
};

std::vector<Throw> const& throws()
{
    constexpr int64_t h = kHour, d = kDay;
    // In no order: ahead between an hour and a day, back between an hour and two days.
    std::vector<int64_t> const ahead = {5 * h, 1 * h, 19 * h, 3 * h, 24 * h, 11 * h, 2 * h};
    std::vector<int64_t> const back = {-30 * h, -2 * h, -47 * h, -9 * h, -1 * h, -22 * h, -48 * h, -14 * h};
    static std::vector<Throw> const table = {
        {"3 stamps near the end, each ahead by its own amount", true, 3, 1, ahead},
        {"7 stamps near the end, each ahead by its own amount", true, 7, 1, ahead},
        {"14 stamps near the end, each ahead by its own amount", true, 14, 1, ahead},
        {"3 stamps from the third, each back by its own amount", false, 3, 1, back},
        {"7 stamps from the third, each back by its own amount", false, 7, 1, back},
        {"14 stamps from the third, each back by its own amount", false, 14, 1, back},
        {"7 stamps near the end an hour ahead, then 7 two hours", true, 14, 7, {h, 2 * h}},
        {"7 stamps near the end two hours ahead, then 7 an hour", true, 14, 7, {2 * h, h}},
        {"7 stamps near the end a day ahead, then 7 two days", true, 14, 7, {d, 2 * d}},
        {"7 stamps from the third an hour back, then 7 two hours", false, 14, 7, {-h, -2 * h}},
    };
    return table;
}

// Reads the thrown bytes, with the checksum sound and failing, as the expected ones (the same
// bytes without the thrown records' stamps): every other record, as long and as far as the whole
// ride, and dated as the expected bytes, by the import and the date probe alike.
void expectAllButTheThrown(std::vector<uint8_t> thrown, std::vector<uint8_t> expected, Imported const& whole,
                           std::string const& path, std::string const& what)
{
    seal(expected, false);
    Imported kept;
    importFIT(kept, expected, path);
    ASSERT_TRUE(kept.ok) << kept.error;
    Dates const wanted = datesOf(kept, expected, path);
    for (bool checksumFails : {false, true}) {
        SCOPED_TRACE(what + (checksumFails ? ", checksum failing" : ", checksum sound"));
        seal(thrown, checksumFails);
        Imported read;
        importFIT(read, thrown, path);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(difference(read, kept), "");
        EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)),
                  lastAvailable(fitimport::channel(whole.workout, kTIME)));
        EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kDISTANCE)),
                  lastAvailable(fitimport::channel(whole.workout, kDISTANCE)));
        expectSameDates(datesOf(read, thrown, path), wanted);
    }
}

// A plain 2 h ride recorded every second, its session covering it, with each run of the table:
// the run goes whole, whatever each of its stamps says.
TEST_F(FitRideChain, ARunThrownBeyondTheSpanGoesWhateverEachOfItsStampsSays)
{
    constexpr uint32_t kSeconds = 2 * kHour;
    auto const write = [&](std::vector<uint32_t> const& stamps) {
        return writeEverySecond(kSeconds, [&](uint32_t s) { return stamps[s]; }, [&](ActivityWriter& w) {
            w.sessionStamped(T + kSeconds, T, kSeconds * 1000, 2);
            w.activity(T + kSeconds, T + kSeconds + kHour);
        });
    };
    std::vector<uint32_t> plain(kSeconds + 1);
    for (uint32_t s = 0; s <= kSeconds; ++s)
        plain[s] = T + s;
    std::vector<uint8_t> bytes = write(plain);
    seal(bytes, false);
    Imported whole;
    importFIT(whole, bytes);
    ASSERT_TRUE(whole.ok) << whole.error;
    ASSERT_NO_FATAL_FAILURE(expectEverySecond(whole, kSeconds));
    for (Throw const& k : throws()) {
        size_t const first = k.first(plain.size());
        std::vector<uint32_t> thrown = plain, kept = plain;
        for (size_t j = 0; j < k.run; ++j) {
            thrown[first + j] = uint32_t(int64_t(plain[first + j]) + k.amount(j));
            kept[first + j] = kNoStamp;
        }
        expectAllButTheThrown(write(thrown), write(kept), whole, "ride.fit",
                              std::string(k.what) + " from record " + std::to_string(first));
    }
}

// A 2 h ride every second, its session covering it, that pauses after its first two records or
// before its last two, or not, with a run of 3 or 7 stamps beside those two, each thrown beyond the
// span by its own amount: ahead before the last two, back after the first two. The run is no pause
// of the ride's with those two thrown: it steps back within, which no stretch of a ride does, and
// so few records beside it tell the judging nothing (its stamps nearest the ride, an hour or two
// off, lie in line with the hours the rest leap). It goes whole.
TEST_F(FitRideChain, ARunThrownStampByStampBesideTheFirstOrLastTwoRecordsGoesWhole)
{
    constexpr uint32_t kSeconds = 2 * kHour;
    struct Case {
        bool atTheStart;
        uint32_t pause;
        std::vector<int64_t> by;
    } const cases[] = {
        {false, 30, {5 * kHour, 1 * kHour, 19 * kHour}},
        {false, 30, {4396, 84735, 51129, 28555, 16302, 23587, 27944}},
        {false, 600, {5 * kHour, 1 * kHour, 19 * kHour, 3 * kHour, 24 * kHour, 11 * kHour, 2 * kHour}},
        {false, 600, {2 * kHour, 20 * kHour, 7 * kHour}},
        {false, 0, {4406, 8954, 72177, 84558, 60193, 82169, 34856}},
        {false, 30, {4406, 8954, 72177, 84558, 60193, 82169, 34856}},
        {false, 0, {30181, 67413, 69227, 23600, 60259, 9518, 68350}},
        {true, 0, {-88164, -78021, -88174}},
        {true, 30, {-88164, -78021, -88174}},
        {true, 0, {-114404, -85492, -103114, -66614, -38746, -24286, -47854}},
        {true, 600, {-8167, -126006, -96135, -14375}},
    };
    for (Case const& c : cases) {
        uint32_t const end = kSeconds + c.pause;
        auto const write = [&](std::vector<uint32_t> const& stamps) {
            return writeEverySecond(kSeconds, [&](uint32_t s) { return stamps[s]; }, [&](ActivityWriter& w) {
                w.sessionStamped(T + end, T, end * 1000, 2);
                w.activity(T + end, T + end + kHour);
            });
        };
        std::vector<uint32_t> plain(kSeconds + 1);
        for (uint32_t s = 0; s <= kSeconds; ++s)
            plain[s] = T + s + ((c.atTheStart ? s >= 2 : s + 2 > kSeconds) ? c.pause : 0);
        std::vector<uint8_t> bytes = write(plain);
        seal(bytes, false);
        Imported whole;
        importFIT(whole, bytes);
        ASSERT_TRUE(whole.ok) << whole.error;
        ASSERT_EQ(lastAvailable(fitimport::channel(whole.workout, kTIME)), double(end));
        size_t const first = c.atTheStart ? 2 : plain.size() - 2 - c.by.size();
        std::vector<uint32_t> thrown = plain, kept = plain;
        std::string what = std::to_string(c.by.size()) + " stamps from record " + std::to_string(first) + " thrown by";
        for (size_t j = 0; j < c.by.size(); ++j) {
            thrown[first + j] = uint32_t(int64_t(plain[first + j]) + c.by[j]);
            kept[first + j] = kNoStamp;
            what += " " + std::to_string(c.by[j]);
        }
        expectAllButTheThrown(write(thrown), write(kept), whole, "ride.fit",
                              what + (c.pause > 0 ? " s, a " + std::to_string(c.pause) + " s pause beside them" : " s"));
    }
}

// A 2 h ride every second whose session runs from its start to its end, with its activity there,
// and whose clock was set back 756 s at record 9, the session and activity still at the end; 14
// records from record 92 thrown beyond the end, two years ahead, or side by side a day and two
// days. The records set back, from record 9 to record 755, lie before the session's start with the
// run among them: a run thrown past the end is none of the ride's, so it cuts that stretch in two
// no more with a failing checksum than with a sound one. Either way the ride reads as the same
// file without the run's stamps, and a failing checksum's note counts the 14 alone.
TEST_F(FitRideChain, ARunThrownPastTheEndCutsNoStretchBeforeTheStartInTwo)
{
    constexpr uint32_t kSeconds = 2 * kHour, kSetBackAt = 9, kBack = 756, kFirst = 92, kRun = 14;
    struct Case {
        char const* what;
        uint32_t each; // stamps in a row thrown by one amount, the amounts in turn
        std::vector<uint32_t> by;
    } const cases[] = {
        {"14 records thrown two years ahead", kRun, {kTwoYears}},
        {"7 records thrown a day ahead, then 7 two days", 7, {kDay, 2 * kDay}},
    };
    auto const setBack = [](uint32_t s) { return s >= kSetBackAt ? T + s - kBack : T + s; };
    auto const inRun = [](uint32_t s) { return s >= kFirst && s < kFirst + kRun; };
    auto const write = [&](auto stampOf) {
        return writeEverySecond(kSeconds, stampOf, [&](ActivityWriter& w) {
            w.sessionStamped(T + kSeconds, T, kSeconds * 1000, 2);
            w.activity(T + kSeconds, T + kSeconds + kHour);
        });
    };
    std::vector<uint8_t> expected = write([&](uint32_t s) { return inRun(s) ? kNoStamp : setBack(s); });
    seal(expected, false);
    Imported kept;
    importFIT(kept, expected);
    ASSERT_TRUE(kept.ok) << kept.error;
    // By the ride's own figures: the longest chain of stamps that never goes back starts at record
    // 9, the 9 records before it lying ahead of the 747 s after it. The ride starts there and ends
    // at the last record, its last row at the distance of the record before; a row for each record
    // kept but the last. Dated at record 9, an hour ahead of universal time as the activity tells.
    size_t const rows = kSeconds + 1 - kSetBackAt - kRun - 1;
    ASSERT_EQ(lastAvailable(fitimport::channel(kept.workout, kTIME)), double(kSeconds - kSetBackAt));
    ASSERT_DOUBLE_EQ(lastAvailable(fitimport::channel(kept.workout, kDISTANCE)), (kSeconds - 1) * 5.0 / 1000);
    ASSERT_EQ(rowsWithValues(kept), rows);
    Dates const wanted = datesOf(kept, expected, "ride.fit");
    ASSERT_TRUE(wanted.loaded == fitToDateTime(T + kSetBackAt - kBack + kHour)) << wanted.loaded.displayISO();
    for (Case const& c : cases)
        for (bool checksumFails : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (checksumFails ? ", checksum failing" : ", checksum sound"));
            std::vector<uint8_t> bytes = write([&](uint32_t s) {
                return inRun(s) ? setBack(s) + c.by[(s - kFirst) / c.each % c.by.size()] : setBack(s);
            });
            seal(bytes, checksumFails);
            expectReadAs(bytes, kept, {rows, double(kSeconds - kSetBackAt), (kSeconds - 1) * 5.0 / 1000,
                                       checksumFails ? checksumNote(kRun) : "", wanted});
        }
}

// Whether a real ride's own stamps leave the run thrown as the table says out of line, as its
// bytes alone tell. Thrown ahead: the record before it lies within the file's own end, every
// thrown stamp beyond it, and every record after it below every thrown stamp (else the thrown
// stamps lie in line with a ride that paused longer than the throw, or within the span, which
// then tells nothing of them). Thrown back: every thrown stamp lies before the file's own start,
// the record after the run within it, and the records before the run above every thrown stamp.
bool thrownOutOfLine(RealRide const& real, Throw const& k)
{
    fitdamage::Ride const& ride = real.ride;
    auto const stamp = [&](size_t t) { return int64_t(ride.stamp(ride.bytes, real.timed[t])); };
    size_t const first = k.first(real.timed.size()), last = first + k.run - 1;
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (size_t j = 0; j < k.run; ++j) {
        low = std::min(low, stamp(first + j) + k.amount(j));
        high = std::max(high, stamp(first + j) + k.amount(j));
    }
    if (low <= 0 || high >= kNoStamp)
        return false;
    if (k.nearTheEnd) {
        if (real.fileEnd == 0 || stamp(first - 1) > real.fileEnd || low <= real.fileEnd)
            return false;
        for (size_t t = last + 1; t < real.timed.size(); ++t)
            if (stamp(t) >= low)
                return false;
        return true;
    }
    if (real.fileStart == kNoStamp || high >= real.fileStart || stamp(last + 1) < real.fileStart)
        return false;
    for (size_t t = 0; t < first; ++t)
        if (stamp(t) <= high)
            return false;
    return true;
}

// Each real ride with one run of the table: ride i the first from the i-th on (cycling) that its
// stamps leave out of line, so that the runs meet rides of every length.
TEST_F(FitRideChain, ARealRideLosesOnlyTheRunThrownStampByStamp)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<RealRide> const& rides = realRides(folder);
    ASSERT_GE(rides.size(), 10u);
    std::vector<Throw> const& table = throws();
    std::vector<size_t> ridesOfThrow(table.size(), 0);
    for (size_t i = 0; i < rides.size(); ++i) {
        RealRide const& real = rides[i];
        fitdamage::Ride const& ride = real.ride;
        size_t c = i % table.size();
        for (size_t tried = 0; tried < table.size() && !thrownOutOfLine(real, table[c]); ++tried)
            c = (c + 1) % table.size();
        Throw const& k = table[c];
        if (!thrownOutOfLine(real, k))
            continue;
        ++ridesOfThrow[c];
        size_t const first = k.first(real.timed.size());
        std::vector<uint8_t> thrown = ride.bytes, expected = ride.bytes;
        for (size_t j = 0; j < k.run; ++j) {
            size_t const record = real.timed[first + j];
            ride.setStamp(thrown, record, uint32_t(int64_t(ride.stamp(ride.bytes, record)) + k.amount(j)));
            ride.setStamp(expected, record, kNoStamp);
        }
        Imported whole;
        importFIT(whole, ride.bytes, ride.path);
        ASSERT_TRUE(whole.ok) << ride.path << whole.error;
        expectAllButTheThrown(thrown, expected, whole, ride.path,
                              real.name + ": " + k.what + " from timed record " + std::to_string(first) + " of " +
                                  std::to_string(real.timed.size()));
    }
    for (size_t c = 0; c < table.size(); ++c)
        EXPECT_GE(ridesOfThrow[c], 1u) << table[c].what;
}

// The first 5 records of a real ride stamped apart from the rest: an hour ahead (a device that
// starts recording before its clock is set writes its first records ahead of true time), or an
// hour, three days or two years behind, where nothing lies before them but the ride leaps up from
// them to its own start. Every other record stays, and the ride is dated as without them, by its
// session's start or, where the session tells none, by the records kept; the loaded workout and
// the date probe agree. The checksum sound or failing.
TEST_F(FitRideChain, FirstRecordsStampedApartLeaveTheRestAndDateNothing)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<RealRide> const& rides = realRides(folder);
    ASSERT_GE(rides.size(), 10u);
    constexpr size_t kRun = 5;
    struct Case {
        int64_t by;
        bool sessionStart;
    } const cases[] = {
        {kHour, true}, {kHour, false}, {-int64_t(kHour), true}, {-3 * int64_t(kDay), true}, {-int64_t(kTwoYears), true},
    };
    for (Case const& c : cases)
        for (RealRide const& real : rides) {
            fitdamage::Ride const& ride = real.ride;
            for (bool checksumFails : {false, true}) {
                SCOPED_TRACE(real.name + ": the first five moved " + std::to_string(c.by) + " s" +
                             (c.sessionStart ? "" : ", its session telling no start") +
                             (checksumFails ? ", checksum failing" : ", checksum sound"));
                std::vector<uint8_t> const base = c.sessionStart ? ride.bytes : withoutSessionStarts(ride, ride.bytes);
                std::vector<uint8_t> thrown = base, expected = base;
                for (size_t t = 0; t < kRun; ++t) {
                    int64_t const stamp = int64_t(ride.stamp(base, real.timed[t])) + c.by;
                    ASSERT_GT(stamp, 0);
                    ride.setStamp(thrown, real.timed[t], uint32_t(stamp));
                    ride.setStamp(expected, real.timed[t], kNoStamp);
                }
                seal(thrown, checksumFails);
                seal(expected, false);
                Imported read, kept;
                importFIT(read, thrown, ride.path);
                importFIT(kept, expected, ride.path);
                ASSERT_TRUE(read.ok) << read.error;
                ASSERT_TRUE(kept.ok) << kept.error;
                EXPECT_EQ(difference(read, kept), "");
                // The date probe reads no checksum's judging: the dates of a sound file.
                if (!checksumFails)
                    expectSameDates(datesOf(thrown, ride.path), datesOf(expected, ride.path));
            }
        }
}

// A clock set back 10 minutes at a record, with every stamp after it (records, laps, session):
// the ride loses no more records than the shorter side holds, wherever the step lies. Five
// minutes in, the side before is the shorter: the ten minutes after it are the ride's.
TEST_F(FitRideChain, AClockSetBackCostsNoMoreThanTheShorterSide)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<RealRide> const& rides = realRides(folder);
    constexpr uint32_t kBack = 600;
    struct Case {
        char const* where;
        uint32_t fromStart; // seconds into the ride, else
        uint32_t fromEnd;   // seconds before its end, else
        double fraction;    // of its records
    } const cases[] = {
        {"five minutes in", 300, 0, 0},
        {"at a third", 0, 0, 1.0 / 3},
        {"halfway", 0, 0, 0.5},
        {"at two thirds", 0, 0, 2.0 / 3},
        {"five minutes before the end", 0, 300, 0},
    };
    size_t checked = 0;
    for (RealRide const& real : rides) {
        fitdamage::Ride const& ride = real.ride;
        std::vector<size_t> const& timed = real.timed;
        std::vector<uint32_t> stamps;
        for (size_t r : timed)
            stamps.push_back(ride.stamp(ride.bytes, r));
        // Rides long enough for the step to lie well inside them, and in line as recorded.
        if (!std::is_sorted(stamps.begin(), stamps.end()) || stamps.back() - stamps.front() < 4 * kBack)
            continue;
        ++checked;
        Imported whole;
        importFIT(whole, ride.bytes, ride.path);
        ASSERT_TRUE(whole.ok) << whole.error;
        size_t const wholeRows = rowsWithValues(whole);
        for (Case const& c : cases) {
            size_t k = size_t(c.fraction * double(timed.size()));
            if (c.fromStart)
                k = size_t(std::lower_bound(stamps.begin(), stamps.end(), stamps.front() + c.fromStart) - stamps.begin());
            else if (c.fromEnd)
                k = size_t(std::upper_bound(stamps.begin(), stamps.end(), stamps.back() - c.fromEnd) - stamps.begin());
            ASSERT_GT(k, 0u);
            ASSERT_LT(k, timed.size());
            // The sides as rows: a row for each distinct stamp.
            size_t const before = size_t(std::unique(stamps.begin(), stamps.begin() + long(k)) - stamps.begin());
            std::vector<uint32_t> after(stamps.begin() + long(k), stamps.end());
            after.erase(std::unique(after.begin(), after.end()), after.end());
            size_t const shorter = std::min(before, after.size());
            SCOPED_TRACE(real.name + ": the clock set back " + std::to_string(kBack) + " s " + c.where + " (record " +
                         std::to_string(timed[k]) + "; " + std::to_string(before) + " stamps before, " +
                         std::to_string(after.size()) + " after)");
            std::vector<uint8_t> setBack = ride.bytes;
            ride.shiftFrom(setBack, timed[k], -int64_t(kBack));
            seal(setBack, false);
            Imported read;
            importFIT(read, setBack, ride.path);
            ASSERT_TRUE(read.ok) << read.error;
            size_t const rows = rowsWithValues(read);
            EXPECT_GE(rows + shorter, wholeRows);
        }
    }
    EXPECT_GE(checked, 5u);
}

// A device whose clock is set forward while it records, further than a workout's time holds
// (2^31 ms), its laps, session and activity ending on the later clock: the time skipped is taken
// out, and the ride reads as the same records written without the jump, every record in order with
// its time, as long as the records' own steps, dated at its start by the import and the date probe
// alike. A failing checksum's note says the clock was set forward. Where the ends lie before the
// jump, the records after it are a run thrown ahead past the file's end, and go.
TEST_F(FitRideChain, AClockSetForwardWhileItRecordsCostsNoRecord)
{
    constexpr uint32_t kRecords = 3600, kJumpAt = 2400, kLap = 1200;
    std::string const setForward =
        " The device's clock was set forward while it recorded: the time it skipped is left out.";
    struct Case {
        std::string what;
        uint32_t forward, step;
        bool distances = true;
        bool endsWithTheJump = true;
    } const cases[] = {
        {"a year", 365 * kDay, 1},
        {"a year, no distance", 365 * kDay, 1, false},
        {"a year, a record every 5 s", 365 * kDay, 5},
        {"25 days", 25 * kDay, 1},
        {"two years, no distance", kTwoYears, 1, false},
        {"a year, the ends before it", 365 * kDay, 1, true, false},
    };
    for (Case const& c : cases) {
        // The ride as written, and as expected: the same without the jump, or without the records
        // after it where the ends lie before.
        auto const write = [&](uint32_t forward, uint32_t records) {
            auto const stamp = [&](uint32_t i) { return T + i * c.step + (i >= kJumpAt ? forward : 0); };
            auto const ridden = [&](uint32_t i) { return c.distances ? i * c.step * 500 : ActivityWriter::none32; };
            uint32_t const last = c.endsWithTheJump ? kRecords - 1 : kJumpAt - 1;
            ActivityWriter w;
            w.fileId(1, 1036, 3812345678u);
            w.timerStart(T);
            for (uint32_t i = 0; i < records; ++i) {
                w.record(stamp(i), 5000, 2500, ActivityWriter::none32, ActivityWriter::none32, uint8_t(120 + i % 40),
                         ridden(i));
                if (i % kLap == kLap - 1 && i <= last)
                    w.lapStamped(stamp(i), stamp(i + 1 - kLap), (kLap - 1) * c.step * 1000,
                                 c.distances ? (kLap - 1) * c.step * 500 : ActivityWriter::none32);
            }
            w.timerStop(stamp(last));
            w.sessionEnded(stamp(last), T, last * c.step * 1000, 2, ridden(last));
            w.activity(stamp(last), stamp(last));
            return w.file();
        };
        uint32_t const kept = c.endsWithTheJump ? kRecords : kJumpAt;
        std::vector<uint8_t> const written = write(c.forward, kRecords), expectedBytes = write(0, kept);
        for (bool checksumFails : {false, true}) {
            SCOPED_TRACE("the clock set forward " + c.what + (checksumFails ? ", a failing checksum" : ""));
            std::vector<uint8_t> bytes = written, expectedFile = expectedBytes;
            seal(bytes, checksumFails);
            seal(expectedFile, checksumFails);
            Imported read, expected;
            importFIT(read, bytes);
            importFIT(expected, expectedFile);
            ASSERT_TRUE(read.ok) << read.error;
            ASSERT_TRUE(expected.ok) << expected.error;
            // The ride written without the jump: a row for every record it keeps but the last, which
            // its end closes on, each with a time, as long as their steps.
            std::vector<double> const time = fitimport::channel(expected.workout, kTIME);
            ASSERT_EQ(rowsWithValues(expected) + 1, kept);
            ASSERT_EQ(std::count(time.begin(), time.end(), NA), 0);
            ASSERT_EQ(lastAvailable(time), double((kept - 1) * c.step));
            EXPECT_EQ(difference(read, expected), "");
            EXPECT_EQ(rowsWithValues(read) + 1, kept);
            std::string note = checksumNote(c.endsWithTheJump ? 0 : kRecords - kJumpAt);
            if (c.endsWithTheJump)
                note += setForward;
            EXPECT_EQ(read.workout.importNote(), checksumFails ? note : "");
            Dates const want = datesOf(expected, expectedFile, "ride.fit");
            EXPECT_TRUE(want.loaded == fitStartDateTime(T, VXRawFitData::unknownOffset, "ride.fit"));
            expectSameDates(datesOf(read, bytes, "ride.fit"), want);
        }
    }
}

// --- Rides longer than a day ---

constexpr uint32_t kStep = 10;          // seconds between records
constexpr uint16_t kSpeed = 5000;       // mm/s: 50 m a record
constexpr uint32_t kMetresPerStep = 50; // at that speed

// A ride recorded every 10 s for the seconds given, after its timer's start.
void writeRecords(ActivityWriter& w, uint32_t seconds, uint32_t lapAt = kNoStamp)
{
    w.timerStart(T);
    for (uint32_t s = 0; s <= seconds; s += kStep) {
        w.record(T + s, kSpeed, 2500, ActivityWriter::none32, ActivityWriter::none32, uint8_t(120 + s / kStep % 40),
                 s / kStep * kMetresPerStep * 100);
        if (s == lapAt)
            w.lap(T + s, s * 1000, s / kStep * kMetresPerStep * 100);
    }
}

// A ride of more than a day whose file tells less of its span than its records hold: a file cut
// before its session was written (no session, no activity, a lap at an hour), or a session that
// gives its start alone. Its records never go back, so each is the ride's: the ride is whole, as
// the same records with a session that gives their whole span read, with no note beyond a failing
// checksum's.
TEST_F(FitRideChain, ARideLongerThanADayIsReadWholeWhereTheFileToldLessOfIt)
{
    struct Case {
        char const* what;
        uint32_t seconds;
        enum { LapOnly, SessionStampedAtItsStart, SessionUnstamped } tail;
    } const cases[] = {
        {"40 h, no session, a lap at an hour", 40 * kHour, Case::LapOnly},
        {"30 h, a session stamped at its start with no elapsed time", 30 * kHour, Case::SessionStampedAtItsStart},
        {"30 h, a session with its start alone", 30 * kHour, Case::SessionUnstamped},
    };
    for (Case const& c : cases) {
        ActivityWriter w, told;
        w.fileId(1, 1036, 3812345678u);
        told.fileId(1, 1036, 3812345678u);
        writeRecords(w, c.seconds, c.tail == Case::LapOnly ? kHour : kNoStamp);
        writeRecords(told, c.seconds, c.tail == Case::LapOnly ? kHour : kNoStamp);
        if (c.tail == Case::SessionStampedAtItsStart)
            w.session(T, ActivityWriter::none32, 2);
        else if (c.tail == Case::SessionUnstamped)
            w.sessionStamped(kNoStamp, T, ActivityWriter::none32, 2);
        told.timerStop(T + c.seconds);
        told.sessionStamped(T + c.seconds, T, c.seconds * 1000, 2);
        told.activity(T + c.seconds, T + c.seconds);
        std::vector<uint8_t> whole = told.file();
        seal(whole, false);
        Imported expected;
        importFIT(expected, whole);
        ASSERT_TRUE(expected.ok) << expected.error;
        // The whole ride by its records: from the first stamp to the last, and as far as they went.
        ASSERT_EQ(lastAvailable(fitimport::channel(expected.workout, kTIME)), double(c.seconds)) << c.what;
        double const metres = double(c.seconds / kStep * kMetresPerStep);
        ASSERT_LE(lastAvailable(fitimport::channel(expected.workout, kDISTANCE)), metres / 1000);
        ASSERT_GE(lastAvailable(fitimport::channel(expected.workout, kDISTANCE)), (metres - kMetresPerStep) / 1000);
        for (bool checksumFails : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (checksumFails ? ", checksum failing" : ", checksum sound"));
            std::vector<uint8_t> bytes = w.file();
            seal(bytes, checksumFails);
            Imported read;
            importFIT(read, bytes);
            ASSERT_TRUE(read.ok) << read.error;
            EXPECT_EQ(difference(read, expected), "");
            EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)), double(c.seconds));
            EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kDISTANCE)),
                      lastAvailable(fitimport::channel(expected.workout, kDISTANCE)));
            EXPECT_EQ(read.workout.importNote(), checksumFails ? "Its checksum does not match." : "");
        }
    }
}

// A ride whose records leave the file's own end and, after a stop, go on from there: a device that
// wrote a lap or its session's end early and recorded on. The records it reached by its own steps
// or after the stop are the ride's, however the records after them fall back, and however short
// the stretch after the stop; only what leapt away and came back is none of it, as is a run
// thrown beyond the end just before a stop that the ride, after it, never climbs back to. Each
// case gives the stamps of the ride's seconds, kNoStamp where a record is left out, and the
// seconds the ride's file tells.
struct StopBeyondTheEnd {
    // How the file tells its own end: a session from the start to it; a lap from the start to it
    // and no session; or two sessions, the second from halfway to it.
    enum class Told { Session, Lap, TwoSessions };

    std::string what;
    uint32_t step;    // seconds between records
    uint32_t seconds; // the ride's length
    uint32_t stopFrom, stopTo;
    Told told;
    uint32_t fileEnd;
    // The records thrown: a failing checksum's note tells them.
    size_t thrown;
    // The records kept, and as the device wrote them.
    std::function<uint32_t(uint32_t)> kept, written;
};

std::vector<uint8_t> writeStopBeyondTheEnd(StopBeyondTheEnd const& c, std::function<uint32_t(uint32_t)> const& stampOf)
{
    using Told = StopBeyondTheEnd::Told;
    ActivityWriter w;
    w.fileId(1, 1036, 3812345678u);
    w.timerStart(T);
    uint32_t const metresPerSecond = kMetresPerStep / kStep;
    for (uint32_t s = 0; s <= c.seconds; s += c.step) {
        if (s >= c.stopFrom && s < c.stopTo)
            continue;
        w.record(stampOf(s), kSpeed, 2500, ActivityWriter::none32, ActivityWriter::none32, uint8_t(120 + s % 40),
                 s * metresPerSecond * 100);
        // The lap is written after the last record at or before its end, which may lie in the stop.
        uint32_t next = s + c.step;
        while (next >= c.stopFrom && next < c.stopTo)
            next += c.step;
        if (c.told == Told::Lap && s <= c.fileEnd && (c.fileEnd < next || next > c.seconds))
            w.lapStamped(T + c.fileEnd, T, c.fileEnd * 1000, s * metresPerSecond * 100);
    }
    if (c.told != Told::Lap) {
        w.timerStop(T + c.fileEnd);
        uint32_t const second = c.told == Told::TwoSessions ? c.fileEnd / 2 : 0;
        if (second > 0)
            w.sessionStamped(T + second, T, second * 1000, 2);
        w.sessionStamped(T + c.fileEnd, T + second, (c.fileEnd - second) * 1000, 2);
    }
    return w.file();
}

using StampOf = std::function<uint32_t(uint32_t)>;

// A ride written a record every `step` seconds but in the stop, by the writer given the stamp of
// each second, with each record's distance in km (NA: none).
struct KeptRide {
    std::string const& what;
    uint32_t step, seconds, stopFrom, stopTo;
    size_t thrown;
    StampOf const &kept, &written;
    std::function<std::vector<uint8_t>(StampOf const&)> write;
    std::function<double(uint32_t)> km;
};

// Reads the ride as the device wrote it, with the checksum sound and failing, as the same ride
// written with the records kept alone: as many rows, as long and as far as those records, no row
// without a time, and dated alike by the import and the date probe; a failing checksum's note
// tells the records thrown, or no more than those where told up to.
void expectReadAsKept(KeptRide const& c, bool noteUpTo)
{
    std::vector<uint8_t> expected = c.write(c.kept);
    seal(expected, false);
    Imported kept;
    importFIT(kept, expected);
    ASSERT_TRUE(kept.ok) << kept.error;
    // The records kept by their own figures: the ride ends at the last stamp kept, its last
    // row holds the distance of the record before.
    uint32_t last = 0, beforeLast = 0;
    size_t keptRecords = 0;
    for (uint32_t s = 0; s <= c.seconds; s += c.step)
        if (!(s >= c.stopFrom && s < c.stopTo) && c.kept(s) != kNoStamp) {
            beforeLast = last;
            last = s;
            ++keptRecords;
        }
    double const km = c.km(beforeLast);
    std::vector<double> const time = fitimport::channel(kept.workout, kTIME);
    ASSERT_EQ(lastAvailable(time), double(last)) << c.what;
    ASSERT_TRUE(std::find(time.begin(), time.end(), NA) == time.end()) << c.what << ": a row without a time";
    ASSERT_DOUBLE_EQ(lastAvailable(fitimport::channel(kept.workout, kDISTANCE)), km) << c.what;
    // A row for each record but the last, whose stamp ends the ride.
    size_t const records = rowsWithValues(kept);
    ASSERT_EQ(records + 1, keptRecords) << c.what;
    Dates const wanted = datesOf(kept, expected, "ride.fit");
    for (bool checksumFails : {false, true}) {
        SCOPED_TRACE(c.what + (checksumFails ? ", checksum failing" : ", checksum sound"));
        std::vector<uint8_t> bytes = c.write(c.written);
        seal(bytes, checksumFails);
        // Only the records thrown are ones no device could record.
        expectReadAs(bytes, kept, {records, double(last), km, checksumFails ? checksumNote(c.thrown) : "", wanted},
                     noteUpTo && checksumFails);
    }
}

void expectReadAsKept(StopBeyondTheEnd const& c, bool noteUpTo = false)
{
    expectReadAsKept({c.what, c.step, c.seconds, c.stopFrom, c.stopTo, c.thrown, c.kept, c.written,
                      [&](StampOf const& stampOf) { return writeStopBeyondTheEnd(c, stampOf); },
                      [](uint32_t s) { return double(s * (kMetresPerStep / kStep)) / 1000; }},
                     noteUpTo);
}

TEST_F(FitRideChain, RecordsAfterAStopBeyondTheFilesEndAreTheRides)
{
    using Told = StopBeyondTheEnd::Told;
    std::vector<StopBeyondTheEnd> cases = {
        // A 40 h ride cut after a lap at 25 h, stopped from 30 h to 34 h; one record at 35 h
        // stamped back to 24:59:50, within the lap.
        {"40 h, a lap at 25 h, a stop at 30 h, a record at 35 h thrown back into the lap", kStep, 40 * kHour,
         30 * kHour + kStep, 34 * kHour, Told::Lap, 25 * kHour, 1,
         [](uint32_t s) { return s == 35 * kHour ? kNoStamp : T + s; },
         [](uint32_t s) { return s == 35 * kHour ? T + 25 * kHour - kStep : T + s; }},
        // The same ride as the device wrote it, nothing thrown: whole.
        {"40 h, a lap at 25 h, a stop at 30 h", kStep, 40 * kHour, 30 * kHour + kStep, 34 * kHour, Told::Lap,
         25 * kHour, 0, [](uint32_t s) { return T + s; }, [](uint32_t s) { return T + s; }},
        // A 2 h ride every second whose session ends at 1 h, stopped from 4,800 s to 6,600 s; 120 s
        // later its clock is set back 54 minutes for the last 481 records: the longest chain, up to
        // 6,719 s, is the ride.
        {"2 h, a session of 1 h, a stop at 4,800 s, the clock set back 54 min at 6,720 s", 1, 2 * kHour, 4800, 6600,
         Told::Session, kHour, 0, [](uint32_t s) { return s >= 6720 ? kNoStamp : T + s; },
         [](uint32_t s) { return s >= 6720 ? T + s - 54 * 60 : T + s; }},
    };
    // A 2 h ride every second stopped for 10 or 30 minutes, the 100 records before the stop thrown
    // an hour ahead, beyond the session's end, and 51 records after it with which the session
    // ends.
    for (uint32_t stop : {10 * 60u, 30 * 60u}) {
        uint32_t const seconds = 2 * kHour, stopTo = seconds - 50, stopFrom = stopTo - stop + 1;
        auto const thrown = [=](uint32_t s) { return s + 100 >= stopFrom && s < stopFrom; };
        cases.push_back({"2 h, the 100 records before a " + std::to_string(stop / 60) +
                             " min stop thrown an hour ahead, 51 records after it",
                         1, seconds, stopFrom, stopTo, Told::Session, seconds, 100,
                         [=](uint32_t s) { return thrown(s) ? kNoStamp : T + s; },
                         [=](uint32_t s) { return thrown(s) ? T + s + kHour : T + s; }});
    }
    // A ride every second whose lap ends at an hour and no session, ridden 5 or 15 minutes past
    // the lap's end, stopped for 1 or 4 hours, ridden 5 minutes, one stamp thrown back into the
    // lap, then 20 minutes more: a stretch after the stop short against the stop.
    for (uint32_t past : {5 * 60u, 15 * 60u})
        for (uint32_t stop : {kHour, 4 * kHour}) {
            uint32_t const lapEnd = kHour, stopFrom = lapEnd + past + 1, stopTo = lapEnd + past + stop;
            uint32_t const thrownAt = stopTo + 5 * 60;
            cases.push_back({"a lap at 1 h ridden " + std::to_string(past / 60) + " min past, a " +
                                 std::to_string(stop / kHour) + " h stop, 5 min, a record thrown back into the lap",
                             1, thrownAt + 20 * 60, stopFrom, stopTo, Told::Lap, lapEnd, 1,
                             [=](uint32_t s) { return s == thrownAt ? kNoStamp : T + s; },
                             [=](uint32_t s) { return s == thrownAt ? T + lapEnd - 1 : T + s; }});
        }
    for (StopBeyondTheEnd const& c : cases)
        expectReadAsKept(c);
}

// A ride every second to 1 h whose file's end lies inside the stop after it, and which rode on after
// the stop: a lap pressed during a stop in a file cut before its session, or a session closed there.
// The stretch after the stop is the ride's, however its length stands to where the end lies in the
// stop; where its last 3 records are stamped to the end itself as the file closed, only those go.
TEST_F(FitRideChain, AStretchRiddenAfterAStopIsTheRidesWhereverTheEndLiesInTheStop)
{
    using Told = StopBeyondTheEnd::Told;
    struct Shape {
        char const* what;
        Told told;
        uint32_t end, stopTo, ridden; // the file's end and the stretch's first second, past 1 h
    } const shapes[] = {
        {"a lap alone ending 600 s into a 900 s stop, 60 s ridden", Told::Lap, 600, 900, 60},
        {"a lap alone ending 600 s into a 900 s stop, 300 s ridden", Told::Lap, 600, 900, 300},
        {"a session ending 600 s into a 900 s stop, 60 s ridden", Told::Session, 600, 900, 60},
        {"a session ending 600 s into a 900 s stop, 300 s ridden", Told::Session, 600, 900, 300},
        {"a session ending 1,201 s past its last record, a 5 min stop past it, 10 min ridden", Told::Session, 1201,
         1501, 600},
    };
    std::vector<StopBeyondTheEnd> cases;
    for (Shape const& shape : shapes)
        for (uint32_t stamped : {0u, 3u}) {
            uint32_t const end = kHour + shape.end, stopTo = kHour + shape.stopTo, seconds = stopTo + shape.ridden;
            uint32_t const firstStamped = seconds + 1 - stamped;
            cases.push_back({std::string(shape.what) +
                                 (stamped ? ", the last 3 records stamped to the end itself" : ", nothing damaged"),
                             1, seconds, kHour + 1, stopTo, shape.told, end, stamped,
                             [=](uint32_t s) { return s >= firstStamped ? kNoStamp : T + s; },
                             [=](uint32_t s) { return s >= firstStamped ? T + end : T + s; }});
        }
    for (StopBeyondTheEnd const& c : cases)
        expectReadAsKept(c, c.thrown > 0);
}

// A ride every second at 5 m/s whose file tells its ends as a device writes them, each with the
// distance ridden by it: a lap from the start, the session from the start, or both. Each case
// gives the stamps of the ride's seconds, kNoStamp where a record is left out.
struct DistanceTold {
    std::string what;
    uint32_t seconds;
    uint32_t stopFrom, stopTo; // no record in between
    uint32_t lapEnd, sessionEnd; // past the start; kNoStamp: none
    size_t thrown;
    std::function<uint32_t(uint32_t)> kept, written;
    bool distances = true; // the records carry their distance
    uint32_t cmPerSecond = 500; // 5 m/s
    uint32_t walkedAfter = kNoStamp; // the ride walks at 1.2 m/s after this second
    // The total distance the session tells, of the distance ridden by its end.
    std::function<uint32_t(uint32_t)> total = [](uint32_t cm) { return cm; };
};

constexpr uint32_t kWalkedCmPerSecond = 120;

// The distance in cm the ride went by its second s, of the records up to it.
uint32_t riddenBy(DistanceTold const& c, uint32_t s)
{
    auto const ridden = [&](uint32_t at) {
        uint32_t const last = at >= c.stopFrom && at < c.stopTo ? c.stopFrom - 1 : std::min(at, c.seconds);
        return last - (last >= c.stopTo ? c.stopTo - c.stopFrom : 0);
    };
    uint32_t const all = ridden(s), paced = c.walkedAfter == kNoStamp ? all : std::min(all, ridden(c.walkedAfter));
    return paced * c.cmPerSecond + (all - paced) * kWalkedCmPerSecond;
}

std::vector<uint8_t> writeDistanceTold(DistanceTold const& c, std::function<uint32_t(uint32_t)> const& stampOf)
{
    ActivityWriter w;
    w.fileId(1, 1036, 3812345678u);
    w.timerStart(T);
    for (uint32_t s = 0; s <= c.seconds; ++s)
        if (s < c.stopFrom || s >= c.stopTo)
            w.record(stampOf(s), uint16_t((c.walkedAfter != kNoStamp && s > c.walkedAfter ? kWalkedCmPerSecond : c.cmPerSecond) * 10),
                     2500, ActivityWriter::none32, ActivityWriter::none32, uint8_t(120 + s % 40),
                     c.distances ? riddenBy(c, s) : ActivityWriter::none32);
    uint32_t const end = std::max(c.lapEnd == kNoStamp ? 0 : c.lapEnd, c.sessionEnd == kNoStamp ? 0 : c.sessionEnd);
    w.timerStop(T + end);
    if (c.lapEnd != kNoStamp)
        w.lapStamped(T + c.lapEnd, T, c.lapEnd * 1000, riddenBy(c, c.lapEnd));
    if (c.sessionEnd != kNoStamp)
        w.sessionEnded(T + c.sessionEnd, T, c.sessionEnd * 1000, 2, c.total(riddenBy(c, c.sessionEnd)));
    return w.file();
}

void expectReadAsKept(DistanceTold const& c)
{
    expectReadAsKept({c.what, 1, c.seconds, c.stopFrom, c.stopTo, c.thrown, c.kept, c.written,
                      [&](StampOf const& stampOf) { return writeDistanceTold(c, stampOf); },
                      [&](uint32_t s) { return c.distances ? riddenBy(c, s) / 100000.0 : NA; }},
                     true);
}

// Where the file closes minutes after its last record, or its ends lie inside a stop, the stamps
// cannot tell the ride's last records thrown ahead from a stretch ridden after a stop; the distance
// ridden by the end can. A run within it was ridden before the end and goes; a stretch beyond it
// was ridden after the end and stays, wherever the ends lie in the stop before it.
TEST_F(FitRideChain, TheDistanceRiddenByTheEndTellsWhichSideOfItARunWasRidden)
{
    std::vector<DistanceTold> cases;
    // An hour's ride whose session closes 77 s after its last record, its last 5 records thrown.
    constexpr uint32_t kRide = kHour, kRun = 5, kFirst = kRide + 1 - kRun;
    auto const keptBefore = [](uint32_t first) { return [=](uint32_t s) { return s >= first ? kNoStamp : T + s; }; };
    struct Ahead {
        char const* what;
        std::function<uint32_t(uint32_t)> by;
    } const aheads[] = {
        {"30 min ahead", [](uint32_t) { return 30 * 60u; }},
        {"two years ahead", [](uint32_t) { return kTwoYears; }},
        {"2 h and 1 h ahead in turn, stepping back within", [](uint32_t s) { return s % 2 ? 2 * kHour : kHour; }},
    };
    for (Ahead const& a : aheads)
        cases.push_back({std::string("a session closing 77 s after its last record, its last 5 records thrown ") + a.what,
                         kRide, kRide + 1, kRide + 1, kNoStamp, kRide + 77, kRun, keptBefore(kFirst),
                         [=](uint32_t s) { return s >= kFirst ? T + s + a.by(s) : T + s; }});
    // The 5 records before a 600 s stop thrown 2 h ahead, then 3 records that end the file at its
    // session's end.
    constexpr uint32_t kStopFrom = 3000, kStopTo = 3600;
    cases.push_back({"5 records thrown 2 h ahead before a 600 s stop, then 3 records to the session's end",
                     kStopTo + 2, kStopFrom, kStopTo, kNoStamp, kStopTo + 2, kRun,
                     [=](uint32_t s) { return s >= kStopFrom - kRun && s < kStopFrom ? kNoStamp : T + s; },
                     [=](uint32_t s) { return s >= kStopFrom - kRun && s < kStopFrom ? T + s + 2 * kHour : T + s; }});
    // A lap ending 300 s and the session 900 s into a 1,200 s stop after an hour, then ridden on.
    for (uint32_t ridden : {250u, 850u})
        cases.push_back({"a lap 300 s and the session 900 s into a 1,200 s stop, " + std::to_string(ridden) +
                             " s ridden after it",
                         kRide + 1200 + ridden, kRide + 1, kRide + 1200, kRide + 300, kRide + 900, 0,
                         [](uint32_t s) { return T + s; }, [](uint32_t s) { return T + s; }});
    // Without distance the stamps alone tell, and the last records thrown hours ahead are as well
    // a stretch ridden after a stop; thrown further from the start than a workout's time holds
    // (2^31 ms), they would be rows without a time, and go.
    for (uint32_t days : {25u, 2 * 365u}) {
        cases.push_back({"no distance, a session closing 77 s after its last record, its last 5 records thrown " +
                             std::to_string(days) + " days ahead",
                         kRide, kRide + 1, kRide + 1, kNoStamp, kRide + 77, kRun, keptBefore(kFirst),
                         [=](uint32_t s) { return s >= kFirst ? T + s + days * kDay : T + s; }});
        cases.back().distances = false;
    }
    for (DistanceTold const& c : cases)
        expectReadAsKept(c);
}

// A ride every second whose session ends at its half, 1,800 s, then a 600 s stop and 1,800 s ridden
// on past that end; 8 records in the middle of that stretch thrown 5 h ahead, and the last record
// stamped 30 s below the end as the file closed. The stretch goes on after the run from where it
// was before the leap: the run is judged apart from it, and the stretch, ridden after the end as
// its distance and its stamps tell, stays but for the 8 and that record, with the records'
// distance or without.
TEST_F(FitRideChain, ARunThrownInsideAStretchRiddenPastTheEndGoesAloneAndTheStretchStays)
{
    constexpr uint32_t kEnd = 1800, kStopTo = kEnd + 600, kSeconds = kStopTo + 1800, kRun = 8;
    constexpr uint32_t kThrownFrom = kStopTo + 900;
    auto const damaged = [=](uint32_t s) { return s == kSeconds || (s >= kThrownFrom && s < kThrownFrom + kRun); };
    std::vector<DistanceTold> cases;
    for (bool distances : {true, false}) {
        cases.push_back({std::string(distances ? "with" : "without") +
                             " distance: the session at 1,800 s, a 600 s stop, 1,800 s ridden on, 8 records in its "
                             "middle thrown 5 h ahead, the last stamped 30 s below the end",
                         kSeconds, kEnd + 1, kStopTo, kNoStamp, kEnd, kRun + 1,
                         [=](uint32_t s) { return damaged(s) ? kNoStamp : T + s; },
                         [=](uint32_t s) {
                             return s == kSeconds ? T + kEnd - 30 : damaged(s) ? T + s + 5 * kHour : T + s;
                         }});
        cases.back().distances = distances;
        if (!distances)
            cases.back().total = [](uint32_t) { return kNoStamp; };
    }
    for (DistanceTold const& c : cases)
        expectReadAsKept(c);
}

// An hour's ride at 8 m/s whose last 5 records are thrown 2 h ahead, its session at the last record
// telling a total the ride went further than: 0, 2 % or 10 % short, or 11 m short. That distance
// tells nothing; the stamps tell the session closing on the records thrown, and the 5 go. A trainer
// ride whose records and total carry 0, 60 s ridden after a 900 s stop, its session 600 s into the
// stop: its distance tells nothing either, and the stretch stays.
TEST_F(FitRideChain, AnEndsTotalThatTheRideWentFurtherThanTellsNothing)
{
    constexpr uint32_t kRide = kHour, kRun = 5, kFirst = kRide + 1 - kRun, kStop = 900;
    struct Short {
        char const* what;
        std::function<uint32_t(uint32_t)> total;
    } const shorts[] = {
        {"0", [](uint32_t) { return 0u; }},
        {"2 % short", [](uint32_t cm) { return cm / 100 * 98; }},
        {"10 % short", [](uint32_t cm) { return cm / 10 * 9; }},
        {"11 m short", [](uint32_t cm) { return cm - 1100; }},
    };
    std::vector<DistanceTold> cases;
    for (Short const& t : shorts) {
        cases.push_back({std::string("the last 5 records thrown 2 h ahead, the session at the last record, its total ") +
                             t.what,
                         kRide, kRide + 1, kRide + 1, kNoStamp, kRide, kRun,
                         [=](uint32_t s) { return s >= kFirst ? kNoStamp : T + s; },
                         [=](uint32_t s) { return s >= kFirst ? T + s + 2 * kHour : T + s; }});
        cases.back().cmPerSecond = 800;
        cases.back().total = t.total;
    }
    cases.push_back({"a trainer ride, its records and total 0, 60 s ridden after a 900 s stop, the session 600 s into it",
                     kRide + kStop + 60, kRide + 1, kRide + kStop, kNoStamp, kRide + 600, 0,
                     [](uint32_t s) { return T + s; }, [](uint32_t s) { return T + s; }});
    cases.back().cmPerSecond = 0;
    for (DistanceTold const& c : cases)
        expectReadAsKept(c);
}

// A run past the end whose distance takes the ride no further than the end's goes, wherever its
// stamps lie: an hour's ride whose session closes 300 s after its last record, the last record alone
// thrown 2 h ahead, or the last 3, walked at 1.2 m/s, thrown 30 min ahead; and the 5 records walked
// before a 300 s stop thrown 2 h ahead, then 3 records walked to the session's end, which stay.
TEST_F(FitRideChain, ARunTakingTheRideNoFurtherThanItsEndGoesWhereverItsStampsLie)
{
    constexpr uint32_t kRide = kHour, kStopFrom = 3000, kStopTo = 3300;
    auto const lastThrown = [](uint32_t first, uint32_t by) {
        return std::make_pair(StampOf([=](uint32_t s) { return s >= first ? kNoStamp : T + s; }),
                              StampOf([=](uint32_t s) { return s >= first ? T + s + by : T + s; }));
    };
    auto const one = lastThrown(kRide, 2 * kHour), three = lastThrown(kRide - 2, 30 * 60);
    auto const beforeTheStop = [=](uint32_t s) { return s >= kStopFrom - 5 && s < kStopFrom; };
    std::vector<DistanceTold> cases = {
        {"the session closing 300 s after the last record, the last record thrown 2 h ahead", kRide, kRide + 1,
         kRide + 1, kNoStamp, kRide + 300, 1, one.first, one.second},
        {"the session closing 300 s after the last record, the last 3, walked at 1.2 m/s, thrown 30 min ahead", kRide,
         kRide + 1, kRide + 1, kNoStamp, kRide + 300, 3, three.first, three.second},
        {"5 records walked before a 300 s stop thrown 2 h ahead, then 3 records walked to the session's end",
         kStopTo + 2, kStopFrom, kStopTo, kNoStamp, kStopTo + 2, 5,
         [=](uint32_t s) { return beforeTheStop(s) ? kNoStamp : T + s; },
         [=](uint32_t s) { return beforeTheStop(s) ? T + s + 2 * kHour : T + s; }},
    };
    cases[1].walkedAfter = kRide - 3;
    cases[2].walkedAfter = kStopFrom - 6;
    for (DistanceTold const& c : cases)
        expectReadAsKept(c);
}

// A real ride cut before its session, so that its lap alone tells its end, 1,201 s after its last
// record: its last 3 records thrown 2 h ahead lie within the distance the lap tells, and go.
TEST_F(FitRideChain, ARealRideToldByItsLapAloneLosesItsLastRecordsThrownAhead)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    fitdamage::Ride const ride(path);
    ASSERT_TRUE(ride.stampsInBodies);
    std::vector<size_t> const timed = ride.timedRecords();
    ASSERT_GT(timed.size(), 100u);
    std::vector<uint8_t> cut = ride.bytes;
    for (fittest::MessageLayout const& m : ride.messages) {
        if (m.global == FIT_MESG_NUM_SESSION)
            for (uint8_t field : {253, 2, 7, 9})
                fittest::putField4(cut, m, field, kNoStamp);
        if (m.global == FIT_MESG_NUM_ACTIVITY)
            fittest::putField4(cut, m, 253, kNoStamp);
    }
    size_t const n = timed.size(), run = 3;
    std::vector<uint8_t> thrown = cut, kept = cut;
    for (size_t i = n - run; i < n; ++i) {
        ride.setStamp(thrown, timed[i], ride.stamp(cut, timed[i]) + 2 * kHour);
        ride.setStamp(kept, timed[i], kNoStamp);
    }
    // The ride's own figures: it ends at its last record kept, with the distance of the one before.
    auto const distanceOf = [&](size_t i) {
        fittest::MessageLayout const& m = ride.messages[ride.records[timed[i]].message];
        return fittest::getField4(cut, m, 5) / 100000.0;
    };
    uint32_t const first = ride.stamp(cut, timed[0]), last = ride.stamp(cut, timed[n - run - 1]);
    seal(kept, false);
    Imported expected;
    importFIT(expected, kept);
    ASSERT_TRUE(expected.ok) << expected.error;
    EXPECT_EQ(lastAvailable(fitimport::channel(expected.workout, kTIME)), double(last - first));
    EXPECT_DOUBLE_EQ(lastAvailable(fitimport::channel(expected.workout, kDISTANCE)), distanceOf(n - run - 2));
    Dates const wanted = datesOf(expected, kept, path);
    for (bool checksumFails : {false, true}) {
        SCOPED_TRACE(checksumFails ? "checksum failing" : "checksum sound");
        std::vector<uint8_t> bytes = thrown;
        seal(bytes, checksumFails);
        Imported read;
        importFIT(read, bytes, path);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(difference(read, expected), "");
        EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)), double(last - first));
        expectSameDates(datesOf(read, bytes, path), wanted);
        if (checksumFails) {
            EXPECT_LE(countInNote(read.workout.importNote()), run) << read.workout.importNote();
        } else {
            EXPECT_EQ(read.workout.importNote(), expected.workout.importNote());
        }
    }
}

// A ride every second that stopped just after its file's own end and rode on from there, whose
// last records are stamped back to that end or below it as the file closed, with nothing after
// them. The ride after the stop goes on from the end, where the records stamped back never do: the
// stretch ridden past the end is the ride's, and only the records stamped back go, as the longest
// chain of stamps has it. They lie behind the ride by more than a clock is ever set back, so a
// failing checksum's note counts them. The same of a file of two sessions whose second, cut at
// 1.5 h, tells its end.
TEST_F(FitRideChain, RecordsStampedBackAsTheFileEndsLeaveTheStretchRiddenPastItsEnd)
{
    using Told = StopBeyondTheEnd::Told;
    // The last records stamped back: by how many, and where to.
    struct Back {
        char const* what;
        uint32_t count;
        enum class To { BelowTheEnd, TheEnd, TheFirstSecond } to; // 30 s below, a second apart
    } const backs[] = {
        {"the last record stamped 30 s below the end", 1, Back::To::BelowTheEnd},
        {"the last 3 records stamped 30 s below the end", 3, Back::To::BelowTheEnd},
        {"the last record stamped to the ride's first second", 1, Back::To::TheFirstSecond},
        // The stamp of the record before the stop: the file's end, as the device closes it.
        {"the last record stamped to the end itself", 1, Back::To::TheEnd},
        {"the last 3 records stamped to the end itself", 3, Back::To::TheEnd},
    };
    std::vector<StopBeyondTheEnd> cases;
    for (Told told : {Told::Session, Told::Lap})
        for (uint32_t pause : {2 * 60u, 5 * 60u, 10 * 60u})
            for (uint32_t ridden : {5 * 60u, 30 * 60u})
                for (Back const& b : backs) {
                    uint32_t const end = kHour, seconds = end + pause + ridden, firstBack = seconds - b.count + 1;
                    cases.push_back(
                        {std::string(told == Told::Lap ? "a lap" : "a session") + " ending at 1 h, a " +
                             std::to_string(pause / 60) + " min pause, " + std::to_string(ridden / 60) +
                             " min ridden on, " + b.what,
                         1, seconds, end + 1, end + pause, told, end, b.count,
                         [=](uint32_t s) { return s >= firstBack ? kNoStamp : T + s; },
                         [=](uint32_t s) {
                             return s < firstBack                       ? T + s
                                    : b.to == Back::To::TheFirstSecond ? T
                                    : b.to == Back::To::TheEnd         ? T + end
                                                                       : T + end - 30 + (s - firstBack);
                         }});
                }
    // Two sessions, the second to 1.5 h; a 20 min stop, 3 min ridden on, and the file's last record
    // thrown back 10 minutes below the end.
    constexpr uint32_t kCut = 3 * kHour / 2, kStop = 20 * 60, kRidden = 3 * 60;
    cases.push_back({"two sessions, the second cut at 1.5 h, a 20 min stop, 3 min ridden on, the last record thrown "
                     "back 10 min below the end",
                     1, kCut + kStop + kRidden, kCut + 1, kCut + kStop, Told::TwoSessions, kCut, 1,
                     [](uint32_t s) { return s == kCut + kStop + kRidden ? kNoStamp : T + s; },
                     [](uint32_t s) { return s == kCut + kStop + kRidden ? T + kCut - 10 * 60 : T + s; }});
    for (StopBeyondTheEnd const& c : cases)
        expectReadAsKept(c);
}

// A 2 h ride every second whose session covers it, with a run at 7,000 s thrown ahead, after which
// the device's clock is set back 300 s for every record to the file's end, 187 records later: the
// ride never climbs back to the record before the run. The run goes, as it would had the ride gone
// on, and the records set back then go as the shorter side of the clock set back; the ride reads as
// the same file without the run's stamps and the set-back records'. A failing checksum's note counts
// no more than the run: a clock set back this far is beyond what the judging of the damage tells.
TEST_F(FitRideChain, ARunThrownPastTheEndBeforeTheClockIsSetBackGoesWhereTheRideEndsBelowIt)
{
    using Told = StopBeyondTheEnd::Told;
    constexpr uint32_t kAt = 7000, kSetBack = 300, kAfter = 187;
    std::vector<StopBeyondTheEnd> cases;
    for (uint32_t ahead : {kHour, 6 * kHour})
        for (uint32_t run : {7u, 14u}) {
            uint32_t const seconds = kAt + run + kAfter - 1;
            cases.push_back({std::to_string(run) + " records at 7,000 s thrown " + std::to_string(ahead / kHour) +
                                 " h ahead, the clock set back 300 s after them",
                             1, seconds, 0, 0, Told::Session, seconds, run,
                             [=](uint32_t s) { return s >= kAt ? kNoStamp : T + s; },
                             [=](uint32_t s) {
                                 return s < kAt         ? T + s
                                        : s < kAt + run ? T + s + ahead
                                                        : T + s - kSetBack;
                             }});
        }
    for (StopBeyondTheEnd const& c : cases)
        expectReadAsKept(c, true);
}

// A 2 h ride every second whose session ends at 7,200 s and whose file ends a few seconds before,
// with a run thrown ahead near its end and the record before the run itself thrown seconds ahead,
// the ride going on after the run for fewer seconds than that record was thrown: every record after
// the run lies below the record before it. The run goes, and the record before it, behind which
// the ride goes on, as the shorter side of a clock set back by seconds: the ride reads as the same
// file without the two's stamps, and a failing checksum's note counts no more than the two.
TEST_F(FitRideChain, ARunThrownPastTheEndAfterARecordThrownSecondsAheadGoesWithIt)
{
    using Told = StopBeyondTheEnd::Told;
    constexpr uint32_t kSessionEnd = 2 * kHour;
    struct Thrown {
        uint32_t before; // seconds the record before the run is thrown ahead
        uint32_t run;
        uint32_t ahead;
        uint32_t after; // records after the run
        uint32_t early; // seconds the file ends before its session
    } const throws[] = {
        {8, 5, kHour, 2, 3},
        {30, 14, 6 * kHour, 10, 10},
        {59, 3, 20 * kHour, 40, 20},
    };
    std::vector<StopBeyondTheEnd> cases;
    for (Thrown const& k : throws) {
        uint32_t const seconds = kSessionEnd - k.early, first = seconds - k.after - k.run + 1, before = first - 1;
        cases.push_back({"the record before " + std::to_string(k.run) + " records thrown " +
                             std::to_string(k.ahead / kHour) + " h ahead thrown " + std::to_string(k.before) +
                             " s ahead, " + std::to_string(k.after) + " records after them",
                         1, seconds, 0, 0, Told::Session, kSessionEnd, k.run + 1,
                         [=](uint32_t s) { return s >= before && s < first + k.run ? kNoStamp : T + s; },
                         [=](uint32_t s) {
                             return s == before                       ? T + s + k.before
                                    : s >= first && s < first + k.run ? T + s + k.ahead
                                                                      : T + s;
                         }});
    }
    for (StopBeyondTheEnd const& c : cases)
        expectReadAsKept(c, true);
}

// The real ride with its file's own end put at the timed record given, and the records after it
// moved on by the seconds given: a file that told its end early, and a ride that stopped there and
// went on. Every end its sessions, laps and activity tell beyond that record's stamp is put at it,
// as a device writes it: a session's or lap's elapsed time and total distance those of the ride
// there; the activity keeps its time zone.
std::vector<uint8_t> endedAt(RealRide const& real, size_t at, uint32_t pause)
{
    fitdamage::Ride const& ride = real.ride;
    uint32_t const end = ride.stamp(ride.bytes, real.timed[at]);
    std::vector<uint8_t> bytes = ride.bytes;
    ride.shiftFrom(bytes, real.timed[at + 1], pause);
    for (fittest::MessageLayout const& m : ride.messages) {
        if ((m.global == FIT_MESG_NUM_LAP || m.global == FIT_MESG_NUM_SESSION) &&
            fittest::getField4(bytes, m, 253) != kNoStamp && fittest::getField4(bytes, m, 253) > end) {
            uint32_t const start = fittest::getField4(bytes, m, 2);
            bool const told = start != kNoStamp && start != 0;
            fittest::putField4(bytes, m, 9, told && start <= end ? ride.distanceWithin(bytes, start, end) : 0);
            if (m.global == FIT_MESG_NUM_LAP && told && fittest::getField4(bytes, m, 7) != kNoStamp)
                fittest::putField4(bytes, m, 7, start <= end ? (end - start) * 1000 : 0);
        }
        auto const get = [&](uint8_t field) {
            size_t const place = m.place4(field);
            return place == m.kAbsent ? kNoStamp : fittest::get32(bytes, place, m.bigEndian);
        };
        auto const put = [&](uint8_t field, uint32_t value) {
            fittest::put32(bytes, m.place4(field), value, m.bigEndian);
        };
        uint32_t const stamp = get(253);
        if (m.global == FIT_MESG_NUM_ACTIVITY && stamp != kNoStamp && stamp > end) {
            if (uint32_t const local = get(5); local != kNoStamp)
                put(5, uint32_t(int64_t(local) - int64_t(stamp) + int64_t(end)));
            put(253, end);
        }
        if (m.global == FIT_MESG_NUM_LAP && stamp != kNoStamp && stamp > end)
            put(253, end);
        if (m.global != FIT_MESG_NUM_SESSION)
            continue;
        if (stamp != kNoStamp && stamp > end)
            put(253, end);
        // A session's start of 0 tells nothing, nor its elapsed time after it.
        uint32_t start = get(2);
        if (start == kNoStamp || start == 0)
            continue;
        if (start > end) {
            put(2, end);
            start = end;
        }
        if (uint32_t const elapsed = get(7);
            elapsed != kNoStamp && uint64_t(start) + (uint64_t(elapsed) + 999u) / 1000u > end)
            put(7, (end - start) * 1000);
    }
    return bytes;
}

// The damaged bytes read, with a sound and a failing checksum, as the expected bytes read with a
// sound one: the same rows, dated alike by the import and the date probe. A failing checksum's
// note is checked by `note`, given how many records that of the expected file tells of.
template <typename Note>
void expectReadsAs(std::vector<uint8_t> thrown, std::vector<uint8_t> expected, std::string const& path, Note const& note)
{
    seal(expected, false);
    Imported kept;
    importFIT(kept, expected, path);
    ASSERT_TRUE(kept.ok) << kept.error;
    Dates const wanted = datesOf(kept, expected, path);
    std::vector<uint8_t> failing = expected;
    seal(failing, true);
    Imported keptFailing;
    importFIT(keptFailing, failing, path);
    size_t const toldOfTheFile = countInNote(keptFailing.workout.importNote());
    ASSERT_NE(toldOfTheFile, SIZE_MAX) << keptFailing.workout.importNote();
    for (bool checksumFails : {false, true}) {
        SCOPED_TRACE(checksumFails ? "checksum failing" : "checksum sound");
        seal(thrown, checksumFails);
        Imported read;
        importFIT(read, thrown, path);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(difference(read, kept), "");
        EXPECT_EQ(rowsWithValues(read), rowsWithValues(kept));
        if (checksumFails)
            note(read.workout.importNote(), toldOfTheFile);
        else
            EXPECT_EQ(read.workout.importNote(), kept.workout.importNote());
        Dates const got = datesOf(read, thrown, path);
        expectSameDates(got, wanted);
        EXPECT_TRUE(got.probed == got.loaded)
            << "probed " << got.probed.displayISO() << ", loaded " << got.loaded.displayISO();
    }
}

// Each real ride of 600 records or more whose file told its end at the ride's half: the records
// after it moved on by 2 minutes, a stop, and the last record stamped 30 s below the end as the
// file closed. The second half, ridden on from the end, is the ride's: it keeps every record but
// the last, as the same file with the last record unstamped reads, and is dated alike by the
// import and the date probe. A failing checksum's note tells the last record besides what it
// tells of that file.
TEST_F(FitRideChain, ARealRideRiddenOnPastAnEndToldAtItsHalfKeepsAllButTheRecordStampedBack)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<RealRide> const& rides = realRides(folder);
    ASSERT_GE(rides.size(), 10u);
    constexpr uint32_t kPause = 120, kBelow = 30;
    size_t checked = 0;
    for (RealRide const& real : rides) {
        if (real.timed.size() < 600)
            continue;
        ++checked;
        fitdamage::Ride const& ride = real.ride;
        size_t const half = real.timed.size() / 2, last = real.timed.back();
        uint32_t const end = ride.stamp(ride.bytes, real.timed[half]);
        std::vector<uint8_t> thrown = endedAt(real, half, kPause), expected = thrown;
        ride.setStamp(thrown, last, end - kBelow);
        ride.setStamp(expected, last, kNoStamp);
        SCOPED_TRACE(real.name + ": its end put at timed record " + std::to_string(half) + " of " +
                     std::to_string(real.timed.size()));
        expectReadsAs(thrown, expected, ride.path, [](std::string const& note, size_t toldOfTheFile) {
            EXPECT_EQ(note, checksumNote(toldOfTheFile + 1));
        });
    }
    EXPECT_GE(checked, 5u);
}

// A real ride whose file told its end at the ride's half, the records after it moved on by a 600 s
// stop, 8 records in the middle of the stretch after it thrown 5 h ahead and the last record
// stamped 30 s below the end as the file closed: the stretch stays but for the 8 and that record,
// as the same file with those 9 unstamped reads, and is dated alike by the import and the date
// probe. A failing checksum's note tells no more than those 9 besides what it tells of that file.
TEST_F(FitRideChain, ARealRideRiddenOnPastAnEndToldAtItsHalfLosesOnlyARunThrownInsideTheStretch)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    RealRide real{fitdamage::Ride(path), {}, "Edge810"};
    ASSERT_TRUE(real.ride.stampsInBodies);
    real.timed = real.ride.timedRecords();
    readSpan(real);
    fitdamage::Ride const& ride = real.ride;
    size_t const n = real.timed.size(), half = n / 2, middle = half + (n - half) / 2, run = 8;
    ASSERT_GT(n, 600u);
    uint32_t const end = ride.stamp(ride.bytes, real.timed[half]);
    std::vector<uint8_t> thrown = endedAt(real, half, 600), expected = thrown;
    for (size_t i = middle; i < middle + run; ++i) {
        ride.setStamp(thrown, real.timed[i], ride.stamp(thrown, real.timed[i]) + 5 * kHour);
        ride.setStamp(expected, real.timed[i], kNoStamp);
    }
    ride.setStamp(thrown, real.timed.back(), end - 30);
    ride.setStamp(expected, real.timed.back(), kNoStamp);
    // The note tells no more than the run and the last record besides what it tells of the file.
    expectReadsAs(thrown, expected, ride.path, [&](std::string const& note, size_t toldOfTheFile) {
        size_t const told = countInNote(note);
        EXPECT_NE(told, SIZE_MAX) << note;
        EXPECT_LE(told, toldOfTheFile + run + 1) << note;
    });
}

// A ride whose session's start is stamped 0 (its end, its laps, its activity and every record
// stamped right): the start tells nothing, and the ride starts and is dated at its first record,
// by the import and the date probe alike, as the same ride whose session gives its start.
TEST_F(FitRideChain, ASessionStartStampedZeroTellsNothing)
{
    constexpr uint32_t kSeconds = kHour;
    auto const write = [&](uint32_t sessionStart, bool laps) {
        ActivityWriter w;
        w.fileId(1, 1036, 3812345678u);
        w.timerStart(T);
        for (uint32_t s = 0; s <= kSeconds; ++s) {
            w.record(T + s, 5000, 2500, ActivityWriter::none32, ActivityWriter::none32, uint8_t(100 + s % 60), s * 500);
            if (laps && s > 0 && s % 1200 == 0)
                w.lapStamped(T + s, T + s - 1200, 1200 * 1000, s * 500);
        }
        w.timerStop(T + kSeconds);
        w.sessionStamped(T + kSeconds, sessionStart, kSeconds * 1000, 2);
        w.activity(T + kSeconds, T + kSeconds + kHour);
        return w.file();
    };
    for (bool laps : {true, false}) {
        std::vector<uint8_t> whole = write(T, laps);
        seal(whole, false);
        Imported expected;
        importFIT(expected, whole);
        ASSERT_TRUE(expected.ok) << expected.error;
        ASSERT_EQ(lastAvailable(fitimport::channel(expected.workout, kTIME)), double(kSeconds));
        Dates const wanted = datesOf(whole, "ride.fit");
        // The first record's stamp, an hour ahead of universal time as the activity tells.
        ASSERT_TRUE(wanted.loaded == fitToDateTime(T + kHour)) << wanted.loaded.displayISO();
        for (bool checksumFails : {false, true}) {
            SCOPED_TRACE(std::string(laps ? "with laps" : "without a lap") +
                         (checksumFails ? ", checksum failing" : ", checksum sound"));
            std::vector<uint8_t> bytes = write(0, laps);
            seal(bytes, checksumFails);
            Imported read;
            importFIT(read, bytes);
            ASSERT_TRUE(read.ok) << read.error;
            EXPECT_EQ(difference(read, expected), "");
            EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)), double(kSeconds));
            EXPECT_EQ(read.workout.importNote(), checksumFails ? "Its checksum does not match." : "");
            expectSameDates(datesOf(bytes, "ride.fit"), wanted);
        }
    }
}

// 14 stamps thrown two years back just after a real ride's first two records, its checksum
// failing: they lie before the file's own start, and the ride keeps every other record, is as
// long, and goes as far, as the ride; it is dated as without them, by the loader and the date probe
// alike, by its session's start or, where the session tells none (its laps still do), by the
// records kept.
TEST_F(FitRideChain, StampsThrownYearsBackAtTheStartDateNothing)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<RealRide> const& rides = realRides(folder);
    ASSERT_GE(rides.size(), 10u);
    constexpr size_t kRun = 14;
    for (RealRide const& real : rides) {
        fitdamage::Ride const& ride = real.ride;
        for (bool sessionStart : {true, false}) {
            // The run and the rest of the ride are two chains that never go back, the run's the
            // longer: only the file's own start, there its laps', tells which is the ride's.
            if (!sessionStart && !(real.lapsStart <= ride.stamp(ride.bytes, real.timed[1]) &&
                                   ride.stamp(ride.bytes, real.timed[2 + kRun - 1]) - kTwoYears < real.lapsStart))
                continue;
            SCOPED_TRACE(real.name + (sessionStart ? ", as recorded" : ", its session telling no start"));
            std::vector<uint8_t> const base = sessionStart ? ride.bytes : withoutSessionStarts(ride, ride.bytes);
            std::vector<uint8_t> thrown = base, expected = base, whole = base;
            for (size_t t = 2; t < 2 + kRun; ++t) {
                uint32_t const stamp = ride.stamp(base, real.timed[t]);
                ASSERT_GT(stamp, kTwoYears);
                ride.setStamp(thrown, real.timed[t], stamp - kTwoYears);
                ride.setStamp(expected, real.timed[t], kNoStamp);
            }
            seal(thrown, true);
            seal(expected, false);
            seal(whole, false);
            Imported read, kept, all;
            importFIT(read, thrown, ride.path);
            importFIT(kept, expected, ride.path);
            importFIT(all, whole, ride.path);
            ASSERT_TRUE(read.ok) << read.error;
            ASSERT_TRUE(kept.ok) << kept.error;
            ASSERT_TRUE(all.ok) << all.error;
            EXPECT_EQ(difference(read, kept), "");
            EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)),
                      lastAvailable(fitimport::channel(all.workout, kTIME)));
            EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kDISTANCE)),
                      lastAvailable(fitimport::channel(all.workout, kDISTANCE)));
            expectSameDates(datesOf(thrown, ride.path), datesOf(expected, ride.path));
        }
    }
}

// A 2 h ride recorded every second whose activity is stamped 0 and which has no session, with 14
// stamps thrown 2^26 s ahead at a third: a span stamped 0 tells nothing, and the ride is whole but
// for the thrown records, whether the checksum holds or not.
TEST_F(FitRideChain, ASpanStampedZeroBoundsNothing)
{
    constexpr uint32_t kSeconds = 2 * kHour;
    constexpr uint32_t kRun = 14, kAt = kSeconds / 3;
    auto const write = [&](auto stampOf) {
        return writeEverySecond(kSeconds, stampOf, [](ActivityWriter& w) { w.activity(0, 0); });
    };
    std::vector<uint8_t> expected = write([](uint32_t s) { return s >= kAt && s < kAt + kRun ? kNoStamp : T + s; });
    seal(expected, false);
    Imported kept;
    importFIT(kept, expected);
    ASSERT_TRUE(kept.ok) << kept.error;
    ASSERT_NO_FATAL_FAILURE(expectEverySecond(kept, kSeconds));
    for (bool checksumFails : {false, true}) {
        SCOPED_TRACE(checksumFails ? "checksum failing" : "checksum sound");
        std::vector<uint8_t> thrown =
            write([](uint32_t s) { return s >= kAt && s < kAt + kRun ? T + s + (1u << 26) : T + s; });
        seal(thrown, checksumFails);
        Imported read;
        importFIT(read, thrown);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(difference(read, kept), "");
        EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)), double(kSeconds));
        EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kDISTANCE)),
                  lastAvailable(fitimport::channel(kept.workout, kDISTANCE)));
    }
}

} // namespace fitridechain
