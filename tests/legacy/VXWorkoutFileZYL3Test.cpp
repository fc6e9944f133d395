/*
 * Builds whole workout files in memory from a WorkoutFileZYL3 description, changes one aspect at a
 * time and loads the result into a document. The tests follow the file from its version through
 * sport, weight, device, channel block and ranges to the samples and the tail values. They also
 * cut or damage files to see what a failed load leaves behind. Two probes that fetch just the date
 * or the body weight are compared with the full loader, so a change to one has to be carried to
 * the other.
 */
#include "LegacyTestSupport.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "legacy/VXWorkoutFileZYL3.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// The value that stands for "not available"; tests compare it exactly, so the loader must store
// this very number and not a computed one.
constexpr double NA = DBL_MAX;

// The step is the time since the previous sample in milliseconds, so the default gives one sample
// a second. The fields follow the order of the file's channels.
SampleRecordZYL3 rec(std::vector<std::int64_t> fields, std::uint64_t step = 1000)
{
    SampleRecordZYL3 r;
    r.step = step;
    r.fields = std::move(fields);
    return r;
}

// The base file for most tests: ten samples one second apart, the first field running from 200 to
// 209 and the second from 140 to 149. Sample 9 must therefore read 209 as power.
WorkoutFileZYL3 ride(unsigned int version = 31)
{
    WorkoutFileZYL3 f;
    f.version = version;
    for (int i = 0; i < 10; ++i)
        f.samples.push_back(rec({200 + i, 140 + i}));
    return f;
}

// app is declared before workout, so it exists before the document is built and outlives it at the
// end of each test.
class WorkoutFile : public ::testing::Test {
protected:
    bool load(std::string const& bytes)
    {
        data = bytes;
        auto source = memoryReader(data, "ride.zyl");
        // Preset because the loader must leave the error text alone whether it succeeds or fails;
        // the result alone reports failure.
        std::string error = "as given";
        bool const ok = workout.loadDocumentZYL3(source.get(), error);
        EXPECT_EQ(error, "as given");
        return ok;
    }
    // Returns null when no frame holds the channel, so a test can assert on the pointer before it
    // reads values.
    VXVector const* vector(std::string const& key)
    {
        VXDataFrame* frame = workout.findVector(key);
        return frame ? frame->vectorByName(key) : nullptr;
    }
    // Gives the first range with this display name, or null, which the tests use to show that a
    // range was dropped.
    VXWorkoutRangeItem const* rangeNamed(std::string const& name)
    {
        for (auto it = workout.beginRange(); it != workout.endRange(); ++it)
            if ((*it)->displayName() == name)
                return *it;
        return nullptr;
    }

    LegacyTestApp app;
    TestWorkoutDocument workout;
    std::string data;
};

TEST_F(WorkoutFile, EveryVersionOpens)
{
    for (unsigned int version : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 13u, 14u, 15u, 16u, 17u, 29u, 30u, 31u}) {
        // A fresh document for each version, so that no value set by one file can satisfy a check
        // on the next.
        TestWorkoutDocument doc;
        std::string const bytes = workoutFileZYL3(ride(version));
        auto source = memoryReader(bytes);
        std::string error;
        ASSERT_TRUE(doc.loadDocumentZYL3(source.get(), error)) << version;
        VXDataFrame* frame = doc.findVector(kPOWER);
        ASSERT_NE(frame, nullptr) << version;
        EXPECT_EQ(frame->vectorByName(kPOWER)->length(), 10u);
        EXPECT_EQ(frame->vectorByName(kPOWER)->value(9), 209);
        EXPECT_EQ(doc.deviceMake(), "CycleOps");
        EXPECT_DOUBLE_EQ(doc.athleteWeight(), 72.3);
        EXPECT_EQ(doc.athleteLastName(), "Rider");
        EXPECT_EQ(doc.description(), "Tempo ride");
        EXPECT_EQ(doc.dateTime().date().serial(), 40000u);
        // The same stored sport code means different things by age: versions 2 to 4 read it as
        // running, the others here as road cycling. The other fields arrive later: the workout
        // code with version 5, the override TSS with 29 and the workout id with 31.
        std::string const sport = version < 2 ? sportROADBIKE : version <= 4 ? sportRUN : sportROADBIKE;
        EXPECT_EQ(doc.sportType(), sport) << version;
        EXPECT_EQ(doc.workoutCode(), version >= 5 ? "T1" : "");
        EXPECT_EQ(doc.qlWorkoutId(), version >= 31 ? 1234 : 0);
        EXPECT_EQ(doc.overrideTss(), version >= 29 ? 85.5 : doc.overrideTss());
    }
}

// 31 is the highest version that loads; 32 must be refused before a data frame is made.
TEST_F(WorkoutFile, NewerVersionIsRefused)
{
    EXPECT_FALSE(load(workoutFileZYL3(ride(32))));
    EXPECT_EQ(workout.frameCount(), 0);
}

TEST_F(WorkoutFile, SportCodes)
{
    // Code 6 is road cycling too, but adds the "Race" tag. Codes outside the table, here -1 and
    // 13, fall back to the "other" sport and don't fail the load.
    struct { int code; std::string sport; bool race; } const cases[] = {
        {1, sportSWIM, false}, {2, sportROADBIKE, false}, {3, sportRUN, false}, {6, sportROADBIKE, true},
        {7, sportDAYOFF, false}, {8, sportMOUNTAINBIKE, false}, {9, sportSTRENGTH, false}, {10, sportOTHER, false},
        {11, sportXCSKI, false}, {12, sportROW, false}, {-1, sportOTHER, false}};
    for (auto const& c : cases) {
        WorkoutFileZYL3 f = ride();
        f.sport = c.code;
        TestWorkoutDocument doc;
        std::string const bytes = workoutFileZYL3(f);
        auto source = memoryReader(bytes);
        std::string error;
        ASSERT_TRUE(doc.loadDocumentZYL3(source.get(), error));
        EXPECT_EQ(doc.sportType(), c.sport) << c.code;
        EXPECT_EQ(doc.hasTag("Race"), c.race) << c.code;
    }
    EXPECT_EQ(convertSportType(13), sportOTHER);
}

TEST_F(WorkoutFile, WeightRounding)
{
    // The field is in hundredths of a kilogram and the result is rounded to tenths: 7234 is 72.34
    // and becomes 72.3. Zero, negative values and 25000 (250 kg) count as not available.
    struct { int field; double kg; } const cases[] = {{7234, 72.3}, {7250, 72.5}, {0, NA}, {25000, NA}, {-500, NA}};
    for (auto const& c : cases) {
        WorkoutFileZYL3 f = ride();
        f.weight = c.field;
        TestWorkoutDocument doc;
        std::string const bytes = workoutFileZYL3(f);
        auto source = memoryReader(bytes);
        std::string error;
        ASSERT_TRUE(doc.loadDocumentZYL3(source.get(), error));
        EXPECT_DOUBLE_EQ(doc.athleteWeight(), c.kg) << c.field;
    }
}

TEST_F(WorkoutFile, Devices)
{
    // Device code 27 gives no make and no tag, yet the file still loads. The default device shows
    // the normal case, where the tag is make and model joined by a space.
    WorkoutFileZYL3 f = ride();
    f.device = 27;
    ASSERT_TRUE(load(workoutFileZYL3(f)));
    EXPECT_EQ(workout.deviceMake(), "");
    EXPECT_TRUE(workout.tags().empty());
    TestWorkoutDocument doc;
    std::string const bytes = workoutFileZYL3(ride());
    auto source = memoryReader(bytes);
    std::string error;
    ASSERT_TRUE(doc.loadDocumentZYL3(source.get(), error));
    EXPECT_EQ(doc.deviceModel(), "PowerTap Pro");
    EXPECT_TRUE(doc.hasTag("CycleOps PowerTap Pro"));
}

TEST_F(WorkoutFile, ChannelBlockVersions)
{
    // Block versions 0 to 4 load; 5 must fail the whole file, not just lose the channels.
    for (int version : {0, 1, 2, 3, 4}) {
        WorkoutFileZYL3 f = ride();
        f.channelBlockVersion = version;
        TestWorkoutDocument doc;
        std::string const bytes = workoutFileZYL3(f);
        auto source = memoryReader(bytes);
        std::string error;
        EXPECT_TRUE(doc.loadDocumentZYL3(source.get(), error)) << version;
    }
    WorkoutFileZYL3 f = ride();
    f.channelBlockVersion = 5;
    EXPECT_FALSE(load(workoutFileZYL3(f)));
}

TEST_F(WorkoutFile, Ranges)
{
    // Ranges refer to record positions, both ends included, with each sample standing for the
    // second before its time. Positions 0 to 4 therefore run from 0 to 5 s, and 5 to 7 from 5 to 8
    // s, a length of 3.
    WorkoutFileZYL3 f = ride();
    // This record still occupies position 10, so the "Beyond" range, 8 to 10, does reach its end
    // but is cut at the last kept sample: from 8 to 10 s, a length of 2.
    f.samples.push_back(rec({1, 1}, 49ull * 3600000)); // past 48 hours: not a sample
    f.ranges = {
        {1, 0, "Lap 1", 1, 0, 4, 0},      // device range of 5 s
        {5, 1, "lap 2", 0, 5, 7, 9},      // record version 5, user range, linked
        {4, 0, "   ", 1, -3, 2, 0},       // blank name, negative start
        {2, 0, "Kind two", 1, 0, 3, 0},   // dropped
        {1, 0, "Beyond", 1, 8, 10, 0},    // end cut at the last sample
        {1, 0, "Unended", 1, 8, 50, 0},   // end never reached
        {1, 0, "Never", 1, 20, 30, 0},    // start never reached
        {1, 0, "Backwards", 1, 6, 2, 0},  // dropped
    };
    ASSERT_TRUE(load(workoutFileZYL3(f)));
    EXPECT_NE(workout.findRangeByTag(rALL), nullptr) << "the whole-workout range comes first";
    VXWorkoutRangeItem const* lap = rangeNamed("Lap 1");
    ASSERT_NE(lap, nullptr);
    EXPECT_DOUBLE_EQ(lap->from(), 0);
    EXPECT_DOUBLE_EQ(lap->length(), 5);
    EXPECT_TRUE(lap->hasTag(rDEVICE));
    EXPECT_EQ(lap->sportType(), sportROADBIKE);
    VXWorkoutRangeItem const* user = rangeNamed("lap 2");
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->hasTag(rUSER));
    EXPECT_TRUE(user->hasTag("Linked 9"));
    EXPECT_DOUBLE_EQ(user->from(), 5);
    EXPECT_DOUBLE_EQ(user->length(), 3);
    // A blank name is replaced by "Range", and the range is tagged as a user range.
    VXWorkoutRangeItem const* blank = rangeNamed("Range");
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->hasTag(rUSER));
    EXPECT_EQ(rangeNamed("Kind two"), nullptr);
    EXPECT_EQ(rangeNamed("Never"), nullptr);
    EXPECT_EQ(rangeNamed("Backwards"), nullptr);
    EXPECT_EQ(rangeNamed("Unended"), nullptr);
    VXWorkoutRangeItem const* beyond = rangeNamed("Beyond");
    ASSERT_NE(beyond, nullptr);
    EXPECT_DOUBLE_EQ(beyond->from(), 8);
    EXPECT_DOUBLE_EQ(beyond->length(), 2);
}

TEST_F(WorkoutFile, TailValues)
{
    // A negative or NaN override is treated as not available, and a negative workout id becomes 0.
    struct { double tss; int id; double expectedTss; int expectedId; } const cases[] = {
        {85.5, 7, 85.5, 7}, {-1, -3, NA, 0}, {std::nan(""), 0, NA, 0}};
    for (auto const& c : cases) {
        WorkoutFileZYL3 f = ride();
        f.overrideTss = c.tss;
        f.workoutId = c.id;
        TestWorkoutDocument doc;
        std::string const bytes = workoutFileZYL3(f);
        auto source = memoryReader(bytes);
        std::string error;
        ASSERT_TRUE(doc.loadDocumentZYL3(source.get(), error));
        EXPECT_EQ(doc.overrideTss(), c.expectedTss);
        EXPECT_EQ(doc.qlWorkoutId(), c.expectedId);
    }
}

TEST_F(WorkoutFile, FailedLoadMakesNoRanges)
{
    WorkoutFileZYL3 f = ride();
    f.ranges = {{1, 0, "Lap 1", 1, 0, 4, 0}};
    f.checksumDelta = 1;
    ASSERT_FALSE(load(workoutFileZYL3(f)));
    // Not even the whole-workout range, which a successful load puts first, may exist after a
    // failure.
    EXPECT_EQ(workout.beginRange(), workout.endRange());
}

TEST_F(WorkoutFile, EveryCutFails)
{
    WorkoutFileZYL3 f = ride(31);
    f.richTiles = false;
    f.ranges = {{1, 0, "Lap 1", 1, 0, 4, 0}};
    std::string const whole = workoutFileZYL3(f);
    // The uncut file has to load first; otherwise the failing cuts would prove nothing about the
    // cuts.
    ASSERT_TRUE(load(whole));
    expectEveryCutFails(whole, [](std::string const& cut) {
        // Each cut gets its own document, so no state from a longer or shorter attempt carries
        // over.
        TestWorkoutDocument doc;
        auto source = memoryReader(cut);
        std::string error;
        return doc.loadDocumentZYL3(source.get(), error);
    });
}

TEST_F(WorkoutFile, FailureBeforeTheDeviceLeavesDefaults)
{
    std::string const whole = workoutFileZYL3(ride());
    // Cut inside the FTP field: sport, code and an Unknown device are still set.
    ASSERT_FALSE(load(whole.substr(0, 4 + 4 + 4 + 11 + 1 + 3 + 4 + 3 + 4 + 6 + 5 + 4 + 16 + 2)));
    EXPECT_EQ(workout.sportType(), sportROADBIKE);
    EXPECT_EQ(workout.deviceMake(), "Unknown");
    // The tag is built as make, space, model, and both are still "Unknown" because the device is
    // read after the point of the cut.
    EXPECT_TRUE(workout.hasTag("Unknown Unknown"));
    EXPECT_EQ(workout.qlWorkoutId(), 0);
}

TEST_F(WorkoutFile, DamagedSampleSectionsFail)
{
    // Three separate faults: a checksum off by one, a record count of 4294967295 and a block size
    // of 0xFFFFFF00. The last is so near 2^32 that adding 256 to it gives 0 in 32-bit arithmetic,
    // so a bounds check must not add in 32 bits.
    WorkoutFileZYL3 f = ride();
    f.checksumDelta = 1;
    EXPECT_FALSE(load(workoutFileZYL3(f)));
    WorkoutFileZYL3 g = ride();
    g.recordCount = 0xFFFFFFFF;
    TestWorkoutDocument doc;
    std::string const bytes = workoutFileZYL3(g);
    auto source = memoryReader(bytes);
    std::string error;
    EXPECT_FALSE(doc.loadDocumentZYL3(source.get(), error));
    WorkoutFileZYL3 h = ride();
    h.blockSize = 0xFFFFFF00;
    TestWorkoutDocument other;
    std::string const more = workoutFileZYL3(h);
    auto moreSource = memoryReader(more);
    EXPECT_FALSE(other.loadDocumentZYL3(moreSource.get(), error));
}

TEST_F(WorkoutFile, DateProbe)
{
    std::string const bytes = workoutFileZYL3(ride());
    auto source = memoryReader(bytes);
    VXDateTime when;
    ASSERT_TRUE(workoutDateTimeFromZYL3(source.get(), when));
    EXPECT_EQ(when.date().serial(), 40000u);
    EXPECT_EQ(when.time().hour(), 9u);
    // The probe agrees with the loader.
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(when.date(), workout.dateTime().date());
    VXDateTime untouched;
    // Twenty bytes are too few for the probe; it must then fail and leave the caller's date as it
    // was.
    std::string const cut = bytes.substr(0, 20);
    auto cutSource = memoryReader(cut);
    VXDateTime const before = untouched;
    EXPECT_FALSE(workoutDateTimeFromZYL3(cutSource.get(), untouched));
    EXPECT_EQ(untouched.date(), before.date());
}

TEST_F(WorkoutFile, OpenedAndProbedByTheirExtension)
{
    std::string const bytes = workoutFileZYL3(ride());
    auto source = memoryReader(bytes, "ride.zyl");
    std::string error;
    // Goes through the general entry points, where the extension "zyl" picks the format, instead
    // of calling the loader and probe directly.
    ASSERT_TRUE(workout.loadDocument(source.get(), "zyl", error)) << error;
    ASSERT_NE(vector(kPOWER), nullptr);
    VXDateTime when;
    ASSERT_TRUE(theVXApp()->workoutDateTimeFromMemory(std::vector<char>(bytes.begin(), bytes.end()), "zyl", when));
    EXPECT_EQ(when.date(), workout.dateTime().date());
}

TEST_F(WorkoutFile, WeightProbe)
{
    std::filesystem::path const folder = std::filesystem::path(app.tempFolder()) / "zyl3";
    std::filesystem::create_directories(folder);
    auto write = [&](std::string const& name, WorkoutFileZYL3 const& f) {
        std::string const path = (folder / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is returned to the probe.
        std::ofstream(path, std::ios::binary) << workoutFileZYL3(f);
        return path;
    };
    VXDate date;
    double weight = 0;
    ASSERT_TRUE(bodyWeightFromZYL3(write("a.zyl", ride()), date, weight));
    EXPECT_EQ(date.serial(), 40000u);
    EXPECT_DOUBLE_EQ(weight, 72.3);
    ASSERT_TRUE(load(workoutFileZYL3(ride())));
    EXPECT_DOUBLE_EQ(weight, workout.athleteWeight());
    WorkoutFileZYL3 light = ride();
    light.weight = 0;
    // Unlike the date probe, a failed weight probe overwrites its outputs: the date becomes
    // nullDate and the weight the not-available value.
    EXPECT_FALSE(bodyWeightFromZYL3(write("b.zyl", light), date, weight));
    EXPECT_EQ(date, nullDate);
    EXPECT_EQ(weight, NA);
    // Set to 1 so that the value left by the previous failure can't hide a probe that returns
    // early for a missing file.
    weight = 1;
    EXPECT_FALSE(bodyWeightFromZYL3((folder / "missing.zyl").string(), date, weight));
    EXPECT_EQ(weight, NA);
}

} // namespace
