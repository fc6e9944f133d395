/*
 * Checks the archive reader field by field: a test packs bytes by hand or with ArchiveWriterZYL,
 * wraps them in Bytes and calls the reads in the order the fields were laid down. The position and
 * the partly used bit byte live in the reader, so each read depends on the ones before it. Besides
 * the decoded values, the tests pin down what a failed read does, in many cases that the output
 * variable keeps its earlier value.
 */
#include "LegacyTestSupport.h"
#include "legacy/VXReaderZYL.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Members are initialised in declaration order, whatever the initialiser list says: data, then
// source built from data, then reader built from source's pointer. Reordering the declarations
// would build a reader on an unset source.
struct Bytes {
    explicit Bytes(std::string text) : data(std::move(text)), source(memoryReader(data)), reader(source.get()) {}
    std::string data;
    std::unique_ptr<VXMemoryReader> source;
    VXReaderZYL reader;
};

// Takes ints so that values above 127, such as 0xFF, can be listed without narrowing errors, and
// appends one char at a time so that zero bytes stay in the string.
std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list)
        out += static_cast<char>(b);
    return out;
}

struct StringCase {
    std::string input;
    bool ok;
    std::string expected;
};

// The length takes three forms: one byte; 0xFF and a 16-bit length; or 0xFF 0xFF 0xFF and a 32-bit
// length, low byte first. So FF 05 00 announces 5 characters and FF FF FF 06 00 00 00 announces 6.
// FF FE FF is refused, and a zero byte inside the text ends the result early: 3, a, 0, b gives
// "a".
TEST(VXReaderZYL, StringsOfEveryLengthForm)
{
    StringCase const cases[] = {
        {bytes({0}), true, ""},
        {bytes({3, 'a', 'b', 'c'}), true, "abc"},
        {bytes({0xFF, 5, 0}) + "hello", true, "hello"},
        {bytes({0xFF, 0xFF, 0xFF, 6, 0, 0, 0}) + "sixsix", true, "sixsix"},
        {bytes({0xFF, 0xFE, 0xFF}), false, "unchanged"},
        {bytes({3, 'a', 0, 'b'}), true, "a"},
        {bytes({5, 'a', 'b'}), false, "unchanged"},         // cut short
        {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), false, "unchanged"}, // length beyond the data
        {bytes({0xFF, 5}), false, "unchanged"},
        {std::string(), false, "unchanged"},
    };
    for (StringCase const& c : cases) {
        Bytes b(c.input);
        // The preset text tells two outcomes apart: a successful empty string overwrites it with
        // "", while a failed read must leave it alone.
        std::string out = "unchanged";
        EXPECT_EQ(b.reader.readStringRaw(out), c.ok) << c.expected;
        EXPECT_EQ(out, c.expected);
    }
}

TEST(VXReaderZYL, TrimmedAndRawStrings)
{
    // Two strings back to back: three spaces, then " ab " with length 4. The raw read must consume
    // exactly its 4 bytes, or the trimmed read would start on the wrong length byte.
    Bytes b(bytes({3, ' ', ' ', ' ', 4, ' ', 'a', 'b', ' '}));
    std::string raw, trimmed;
    ASSERT_TRUE(b.reader.readStringRaw(raw));
    ASSERT_TRUE(b.reader.readString(trimmed));
    EXPECT_EQ(raw, "   ");
    EXPECT_EQ(trimmed, "ab");
}

TEST(VXReaderZYL, TextAboveAsciiIsWindows1252)
{
    // "Müller", "€5" and "café – 1": Windows-1252 bytes, kept as UTF-8 rather than dropped.
    Bytes b(bytes({6, 'M', 0xFC, 'l', 'l', 'e', 'r', 2, 0x80, '5', 8, 'c', 'a', 'f', 0xE9, ' ', 0x96, ' ', '1'}));
    std::string a, c, d;
    ASSERT_TRUE(b.reader.readString(a));
    ASSERT_TRUE(b.reader.readString(c));
    ASSERT_TRUE(b.reader.readString(d));
    EXPECT_EQ(a, "M\xC3\xBCller");
    // The literal is split because a hex escape takes as many hex digits as follow it; written
    // together, the 5 would become part of \xAC.
    EXPECT_EQ(c, "\xE2\x82\xAC" "5");
    EXPECT_EQ(d, "caf\xC3\xA9 \xE2\x80\x93 1");
}

TEST(VXReaderZYL, FixedWidthFields)
{
    // The values are stored low byte first. A count is 16 bits, 34 12 being 0x1234, unless those
    // are FF FF, when a 32-bit count follows: 00 00 01 00 is 65536. The double's bytes need the
    // explicit length 8, since a plain literal would stop at its first zero byte.
    Bytes b(bytes({0x34, 0x12, 0xFF, 0xFF, 0, 0, 1, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}) +
            std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8));
    unsigned int count = 0;
    ASSERT_TRUE(b.reader.readListCount(count));
    EXPECT_EQ(count, 0x1234u);
    ASSERT_TRUE(b.reader.readListCount(count));
    EXPECT_EQ(count, 65536u);
    int i = 0;
    ASSERT_TRUE(b.reader.readInt(i));
    EXPECT_EQ(i, -2);
    unsigned int u = 0;
    ASSERT_TRUE(b.reader.readUnsigned(u));
    EXPECT_EQ(u, 0x12345678u);
    double d = 0;
    ASSERT_TRUE(b.reader.readDouble(d));
    EXPECT_EQ(d, 1.5);
    // The data is used up here, so the read fails and d keeps 1.5.
    EXPECT_FALSE(b.reader.readDouble(d));
    EXPECT_EQ(d, 1.5);
}

TEST(VXReaderZYL, FieldCutShortFails)
{
    // Each field gets one byte less than its width: 1, 3 or 7 bytes. The three variables start at
    // 7, so a partial value written before the failure would show.
    for (int width : {2, 4, 8}) {
        Bytes b(std::string(static_cast<std::size_t>(width - 1), '\x01'));
        unsigned short s = 7;
        unsigned int u = 7;
        double d = 7;
        bool const ok = width == 2 ? b.reader.readUnsignedShort(s) : width == 4 ? b.reader.readUnsigned(u)
                                                                                 : b.reader.readDouble(d);
        EXPECT_FALSE(ok) << width;
        EXPECT_EQ(s, 7);
        EXPECT_EQ(u, 7u);
        EXPECT_EQ(d, 7);
    }
}

TEST(VXReaderZYL, DatesAndTimes)
{
    ArchiveWriterZYL w;
    // The accepted dates end at 72683 and the accepted times at 8639999; one more, or -1, is
    // refused. Refused values are still consumed: after two failed dates the next read finds the
    // time 8639999.
    w.date(0).date(72683).date(72684).date(-1).time(8639999).time(8640000).time(-1);
    Bytes b(w.bytes);
    VXDate date;
    EXPECT_TRUE(b.reader.readDate(date));
    EXPECT_EQ(date.serial(), 0u);
    EXPECT_TRUE(b.reader.readDate(date));
    EXPECT_EQ(date.serial(), 72683u);
    EXPECT_FALSE(b.reader.readDate(date));
    EXPECT_FALSE(b.reader.readDate(date));
    EXPECT_EQ(date.serial(), 72683u);
    VXTime time;
    EXPECT_TRUE(b.reader.readTime(time));
    EXPECT_FALSE(b.reader.readTime(time));
    EXPECT_FALSE(b.reader.readTime(time));
}

TEST(VXReaderZYL, BitFields)
{
    // Bits are taken from the low end of each byte. 0xB5 is 10110101: the low three bits 101 give
    // 5, the upper five 10110 give 22, and the next single bit comes from 0x01.
    Bytes b(bytes({0xB5, 0x01, 0x2A}));
    std::int64_t v = 0;
    ASSERT_TRUE(b.reader.readInt64(v, 3));
    EXPECT_EQ(v, 5);
    ASSERT_TRUE(b.reader.readInt64(v, 5));
    EXPECT_EQ(v, 22);
    ASSERT_TRUE(b.reader.readInt64(v, 1));
    EXPECT_EQ(v, 1);
    // A whole field after bit fields starts at the next byte.
    unsigned short rest = 0;
    // The seven bits left in 0x01 are skipped, which leaves just 0x2A, one byte too few for a
    // 16-bit field.
    EXPECT_FALSE(b.reader.readUnsignedShort(rest));

    // A negative width asks for a signed field of that many bits. The nibble 1111 is -1 with width
    // -4 but 15 with width 4, and 1000 is -8 or 8.
    Bytes signs(bytes({0x0F, 0x08, 0x0F, 0x08}));
    std::int64_t a = 0, c = 0, d = 0, e = 0;
    ASSERT_TRUE(signs.reader.readInt64(a, -4));
    ASSERT_TRUE(signs.reader.readInt64(c, -4)); // the upper nibble of 0x0F: 0
    ASSERT_TRUE(signs.reader.readInt64(c, -4));
    ASSERT_TRUE(signs.reader.readInt64(d, 4));
    EXPECT_EQ(a, -1);
    EXPECT_EQ(c, -8);
    EXPECT_EQ(d, 0);
    ASSERT_TRUE(signs.reader.readInt64(e, 4));
    EXPECT_EQ(e, 15);
    ASSERT_TRUE(signs.reader.readInt64(e, 4));
    EXPECT_EQ(e, 0);
    ASSERT_TRUE(signs.reader.readInt64(e, 4));
    EXPECT_EQ(e, 8);
    // Four bits remain, so five fail and e stays 8. A width of zero then succeeds and sets 0
    // without needing data.
    EXPECT_FALSE(signs.reader.readInt64(e, 5));
    EXPECT_EQ(e, 8);
    ASSERT_TRUE(signs.reader.readInt64(e, 0));
    EXPECT_EQ(e, 0);
}

TEST(VXReaderZYL, BitReadThenInt)
{
    // One bit of 0xFF is used; the integer must start at the byte after it, giving 7, and not pick
    // up the seven bits left over.
    Bytes b(bytes({0xFF, 7, 0, 0, 0}));
    std::int64_t bit = 0;
    int value = 0;
    ASSERT_TRUE(b.reader.readInt64(bit, 1));
    ASSERT_TRUE(b.reader.readInt(value));
    EXPECT_EQ(value, 7);
}

TEST(VXReaderZYL, ClassTags)
{
    std::string const pace = "CPaceZones";
    // A new class is written as FF FF, a 16-bit number (1 here), a 16-bit name length (10) and the
    // name. A later use is 0x8000 plus an index, so 01 80 points back to index 1.
    std::string first = bytes({0xFF, 0xFF, 1, 0, 10, 0}) + pace;
    std::string name;
    {
        Bytes b(first + bytes({0x01, 0x80}));
        ASSERT_TRUE(b.reader.readClass(name));
        EXPECT_EQ(name, pace);
        // Cleared so that the name left by the first read can't make the second one pass.
        name.clear();
        ASSERT_TRUE(b.reader.readClass(name));
        EXPECT_EQ(name, pace);
    }
    {
        // Index 2 went to the object that followed the class, not to a class, so a reference to it
        // must fail.
        Bytes b(first + bytes({0x02, 0x80}));
        ASSERT_TRUE(b.reader.readClass(name));
        EXPECT_FALSE(b.reader.readClass(name));
    }
    // Refused tags: zero, a small number without the 0x8000 bit, 0x7FFF, and a new class whose
    // name length of 65535 runs past the data.
    for (std::string const& bad : {bytes({0, 0}), bytes({0x05, 0x00}), bytes({0xFF, 0x7F, 0, 0, 0, 0}),
                                   bytes({0xFF, 0xFF, 1, 0, 0xFF, 0xFF, 'a'})}) {
        Bytes b(bad);
        EXPECT_FALSE(b.reader.readClass(name));
    }
    // The writer's scheme: a back-reference takes an object index, so the next new class gets 4.
    ArchiveWriterZYL w;
    // The indexes run: A is class 1 with object 2, the second A is object 3, B is class 4 with
    // object 5, the second B is object 6. The last A must still resolve to 1, so a reader that
    // didn't count objects would fail at the second B.
    w.classTag("A").classTag("A").classTag("B").classTag("B").classTag("A");
    Bytes b(w.bytes);
    for (char const* expected : {"A", "A", "B", "B", "A"}) {
        ASSERT_TRUE(b.reader.readClass(name));
        EXPECT_EQ(name, expected);
    }
}

// A tag must match over its full length: three of four bytes fail, and so does one differing
// letter.
TEST(VXReaderZYL, Tags)
{
    Bytes b("ZYL\x1A");
    EXPECT_TRUE(b.reader.readTag("ZYL\x1A", 4));
    Bytes shortFile("ZYL");
    EXPECT_FALSE(shortFile.reader.readTag("ZYL\x1A", 4));
    Bytes wrong("ZYX\x1A");
    EXPECT_FALSE(wrong.reader.readTag("ZYL\x1A", 4));
}

} // namespace
