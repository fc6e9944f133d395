// The general FIT builder on stores filled by hand: rows, gaps, pauses, pedal fields, compressed
// speed and distance, and device laps.

#include "FitImportTestSupport.h"

#include "import/VXFitImport.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using fitimport::NA;

// The stamp the tests count from; build() also makes it the start of a store that has none, so row
// times read as seconds after T0.
constexpr uint32_t T0 = 900000000;

VXRecordsAndEvents record(uint32_t ts, std::function<void(FIT_RECORD_MESG&)> const& fill = {})
{
    VXRecordsAndEvents e;
    e.mesgNum = FIT_MESG_NUM_RECORD;
    // All bits set is FIT's invalid value for unsigned fields, so whatever a test does not fill in
    // counts as absent.
    std::memset(&e.record, 0xFF, sizeof e.record);
    // In a signed field all bits set would be -1, a valid reading, so these get their own invalid
    // values. This must come before fill, which may set them.
    e.record.position_lat = e.record.position_long = kFitSInt32Invalid;
    e.record.temperature = kFitSInt8Invalid;
    e.record.timestamp = ts;
    if (fill)
        fill(e.record);
    return e;
}

VXRecordsAndEvents heartRate(uint32_t ts, uint8_t bpm)
{
    return record(ts, [bpm](FIT_RECORD_MESG& r) { r.heart_rate = bpm; });
}

// In these tests type 4 stops the timer and type 0 starts it again.
VXRecordsAndEvents timer(uint32_t ts, uint8_t type)
{
    VXRecordsAndEvents e;
    e.mesgNum = FIT_MESG_NUM_EVENT;
    std::memset(&e.event, 0xFF, sizeof e.event);
    e.event.timestamp = ts;
    e.event.event = 0;
    e.event.event_type = type;
    return e;
}

struct Built {
    TestWorkoutDocument workout;
    bool ok = false;
    std::vector<double> operator[](std::string const& name) const { return fitimport::channel(workout, name); }
};

// Fills a Built of the caller's and drops the error text, so a test of the message has to call the
// builder itself. The store cannot be const: the builder empties its records.
void build(Built& b, VXRawFitData& store)
{
    std::string error;
    if (store.startTime == kFitDateTimeInvalid)
        store.startTime = T0;
    b.ok = loadDocumentFitOthers(b.workout, store, error);
}

class FitActivityBuilder : public ::testing::Test {
protected:
    fitimport::ImportTestApp app;
};

TEST_F(FitActivityBuilder, OneSecondRecordsMakeOneRowEachAndTheLastOpensNone)
{
    VXRawFitData store;
    for (uint32_t i = 0; i < 10; ++i)
        store.recordsAndEvents.push_back(heartRate(T0 + i, 100 + i));
    // The later position is inserted first, so that index 8 still counts the original records and
    // lands after T0 + 7. The second insertion lands right after the record at T0 + 2, whose 102
    // it replaces with 200.
    store.recordsAndEvents.insert(store.recordsAndEvents.begin() + 8, heartRate(T0 + 5, 50)); // back in time: dropped
    store.recordsAndEvents.insert(store.recordsAndEvents.begin() + 3, heartRate(T0 + 2, 200)); // same time: merged
    Built b;
    build(b, store);
    ASSERT_TRUE(b.ok);
    EXPECT_TRUE(store.recordsAndEvents.empty());
    // A row's time is its end: the record at T0 + i fills the row that ends at i + 1. The tenth
    // record only closes the ninth row, so its 109 appears nowhere.
    EXPECT_EQ(b[kTIME], (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(b[kHEARTRATE], (std::vector<double>{100, 101, 200, 103, 104, 105, 106, 107, 108}));
}

TEST_F(FitActivityBuilder, AHoleInTheRecordsBecomesAnEmptyRow)
{
    VXRawFitData store;
    for (uint32_t t : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u,
                       80u, 81u, 82u})
        store.recordsAndEvents.push_back(heartRate(T0 + t, 100));
    Built b;
    build(b, store);
    std::vector<double> const time = b[kTIME];
    std::vector<double> const hr = b[kHEARTRATE];
    // 21 rows for the records from 0 to 20, one for the hole, and two for those at 80 and 81; the
    // record at 82 only closes the last row.
    ASSERT_EQ(time.size(), 24u);
    EXPECT_EQ(time[20], 21); // the row before the hole ends one interval after its record
    EXPECT_EQ(time[21], 80); // the hole row ends at the next record
    EXPECT_EQ(hr[21], NA);
    EXPECT_EQ(time[23], 82);
}

TEST_F(FitActivityBuilder, ATimerStopOpensAPauseRow)
{
    VXRawFitData store;
    for (uint32_t t = 0; t <= 10; ++t)
        store.recordsAndEvents.push_back(heartRate(T0 + t, 100));
    store.recordsAndEvents.push_back(timer(T0 + 11, 4));
    store.recordsAndEvents.push_back(timer(T0 + 40, 0));
    for (uint32_t t = 40; t <= 50; ++t)
        store.recordsAndEvents.push_back(heartRate(T0 + t, 120));
    Built b;
    build(b, store);
    std::vector<double> const time = b[kTIME];
    std::vector<double> const hr = b[kHEARTRATE];
    // Eleven rows up to the stop, the pause row, the gap row, and ten rows for the records from 40
    // to 49.
    ASSERT_EQ(time.size(), 23u);
    EXPECT_EQ(time[10], 11); // the last row ends at the stop
    EXPECT_EQ(hr[11], NA);   // the pause row ends one interval after the stop
    EXPECT_EQ(time[11], 12);
    EXPECT_EQ(hr[12], NA); // and a gap row up to the restart
    EXPECT_EQ(time[12], 40);
    EXPECT_EQ(time.back(), 50);
}

// Every pause adds rows of its own, so a ride of short stretches between many pauses has far
// more rows than records; each stretch comes out as a lone stretch does.
TEST_F(FitActivityBuilder, ManyPausesMakeMoreRowsThanRecordsAndEachLooksTheSame)
{
    // One stretch covers 30 s: two records a second apart, a stop at 2 s and a restart at 30 s,
    // which is also the time of the next stretch's first record.
    auto stretch = [](VXRawFitData& store, uint32_t from, uint8_t bpm) {
        store.recordsAndEvents.push_back(heartRate(T0 + from, bpm));
        store.recordsAndEvents.push_back(heartRate(T0 + from + 1, bpm));
        store.recordsAndEvents.push_back(timer(T0 + from + 2, 4));
        store.recordsAndEvents.push_back(timer(T0 + from + 30, 0));
    };
    constexpr uint32_t stretches = 400;
    VXRawFitData store;
    // The remainder keeps the heart rate between 100 and 149, within a byte, and gives
    // neighbouring stretches different values, so a row taken from the wrong stretch shows.
    for (uint32_t k = 0; k < stretches; ++k)
        stretch(store, 30 * k, static_cast<uint8_t>(100 + k % 50));
    store.recordsAndEvents.push_back(heartRate(T0 + 30 * stretches, 99));
    Built b;
    build(b, store);
    ASSERT_TRUE(b.ok);
    std::vector<double> const time = b[kTIME];
    std::vector<double> const hr = b[kHEARTRATE];
    ASSERT_EQ(time.size(), hr.size());
    ASSERT_GT(time.size(), 2 * size_t(stretches));

    // Steps of 1 s and 29 s are equally common, so there is no interval: two rows of records and
    // one up to the restart; the rows of a stretch are the first's moved by 30 s.
    EXPECT_EQ(std::vector<double>(time.begin(), time.begin() + 6), (std::vector<double>{1, 2, 30, 31, 32, 60}));
    EXPECT_EQ(std::vector<double>(hr.begin(), hr.begin() + 6), (std::vector<double>{100, 100, NA, 101, 101, NA}));
    size_t const perStretch = 3;
    // The last stretch has its two record rows but none up to the restart, hence one less: 1199
    // rows from 801 records. The inner loop's bound allows for this.
    ASSERT_EQ(time.size(), perStretch * stretches - 1);
    for (uint32_t k = 1; k < stretches; ++k)
        for (size_t j = 0; j < perStretch && k * perStretch + j < time.size(); ++j) {
            size_t const row = k * perStretch + j;
            // For example, row 6 is the first of stretch 2 and ends at 1 + 60 = 61.
            ASSERT_EQ(time[row], time[j] + 30.0 * k) << "row " << row;
            ASSERT_EQ(hr[row] == NA, hr[j] == NA) << "row " << row;
            if (hr[row] != NA) {
                ASSERT_EQ(hr[row], 100 + k % 50) << "row " << row;
            }
        }
}

TEST_F(FitActivityBuilder, PedalFieldsAndCompressedSpeed)
{
    VXRawFitData store;
    auto pedal = [](uint32_t ts, uint8_t balance, uint8_t te) {
        return record(ts, [=](FIT_RECORD_MESG& r) {
            r.power = 200;
            r.left_right_balance = balance;
            r.left_torque_effectiveness = te;
            r.right_torque_effectiveness = 0;
            // Three bytes hold two numbers of 12 bits, the speed in the low ones and the distance
            // above it. The speed is 0x1F4 = 500 hundredths of a metre per second, which is 5 m/s
            // or 18 km/h. The distance counts sixteenths of a metre and starts at 4090, just below
            // its limit of 4096.
            r.compressed_speed_distance[0] = 0xF4;
            r.compressed_speed_distance[1] = 0x01 | uint8_t((ts == T0 ? 4090 : 5) << 4);
            r.compressed_speed_distance[2] = uint8_t((ts == T0 ? 4090 : 5) >> 4);
        });
    };
    store.recordsAndEvents.push_back(pedal(T0, 0xB4, 100));
    store.recordsAndEvents.push_back(pedal(T0 + 1, 0x34, 120));
    store.recordsAndEvents.push_back(pedal(T0 + 2, 0xB4, 100));
    Built b;
    build(b, store);
    // The low seven bits of both values are 0x34, 52 percent. With the top bit set they come out
    // as 0.52, with it clear as the other side's share, 0.48.
    EXPECT_EQ(b[kPOWERBALANCE], (std::vector<double>{0.52, 0.48}));
    // The field counts half percents: 100 is 0.5 and 120 is 0.6.
    EXPECT_EQ(b[kTELEFT], (std::vector<double>{0.5, 0.6}));
    EXPECT_TRUE(b[kTERIGHT].empty()); // all zero: no information
    std::vector<double> const speed = b[kSPEED];
    ASSERT_EQ(speed.size(), 2u);
    EXPECT_NEAR(speed[0], 18.0, 1e-9);
    std::vector<double> const distance = b[kDISTANCE];
    // The counter runs over between the two records: from 4090 to 4096 is 6 and on to 5 makes 11
    // sixteenths of a metre, here in kilometres. Taken as plain numbers, the distance would fall.
    EXPECT_NEAR(distance[1] - distance[0], 11 / 16.0 / 1000.0, 1.1e-5);
}

TEST_F(FitActivityBuilder, LapsAreLaidEndToEnd)
{
    VXRawFitData store;
    for (uint32_t t = 0; t <= 1000; t += 10)
        store.recordsAndEvents.push_back(heartRate(T0 + t, 100));
    // Milliseconds, with no time stamps set, so a lap can only begin where the one before ended.
    // The lap of zero length makes no range and takes no number: the third lap becomes "Lap 2" and
    // starts at 600. Together they last 900.5 s, within the 1000 s recorded.
    for (uint32_t ms : {600000u, 0u, 300500u}) {
        VXLengthsAndLaps lap;
        lap.mesgNum = FIT_MESG_NUM_LAP;
        std::memset(&lap.lap, 0xFF, sizeof lap.lap);
        lap.lap.total_elapsed_time = ms;
        store.lengthsAndLaps.push_back(lap);
    }
    // The laps' own sport stays invalid, so the sport expected of them below can only come from
    // the store.
    store.sportType = sportRUN;
    Built b;
    build(b, store);
    std::vector<VXWorkoutRangeItem const*> laps;
    for (auto it = b.workout.beginRange(); it != b.workout.endRange(); ++it)
        if ((*it)->hasTag(rDEVICE))
            laps.push_back(*it);
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0]->displayName(), "Lap 1");
    EXPECT_EQ(laps[0]->from(), 0);
    EXPECT_EQ(laps[0]->length(), 600);
    EXPECT_EQ(laps[1]->displayName(), "Lap 2");
    EXPECT_EQ(laps[1]->from(), 600);
    EXPECT_EQ(laps[1]->length(), 300.5);
    EXPECT_EQ(laps[1]->sportType(), sportRUN);
    EXPECT_EQ(b.workout.sportType(), sportRUN);
}

TEST_F(FitActivityBuilder, ALapWithoutElapsedTimeEndsAtItsTimeStamp)
{
    VXRawFitData store;
    for (uint32_t t = 0; t <= 100; t += 10)
        store.recordsAndEvents.push_back(heartRate(T0 + t, 100));
    // The elapsed time stays invalid here, which leaves the stamp as the lap's end and the
    // previous lap's end as its start. The last lap would run from 40 to 500, but the records end
    // at 100, so its length is 60.
    for (uint32_t end : {T0 + 40, T0 + 40, T0 + 500}) {
        VXLengthsAndLaps lap;
        lap.mesgNum = FIT_MESG_NUM_LAP;
        std::memset(&lap.lap, 0xFF, sizeof lap.lap);
        lap.lap.timestamp = end;
        store.lengthsAndLaps.push_back(lap);
    }
    Built b;
    build(b, store);
    std::vector<std::pair<double, double>> laps;
    for (auto it = b.workout.beginRange(); it != b.workout.endRange(); ++it)
        if ((*it)->hasTag(rDEVICE))
            laps.emplace_back((*it)->from(), (*it)->length());
    // The second ends where the first did and makes no range; the last is cut at the last record.
    EXPECT_EQ(laps, (std::vector<std::pair<double, double>>{{0, 40}, {40, 60}}));
}

TEST_F(FitActivityBuilder, NoRecordsIsAnError)
{
    VXRawFitData store;
    TestWorkoutDocument workout;
    std::string error;
    // Called directly, since build() would lose the message. A refused store must also leave the
    // workout without frames.
    EXPECT_FALSE(loadDocumentFitOthers(workout, store, error));
    EXPECT_EQ(error, "No records found in FIT file.");
    EXPECT_EQ(workout.frameCount(), 0);
}

} // namespace
