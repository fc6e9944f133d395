/*
 * Loads SRM files from memory into a workout document and compares the channels, marker ranges,
 * note, start time and kept original bytes with known values. A recorded ride covers a file with
 * many blocks and is skipped when it cannot be read. makeSRM builds small files byte by byte, so
 * the expected values follow from the numbers written there, and the damaged cases cut or change
 * such a file. The last test goes through loadDocument with an extension in place of the direct
 * SRM call.
 */
#include "FitImportTestSupport.h"
#include "ReaderTestSupport.h"

#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace readers;

namespace {

std::string const kRealFile = std::string(ZYL4_DATA_DIR) + "/srm/2009_12_21_05_42_14.srm";

class SRMReaderTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each TEST_F, so this object exists before the test body
    // creates a document and outlives it.
    TestApp app;
};

// NA marks a row without a value. It is an ordinary number found by equality, so it has to be left
// out before the comparison with the floor.
unsigned countAbove(std::vector<double> const& v, double floor)
{
    return static_cast<unsigned>(std::count_if(v.begin(), v.end(), [&](double x) { return x != NA && x > floor; }));
}

TEST_F(SRMReaderTest, RealRideHasItsChannelsMarkersAndComment)
{
    std::string bytes;
    if (!readFile(kRealFile, bytes))
        GTEST_SKIP() << "real SRM file not found at " << kRealFile;
    TestWorkoutDocument workout;
    auto reader = memoryReader(bytes, kRealFile);
    std::string error;
    ASSERT_TRUE(workout.loadDocumentSRM(&reader, error)) << error;

    EXPECT_EQ(workout.originalFileType(), "srm");
    EXPECT_EQ(workout.originalFileContents(), bytes);
    // The file name carries the ride's start.
    EXPECT_EQ(workout.dateTime().displayISO().substr(0, 16), "2009-12-21T05:42");

    auto const power = channel(workout, kPOWER);
    auto const cadence = channel(workout, kCADENCE);
    auto const heartRate = channel(workout, kHEARTRATE);
    auto const speed = channel(workout, kSPEED);
    auto const time = timeOf(workout, kPOWER);
    ASSERT_GT(power.size(), 1000u);
    // More than a quarter of the rows must pass the floor: with 8677 rows, at least 2170. A wrong
    // scale or field offset would show here, while stops and pauses are tolerated.
    EXPECT_GT(countAbove(power, 50), power.size() / 4);
    EXPECT_GT(countAbove(cadence, 40), cadence.size() / 4);
    EXPECT_GT(countAbove(heartRate, 60), heartRate.size() / 4);
    EXPECT_GT(countAbove(speed, 10), speed.size() / 4);
    for (double s : speed) {
        if (s != NA) {
            EXPECT_LT(s, 100.0);
        }
    }
    for (size_t i = 1; i < time.size(); ++i)
        ASSERT_GT(time[i], time[i - 1]) << "row " << i;
    // Fourteen recording blocks: the thirteen pauses between them are rows without values.
    EXPECT_EQ(time.size(), 8664u + 13u);
    EXPECT_EQ(power.size(), time.size());
    EXPECT_DOUBLE_EQ(heartRate[0], 80);
    EXPECT_NEAR(speed[0], 4.2, 1e-9);

    unsigned user = 0;
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
        if ((*it)->hasTag(rUSER)) {
            ++user;
            // Marker ranges must lie inside the ride; the small margin absorbs rounding in the sum
            // of start and length.
            EXPECT_GE((*it)->from(), 0.0);
            EXPECT_LE((*it)->from() + (*it)->length(), time.back() + 1e-6);
        }
    }
    EXPECT_EQ(user, 2u);
    ASSERT_NE(workout.beginNote(), workout.endNote());
    EXPECT_EQ(workout.beginNote()->body(), "SCR");

    VXDateTime start;
    // A second reader over the same bytes takes the start alone, and it must agree with the full
    // import to the second.
    auto probe = memoryReader(bytes, kRealFile);
    ASSERT_TRUE(workoutDateTimeFromSRM(probe, start));
    EXPECT_EQ(start, VXDateTime(2009, 12, 21, 5, 42, 14, 0));
    EXPECT_EQ(workout.dateTime(), start);
}

// A small SRM6 file: header, markers, blocks, calibration and samples as the format lays them out.
std::string makeSRM(char const* head, uint16_t markers, uint16_t blocks, uint16_t declaredSamples, unsigned samples)
{
    std::string b(head, 4);
    // The low byte goes first, and each wider helper splits its value for the narrower one:
    // u16(0x1234) appends 0x34, then 0x12.
    auto u8 = [&](unsigned v) { b.push_back(static_cast<char>(v & 0xFF)); };
    auto u16 = [&](unsigned v) { u8(v); u8(v >> 8); };
    auto u32 = [&](unsigned v) { u16(v); u16(v >> 16); };
    u16(7670 + 40000); // days since 1880
    u16(2096);
    u8(1);
    u8(1);
    u16(blocks);
    u16(markers);
    u8(0);
    u8(5);
    std::string comment = "hello";
    // Padding to a fixed 70 bytes brings the header to 16 + 70 = 86 bytes, which the cut positions
    // in the damaged cases rely on.
    comment.resize(70, '\0');
    b += comment;
    // One record more than the header counts is written, because record 0 spans the whole ride.
    // Each takes 270 bytes: 255 of text, one single byte and seven 16-bit values.
    for (unsigned m = 0; m <= markers; ++m) {
        std::string note = m ? "lap" : "";
        note.resize(255, '\0');
        b += note;
        u8(1);
        u16(m ? 2 : 1);
        u16(m ? 3 : samples);
        for (int k = 0; k < 5; ++k)
            u16(0);
    }
    for (unsigned i = 0; i < blocks; ++i) {
        // Block starts are hundredths of a second after midnight, so the first block begins at
        // 01:00. The last block holds all the samples.
        u32(3600 * 100 * (i + 1));
        u16(i + 1 == blocks ? samples : 0);
    }
    u16(0);
    u16(0);
    // The declared count is separate from the samples written, so a test can promise more than the
    // file holds.
    u16(declaredSamples);
    u8(0);
    for (unsigned i = 0; i < samples; ++i) {
        u16(200 + i);
        u8(90);
        u8(150);
        u32(10000); // 36 km/h
        u32(12);
        u16(220);
    }
    return b;
}

TEST_F(SRMReaderTest, MadeUpFileReadsSamplesMarkerAndComment)
{
    std::string const bytes = makeSRM("SRM6", 1, 1, 4, 4);
    TestWorkoutDocument workout;
    auto reader = memoryReader(bytes);
    std::string error;
    ASSERT_TRUE(workout.loadDocumentSRM(&reader, error)) << error;
    EXPECT_EQ(channel(workout, kPOWER), (std::vector<double>{200, 201, 202, 203}));
    EXPECT_EQ(timeOf(workout, kPOWER), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(channel(workout, kSPEED)[0], 36.0);
    // The file stores tenths of a degree, so 220 reads as 22.0.
    EXPECT_EQ(channel(workout, kTEMPERATURE)[0], 22.0);
    EXPECT_EQ(workout.dateTime().hour(), 1u);
    ASSERT_NE(workout.beginRange(), workout.endRange());
    VXWorkoutRangeItem const* marker = *workout.beginRange();
    EXPECT_TRUE(marker->hasTag(rUSER));
    EXPECT_EQ(marker->displayName(), "lap");
    // Marker samples count from one and the end is included: samples 2 to 3 start where sample 1
    // ends, at 1, and last 3 - 2 + 1 = 2.
    EXPECT_DOUBLE_EQ(marker->from(), 1);
    EXPECT_DOUBLE_EQ(marker->length(), 2);
    EXPECT_EQ(workout.beginNote()->body(), "hello");
}

// Heads, cut files and counts larger than the bytes present.
TEST_F(SRMReaderTest, DamagedFilesFailOrReadOnlyWhatIsThere)
{
    struct Case {
        char const* name;
        std::string bytes;
        bool ok;
        size_t rows;
    };
    std::string const good = makeSRM("SRM6", 1, 1, 4, 4);
    // The good file ends in 56 bytes of samples. Cutting 20 leaves 36, enough for two whole
    // 14-byte samples. Under the OK19 head the same 56 bytes are counted as 5-byte samples, 56 / 5
    // = 11. Offset 12 is the marker count in the header.
    Case const cases[] = {
        {"unknown head", makeSRM("SRM8", 1, 1, 4, 4), false, 0},
        {"oldest head with 14-byte samples is not that layout", makeSRM("OK19", 0, 1, 4, 4), true, 4 * 14 / 5},
        {"header cut", good.substr(0, 40), false, 0},
        {"markers cut", good.substr(0, 200), false, 0},
        {"samples cut", good.substr(0, good.size() - 20), true, 2},
        {"sample count too large", makeSRM("SRM6", 1, 1, 60000, 4), true, 4},
        {"marker count too large", makeSRM("SRM6", 1, 1, 4, 4).replace(12, 2, "\xff\xff"), false, 0},
        {"three bytes", "SRM", false, 0},
        {"blocks cut", good.substr(0, 86 + 2 * 270 + 3), false, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkoutDocument workout;
        auto reader = memoryReader(c.bytes);
        std::string error;
        bool const ok = workout.loadDocumentSRM(&reader, error);
        EXPECT_EQ(ok, c.ok) << error;
        if (!ok) {
            EXPECT_FALSE(error.empty());
        }
        // The file stays with the workout even when the import fails.
        EXPECT_EQ(workout.originalFileType(), "srm");
        if (c.ok) {
            // This is an upper bound with one row to spare: 60000 declared samples with four
            // present may give at most five rows.
            EXPECT_LE(channel(workout, kHEARTRATE).size(), c.rows + 1);
        }
    }
}

} // namespace

namespace {

TEST(WorkoutLoadingByExtension, EachDeviceFormatReachesItsReader)
{
    fitimport::ImportTestApp app;
    std::string bytes;
    if (!readFile(kRealFile, bytes))
        GTEST_SKIP() << "real SRM file not found at " << kRealFile;
    {
        TestWorkoutDocument workout;
        auto reader = memoryReader(bytes, kRealFile);
        std::string error;
        ASSERT_TRUE(workout.loadDocument(&reader, "srm", error)) << error;
        EXPECT_EQ(workout.originalFileType(), "srm");
        EXPECT_GT(channel(workout, kPOWER).size(), 1000u);
    }
    // The other readers answer with their own texts, never the unknown-type one.
    for (char const* extension : {"zrm", "json", "log"}) {
        TestWorkoutDocument workout;
        // The text fits none of the three formats, so the load must fail; the error then tells
        // whether a reader or the dispatch refused it.
        std::string const junk = "not a workout";
        auto reader = memoryReader(junk, std::string("x.") + extension);
        std::string error;
        EXPECT_FALSE(workout.loadDocument(&reader, extension, error)) << extension;
        EXPECT_NE(error, "Unknown document type.") << extension;
    }
}

} // namespace
