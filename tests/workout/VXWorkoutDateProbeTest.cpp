/*
 * Checks the probe that finds a workout's start in a saved file without loading the document.
 * Inputs are either complete saved workouts or small hand-made files with just the fields a case
 * needs. The same probe runs over memory, a forward-only stream and a file on disk, and the last
 * test checks the skipping that these readers provide.
 */
#include "NativeFileTestHelpers.h"
#include "runtime/VXFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace workouttest;
namespace fs = std::filesystem;

namespace {

class DateProbeTest : public ::testing::Test {
protected:
    // Builds the smallest file the probe accepts: the magic and a summary whose only content is
    // the start in field 4002.
    static std::string startOnly(VXDateTime const& start)
    {
        return handMadeFile([&](VXEncoder& s) { start.encode(s.structArchive(4002)); });
    }

    static bool probe(std::string const& bytes, VXDateTime& result)
    {
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                              "probe");
        return workoutDateTimeFromZYL4(reader, result);
    }

    // Bytes that do not compress, as a device file's would not after gzip.
    static std::string noise(std::size_t size)
    {
        // The fixed seed gives the same bytes in every run.
        std::mt19937 random(7);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    }

    BuildApp app;
    VXDateTime const start{2022, 8, 9, 6, 45, 30, 0};
};

TEST_F(DateProbeTest, FindsTheStartOfASavedWorkout)
{
    TestWorkoutDocument workout;
    workout.setDateTimeX(start);
    // The original file and the samples are there so that the start has to be found among other
    // contents.
    workout.setOriginalFile("fit", "device file");
    workout.addFrame(frameWithChannels({"power"}, 100));
    VXDateTime probed;
    ASSERT_TRUE(probe(savedBytes(workout), probed));
    EXPECT_EQ(probed, start);
}

TEST_F(DateProbeTest, WhatItRefuses)
{
    std::string const good = startOnly(start);
    // The magic is five bytes long. The short case has four of them, and the other magic replaces
    // the first four but keeps the fifth. The last case drops three bytes, so the summary ends too
    // early even though its start was being written.
    struct Case {
        char const* what;
        std::string bytes;
    } const cases[] = {
        {"empty", ""},
        {"short magic", fileMagic.substr(0, 4)},
        {"other magic", "ZYL\x1A" + good.substr(4)},
        {"magic only", fileMagic},
        {"summary without a start", handMadeFile([](VXEncoder& s) { s.encode(4020u, std::string("title")); })},
        {"summary cut short", good.substr(0, good.size() - 3)},
    };
    for (Case const& c : cases) {
        VXDateTime probed;
        EXPECT_FALSE(probe(c.bytes, probed)) << c.what;
    }
}

TEST_F(DateProbeTest, LooksPastOtherFieldsAndDamageAfterTheSummary)
{
    VXEncoder before(4201);
    before.encode(1u, std::string(1000, 'r'));
    std::string const ranges = encoded(before);
    std::string const withoutStart = handMadeFile([](VXEncoder& s) { s.encode(4020u, std::string("first")); });

    // Cutting five bytes off a hand-made file removes its magic, so its summary can follow other
    // data. The explicit length of the loose fields is needed because the literal contains zero
    // bytes, which would end it early. In the last case the first summary has no start, and the
    // probe must go on to the second.
    struct Case {
        char const* what;
        std::string bytes;
    } const cases[] = {
        {"damaged blocks after", startOnly(start) + std::string("\xCC\x86\x02\x7F\x01\x02", 6)},
        {"a block before", fileMagic + ranges + startOnly(start).substr(5)},
        {"loose fields before", fileMagic + std::string("\x08\x05\x12\x00\x00\x00\x00\x00\x00\x00\x00", 11) +
                                    startOnly(start).substr(5)},
        {"a summary without a start first", withoutStart + startOnly(start).substr(5)},
    };
    for (Case const& c : cases) {
        VXDateTime probed;
        EXPECT_TRUE(probe(c.bytes, probed)) << c.what;
        EXPECT_EQ(probed, start) << c.what;
    }
}

// The probe passes over the original file without reading it: a source that counts what it
// hands over shows how much was read.
TEST_F(DateProbeTest, TheOriginalFileIsSkippedNotRead)
{
    TestWorkoutDocument workout;
    workout.setDateTimeX(start);
    // 5 << 20 is 5,242,880 bytes. If they compressed well, the file would be small and the read
    // count below would prove little.
    workout.setOriginalFile("fit", noise(5 << 20));
    workout.addFrame(frameWithChannels({"power", "heartrate"}, 36000));
    std::string const bytes = savedBytes(workout);
    ASSERT_GT(bytes.size(), std::size_t(5) << 20);

    // A source that can only read, not seek, passes the blob through a small buffer.
    StreamReader stream(bytes);
    VXDateTime probed;
    ASSERT_TRUE(workoutDateTimeFromZYL4(stream, probed));
    EXPECT_EQ(probed, start);

    // Memory and files move their position instead.
    struct CountingReader : VXMemoryReader {
        using VXMemoryReader::VXMemoryReader;
        // Peeked bytes count too, so a byte that is peeked and then read is counted twice and the
        // total errs on the high side.
        unsigned int readBytes(unsigned char* destination, unsigned int length, bool peek) override
        {
            unsigned int const n = VXMemoryReader::readBytes(destination, length, peek);
            delivered += n;
            return n;
        }
        std::size_t delivered = 0;
    } counting(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "count");
    ASSERT_TRUE(workoutDateTimeFromZYL4(counting, probed));
    // Fewer than 1000 bytes out of more than 5 MiB is possible only if the original file is
    // skipped.
    EXPECT_LT(counting.delivered, 1000u);

    fs::path const path = fs::path(app.tempFolder()) / "probe.zyl4";
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    VXFileReader file(path.string());
    VXDateTime fromFile;
    ASSERT_TRUE(workoutDateTimeFromZYL4(file, fromFile));
    EXPECT_EQ(fromFile, start);
}

TEST_F(DateProbeTest, ReadersSkipWithinTheirData)
{
    std::string const bytes = "0123456789";
    VXMemoryReader memory(reinterpret_cast<unsigned char const*>(bytes.data()), 10, "m");
    EXPECT_EQ(memory.skip(4), 4u);
    // A skip past the end stops there and returns what it really passed: 10 bytes less the 4
    // already skipped leaves 6.
    EXPECT_EQ(memory.skip(100), 6u);
    EXPECT_EQ(memory.skip(1), 0u);

    StreamReader stream(bytes);
    EXPECT_EQ(stream.skip(3), 3u);
    unsigned char next;
    ASSERT_EQ(stream.readBytes(&next, 1, false), 1u);
    EXPECT_EQ(next, '3');
    // Three bytes were skipped and one was read, which leaves 6 of the 10.
    EXPECT_EQ(stream.skip(100), 6u);

    fs::path const path = fs::path(app.tempFolder()) / "skip.bin";
    std::ofstream(path, std::ios::binary) << bytes;
    VXFileReader file(path.string());
    EXPECT_EQ(file.skip(8), 8u);
    EXPECT_EQ(file.remaining(), 2u);
    EXPECT_EQ(file.skip(8), 2u);
    // At the end of the data a read gives 0 bytes, and so does a skip in a file that does not
    // exist.
    EXPECT_EQ(file.readBytes(&next, 1, false), 0u);
    VXFileReader missing((fs::path(app.tempFolder()) / "missing").string());
    EXPECT_EQ(missing.skip(8), 0u);
}

} // namespace
