// Real device files damaged inside their records, stamped by the device's own clock, cut before
// the session of a pool swim, or with a zeroed header: what the import keeps and what it tells.

#include "FitActivityWriter.h"
#include "FitImportTestSupport.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include "import/VXFitImport.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fitdamaged {

using fitimport::Imported;
using fitimport::importFIT;
using fitimport::NA;

// Where the four bytes of a value lie in the file, little-endian as these devices write it; the
// value must occur once, or its first place is taken.
size_t placeOf(std::vector<uint8_t> const& bytes, uint32_t value, bool once = true)
{
    uint8_t pattern[4];
    for (int i = 0; i < 4; ++i)
        pattern[i] = static_cast<uint8_t>(value >> (8 * i));
    size_t found = bytes.size();
    for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), pattern, pattern + 4)) != bytes.end(); ++it) {
        if (found < bytes.size() && !once)
            break;
        EXPECT_EQ(found, bytes.size()) << "the value " << value << " occurs more than once";
        found = static_cast<size_t>(it - bytes.begin());
    }
    EXPECT_LT(found, bytes.size()) << "the value " << value << " does not occur";
    return found;
}

// The file's checksum made right again over its changed bytes.
void fixChecksum(std::vector<uint8_t>& bytes)
{
    uint16_t const crc = fittest::crc16(bytes.data(), bytes.size() - 2);
    bytes[bytes.size() - 2] = static_cast<uint8_t>(crc);
    bytes[bytes.size() - 1] = static_cast<uint8_t>(crc >> 8);
}

// Rows whose sample differs between two channels of the same length.
std::vector<size_t> differingRows(std::vector<double> const& a, std::vector<double> const& b)
{
    std::vector<size_t> rows;
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            rows.push_back(i);
    return rows;
}

double lastAvailable(std::vector<double> const& values)
{
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (*it != NA)
            return *it;
    return NA;
}

class FitDamagedRecords : public ::testing::Test {
protected:
    fitimport::ImportTestApp app;
};

// One flipped byte inside a record's distance or position: the checksum fails, the sample is left
// out and the channel goes on from the records around it; the note tells both.
TEST_F(FitDamagedRecords, AFlippedByteInARecordIsLeftOutAndTold)
{
    struct Case {
        char const* file;
        char const* what;
        bool distance, latitude, longitude;
        int byte;
        uint8_t mask;
        char const* note;
    } const cases[] = {
        {"activity-small-fenix2-run.fit", "distance's high byte", true, false, false, 3, 0x01,
         "Its checksum does not match: 1 sample that no device could record was left out."},
        {"activity-small-fenix2-run.fit", "distance's third byte", true, false, false, 2, 0x04,
         "Its checksum does not match: 1 sample that no device could record was left out."},
        {"activity-small-fenix2-run.fit", "latitude's high byte", false, true, false, 3, 0x20,
         "Its checksum does not match: 1 sample that no device could record was left out."},
        {"activity-small-fenix2-run.fit", "distance and longitude", true, false, true, 3, 0x10,
         "Its checksum does not match: 2 samples that no device could record were left out."},
        // Recorded every 4 to 6 seconds.
        {"2013-02-06-12-11-14.fit", "distance's high byte", true, false, false, 3, 0x02,
         "Its checksum does not match: 1 sample that no device could record was left out."},
        {"2013-02-06-12-11-14.fit", "longitude's high byte", false, false, true, 3, 0x40,
         "Its checksum does not match: 1 sample that no device could record was left out."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.what);
        ZYL4_REQUIRE_DATA(path, std::string("fit/") + c.file);
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
        ASSERT_GT(decoded.records.size(), 100u);
        // A record in the middle that holds all three.
        size_t k = decoded.records.size() / 2;
        while (k < decoded.records.size() &&
               (decoded.records[k].distance == 0xFFFFFFFFu || decoded.records[k].position_lat == 0x7FFFFFFF ||
                decoded.records[k].position_long == 0x7FFFFFFF))
            ++k;
        ASSERT_LT(k, decoded.records.size());
        FIT_RECORD_MESG const& record = decoded.records[k];
        std::vector<uint8_t> damaged = bytes;
        if (c.distance)
            damaged[placeOf(bytes, record.distance) + size_t(c.byte)] ^= c.mask;
        if (c.latitude)
            damaged[placeOf(bytes, uint32_t(record.position_lat)) + size_t(c.byte)] ^= c.mask;
        if (c.longitude)
            damaged[placeOf(bytes, uint32_t(record.position_long)) + size_t(c.byte)] ^= c.mask;

        Imported whole, flipped;
        importFIT(whole, bytes, path);
        importFIT(flipped, damaged, path);
        ASSERT_TRUE(whole.ok) << whole.error;
        ASSERT_TRUE(flipped.ok) << flipped.error;
        EXPECT_EQ(whole.workout.importNote(), "");
        EXPECT_EQ(flipped.workout.importNote(), c.note);
        EXPECT_EQ(fitimport::channel(flipped.workout, kTIME), fitimport::channel(whole.workout, kTIME));

        // The damaged record's row alone lacks what was flipped; every other sample is the same.
        for (auto const& [channel, flippedHere] : {std::pair{kDISTANCE, c.distance},
                                                   std::pair{kLATITUDE, c.latitude || c.longitude},
                                                   std::pair{kLONGITUDE, c.latitude || c.longitude}}) {
            SCOPED_TRACE(channel);
            std::vector<double> const before = fitimport::channel(whole.workout, channel);
            std::vector<double> const after = fitimport::channel(flipped.workout, channel);
            std::vector<size_t> const rows = differingRows(before, after);
            ASSERT_EQ(rows.size(), flippedHere ? 1u : 0u);
            if (flippedHere) {
                EXPECT_EQ(after[rows[0]], NA);
            }
        }
        for (std::string const& channel : {kSPEED, kHEARTRATE, kCADENCE, kALTITUDE})
            EXPECT_EQ(fitimport::channel(flipped.workout, channel), fitimport::channel(whole.workout, channel)) << channel;

        // As the user sees it, the ride is as long as it was, within a sample's step.
        TestWorkoutDocument loadedWhole, loadedFlipped;
        std::string error;
        ASSERT_TRUE(fitimport::load(loadedWhole, bytes, path, error)) << error;
        ASSERT_TRUE(fitimport::load(loadedFlipped, damaged, path, error)) << error;
        double const total = lastAvailable(fitimport::channel(loadedWhole, kDISTANCE));
        ASSERT_NE(total, NA);
        EXPECT_NEAR(lastAvailable(fitimport::channel(loadedFlipped, kDISTANCE)), total, 0.05);
        EXPECT_EQ(loadedFlipped.importNote(), c.note);
    }
}

// A record whose time stamp leaps ahead of the records after it would hide them all: it is left
// out, and the ride goes on from the records around it.
TEST_F(FitDamagedRecords, ARecordWhoseTimeLeapsAheadIsLeftOut)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-small-fenix2-run.fit");
    std::vector<uint8_t> const bytes = fittest::readFile(path);
    fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
    ASSERT_GT(decoded.records.size(), 100u);
    Imported whole;
    importFIT(whole, bytes, path);
    ASSERT_TRUE(whole.ok) << whole.error;
    std::vector<double> const heartRate = fitimport::channel(whole.workout, kHEARTRATE);
    for (auto [byte, mask] : {std::pair{1, uint8_t(0x04)}, std::pair{2, uint8_t(0x01)}, std::pair{3, uint8_t(0x01)}}) {
        SCOPED_TRACE(byte);
        // A record whose flipped bit is clear: its stamp leaps ahead.
        size_t k = decoded.records.size() / 3;
        while (k < decoded.records.size() && ((decoded.records[k].timestamp >> (8 * byte)) & mask) != 0)
            ++k;
        ASSERT_LT(k, decoded.records.size());
        std::vector<uint8_t> damaged = bytes;
        damaged[placeOf(bytes, decoded.records[k].timestamp) + size_t(byte)] ^= mask;

        Imported flipped;
        importFIT(flipped, damaged, path);
        ASSERT_TRUE(flipped.ok) << flipped.error;
        EXPECT_EQ(flipped.workout.importNote(),
                  "Its checksum does not match: 1 sample that no device could record was left out.");
        // The rows keep the device's steps; the record's own row alone holds nothing.
        EXPECT_EQ(fitimport::channel(flipped.workout, kTIME), fitimport::channel(whole.workout, kTIME));
        std::vector<double> const after = fitimport::channel(flipped.workout, kHEARTRATE);
        std::vector<size_t> const rows = differingRows(heartRate, after);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(after[rows[0]], NA);
        EXPECT_EQ(lastAvailable(fitimport::channel(flipped.workout, kDISTANCE)),
                  lastAvailable(fitimport::channel(whole.workout, kDISTANCE)));
    }
}

// Only a failed checksum tells that a record may be wrong: a file whose checksum holds keeps the
// same value as the device wrote it, and a file whose checksum alone is damaged loses nothing.
TEST_F(FitDamagedRecords, AFileWhoseChecksumHoldsKeepsEverySample)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-small-fenix2-run.fit");
    std::vector<uint8_t> const bytes = fittest::readFile(path);
    fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
    ASSERT_GT(decoded.records.size(), 100u);
    FIT_RECORD_MESG const& record = decoded.records[decoded.records.size() / 2];
    std::vector<uint8_t> sound = bytes;
    sound[placeOf(bytes, record.distance) + 3] ^= 0x01;
    fixChecksum(sound);
    Imported rewritten;
    importFIT(rewritten, sound, path);
    ASSERT_TRUE(rewritten.ok) << rewritten.error;
    EXPECT_EQ(rewritten.workout.importNote(), "");
    std::vector<double> const distance = fitimport::channel(rewritten.workout, kDISTANCE);
    EXPECT_NE(std::find(distance.begin(), distance.end(), (record.distance + 0x1000000u) / 100000.0), distance.end());
}

// Every real recording whose checksum alone is flipped loses nothing: sound records are never
// taken for damaged ones, whatever the sport, the recording's steps or its sessions.
TEST_F(FitDamagedRecords, ASoundRecordingWhoseChecksumAloneFailsKeepsEverySample)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    size_t recordings = 0;
    for (std::string const& path : fitimport::fitFilesIn(folder)) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        Imported whole;
        importFIT(whole, bytes, path);
        fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
        if (!whole.ok || whole.workout.importNote() != "" || decoded.last != VXFitDecoder::kEndOfFile ||
            decoded.consumed < 16)
            continue;
        ++recordings;
        std::vector<uint8_t> flipped = bytes;
        flipped.at(size_t(decoded.consumed) - 1) ^= 0x01;
        Imported damaged;
        importFIT(damaged, flipped, path);
        ASSERT_TRUE(damaged.ok) << damaged.error;
        EXPECT_EQ(damaged.workout.importNote(), "Its checksum does not match.");
        for (std::string const& channel :
             {kTIME, kDISTANCE, kSPEED, kHEARTRATE, kCADENCE, kPOWER, kLATITUDE, kLONGITUDE, kALTITUDE, kTEMPERATURE})
            EXPECT_EQ(fitimport::channel(damaged.workout, channel), fitimport::channel(whole.workout, channel)) << channel;
    }
    EXPECT_GE(recordings, 20u);
}

// --- The device's own clock ---

// Files whose every stamp is the device's seconds since it was switched on, with no date in them
// or their names, have no start: the date probe refuses them, which refuses them before an import
// as files without a start are; loaded all the same, they are dated at the load, never in 1990.
TEST_F(FitDamagedRecords, StampsOfTheDevicesClockAreNoDate)
{
    for (char const* name : {"antfs-dump.63.fit", "compressed-speed-distance.fit"}) {
        SCOPED_TRACE(name);
        ZYL4_REQUIRE_DATA(path, std::string("fit/") + name);
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
        VXDateTime dateTime;
        EXPECT_FALSE(workoutDateTimeFromFIT(reader, dateTime));
        EXPECT_FALSE(app.workoutDateTimeFromFile(path, dateTime));

        VXDateTime const before = VXDateTime::currentDateTime();
        TestWorkoutDocument workout;
        std::string error;
        ASSERT_TRUE(fitimport::load(workout, bytes, path, error)) << error;
        EXPECT_GE(workout.dateTime().year(), before.year());
        EXPECT_FALSE(fitimport::channel(workout, kTIME).empty());
    }
}

// A date the file holds or its name tells dates the workout; the records keep their spacing.
TEST_F(FitDamagedRecords, TheDeviceClocksStartTakesADateTheFileOrItsNameHolds)
{
    ZYL4_REQUIRE_DATA(path, "fit/compressed-speed-distance.fit");
    std::vector<uint8_t> const bytes = fittest::readFile(path);
    fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
    ASSERT_FALSE(decoded.fileIds.empty());
    uint32_t const clock = decoded.fileIds.front().time_created;
    ASSERT_LT(clock, 0x10000000u);

    // The times as the device's clock spaces them.
    Imported asRecorded;
    importFIT(asRecorded, bytes, "2012-02-14-07-30-00.fit");
    ASSERT_TRUE(asRecorded.ok) << asRecorded.error;
    EXPECT_EQ(asRecorded.workout.dateTime(), VXDateTime(2012, 2, 14, 7, 30, 0, 0));
    std::vector<double> const time = fitimport::channel(asRecorded.workout, kTIME);
    ASSERT_GT(time.size(), 100u);
    EXPECT_TRUE(std::is_sorted(time.begin(), time.end()));
    {
        VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), "2012-02-14-07-30-00.fit");
        VXDateTime probed;
        ASSERT_TRUE(workoutDateTimeFromFIT(reader, probed));
        EXPECT_EQ(probed, asRecorded.workout.dateTime());
    }

    // Its creation time a date.
    constexpr uint32_t kCreated = 698070063; // 2012-02-14
    std::vector<uint8_t> created = bytes;
    size_t const at = placeOf(bytes, clock, false); // the file_id message comes first
    for (int i = 0; i < 4; ++i)
        created[at + size_t(i)] = static_cast<uint8_t>(kCreated >> (8 * i));
    fixChecksum(created);
    Imported dated;
    importFIT(dated, created, path);
    ASSERT_TRUE(dated.ok) << dated.error;
    EXPECT_EQ(dated.workout.dateTime(), fitStartDateTime(kCreated, VXRawFitData::unknownOffset, path));
    EXPECT_EQ(fitimport::channel(dated.workout, kTIME), time);
    EXPECT_EQ(fitimport::channel(dated.workout, kDISTANCE), fitimport::channel(asRecorded.workout, kDISTANCE));
    VXMemoryReader reader(created.data(), static_cast<unsigned int>(created.size()), path);
    VXDateTime probed;
    ASSERT_TRUE(workoutDateTimeFromFIT(reader, probed));
    EXPECT_EQ(probed, dated.workout.dateTime());
}

// A device that learns the date while it records: the records before are placed before the first
// dated one, one step apart as they were taken.
TEST_F(FitDamagedRecords, TheDeviceClocksStartTakesTheFirstDatedRecord)
{
    constexpr uint32_t kDate = 1000000000;
    fitimport::ActivityWriter w;
    w.fileId(1, 1036, 3812345678u);
    for (uint32_t ts = 5000; ts < 5010; ++ts)
        w.heartRate(ts, 100);
    for (uint32_t ts = kDate; ts < kDate + 10; ++ts)
        w.heartRate(ts, 110);
    w.session(5000, 19000, 1);
    std::vector<uint8_t> const bytes = w.file();
    Imported imported;
    importFIT(imported, bytes, "ride.fit");
    ASSERT_TRUE(imported.ok) << imported.error;
    EXPECT_EQ(imported.workout.dateTime(), fitStartDateTime(kDate - 10, VXRawFitData::unknownOffset, "ride.fit"));
    std::vector<double> const time = fitimport::channel(imported.workout, kTIME);
    ASSERT_EQ(time.size(), 19u);
    for (size_t i = 0; i < time.size(); ++i)
        EXPECT_EQ(time[i], double(i + 1)) << i;
    VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), "ride.fit");
    VXDateTime probed;
    ASSERT_TRUE(workoutDateTimeFromFIT(reader, probed));
    EXPECT_EQ(probed, imported.workout.dateTime());
}

// However many of a ride's records lie on the device's clock before it learnt the date, the ride
// keeps every one, dated by its dated records: it reads as the same records written dated
// throughout, one step apart, by the import and the date probe alike, with either checksum. The
// session starts on the clock; its end, and the activity's, carry the date.
TEST_F(FitDamagedRecords, ARideThatLearnsItsDateWhileItRecordsKeepsEveryRecord)
{
    constexpr uint32_t kClock = 5000, kDate = 1000000000;
    constexpr uint32_t none = fitimport::ActivityWriter::none32;
    struct Case {
        uint32_t clocked, dated;
    } const cases[] = {{10, 10}, {11, 10}, {1200, 2400}, {2400, 1200}, {3599, 1}};
    for (Case const& c : cases) {
        uint32_t const records = c.clocked + c.dated;
        // The first dated record follows the last of the clock by a step.
        uint32_t const start = kDate - c.clocked;
        auto const write = [&](bool learnt) {
            auto const stamp = [&](uint32_t i) { return learnt && i < c.clocked ? kClock + i : start + i; };
            fitimport::ActivityWriter w;
            w.fileId(1, 1036, 3812345678u);
            w.timerStart(stamp(0));
            for (uint32_t i = 0; i < records; ++i)
                w.record(stamp(i), 5000, 2500, none, none, uint8_t(120 + i % 40), i * 500);
            w.timerStop(stamp(records - 1));
            w.sessionEnded(stamp(records - 1), stamp(0), (records - 1) * 1000, 2, (records - 1) * 500);
            w.activity(stamp(records - 1), stamp(records - 1));
            return w.file();
        };
        std::vector<uint8_t> const learnt = write(true), dated = write(false);
        for (bool checksumFails : {false, true}) {
            SCOPED_TRACE(std::to_string(c.clocked) + " records on the clock, then " + std::to_string(c.dated) +
                         " dated" + (checksumFails ? ", a failing checksum" : ""));
            std::vector<uint8_t> bytes = learnt, expectedBytes = dated;
            for (std::vector<uint8_t>* file : {&bytes, &expectedBytes})
                if (checksumFails)
                    file->back() ^= 0x01;
            Imported read, expected;
            importFIT(read, bytes, "ride.fit");
            importFIT(expected, expectedBytes, "ride.fit");
            ASSERT_TRUE(read.ok) << read.error;
            ASSERT_TRUE(expected.ok) << expected.error;
            // The ride written dated holds a row for every record but the last, which its end closes
            // on, each with a time, as far as the record before the last went.
            std::vector<double> const time = fitimport::channel(expected.workout, kTIME);
            std::vector<double> const heartRate = fitimport::channel(expected.workout, kHEARTRATE);
            EXPECT_EQ(size_t(std::count_if(heartRate.begin(), heartRate.end(), [](double v) { return v != NA; })),
                      records - 1);
            EXPECT_EQ(std::count(time.begin(), time.end(), NA), 0);
            EXPECT_DOUBLE_EQ(lastAvailable(fitimport::channel(expected.workout, kDISTANCE)), (records - 2) * 0.005);
            for (std::string const& channel : {kTIME, kDISTANCE, kSPEED, kHEARTRATE, kALTITUDE})
                EXPECT_EQ(fitimport::channel(read.workout, channel), fitimport::channel(expected.workout, channel))
                    << channel;
            EXPECT_EQ(read.workout.importNote(), checksumFails ? "Its checksum does not match." : "");
            VXDateTime const wanted = fitStartDateTime(start, VXRawFitData::unknownOffset, "ride.fit");
            EXPECT_FALSE(read.workout.startUndated());
            EXPECT_TRUE(read.workout.dateTime() == wanted)
                << "loaded " << read.workout.dateTime().displayISO() << ", expected " << wanted.displayISO();
            VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), "ride.fit");
            VXDateTime probed;
            ASSERT_TRUE(workoutDateTimeFromFIT(reader, probed));
            EXPECT_TRUE(probed == wanted) << "probed " << probed.displayISO() << ", expected " << wanted.displayISO();
        }
    }
}

// --- A pool swim without its session ---

// Cut before the session message at its end, a pool swim is still read length by length.
TEST_F(FitDamagedRecords, APoolSwimCutBeforeItsSessionKeepsItsLengths)
{
    ZYL4_REQUIRE_DATA(path, "fit/event_timestamp.fit");
    std::vector<uint8_t> const bytes = fittest::readFile(path);
    fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
    ASSERT_EQ(decoded.sessions.size(), 1u);
    ASSERT_EQ(decoded.sessions.front().sub_sport, 17);
    // The longest cut that holds no session: it ends just before the session message.
    size_t low = 14, high = bytes.size();
    while (high - low > 1) {
        size_t const mid = (low + high) / 2;
        std::vector<uint8_t> const part(bytes.begin(), bytes.begin() + long(mid));
        (fittest::decode(part, part.size()).sessions.empty() ? low : high) = mid;
    }
    std::vector<uint8_t> const cut(bytes.begin(), bytes.begin() + long(low));
    fittest::Decoded const kept = fittest::decode(cut, cut.size());
    size_t active = 0;
    for (FIT_LENGTH_MESG const& length : kept.lengths)
        active += length.length_type == 1;
    ASSERT_GT(active, 50u);

    Imported whole, damaged;
    importFIT(whole, bytes, path);
    importFIT(damaged, cut, path);
    ASSERT_TRUE(whole.ok) << whole.error;
    ASSERT_TRUE(damaged.ok) << damaged.error;
    EXPECT_EQ(damaged.workout.sportType(), sportSWIM);
    std::vector<double> const wholeDistance = fitimport::channel(whole.workout, kDISTANCE);
    std::vector<double> const distance = fitimport::channel(damaged.workout, kDISTANCE);
    std::vector<double> const strokes = fitimport::channel(damaged.workout, kSTROKECOUNT);
    size_t rows = 0;
    for (double v : strokes)
        rows += v != NA;
    EXPECT_EQ(rows, active);
    // The pool's length from the laps: 25 yards a length.
    ASSERT_FALSE(distance.empty());
    EXPECT_NEAR(lastAvailable(distance), active * 0.02286, 1e-6);
    // What it holds is what the whole file holds up to there.
    std::vector<double> const time = fitimport::channel(damaged.workout, kTIME);
    std::vector<double> const wholeTime = fitimport::channel(whole.workout, kTIME);
    ASSERT_LE(time.size(), wholeTime.size());
    for (size_t i = 0; i + 1 < time.size(); ++i) {
        EXPECT_EQ(time[i], wholeTime[i]) << i;
        EXPECT_EQ(distance[i], wholeDistance[i]) << i;
    }
}

// A watch's pool swim of 109 lengths whose session message comes last, cut at 95 %.
TEST_F(FitDamagedRecords, APoolSwimCutAt95PercentKeepsItsLengths)
{
    constexpr uint32_t kStart = 1000000000;
    fitimport::ActivityWriter w;
    w.fileId(1, 2158, 3812345678u);
    uint32_t t = kStart;
    for (unsigned i = 0; i < 109; ++i) {
        for (uint32_t s = 0; s < 30; s += 5)
            w.heartRate(t + s, uint8_t(120 + i % 20));
        w.length(t, 30000, 1, 833, 0);
        t += 30;
        if (i % 4 == 3)
            w.lap(t - 120, 120000, 10000);
    }
    w.session(kStart, (t - kStart) * 1000, 5, 17, 2500);
    std::vector<uint8_t> const bytes = w.file();
    std::vector<uint8_t> const cut(bytes.begin(), bytes.begin() + long(bytes.size() * 95 / 100));
    size_t const kept = fittest::decode(cut, cut.size()).lengths.size();
    ASSERT_GT(kept, 100u);

    Imported damaged;
    importFIT(damaged, cut, "swim.fit");
    ASSERT_TRUE(damaged.ok) << damaged.error;
    EXPECT_EQ(damaged.workout.sportType(), sportSWIM);
    std::vector<double> const strokes = fitimport::channel(damaged.workout, kSTROKECOUNT);
    size_t rows = 0;
    for (double v : strokes)
        rows += v != NA;
    EXPECT_EQ(rows, kept);
    std::vector<double> const time = fitimport::channel(damaged.workout, kTIME);
    ASSERT_FALSE(time.empty());
    EXPECT_EQ(time.back(), 30.0 * double(kept));
}

// --- A zeroed header ---

TEST_F(FitDamagedRecords, AZeroedHeaderHoldsNoFitFileHeader)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-small-fenix2-run.fit");
    std::vector<uint8_t> bytes = fittest::readFile(path);
    std::fill_n(bytes.begin(), 14, uint8_t(0));
    TestWorkoutDocument workout;
    std::string error;
    EXPECT_FALSE(fitimport::load(workout, bytes, path, error));
    EXPECT_EQ(error, "The file is damaged at byte 0: it holds no FIT file header.");
}

} // namespace fitdamaged
