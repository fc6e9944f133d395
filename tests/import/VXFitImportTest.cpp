// The FIT reader on hand-made files: chained and damaged files, sessions, time bases, the
// lap-swimming builder and the dates it gives.

#include "FitActivityWriter.h"
#include "FitImportTestSupport.h"
#include "TestData.h"

#include "import/VXFitImport.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fitimport::ActivityWriter;
using fitimport::NA;

constexpr uint32_t T0 = 1000000000; // 2021-09-09 01:46:40 UTC

// A one-second run from `start`, `count` records long, with one session.
std::vector<uint8_t> run(uint32_t start, unsigned count, uint8_t sport = 1)
{
    // The helper's stamps agree with each other: 10 records from `start` end at start + 9, where
    // the timer stops too, and the session lasts 9 s. Tests that count records rely on exactly
    // `count` record messages being written.
    ActivityWriter w;
    // DeviceTagsAndTheDeviceProbe expects these numbers back as the make "Garmin", the model
    // "EDGE500" and the serial number, so a change here must be made there too.
    w.fileId(1, 1036, 3812345678u);
    w.timerStart(start);
    for (unsigned i = 0; i < count; ++i)
        w.record(start + i, 2000, 2600, ActivityWriter::none32, ActivityWriter::none32, 120);
    w.timerStop(start + count - 1);
    // The elapsed time is in milliseconds and spans the steps between records, not the records
    // themselves: 10 records give 9000.
    w.session(start, (count - 1) * 1000, sport);
    return w.file();
}

// Chains two files by putting their bytes end to end. The left side is taken by value and grown,
// so the file a test passes in stays unchanged and can start several chains.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, std::vector<uint8_t> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Stops at the raw messages, where a test can look at the damage text, the byte counts and the
// start time. fitimport::load goes on from there to a workout document.
bool decode(std::vector<uint8_t> const& bytes, VXRawFitData& store, std::string& error)
{
    VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), "test.fit");
    return loadFIT(&reader, store, error);
}

size_t records(VXRawFitData const& store)
{
    size_t n = 0;
    // The list holds timer events beside the records, so its size would count too many: a file
    // from run() has a start and a stop in addition to its `count` records.
    for (VXRecordsAndEvents const& e : store.recordsAndEvents)
        n += e.mesgNum == FIT_MESG_NUM_RECORD;
    return n;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own application
// object, from which some take the log, the temporary folder and the date probes.
class FitImport : public ::testing::Test {
protected:
    fitimport::ImportTestApp app;
};

// --- Chained, cut and damaged files ---

TEST_F(FitImport, ChainedFilesAreReadOnlyWhenAValidHeaderFollows)
{
    std::vector<uint8_t> const first = run(T0, 10);
    std::vector<uint8_t> corruptHeader = run(T0 + 100, 5);
    // The signature ".FIT" lies at bytes 8 to 11 of a FIT header. Changing one letter leaves bytes
    // that still look much like a header, which must count as damage, whereas plain text after a
    // file must not.
    std::copy_n(".GIT", 4, corruptHeader.begin() + 8);
    std::vector<uint8_t> badCrc = run(T0 + 100, 5);
    // A FIT file ends with its two checksum bytes, so this leaves every message of the second file
    // intact and all 5 of its records are still expected: 10 + 5 = 15.
    badCrc.back() ^= 0xFF;
    std::vector<uint8_t> const cut(first.begin(), first.begin() + first.size() / 2);
    VXRawFitData cutAlone;
    std::string cutError;
    ASSERT_TRUE(decode(cut, cutAlone, cutError)) << cutError;
    // How many records half a file holds depends on the writer's layout, so it is measured on the
    // cut file alone. The same number must then come out when the cut file follows a whole one.
    size_t const cutRecords = records(cutAlone);
    // Both bounds are needed for the last case to mean something: the cut has to fall among the
    // records, with some kept and some lost.
    ASSERT_GT(cutRecords, 0u);
    ASSERT_LT(cutRecords, 10u);
    std::string const text = "trailing text, not a FIT file";

    // A damaged file after a complete one gives what it holds before the damage, as a first file.
    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
        size_t records;
        bool damaged;
    } const cases[] = {
        {"one file", first, 10, false},
        {"two files", first + run(T0 + 100, 5), 15, false},
        {"text after the file", first + std::vector<uint8_t>(text.begin(), text.end()), 10, false},
        {"a corrupt header after the file", first + corruptHeader, 10, true},
        {"a second file with a bad CRC", first + badCrc, 15, true},
        {"a second file cut short", first + cut, 10 + cutRecords, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        VXRawFitData store;
        std::string error;
        ASSERT_TRUE(decode(c.bytes, store, error)) << error;
        EXPECT_EQ(records(store), c.records);
        EXPECT_EQ(!store.damage.empty(), c.damaged) << store.damage;
        // Even with a damaged second file the store counts as complete, since the first file was
        // read to its end.
        EXPECT_TRUE(store.complete);
        // A chained file never moves the start.
        EXPECT_EQ(store.startTime, T0);
    }
}

TEST_F(FitImport, FilesWithoutAGoodHeaderFailSayingWhatIsWrong)
{
    std::vector<uint8_t> const file = run(T0, 10);
    // A header of the right size whose signature is not ".FIT".
    std::vector<uint8_t> foreign = file;
    // The header's checksum is not renewed after this change, yet the expected error speaks of a
    // missing header and not of a checksum: the signature is judged first.
    std::copy_n(".GIT", 4, foreign.begin() + 8);
    std::vector<uint8_t> headerCrc = file;
    // Bytes 12 and 13 of the 14-byte header hold its own checksum. The signature before them stays
    // right, so the checksum is the one thing left to object to.
    headerCrc[12] ^= 0x01;
    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
        char const* error;
    } const cases[] = {
        {"empty", {}, "The file is empty."},
        {"cut in the header", std::vector<uint8_t>(file.begin(), file.begin() + 9),
         "The file is damaged at byte 0: it ends inside a file header."},
        {"the header's checksum flipped", headerCrc,
         "The file is damaged at byte 0: the checksum of its file header does not match."},
        {"another signature", foreign, "The file is damaged at byte 0: it holds no FIT file header."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkoutDocument workout;
        VXMemoryReader reader(c.bytes.data(), static_cast<unsigned int>(c.bytes.size()), "cut.fit");
        std::string error;
        EXPECT_FALSE(workout.loadDocumentFIT(&reader, error));
        // The texts are compared whole, so any change of wording in the reader has to be repeated
        // in the table above.
        EXPECT_EQ(error, c.error);
        // The device file stays with the document; nothing else was set.
        EXPECT_EQ(workout.originalFileType(), c.bytes.empty() ? "" : "fit");
        EXPECT_EQ(workout.frameCount(), 0);

        // The same bytes go through the test loader as well, which must pass the reader's message
        // on unchanged.
        TestWorkoutDocument loaded;
        std::string loadError;
        EXPECT_FALSE(fitimport::load(loaded, c.bytes, "cut.fit", loadError));
        EXPECT_EQ(loadError, c.error);
    }
}

// A file cut, without its checksum or with a flipped byte keeps the whole messages before the
// damage; the log says what was left out and why.
TEST_F(FitImport, ADamagedFileKeepsTheMessagesBeforeTheDamage)
{
    std::vector<uint8_t> const file = run(T0, 10);
    // The last two bytes are the checksum over the file; without them all the messages are still
    // there, so 10 records are expected.
    std::vector<uint8_t> withoutCrc(file.begin(), file.end() - 2);
    std::vector<uint8_t> flippedCrc = file;
    flippedCrc.back() ^= 0x01;
    // Taking 30 bytes off ends the data exactly between two messages, and the 31 of the last case
    // end it one byte earlier, inside a message. The two give different damage texts. Both numbers
    // follow from the sizes of the messages that run() writes last, so a change there shifts them.
    std::vector<uint8_t> const cutInRecord(file.begin(), file.end() - 30);
    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
        size_t records;
        char const* damage;
    } const cases[] = {
        {"without its checksum", withoutCrc, 10, "its checksum is missing."},
        {"its checksum flipped", flippedCrc, 10, "the checksum of the data before it does not match."},
        {"cut between records", cutInRecord, 0, "it ends before the end of its data."},
        {"cut in a record", std::vector<uint8_t>(file.begin(), file.end() - 31), 0, "it ends inside a data message."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        VXRawFitData store;
        std::string error;
        ASSERT_TRUE(decode(c.bytes, store, error)) << error;
        // A count of 0 in the table turns this check off; it does not say that no record is
        // expected.
        if (c.records) {
            EXPECT_EQ(records(store), c.records);
        }
        EXPECT_NE(store.damage.find(c.damage), std::string::npos) << store.damage;
        // Searching backwards from position 0 can match at the very start alone, so this tests the
        // beginning of the text. The byte number that follows it is left open.
        EXPECT_EQ(store.damage.rfind("The file is damaged at byte ", 0), 0u) << store.damage;
        EXPECT_EQ(store.bytesPresent, c.bytes.size());

        TestWorkoutDocument workout;
        ASSERT_TRUE(fitimport::load(workout, c.bytes, "damaged.fit", error)) << error;
        EXPECT_FALSE(fitimport::channel(workout, kTIME).empty());
        EXPECT_EQ(workout.originalFileType(), "fit");
        std::string const log = app.logText();
        // The damage text comes from the separate decoding above, so finding it in the log also
        // shows that the full import judged the damage in the same way.
        EXPECT_NE(log.find("[FIT ] damaged.fit: " + store.damage), std::string::npos) << log;
        EXPECT_NE(log.find(stringFormat("Read %llu of %llu bytes.", static_cast<unsigned long long>(store.bytesRead),
                                        static_cast<unsigned long long>(c.bytes.size()))),
                  std::string::npos)
            << log;
    }
}

TEST_F(FitImport, RealFileWithACorruptSecondHeaderKeepsTheFirstFile)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-settings-corruptheader.fit");
    VXRawFitData store;
    std::string error;
    ASSERT_TRUE(decode(fittest::readFile(path), store, error)) << error;
    EXPECT_EQ(store.damage, "The file is damaged at byte 771: the bytes after the end of the file begin like a FIT "
                            "file header but are none.");
    EXPECT_EQ(records(store), 14u);

    TestWorkoutDocument workout;
    ASSERT_TRUE(fitimport::load(workout, fittest::readFile(path), path, error)) << error;
    // One row fewer than the 14 records: a row runs from one record to the next, and the last
    // record merely closes the row before it.
    EXPECT_EQ(fitimport::channel(workout, kTIME).size(), 13u);
}

// --- Sessions, channels and time bases ---

TEST_F(FitImport, EverySessionOfAMultisportFileIsKeptAndTheFirstDatesIt)
{
    ActivityWriter w;
    w.fileId(1, 1036, 1);
    // The second argument is the same moment in local time. The difference of 3600 s is the
    // device's offset, which moves the expected start from T0 to T0 + 3600.
    w.activity(T0 + 300, T0 + 300 + 3600);
    for (unsigned i = 0; i < 100; ++i)
        w.record(T0 + i, 3000, 2600);
    w.session(T0, 99000, 1);
    for (unsigned i = 100; i < 200; ++i)
        w.record(T0 + i, 8000, 2600);
    w.session(T0 + 100, 99000, 2);
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(fitimport::load(workout, w.file(), "multi.fit", error)) << error;
    std::vector<double> const time = fitimport::channel(workout, kTIME);
    std::vector<double> const speed = fitimport::channel(workout, kSPEED);
    // 200 records make 199 rows across both sessions. A row carries the time at which it ends, so
    // the first is 1 and the last 199, with no restart at the second session.
    ASSERT_EQ(time.size(), 199u);
    EXPECT_EQ(time.front(), 1);
    EXPECT_EQ(time.back(), 199);
    // Speeds are written in mm/s and read in km/h: 3000 mm/s is 3 m/s, times 3.6 is 10.8, and 8000
    // gives 28.8 in the same way.
    EXPECT_NEAR(speed.front(), 10.8, 1e-9);
    EXPECT_NEAR(speed.back(), 28.8, 1e-9);
    // A run and a ride make a multisport workout, scored as neither.
    EXPECT_EQ(workout.sportType(), sportOTHER);
    EXPECT_EQ(workout.dateTime(), fitToDateTime(T0 + 3600));
}

TEST_F(FitImport, SessionsOfOneSportKeepTheLastSessionsSport)
{
    ActivityWriter w;
    for (unsigned i = 0; i < 100; ++i)
        w.record(T0 + i, 8000, 2600);
    w.session(T0, 49000, 2);
    // Both sessions have sport 2, so this is no multisport workout. The sub-sport 8 stands in the
    // second session alone, and the mountain bike result can come from nowhere else.
    w.session(T0 + 50, 49000, 2, 8);
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(fitimport::load(workout, w.file(), "rides.fit", error)) << error;
    EXPECT_EQ(workout.sportType(), sportMOUNTAINBIKE);
}

TEST_F(FitImport, EnhancedSpeedAndAltitudeServeWhereThe16BitFieldsAreMissing)
{
    ActivityWriter w;
    for (unsigned i = 0; i < 5; ++i)
        w.record(T0 + i, ActivityWriter::none16, ActivityWriter::none16, 5000 + i, 3000 + i);
    w.session(T0, 4000, 2);
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(fitimport::load(workout, w.file(), "elemnt.fit", error)) << error;
    std::vector<double> const speed = fitimport::channel(workout, kSPEED);
    std::vector<double> const elevation = fitimport::channel(workout, kALTITUDE);
    // The last record opens no row.
    ASSERT_EQ(speed.size(), 4u);
    ASSERT_EQ(elevation.size(), 4u);
    // The enhanced speed of 5000 mm/s is 5 m/s or 18 km/h. Altitude is stored in fifths of a metre
    // above -500 m: 3000 / 5 - 500 = 100, and 3003 for the fourth row gives 100.6.
    EXPECT_NEAR(speed[0], 18.0, 1e-9);
    EXPECT_NEAR(speed[3], 5.003 * 3.6, 0.05);
    EXPECT_NEAR(elevation[0], 100.0, 1e-9);
    EXPECT_NEAR(elevation[3], 3003 / 5.0 - 500, 0.05);
}

TEST_F(FitImport, TheEndIsTheLastValidRecordWhateverTheTimerSays)
{
    ActivityWriter w;
    // A stop as the very first entry once left the end unknown and nothing closed the last row.
    w.timerStop(T0);
    w.timerStart(T0);
    for (unsigned i = 0; i <= 10; ++i)
        w.heartRate(T0 + i, 100 + i);
    // This record comes last in the file but has no valid time stamp, so it must neither move the
    // end nor add a row.
    w.record(ActivityWriter::none32, 1000, 2600);
    w.session(T0, 10000, 1);
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(fitimport::load(workout, w.file(), "end.fit", error)) << error;
    std::vector<double> const time = fitimport::channel(workout, kTIME);
    std::vector<double> const heartRate = fitimport::channel(workout, kHEARTRATE);
    ASSERT_FALSE(time.empty());
    EXPECT_EQ(time.back(), 10);
    // The row ending at 10 s was opened by the record at 9 s and holds its heart rate, 100 + 9.
    // The 110 of the final record has no row of its own.
    EXPECT_EQ(heartRate.back(), 109);
}

TEST_F(FitImport, TheStartIsLocalByTheDeviceOffsetElseTheFileNameElseTheZoneAtThatDate)
{
    auto file = [](bool offset) {
        ActivityWriter w;
        for (unsigned i = 0; i < 3; ++i)
            w.heartRate(T0 + i, 100);
        w.session(T0, 2000, 1);
        if (offset)
            w.activity(T0 + 2, T0 + 2 + 7200);
        return w.file();
    };
    // The first case has a dated file name as well as an offset, which shows that the offset wins.
    // The last computes its expectation with the same zone conversion, so it holds in whatever
    // zone the test runs.
    struct Case {
        char const* what;
        bool offset;
        std::string path;
        VXDateTime expected;
    } const cases[] = {
        {"device offset", true, "/x/2013-06-02-08-15-00.fit", fitToDateTime(T0 + 7200)},
        {"file name", false, "/x/2013-06-02-08-15-00.fit", VXDateTime(2013, 6, 2, 8, 15, 0, 0)},
        {"time zone", false, "/x/ride.fit", fitToDateTime(T0).utcToLocal()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> const bytes = file(c.offset);
        TestWorkoutDocument workout;
        std::string error;
        ASSERT_TRUE(fitimport::load(workout, bytes, c.path, error)) << error;
        EXPECT_EQ(workout.dateTime(), c.expected);
        // The probe reads the date without importing the workout, and has to agree with the import
        // for each of the three sources.
        VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), c.path);
        VXDateTime probed;
        ASSERT_TRUE(workoutDateTimeFromFIT(reader, probed));
        EXPECT_EQ(probed, c.expected);
    }
}

TEST_F(FitImport, TheDateProbeSkipsInvalidTimeStamps)
{
    ActivityWriter invalidFirst;
    invalidFirst.record(ActivityWriter::none32, 1000, 2600);
    invalidFirst.heartRate(T0, 100);
    ActivityWriter allInvalid;
    allInvalid.record(ActivityWriter::none32, 1000, 2600);
    allInvalid.event(ActivityWriter::none32, 0, 0);

    VXDateTime dateTime;
    std::vector<uint8_t> bytes = invalidFirst.file();
    VXMemoryReader first(bytes.data(), static_cast<unsigned int>(bytes.size()), "a.fit");
    ASSERT_TRUE(garminWorkoutDateTime(first, dateTime));
    // There is neither a device offset nor a dated name here, so the first valid stamp is
    // converted by the local time zone.
    EXPECT_EQ(dateTime, fitToDateTime(T0).utcToLocal());

    // The first reader has done its work by now, so the buffer it was given can be filled with the
    // second file.
    bytes = allInvalid.file();
    VXMemoryReader none(bytes.data(), static_cast<unsigned int>(bytes.size()), "b.fit");
    EXPECT_FALSE(garminWorkoutDateTime(none, dateTime));
    // The file name still dates it, without a valid time inside.
    VXMemoryReader named(bytes.data(), static_cast<unsigned int>(bytes.size()), "/d/2013-06-02-08-15-00.fit");
    ASSERT_TRUE(workoutDateTimeFromFIT(named, dateTime));
    EXPECT_EQ(dateTime, VXDateTime(2013, 6, 2, 8, 15, 0, 0));
}

TEST_F(FitImport, DeviceTagsAndTheDeviceProbe)
{
    std::vector<uint8_t> const bytes = run(T0, 5);
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(fitimport::load(workout, bytes, "dev.fit", error)) << error;
    EXPECT_EQ(workout.deviceMake(), "Garmin");
    EXPECT_EQ(workout.deviceModel(), "EDGE500");
    EXPECT_TRUE(workout.hasTag("Garmin EDGE500"));

    std::string const path = app.tempFolder() + "/Device.fit";
    {
        // The device probe takes a path and not bytes, so the file is written out, and closed
        // before the probe opens it.
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::string serial, make, model;
    ASSERT_TRUE(garminDeviceinfo(path, serial, make, model));
    // The serial number is larger than 2147483647, the highest signed 32-bit value, so this also
    // checks that it is printed as unsigned.
    EXPECT_EQ(serial, "3812345678");
    EXPECT_EQ(make, "Garmin");
    EXPECT_EQ(model, "EDGE500");
    EXPECT_FALSE(garminDeviceinfo(app.tempFolder() + "/missing.fit", serial, make, model));
}

TEST_F(FitImport, DeviceProbeOfARealFile)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-small-fenix2-run.fit");
    std::string serial, make, model;
    ASSERT_TRUE(garminDeviceinfo(path, serial, make, model));
    EXPECT_EQ(serial, "3882015183");
    EXPECT_EQ(make, "Garmin");
}

TEST_F(FitImport, TheApplicationsDateProbesChooseTheFitProbeByExtension)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-small-fenix2-run.fit");
    std::vector<uint8_t> const bytes = fittest::readFile(path);
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(fitimport::load(workout, bytes, path, error)) << error;
    VXDateTime fromFile, fromMemory;
    ASSERT_TRUE(app.workoutDateTimeFromFile(path, fromFile));
    ASSERT_TRUE(app.workoutDateTimeFromMemory(std::vector<char>(bytes.begin(), bytes.end()), "fit", fromMemory));
    EXPECT_EQ(fromFile, workout.dateTime());
    EXPECT_EQ(fromMemory, workout.dateTime());
    // The bytes are the same valid FIT file as before; the "gpx" extension alone makes the probe
    // fail, since the content is not used to choose the format.
    EXPECT_FALSE(app.workoutDateTimeFromMemory(std::vector<char>(bytes.begin(), bytes.end()), "gpx", fromMemory));
}

// --- Pool swims ---

TEST_F(FitImport, PoolLengthsBecomeRowsWithRestsAndLaps)
{
    ActivityWriter w;
    w.heartRate(T0, 100);
    uint32_t t = T0;
    // The lengths start on whole seconds, rounded up past the one before: 31, 32 and 30 s apart,
    // against 30, 31.5 and 29.25 s swum. The gaps let the test tell elapsed times from start
    // stamps.
    for (uint32_t ms : {30000u, 31500u, 29250u}) {
        w.length(t, ms, 1, 1250, 0);
        t += ms / 1000 + 1;
    }
    w.lap(T0, 90750, 7500);
    // A type of 0 marks a length without swimming: it takes 20 s but adds no distance.
    w.length(t, 20000, 0);
    w.lap(t, 20000, 0);
    w.length(t + 20, 30000, 1, 1250, 0);
    w.lap(t + 20, 30000, 2500);
    w.session(T0, 200000, 5, 17, 2500);
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(fitimport::load(workout, w.file(), "swim.fit", error)) << error;
    EXPECT_EQ(workout.sportType(), sportSWIM);
    std::vector<double> const time = fitimport::channel(workout, kTIME);
    std::vector<double> const distance = fitimport::channel(workout, kDISTANCE);
    // Row times are the sums of the elapsed times: 30, then 61.5, 90.75, 110.75 after the rest and
    // 140.75. Start stamps would have given other numbers, as the third length begins at 63 s and
    // not at 61.5.
    ASSERT_EQ(time, (std::vector<double>{30, 61.5, 90.75, 110.75, 140.75}));
    // Three lengths of a 2500 cm pool are 75 m, or 0.075 km. The rest adds nothing and the fourth
    // swum length makes it 0.1.
    EXPECT_NEAR(distance[2], 0.075, 1e-9);
    EXPECT_NEAR(distance[4], 0.1, 1e-9);
    std::vector<std::string> names;
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it)
        if ((*it)->hasTag(rDEVICE))
            names.push_back((*it)->displayName());
    // The rest takes no number, so the third lap of the file is called "Lap 2".
    EXPECT_EQ(names, (std::vector<std::string>{"Lap 1", "Rest", "Lap 2"}));
}

TEST_F(FitImport, PoolSwimsWithoutUsableNumbers)
{
    // An invalid pool length gives no distance, an invalid elapsed time no made-up duration.
    ActivityWriter noPool;
    noPool.heartRate(T0, 100);
    noPool.length(T0, 30000, 1, 1250, 0);
    noPool.length(T0 + 30, ActivityWriter::none32, 1, 1250, 0);
    noPool.length(T0 + 31, 30000, 1, 1250, 0);
    noPool.session(T0, 100000, 5, 17);
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(fitimport::load(workout, noPool.file(), "swim.fit", error)) << error;
    std::vector<double> const time = fitimport::channel(workout, kTIME);
    ASSERT_FALSE(time.empty());
    // The two valid lengths make 60 s, and the session lasts 100. Had the invalid elapsed time
    // been taken as milliseconds, it would have added more than four million seconds.
    EXPECT_LE(time.back(), 100);
    EXPECT_TRUE(fitimport::channel(workout, kDISTANCE).empty() ||
                fitimport::channel(workout, kDISTANCE).back() == NA);

    // A swim without any length fails with a reason.
    ActivityWriter noLengths;
    noLengths.heartRate(T0, 100);
    noLengths.session(T0, 100000, 5, 17, 2500);
    TestWorkoutDocument empty;
    // The error string is shared with the load above, so it is emptied to make sure that the text
    // checked comes from this import.
    error.clear();
    EXPECT_FALSE(fitimport::load(empty, noLengths.file(), "swim.fit", error));
    EXPECT_EQ(error, "No pool lengths found in FIT file.");
}

// --- Dates from time stamps and file names ---

TEST(FitDates, TimeStampsAndFileNames)
{
    // Time stamp 0 is the start of 1989-12-31, and the next two lines check the step over
    // midnight: 86399 is the last second of that day and 86400 the first of the next.
    EXPECT_EQ(fitToDateTime(0), VXDateTime(1989, 12, 31, 0, 0, 0, 0));
    EXPECT_EQ(fitToDateTime(86399), VXDateTime(1989, 12, 31, 23, 59, 59, 0));
    EXPECT_EQ(fitToDateTime(86400), VXDateTime(1990, 1, 1, 0, 0, 0, 0));
    // All bits set is FIT's mark for a missing 32-bit value, so it must give the null date and not
    // one far in the future.
    EXPECT_EQ(fitToDateTime(0xFFFFFFFFu), nullDateTime);

    // This test has no fixture, so it creates the application object itself before it parses file
    // names.
    fitimport::ImportTestApp app;
    struct Case {
        char const* path;
        // A name matches when it holds exactly six numbers that form a real date and time; single
        // digits will do. A seventh number, a date without a time, 30 February, hour 24 and the
        // year 1900 are all refused.
        bool matches;
    } const cases[] = {
        {"/a/b/2013-06-02-08-15-00.fit", true}, {"2013-6-2-8-5-0.fit", true},
        {"2013-06-02-08-15-00-1.fit", false},   {"2013-06-02.fit", false},
        {"2013-02-30-08-15-00.fit", false},     {"2013-06-02-24-00-00.fit", false},
        {"1900-06-02-08-15-00.fit", false},
    };
    for (Case const& c : cases) {
        VXDateTime dateTime;
        EXPECT_EQ(garminDateTimeFromFilename(c.path, dateTime), c.matches) << c.path;
    }
    VXDateTime dateTime;
    ASSERT_TRUE(garminDateTimeFromFilename("2013-6-2-8-5-0.fit", dateTime));
    EXPECT_EQ(dateTime, VXDateTime(2013, 6, 2, 8, 5, 0, 0));
}

} // namespace
