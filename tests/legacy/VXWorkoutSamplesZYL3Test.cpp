/*
 * Tests the decoding of the sample section on its own, without the rest of a workout file.
 * section() packs records into a bit stream with counts and checksum, and loadSamples() turns it
 * into the vectors of a document and fills in the times of the ranges it is given. The channel
 * letters and the file version together decide how many bits a field takes and what its units are,
 * so the same letters and version must go to both the packing and the loading. The later tests
 * cover damaged sections and what remains in the document after them.
 */
#include "LegacyTestSupport.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "legacy/VXReaderZYL.h"
#include "legacy/VXWorkoutSamplesZYL3.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// The exact value that loadSamples must store for a field holding a "not available" code.
constexpr double NA = DBL_MAX;

// The sample section alone, as the workout file holds it after its tiles.
std::string section(std::vector<SampleRecordZYL3> const& records, std::string const& letters, unsigned int version,
                    int checksumDelta = 0, std::int64_t recordCount = -1, std::int64_t blockSize = -1)
{
    // The section is the record count, the block size in bytes, the packed block and a 16-bit
    // checksum. Wrong counts or checksums can be asked for while the block itself stays valid, so
    // a test damages one thing at a time.
    std::vector<std::uint8_t> const block = packSamplesZYL3(records, letters, version);
    unsigned int sum = 0;
    for (std::uint8_t b : block)
        sum += b;
    ArchiveWriterZYL w;
    // A negative argument means "use the true number". The parameter is 64 bits wide so that a
    // count such as 0xFFFFFFF0 stays positive and is written as given.
    w.count(recordCount >= 0 ? static_cast<std::uint32_t>(recordCount) : static_cast<std::uint32_t>(records.size()));
    w.count(blockSize >= 0 ? static_cast<std::uint32_t>(blockSize) : static_cast<std::uint32_t>(block.size()));
    w.raw(std::string(block.begin(), block.end()));
    // The checksum is the sum of the block's bytes modulo 65536: a sum of 70000 is stored as 4464.
    w.u16(static_cast<std::uint16_t>(sum + static_cast<unsigned int>(checksumDelta)));
    return w.bytes;
}

// The document and the ranges are members, so a test sees what a load left there even when it
// failed. A second load in the same test works on the same document.
class Samples : public ::testing::Test {
protected:
    bool load(std::string const& bytes, std::string const& letters, unsigned int version)
    {
        data = bytes;
        source = memoryReader(data);
        VXReaderZYL reader(source.get());
        return loadSamples(workout, reader, version, letters, ranges);
    }
    double at(std::string const& key, unsigned int i)
    {
        VXDataFrame* frame = workout.findVector(key);
        // A missing channel gives -12345, not the not-available value, so a channel that wasn't
        // created can't pass as one with an empty sample.
        if (!frame)
            return -12345;
        return frame->vectorByName(key)->value(i);
    }
    // Gives 0 both for a missing channel and for an empty one; a test that needs to tell them
    // apart also checks the frame count.
    unsigned int length(std::string const& key)
    {
        VXDataFrame* frame = workout.findVector(key);
        return frame ? frame->vectorByName(key)->length() : 0;
    }

    LegacyTestApp app;
    TestWorkoutDocument workout;
    std::vector<VXWorkoutRangeZYL3> ranges;
    std::string data;
    std::unique_ptr<VXMemoryReader> source;
};

SampleRecordZYL3 rec(std::vector<std::int64_t> fields, std::uint64_t step = 1000)
{
    SampleRecordZYL3 r;
    r.step = step;
    r.fields = std::move(fields);
    return r;
}

// A record that carries no step of its own; the reader must reuse the step of the record before
// it.
SampleRecordZYL3 again(std::vector<std::int64_t> fields)
{
    SampleRecordZYL3 r;
    r.repeat = true;
    r.fields = std::move(fields);
    return r;
}

TEST_F(Samples, PowerAndHeartRateWithNotAvailableCodes)
{
    // All bits set is the code for "not available": 4095 in the 12 bits of power, 255 in the 8
    // bits of heart rate. Time is the end of each step, so the second record lies at 2 s.
    ASSERT_TRUE(load(section({rec({250, 150}), rec({4095, 255})}, "PH", 30), "PH", 30));
    EXPECT_EQ(at(kPOWER, 0), 250);
    EXPECT_EQ(at(kHEARTRATE, 0), 150);
    EXPECT_EQ(at(kPOWER, 1), NA);
    EXPECT_EQ(at(kHEARTRATE, 1), NA);
    EXPECT_EQ(at(kTIME, 1), 2);
}

// Every width rule: one letter, one file version, the field stored and the value it gives.
struct WidthCase {
    std::string letters;
    unsigned int version;
    std::int64_t field;
    std::string key;
    double expected;
};

TEST_F(Samples, EveryWidthRule)
{
    // The not-available code is the largest value of the field's width, so it moves with the
    // version: 2047 for power in version 2 is an ordinary 2047 W in version 3, where the code is
    // 4095. For signed altitude it grows from 8191 to 32767 to 524287. Altitude also changes from
    // whole metres in version 3 to tenths from version 4, so -50 becomes -5. Speed is in tenths,
    // and 2000 is already refused.
    WidthCase const cases[] = {
        {"P", 2, 2047, kPOWER, NA},        {"P", 2, 2000, kPOWER, 2000},      {"P", 3, 4095, kPOWER, NA},
        {"P", 3, 2047, kPOWER, 2047},      {"H", 9, 180, kHEARTRATE, 180},   {"C", 9, 95, kCADENCE, 95},
        {"C", 9, 255, kCADENCE, NA},       {"S", 11, 360, kSPEED, 36},       {"S", 11, 2000, kSPEED, NA},
        {"S", 11, 2047, kSPEED, NA},       {"T", 11, 255, "torque_hub", 25.5},
        {"A", 3, -50, kALTITUDE, -50},     {"A", 3, 8191, kALTITUDE, NA},    {"A", 4, -50, kALTITUDE, -5},
        {"A", 7, 32767, kALTITUDE, NA},    {"A", 8, 524287, kALTITUDE, NA},  {"A", 10, -50, kALTITUDE, -5},
        {"A", 10, 12345, kALTITUDE, 1234.5},
        {"W", 30, 12, "wind_speed", 12},   {"^", 30, -7, "hill_slope", -7},  {"^", 30, 524287, "hill_slope", NA},
        {"+", 30, -12, kTEMPERATURE, -12}, {"+", 30, 127, kTEMPERATURE, NA}, {"R", 30, 30, "respiration", 30},
        {"V", 30, 90, "ventilation", 90},  {"O", 30, 5, "ngp", 5},           {"K", 30, 4000, "kcal", 4000},
        {"K", 30, 4095, "kcal", NA},       {"!", 30, 140, "target_heartrate", 140},
    };
    for (WidthCase const& c : cases) {
        // A new document for each case, since power or altitude from an earlier case would
        // otherwise still be found.
        TestWorkoutDocument fresh;
        std::string const bytes = section({rec({c.field})}, c.letters, c.version);
        auto src = memoryReader(bytes);
        VXReaderZYL reader(src.get());
        std::vector<VXWorkoutRangeZYL3> none;
        ASSERT_TRUE(loadSamples(fresh, reader, c.version, c.letters, none)) << c.letters << c.version;
        VXDataFrame* frame = fresh.findVector(c.key);
        ASSERT_NE(frame, nullptr) << c.key;
        EXPECT_DOUBLE_EQ(frame->vectorByName(c.key)->value(0), c.expected) << c.letters << " v" << c.version
                                                                           << " field " << c.field;
    }
}

TEST_F(Samples, DistanceStepsByVersion)
{
    // 11 bits in metres up to version 8, in centimetres from 9, 22 bits from 11.
    struct { unsigned int version; std::int64_t field; double km; } const cases[] = {
        {8, 12, 0.012}, {9, 12, 0.00012}, {11, 3000000, 30.0}, {10, 2047, 0.02047}};
    for (auto const& c : cases) {
        TestWorkoutDocument fresh;
        std::string const bytes = section({rec({100, c.field}), rec({100, c.field})}, "SD", c.version);
        auto src = memoryReader(bytes);
        VXReaderZYL reader(src.get());
        std::vector<VXWorkoutRangeZYL3> none;
        ASSERT_TRUE(loadSamples(fresh, reader, c.version, "SD", none));
        VXVector const* d = fresh.findVector(kDISTANCE)->vectorByName(kDISTANCE);
        EXPECT_NEAR(d->value(0), c.km, 1e-12) << c.version;
        // The file stores the distance of each step, while the vector holds the running total, so
        // two equal records end at twice the first.
        EXPECT_NEAR(d->value(1), 2 * c.km, 1e-12) << c.version;
    }
}

TEST_F(Samples, DistanceIntegratedFromSpeed)
{
    // Without a distance channel it is built from speed and step: 36 km/h for 1 s is 10 m, or 0.01
    // km, and 18 km/h for 2 s adds another 10 m.
    ASSERT_TRUE(load(section({rec({360}), rec({2047}), rec({180}, 2000)}, "S", 30), "S", 30));
    EXPECT_DOUBLE_EQ(at(kDISTANCE, 0), 0.01);
    EXPECT_DOUBLE_EQ(at(kDISTANCE, 1), 0.01); // no speed, no distance
    EXPECT_DOUBLE_EQ(at(kDISTANCE, 2), 0.02);
    EXPECT_DOUBLE_EQ(at(kSPEED, 0), 36);
}

TEST_F(Samples, LatitudeAndLongitude)
{
    // The full scale is 2^31 for 180 degrees, so 2^29 is 45. The code 2147483647 marks latitude
    // alone as missing; the longitude in the same record is kept.
    std::int64_t const quarter = 1LL << 29; // 45 degrees
    ASSERT_TRUE(load(section({rec({quarter, -quarter}), rec({2147483647, 0})}, "G", 30), "G", 30));
    EXPECT_DOUBLE_EQ(at(kLATITUDE, 0), 45);
    EXPECT_DOUBLE_EQ(at(kLONGITUDE, 0), -45);
    EXPECT_EQ(at(kLATITUDE, 1), NA);
    EXPECT_EQ(at(kLONGITUDE, 1), 0);
}

TEST_F(Samples, RepeatedStepsAndTimes)
{
    ASSERT_TRUE(load(section({rec({1}, 1000), rec({2}, 500), again({3}), again({4})}, "H", 30), "H", 30));
    ASSERT_EQ(length(kTIME), 4u);
    // 1000 ms, then 500 ms, and the two repeated records each add the same 500 ms again: 1, 1.5,
    // 2, 2.5.
    double const expected[] = {1, 1.5, 2, 2.5};
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(at(kTIME, i), expected[i]);
    EXPECT_EQ(at(kHEARTRATE, 3), 4);
}

TEST_F(Samples, FirstRepeatedRecordHasNoStep)
{
    // With no earlier step to repeat, the first record gives no sample, but its bits must still be
    // consumed so that the second decodes as 2. The load succeeds.
    ASSERT_TRUE(load(section({again({1}), rec({2})}, "H", 30), "H", 30));
    ASSERT_EQ(length(kTIME), 1u);
    EXPECT_EQ(at(kHEARTRATE, 0), 2);
}

TEST_F(Samples, OldVersionsUse31BitSteps)
{
    // The steps are in milliseconds here as well: 2000 becomes 2 s.
    ASSERT_TRUE(load(section({rec({100}, 2000)}, "P", 2), "P", 2));
    EXPECT_DOUBLE_EQ(at(kTIME, 0), 2);
}

TEST_F(Samples, RangeTimesFromRecordPositions)
{
    VXWorkoutRangeZYL3 range;
    range.startIndex = 0;
    range.endIndex = 2;
    ranges.push_back(range);
    VXWorkoutRangeZYL3 late;
    late.startIndex = 7;
    late.endIndex = 9;
    ranges.push_back(late);
    ASSERT_TRUE(load(section({rec({1}), rec({2}), rec({3})}, "H", 30), "H", 30));
    // A start is the time before its record's step and an end the time after it, so positions 0 to
    // 2 of one-second records span 0 to 3 s. The second range starts at position 7, which three
    // records never reach, so its start time is not available.
    EXPECT_DOUBLE_EQ(ranges[0].startTime, 0);
    EXPECT_DOUBLE_EQ(ranges[0].endTime, 3);
    EXPECT_EQ(ranges[1].startTime, NA);
}

TEST_F(Samples, SamplesPast48HoursAreDroppedAndLoggedOnce)
{
    std::uint64_t const hour = 3600000;
    // The times are 47, 48 and 49 hours and then one millisecond more. Exactly 48 hours is still
    // kept; the two later records are dropped with a single log entry between them, while the load
    // succeeds.
    ASSERT_TRUE(load(section({rec({1}, 47 * hour), rec({2}, hour), rec({3}, hour), rec({4}, 1)}, "H", 30), "H", 30));
    EXPECT_EQ(length(kTIME), 2u);
    EXPECT_DOUBLE_EQ(at(kTIME, 1), 48 * 3600);
    std::string const log = app.logText();
    std::size_t const first = log.find("after 48 hours");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("after 48 hours", first + 1), std::string::npos);
}

TEST_F(Samples, TimeOnlyGivesNoFrame)
{
    EXPECT_TRUE(load(section({rec({}), rec({})}, "E", 30), "E", 30));
    EXPECT_EQ(workout.frameCount(), 0);
    // With nothing but time there is no channel to store, so even a wrong checksum doesn't make
    // the load fail.
    EXPECT_TRUE(load(section({rec({})}, "E", 30, 1), "E", 30));
    EXPECT_EQ(workout.frameCount(), 0);
}

TEST_F(Samples, ChecksumOffByOneKeepsAnEmptyFrame)
{
    // The frame is made before the checksum is judged, but no record is stored. Callers therefore
    // have to look at the result and not at whether a frame exists.
    EXPECT_FALSE(load(section({rec({1}), rec({2})}, "H", 30, 1), "H", 30));
    ASSERT_EQ(workout.frameCount(), 1);
    EXPECT_EQ(length(kHEARTRATE), 0u);
}

TEST_F(Samples, MarkerBitZeroFails)
{
    // The marker is tested record by record, so the good record before the bad one stays in the
    // document although the load fails.
    SampleRecordZYL3 bad = rec({3});
    bad.marker = 0;
    EXPECT_FALSE(load(section({rec({1}), bad}, "H", 30), "H", 30));
    EXPECT_EQ(length(kHEARTRATE), 1u);
}

TEST_F(Samples, FewerRecordsThanCountedFails)
{
    // The count says 5 and the block holds 2. The checksum covers the block alone and still
    // matches, so both records are stored before the shortage makes the load fail.
    EXPECT_FALSE(load(section({rec({1}), rec({2})}, "H", 30, 0, 5), "H", 30));
    EXPECT_EQ(length(kHEARTRATE), 2u);
}

TEST_F(Samples, CountsFarBeyondTheDataFailWithoutHugeAllocations)
{
    // A count of four thousand million records and a block size past the end of the file.
    EXPECT_FALSE(load(section({rec({1})}, "PHCSAGD", 30, 0, 0xFFFFFFF0), "PHCSAGD", 30));
    TestWorkoutDocument other;
    std::string const bytes = section({rec({1})}, "H", 30, 0, -1, 0x7FFFFFFF);
    auto src = memoryReader(bytes);
    VXReaderZYL reader(src.get());
    EXPECT_FALSE(loadSamples(other, reader, 30, "H", ranges));
}

TEST_F(Samples, ChannelNamedTwiceKeepsOneVectorAndTheBitLayout)
{
    // The second P keeps its place in the bit stream but its values are discarded: power stays
    // 100, and heart rate still reads 150 and not 200. Skipping the duplicate's bits would shift
    // the fields after it.
    ASSERT_TRUE(load(section({rec({100, 200, 150}), rec({110, 210, 151})}, "PPH", 30), "PPH", 30));
    EXPECT_EQ(at(kPOWER, 0), 100);
    EXPECT_EQ(at(kPOWER, 1), 110);
    EXPECT_EQ(at(kHEARTRATE, 1), 151);
    std::int64_t const q = 1LL << 29;
    TestWorkoutDocument other;
    // G takes two fields, so a second G takes two more, and the heart rate is the fifth field.
    std::string const bytes = section({rec({q, q, 0, 0, 99})}, "GGH", 30);
    auto src = memoryReader(bytes);
    VXReaderZYL reader(src.get());
    ASSERT_TRUE(loadSamples(other, reader, 30, "GGH", ranges));
    EXPECT_DOUBLE_EQ(other.findVector(kLATITUDE)->vectorByName(kLATITUDE)->value(0), 45);
    EXPECT_EQ(other.findVector(kHEARTRATE)->vectorByName(kHEARTRATE)->value(0), 99);
}

TEST_F(Samples, UnknownLettersAreIgnored)
{
    // The letters x and ? take no bits, so the record's one field belongs to H.
    ASSERT_TRUE(load(section({rec({150})}, "xH?", 30), "xH?", 30));
    EXPECT_EQ(at(kHEARTRATE, 0), 150);
}

} // namespace
