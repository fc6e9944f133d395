/*
 * Checks how the LOG import treats a file's 32-byte header. Headers are built in memory, so the
 * cases need no sample files. One test covers the serial number and where the reader stands
 * afterwards, the other what a workout keeps when loading reports failure.
 */
#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

using namespace readers;

namespace {

std::string header(uint32_t serial, size_t size = 32)
{
    std::string b("\x1C\x62\x66\x31", 4);
    b.resize(16, '\0');
    // Lowest byte first at offsets 16 to 19: 1234 is 0x04D2 and gives D2 04 00 00.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<char>(serial >> (8 * i)));
    b.resize(std::max<size_t>(size, 20), 'x');
    return b.substr(0, size);
}

TEST(LOGReader, SerialFromTheHeader)
{
    struct Case {
        std::string bytes;
        // Wider than the 32-bit serial, so that -1 stays distinct from 0xFFFFFFFF.
        int64_t serial;
    };
    Case const cases[] = {
        {header(1234), 1234},
        {header(0xFFFFFFFFu), 0xFFFFFFFFll}, // the largest serial is not "none"
        {header(0), 0},
        {header(1234, 31), -1},
        {"", -1},
    };
    for (Case const& c : cases) {
        std::string const bytes = c.bytes + "rest";
        // Only whole headers get the tail; four more bytes would lift the 31-byte case past 32 and
        // hide that it is short.
        auto reader = memoryReader(c.bytes.size() == 32 ? bytes : c.bytes);
        EXPECT_EQ(serialFromLOG(reader), c.serial);
        if (c.serial >= 0) {
            // The reader is left after the header.
            unsigned char next[4];
            ASSERT_EQ(reader.readBytes(next, 4, false), 4u);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(next), 4), "rest");
        }
    }
}

TEST(LOGReader, KeepsTheFileAndTheDevice)
{
    TestApp app;
    std::string const bytes = header(7) + "samples";
    TestWorkoutDocument workout;
    auto reader = memoryReader(bytes);
    std::string error;
    // Loading returns false, yet the type, bytes, make and tag must still be set.
    EXPECT_FALSE(workout.loadDocumentLOG(&reader, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(workout.originalFileType(), "log");
    EXPECT_EQ(workout.originalFileContents(), bytes);
    EXPECT_EQ(workout.deviceMake(), "Factor");
    EXPECT_TRUE(workout.hasTag("Factor Logger"));

    TestWorkoutDocument other;
    auto wrong = memoryReader("SRM7 and more bytes than a header holds");
    EXPECT_FALSE(other.loadDocumentLOG(&wrong, error));
    EXPECT_EQ(error, "Contents of file not recognized.");
    VXDateTime start;
    auto probe = memoryReader(bytes);
    EXPECT_FALSE(workoutDateTimeFromLOG(probe, start));
}

} // namespace
