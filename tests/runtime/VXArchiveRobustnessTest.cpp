// Damaged archives: every cut and every single-byte change of a representative document must
// decode without a crash, a leak or an allocation larger than the input.

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <list>
#include <string>
#include <vector>

// The sanitizer runtime lets a test watch every allocation; without it the size checks are skipped.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace {

thread_local bool watching = false;
thread_local std::size_t largestAllocation = 0;
thread_local std::size_t allocations = 0;

void onMalloc(const volatile void*, std::size_t size)
{
    if (!watching)
        return;
    ++allocations;
    if (size > largestAllocation)
        largestAllocation = size;
}

void onFree(const volatile void*) {}

bool canWatchAllocations()
{
    static bool const installed =
        __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
    return installed;
}

// Counts the allocations made on this thread while it lives.
class AllocationWatch {
public:
    AllocationWatch()
    {
        largestAllocation = 0;
        allocations = 0;
        watching = true;
    }
    ~AllocationWatch() { watching = false; }
    std::size_t largest() const { return largestAllocation; }
    std::size_t count() const { return allocations; }
};

std::string const magic("zyl4\x1A", 5);

// A source that cannot tell how much is left, as a pipe or a reader of another kind.
class StreamReader : public VXReader {
public:
    explicit StreamReader(std::string const& bytes) : _bytes(bytes) {}
    unsigned int readBytes(unsigned char* destination, unsigned int length, bool peek) override
    {
        std::size_t const n = std::min<std::size_t>(length, _bytes.size() - _position);
        std::memcpy(destination, _bytes.data() + _position, n);
        if (!peek)
            _position += n;
        return static_cast<unsigned int>(n);
    }
    unsigned int readAll(std::string& content) override
    {
        content = _bytes;
        return static_cast<unsigned int>(content.size());
    }
    std::string path() const override { return "stream"; }
    unsigned int length() const override { return 0; }
    void rewind() override { _position = 0; }

private:
    std::string _bytes;
    std::size_t _position = 0;
};

// Largest buffer the decoder takes at once for a payload from such a source.
constexpr std::size_t streamStep = 64 * 1024;

// A document as the system writes one: the magic, then several top-level structs holding
// every kind of field, nested structs, string sets and lists, and vector bodies.
std::string representativeDocument(std::vector<std::size_t>& ends)
{
    VXMemoryWriter writer("doc");
    writer.writeBytes(magic);
    ends.clear();

    {
        VXEncoder top(2001);
        top.encode(1, 300u);
        top.encode(2, -123456);
        top.encode(3, INT_MIN);
        top.encode(4, true);
        top.encode(5, 1.25);
        top.encode(6, std::numeric_limits<double>::quiet_NaN());
        top.encode(7, DBL_MAX);
        top.encode(8, "Morning ride");
        top.encode(9, std::string("with\0zero", 9));
        top.encode(10, std::string(700, 'n')); // larger than the decoder's first buffer
        top.encode(11, "");
        top.encode(12, VXTagSet{"Race", "race", "Hills", "Tempo"});
        top.encode(13, std::list<std::string>{"b", "a", "b"});
        VXEncoder* pairs = top.structArchive(14);
        for (char const* key : {"alpha", "beta", "gamma"}) {
            VXEncoder* pair = pairs->structArchive(108);
            pair->encode(101, key);
            pair->encode(102, std::string(key) + "-value");
        }
        VXEncoder* deep = top.structArchive(15);
        for (int level = 0; level < 6; ++level) {
            deep->encode(1, level);
            deep->encode(2, level * 0.5);
            deep = deep->structArchive(3);
        }
        VXEncoder* color = top.structArchive(16);
        for (unsigned int id = 190; id < 194; ++id)
            color->encode(id, 0.25 * (id - 189));
        ends.push_back(writer.size() + top.write(&writer));
    }
    {
        // A stored vector: kind, count and element size beside the untagged body.
        VXEncoder top(2002);
        VXEncoder* vector = top.structArchive(102);
        vector->encode(111, 0u);
        vector->encode(112, 40u);
        vector->encode(113, 4u);
        vector->encode(114, 1.0);
        VXEncoder* body = vector->vectorArchive(115);
        int previous = 0;
        for (int i = 0; i < 40; ++i) {
            int const value = i % 7 == 0 ? INT_MAX : 200 + i * 3;
            body->encodeSigned(static_cast<int>(static_cast<unsigned int>(value) - static_cast<unsigned int>(previous)));
            previous = value;
        }
        VXEncoder* doubles = top.vectorArchive(116);
        for (int i = 0; i < 60; ++i)
            doubles->encodeVectorT(i % 9 == 0 ? DBL_MAX : std::sin(i * 0.1) * 300);
        VXEncoder* strings = top.vectorArchive(117);
        for (char const* s : {"", "lap", "interval", "cool-down"})
            strings->encodeString(s);
        ends.push_back(writer.size() + top.write(&writer));
    }
    {
        VXEncoder top(2003);
        VXEncoder* when = top.structArchive(4801);
        when->encode(103, 45000u);
        when->encode(104, 3600000u);
        top.encode(4802, 17u);
        ends.push_back(writer.size() + top.write(&writer));
    }
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t mix(std::uint64_t h, std::string const& s)
{
    h = mix(h, s.size());
    for (unsigned char c : s)
        h = mix(h, c);
    return h;
}

// Reads a vector body every way a reader might; each successful read consumes at least a byte.
std::uint64_t walkVector(VXStructValue const& value, std::uint64_t h)
{
    {
        VXDecoder d(value);
        while (d.decodeInt())
            h = mix(h, static_cast<unsigned int>(d.intValue()));
    }
    {
        VXDecoder d(value);
        while (d.decodeUnsigned())
            h = mix(h, d.unsignedValue());
    }
    {
        VXDecoder d(value);
        while (d.decodeDouble())
            h = mix(h, std::bit_cast<std::uint64_t>(d.doubleValue()));
    }
    {
        VXDecoder d(value);
        while (d.decodeString())
            h = mix(h, d.stringValue());
    }
    return h;
}

// Visits every field recursively and reads every accessor, folding what it sees into a hash
// (a hash rather than a text, so that the walk itself allocates nothing big).
std::uint64_t walk(VXDecoder& d, std::uint64_t h, unsigned int depth)
{
    while (d.decodeNext()) {
        h = mix(h, d.id());
        h = mix(h, d.type());
        h = mix(h, d.unsignedValue());
        h = mix(h, static_cast<unsigned int>(d.intValue()));
        h = mix(h, d.boolValue());
        h = mix(h, std::bit_cast<std::uint64_t>(d.doubleValue()));
        h = mix(h, d.stringValue());
        VXStructValue const value = d.structValue();
        h = mix(h, value.size());
        if (d.type() == 4) {
            for (std::string const& s : d.setValue())
                h = mix(h, s);
            for (std::string const& s : d.listValue())
                h = mix(h, s);
            VXDecoder nested(value);
            h = walk(nested, h, depth + 1);
        } else if (d.type() == 5) {
            h = walkVector(value, h);
        }
        EXPECT_LE(depth, VXDecoder::maxNestingDepth + 1);
    }
    return h;
}

// Decodes a document: the magic, then top-level structs; the hash of each struct read.
std::vector<std::uint64_t> decodeDocument(std::string const& bytes)
{
    std::vector<std::uint64_t> hashes;
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
    unsigned char head[5];
    if (reader.readBytes(head, sizeof head, false) != sizeof head || std::memcmp(head, magic.data(), sizeof head) != 0)
        return hashes;
    VXDecoder top(&reader);
    while (top.decodeNext()) {
        std::uint64_t h = mix(mix(0, top.id()), top.type());
        if (top.type() == 4) {
            VXDecoder fields(top.structValue());
            h = walk(fields, h, 1);
        }
        hashes.push_back(h);
    }
    return hashes;
}

class VXArchiveDamage : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = representativeDocument(ends);
        full = decodeDocument(document);
        ASSERT_EQ(full.size(), 3u);
        ASSERT_EQ(ends.back(), document.size());
    }

    // Decodes under watch: no allocation may exceed the input (or the decoder's fixed first buffer).
    // From a source that cannot tell its end, a payload may take a fixed first step instead.
    std::vector<std::uint64_t> decodeWatched(std::string const& bytes, bool fromStream = false)
    {
        if (!canWatchAllocations() && !fromStream)
            return decodeDocument(bytes);
        std::vector<std::uint64_t> hashes;
        hashes.reserve(8);
        std::size_t largest;
        {
            StreamReader stream(bytes);
            AllocationWatch watch;
            VXMemoryReader memory(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
            VXReader& reader = fromStream ? static_cast<VXReader&>(stream) : memory;
            unsigned char head[5];
            if (reader.readBytes(head, sizeof head, false) == sizeof head && std::memcmp(head, magic.data(), sizeof head) == 0) {
                VXDecoder top(&reader);
                while (top.decodeNext()) {
                    std::uint64_t h = mix(mix(0, top.id()), top.type());
                    if (top.type() == 4) {
                        VXDecoder fields(top.structValue());
                        h = walk(fields, h, 1);
                    }
                    if (hashes.size() < hashes.capacity())
                        hashes.push_back(h);
                }
            }
            largest = watch.largest();
        }
        if (canWatchAllocations()) {
            EXPECT_LE(largest, std::max<std::size_t>(fromStream ? streamStep : 512, bytes.size()));
        }
        return hashes;
    }

    std::string document;
    std::vector<std::size_t> ends;
    std::vector<std::uint64_t> full;
};

TEST_F(VXArchiveDamage, EveryCutKeepsTheCompleteStructsBeforeIt)
{
    for (bool fromStream : {false, true}) {
        for (std::size_t cut = 0; cut <= document.size(); ++cut) {
            std::vector<std::uint64_t> const got = decodeWatched(document.substr(0, cut), fromStream);
            std::size_t complete = 0;
            while (complete < ends.size() && ends[complete] <= cut)
                ++complete;
            ASSERT_EQ(got, std::vector<std::uint64_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(complete)))
                << "cut at " << cut << (fromStream ? " from a stream" : "");
        }
    }
}

TEST_F(VXArchiveDamage, EverySingleByteChangeDecodesSafely)
{
    std::size_t changed = 0;
    for (std::size_t i = 0; i < document.size(); ++i) {
        for (unsigned int mask : {0x01u, 0x02u, 0x04u, 0x08u, 0x10u, 0x20u, 0x40u, 0x80u, 0xFFu}) {
            std::string damaged = document;
            damaged[i] = static_cast<char>(damaged[i] ^ mask);
            if (decodeWatched(damaged) != full)
                ++changed;
        }
    }
    // Most changes are visible somewhere; the point is that none of them crashed or overran.
    EXPECT_GT(changed, document.size());
}

TEST(VXArchiveLengths, AnnouncedLengthBeyondTheDataIsRefusedWithoutAllocating)
{
    if (!canWatchAllocations())
        GTEST_SKIP() << "allocations can be watched only under the sanitizer runtime";
    // A string field announcing 4 GiB - 1 bytes, a struct announcing 100 bytes, both with 3 present.
    for (std::string const& bytes : {std::string("\x0B\xFF\xFF\xFF\xFF\x0F" "abc", 9), std::string("\x0C\x64" "abc", 5)}) {
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
        VXDecoder decoder(&reader);
        AllocationWatch watch;
        EXPECT_FALSE(decoder.decodeNext());
        EXPECT_EQ(watch.count(), 0u);
    }

    // The same from a file.
    std::string const path = (std::filesystem::path(::testing::TempDir()) / "zyl4-archive-long-length.bin").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write("\x0B\xFF\xFF\xFF\xFF\x0F" "abc", 9);
    }
    VXFileReader file(path);
    VXDecoder decoder(&file);
    AllocationWatch watch;
    EXPECT_FALSE(decoder.decodeNext());
    EXPECT_EQ(watch.count(), 0u);
}

TEST(VXArchiveLengths, FromASourceThatCannotTellItsEndTheBufferGrowsWithTheData)
{
    // 4 GiB - 1 announced, 3 bytes present.
    {
        StreamReader reader(std::string("\x0B\xFF\xFF\xFF\xFF\x0F" "abc", 9));
        VXDecoder decoder(&reader);
        AllocationWatch watch;
        EXPECT_FALSE(decoder.decodeNext());
        if (canWatchAllocations()) {
            EXPECT_LE(watch.largest(), streamStep);
        }
    }
    // Payloads around and well past the first step arrive whole, into a buffer that stays
    // within the golden-ratio growth of what they need.
    for (std::size_t size : {std::size_t(100), streamStep - 1, streamStep, streamStep + 1, std::size_t(1000000)}) {
        std::string text(size, 's');
        for (std::size_t i = 0; i < size; i += 4093)
            text[i] = static_cast<char>(i >> 4);
        VXEncoder top(1);
        top.encode(1, text);
        top.encode(2, 5u);
        VXMemoryWriter writer("w");
        top.write(&writer);
        std::string bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
        bytes.append("\x13\x05" "ab", 4); // a second field, cut short
        StreamReader reader(bytes);
        VXDecoder decoder(&reader);
        std::size_t largest;
        {
            AllocationWatch watch;
            ASSERT_TRUE(decoder.decodeNext()) << size;
            largest = watch.largest();
        }
        if (canWatchAllocations()) {
            EXPECT_LE(largest, std::max<std::size_t>(512, size + size * 618 / 1000 + 16)) << size;
        }
        VXDecoder fields(decoder.structValue());
        ASSERT_TRUE(fields.decodeNext());
        EXPECT_TRUE(fields.stringValue() == text) << size;
        ASSERT_TRUE(fields.decodeNext());
        EXPECT_EQ(fields.unsignedValue(), 5u);
        EXPECT_FALSE(decoder.decodeNext());
    }
}

TEST(VXArchiveLengths, FirstBufferHoldsAtLeast512Bytes)
{
    if (!canWatchAllocations())
        GTEST_SKIP() << "allocations can be watched only under the sanitizer runtime";
    std::string bytes("\x0B\x00\x0B\x03" "abc", 7);
    VXStructValue const value(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    VXDecoder decoder(value);
    {
        AllocationWatch watch;
        EXPECT_TRUE(decoder.decodeNext());
        EXPECT_EQ(watch.count(), 1u);
        EXPECT_EQ(watch.largest(), 512u) << "an empty payload still creates the buffer";
    }
    AllocationWatch watch;
    EXPECT_TRUE(decoder.decodeNext());
    EXPECT_EQ(watch.count(), 0u) << "and later payloads reuse it";
}

TEST(VXArchiveLengths, BufferGrowthStaysWithinTheInput)
{
    if (!canWatchAllocations())
        GTEST_SKIP() << "allocations can be watched only under the sanitizer runtime";
    // One string of 100000 bytes: growth by 1.618 would ask for 161800, but only the input remains.
    VXEncoder top(1);
    top.encode(1, std::string(100000, 's'));
    VXMemoryWriter writer("w");
    top.write(&writer);
    VXStructValue const all(writer.data(), writer.size());
    VXDecoder decoder(all);
    AllocationWatch watch;
    EXPECT_TRUE(decoder.decodeNext());
    EXPECT_GT(watch.count(), 0u) << "the watch sees the decoder's buffer";
    EXPECT_GE(watch.largest(), 100000u);
    EXPECT_LE(watch.largest(), writer.size());
}

} // namespace
