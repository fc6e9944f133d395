/*
 * Pins down how bytes are read from memory and files and collected in memory. The two readers take
 * the same calls but differ on purpose: the memory reader can peek, and its readAll leaves the
 * position alone, while the file reader refuses to peek, and its readAll ends behind what it read.
 * File tests first write their input below a shared temporary directory, then open a reader on it.
 * The writer tests follow capacity, growth, the handover of the buffer and the 32-bit limit.
 */
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Creates the shared directory but neither the file nor any directory inside name. A name such as
// does-not-exist/nothing.bin therefore stays missing.
std::string tempPath(std::string const& name)
{
    auto dir = std::filesystem::path(::testing::TempDir()) / "zyl4-readerwriter";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Truncation removes what an earlier run left behind. The stream closes on return, so the bytes
// are in the file before a reader opens it.
void writeBytesTo(std::string const& path, std::string const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each byte equals its index, so a value read back tells the position it came from.
unsigned char const tenBytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// The last argument of readBytes asks for a peek, which copies bytes without moving. After two
// reads of four the position is 8, so a request for 20 gets the two bytes that are left, and later
// ones get 0.
TEST(VXMemoryReader, PeekReadShortReadAndEnd)
{
    VXMemoryReader reader(tenBytes, 10, "label");
    EXPECT_EQ(reader.path(), "label");
    EXPECT_EQ(reader.length(), 10u);

    unsigned char a[4] = {}, b[4] = {};
    EXPECT_EQ(reader.readBytes(a, 4, true), 4u);
    EXPECT_EQ(reader.remaining(), 10u);
    EXPECT_EQ(reader.readBytes(b, 4, false), 4u);
    EXPECT_EQ(0, std::memcmp(a, b, 4));
    EXPECT_EQ(b[3], 3);

    unsigned char c[20] = {};
    EXPECT_EQ(reader.readBytes(c, 4, false), 4u); // now at 8
    EXPECT_EQ(reader.readBytes(c, 20, false), 2u);
    EXPECT_EQ(c[0], 8);
    EXPECT_EQ(c[1], 9);
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(reader.readBytes(c, 20, false), 0u);
    EXPECT_EQ(reader.readBytes(c, 1, true), 0u);

    // Starts with old text to show that readAll replaces the string rather than appending, and
    // that it reads from the start although the position is at the end.
    std::string all = "previous";
    EXPECT_EQ(reader.readAll(all), 10u);
    EXPECT_EQ(all, std::string(reinterpret_cast<char const*>(tenBytes), 10));
    EXPECT_EQ(reader.readBytes(c, 1, false), 0u) << "readAll must not move the position";

    reader.rewind();
    EXPECT_EQ(reader.readBytes(c, 3, false), 3u);
    EXPECT_EQ(c[0], 0);
}

// With length 0 the pointer makes no difference. readAll still clears the string, unlike a file
// reader whose file did not open.
TEST(VXMemoryReader, EmptyAndNullSources)
{
    for (unsigned char const* bytes : {tenBytes, static_cast<unsigned char const*>(nullptr)}) {
        VXMemoryReader reader(bytes, 0, "");
        unsigned char c[4];
        EXPECT_EQ(reader.readBytes(c, 4, false), 0u);
        EXPECT_EQ(reader.readBytes(c, 4, true), 0u);
        std::string all = "x";
        EXPECT_EQ(reader.readAll(all), 0u);
        EXPECT_EQ(all, "");
        EXPECT_EQ(reader.length(), 0u);
    }
    // A null pointer with a size must not be read from.
    VXMemoryReader bogus(nullptr, 100, "");
    unsigned char c[4];
    EXPECT_EQ(bogus.readBytes(c, 4, false), 0u);
    EXPECT_EQ(bogus.length(), 0u);
}

// The untouched string lets a caller tell a file that did not open from an empty one, as readAll
// returns 0 for both. The final rewind must simply return.
TEST(VXFileReader, MissingFileReadsAsEmptyAndLeavesStringAlone)
{
    VXFileReader reader(tempPath("does-not-exist/nothing.bin"));
    EXPECT_EQ(reader.length(), 0u);
    EXPECT_EQ(reader.remaining(), 0u);
    unsigned char c[4];
    EXPECT_EQ(reader.readBytes(c, 4, false), 0u);
    std::string content = "untouched";
    EXPECT_EQ(reader.readAll(content), 0u);
    EXPECT_EQ(content, "untouched");
    reader.rewind();
}

TEST(VXFileReader, ReadsPeeksNotAndReadsAllFromTheStart)
{
    std::string const path = tempPath("reader.bin");
    // The explicit length keeps the zero byte in the middle; a plain literal would end after abc.
    std::string bytes("abc\0def\xff", 8);
    writeBytesTo(path, bytes);

    VXFileReader reader(path);
    EXPECT_EQ(reader.path(), path);
    EXPECT_EQ(reader.length(), 8u);

    unsigned char c[16] = {};
    EXPECT_EQ(reader.readBytes(c, 2, true), 0u) << "a file reader cannot peek";
    EXPECT_EQ(reader.readBytes(c, 3, false), 3u) << "and the peek did not move it";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(c), 3), "abc");
    EXPECT_EQ(reader.remaining(), 5u);
    EXPECT_EQ(reader.readBytes(c, 16, false), 5u);
    EXPECT_EQ(reader.readBytes(c, 16, false), 0u);

    std::string content;
    EXPECT_EQ(reader.readAll(content), 8u);
    EXPECT_EQ(content, bytes);
    EXPECT_EQ(reader.readBytes(c, 1, false), 0u) << "readAll leaves the position behind what it read";

    reader.rewind();
    EXPECT_EQ(reader.remaining(), 8u);
    EXPECT_EQ(reader.readBytes(c, 1, false), 1u);
    EXPECT_EQ(c[0], 'a');
}

// This file did open, so readAll replaces the old text with nothing.
TEST(VXFileReader, EmptyFile)
{
    std::string const path = tempPath("empty.bin");
    writeBytesTo(path, "");
    VXFileReader reader(path);
    EXPECT_EQ(reader.length(), 0u);
    std::string content = "old";
    EXPECT_EQ(reader.readAll(content), 0u);
    EXPECT_EQ(content, "");
}

TEST(VXFileReader, DirectoryCountsAsAFileThatDidNotOpen)
{
    // A directory opens for reading on Linux and seeks to an end of 2^63 - 1: taken as the
    // length, readAll would ask for 4 GiB.
    VXFileReader reader(::testing::TempDir());
    // An assertion that ends the test here, before readAll could act on a wrong length.
    ASSERT_EQ(reader.length(), 0u);
    EXPECT_EQ(reader.remaining(), 0u);
    unsigned char c[4];
    EXPECT_EQ(reader.readBytes(c, 4, false), 0u);
    std::string content = "untouched";
    EXPECT_EQ(reader.readAll(content), 0u);
    EXPECT_EQ(content, "untouched");
}

// length is taken once, at opening, while remaining looks at the file again. After 3 of 8 bytes
// are read and 10 are appended, 18 - 3 = 15 remain, though length still says 8.
TEST(VXFileReader, RemainingFollowsTheFileWhileLengthStaysAsMeasured)
{
    std::string const path = tempPath("changing.bin");
    writeBytesTo(path, "12345678");
    VXFileReader reader(path);
    unsigned char c[16];
    ASSERT_EQ(reader.readBytes(c, 3, false), 3u);
    EXPECT_EQ(reader.remaining(), 5u);

    {
        // The block closes the stream, so the appended bytes have reached the file before the
        // reader asks.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "abcdefghij";
    }
    EXPECT_EQ(reader.length(), 8u);
    EXPECT_EQ(reader.remaining(), 15u) << "a file that grew has more to read";
    EXPECT_EQ(reader.readBytes(c, 16, false), 15u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(c), 15), "45678abcdefghij");

    reader.rewind();
    std::filesystem::resize_file(path, 2);
    EXPECT_EQ(reader.remaining(), 2u);
    ASSERT_EQ(reader.readBytes(c, 1, false), 1u);
    // The position is now 1 and the file size 0. An unsigned subtraction would wrap to a huge
    // count, so the result has to be held at 0.
    std::filesystem::resize_file(path, 0);
    EXPECT_EQ(reader.remaining(), 0u) << "a file cut below the position has nothing left";
}

TEST(VXFileReader, PipeReadsButCannotTellItsLength)
{
    std::string const path = tempPath("reader.fifo");
    // mkfifo fails if the path exists, for example after an interrupted run.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening one end of a pipe blocks until the other end is opened, so the writer needs a thread
    // of its own.
    std::thread feeder([&] {
        std::ofstream out(path, std::ios::binary);
        out << "piped bytes";
    });
    VXFileReader reader(path);
    EXPECT_EQ(reader.length(), 0u);
    // The largest value stands for an unknown amount, so a caller that loops on remaining does not
    // stop early.
    EXPECT_EQ(reader.remaining(), 0xFFFFFFFFu);
    unsigned char c[32];
    unsigned int got = 0;
    // A pipe may deliver its bytes in pieces. The loop appends until a read returns 0, which
    // happens once the writer has closed its end.
    while (unsigned int n = reader.readBytes(c + got, sizeof c - got, false))
        got += n;
    feeder.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(c), got), "piped bytes");
    std::filesystem::remove(path);
}

// The first write reserves its size times about 1.618, rounded, but at least 1024, even for zero
// bytes: 700 gives 1133. Later writes grow the capacity by the same factor, and only when the
// bytes do not fit: 1000 + 600 stays within 1618, while 1000 + 700 moves on to 2618. Filling the
// buffer exactly, as 10 + 1014 does, causes no growth.
TEST(VXMemoryWriter, GrowsByTheGoldenRatio)
{
    struct Case {
        std::vector<unsigned int> writes;
        unsigned int capacity;
    };
    Case const cases[] = {
        {{0}, 1024},
        {{10}, 1024},
        {{700}, 1133},
        {{1000}, 1618},
        {{1024}, 1657},
        {{10, 1014}, 1024},
        {{10, 1014, 1}, 1657},
        {{10, 1014, 0}, 1024},
        {{1000, 600}, 1618},
        {{1000, 700}, 2618},
        {{10, 5000}, 7019}, // 1024 → 1657 → 2681 → 4338 → 7019
    };

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        VXMemoryWriter writer("mem");
        // Must be at least as long as the largest single write in the table, 5000.
        std::vector<unsigned char> data(8000, 7);
        unsigned int total = 0;
        for (unsigned int n : cases[i].writes) {
            ASSERT_TRUE(writer.writeBytes(data.data(), n));
            total += n;
        }
        EXPECT_EQ(writer.size(), total);
        EXPECT_EQ(writer.capacity(), cases[i].capacity) << "case " << i;
    }
}

TEST(VXMemoryWriter, KeepsBytesAcrossGrowthAndHandsThemOver)
{
    VXMemoryWriter writer("label");
    EXPECT_EQ(writer.path(), "label");
    EXPECT_EQ(writer.data(), nullptr);
    EXPECT_EQ(writer.consume(), nullptr) << "nothing written, nothing to hand over";

    std::string expected;
    // Pieces of one to seven bytes, 11994 in all, so growth strikes several times and not at a
    // fixed place within a piece.
    for (int i = 0; i < 3000; ++i) {
        std::string piece(1 + i % 7, static_cast<char>(i));
        expected += piece;
        ASSERT_TRUE(writer.writeBytes(piece));
    }
    ASSERT_EQ(writer.size(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(writer.data()), writer.size()), expected);

    // consume passes ownership to the caller, who must release the array with delete[], as this
    // pointer does. The writer's size is 0 afterwards, so a caller needs to note it beforehand.
    std::unique_ptr<unsigned char[]> taken(writer.consume());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(taken.get()), expected.size()), expected);
    EXPECT_EQ(writer.size(), 0u);
    EXPECT_EQ(writer.capacity(), 0u);
    EXPECT_EQ(writer.data(), nullptr);
    EXPECT_EQ(writer.consume(), nullptr) << "a second consume hands over nothing";

    // The string overload has to go by the string's size; a search for a terminator would write
    // nothing here.
    ASSERT_TRUE(writer.writeBytes(std::string("\0z", 2)));
    EXPECT_EQ(writer.size(), 2u);
    EXPECT_EQ(writer.capacity(), 1024u) << "a new buffer after consume";
    EXPECT_EQ(writer.data()[0], 0);
    EXPECT_EQ(writer.data()[1], 'z');
}

// 1 + 0xFFFFFFFF is 0 in 32 bits, which would seem to fit the 1024 bytes at hand. The check must
// come before the addition, and a refused write leaves size, capacity and content as they were.
TEST(VXMemoryWriter, RefusesToPassTheThirtyTwoBitLimit)
{
    VXMemoryWriter writer("mem");
    unsigned char const b = 1;
    ASSERT_TRUE(writer.writeBytes(&b, 1));
    // used + n would wrap around 32 bits; nothing may be copied or grown.
    EXPECT_FALSE(writer.writeBytes(&b, 0xFFFFFFFFu));
    EXPECT_FALSE(writer.checkSize(0xFFFFFFFFu));
    EXPECT_EQ(writer.size(), 1u);
    EXPECT_EQ(writer.capacity(), 1024u);
    EXPECT_EQ(writer.data()[0], 1);
}

} // namespace
