/*
 * Checks the archive format from both ends: an encoder turns fields and nested structs into bytes,
 * and a decoder walks those bytes one field at a time. A field is a varint tag holding the id
 * times eight plus a wire type from 0 to 7, followed by a varint, eight bytes, or a length and a
 * payload. Byte strings written as hex text pin the exact layout, and further tests cut, stretch
 * or nest the input to fix what the decoder reports then. Later tests send the same archives
 * through a file, a file that grows and a pipe. The last part builds random trees, encodes them
 * and compares what comes back after reordering the tree as the encoder does.
 */
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

// Turns hex pairs separated by blanks into raw bytes, so "08 AC 02" gives three characters. Each
// byte is appended as a character, so 00 is kept and doesn't end the string. A token that doesn't
// start as a hex number makes std::stoul throw.
std::string hex(std::string const& text)
{
    std::istringstream in(text);
    std::string out, byte;
    while (in >> byte)
        out += static_cast<char>(std::stoul(byte, nullptr, 16));
    return out;
}

// Inverse of hex for text in capital letters with single blanks. Comparing through it makes a
// failed check print readable bytes.
std::string toHex(std::string const& bytes)
{
    static char const digits[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable must be unsigned: with a signed char, AC would be negative, and shifting
    // it would index before the digits. As unsigned, AC gives 10 and 12, hence 'A' and 'C'.
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The archive as it is written, checking that write and size agree with the bytes.
std::string written(VXEncoder& encoder)
{
    VXMemoryWriter writer("test");
    unsigned int const n = encoder.write(&writer);
    // The bytes are taken by pointer and size, since an archive may hold zeros, and copied into
    // the string because the writer ends with this function.
    std::string bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    EXPECT_EQ(n, bytes.size());
    return bytes;
}

// The body of a top-level struct: what follows its tag and length.
std::string body(VXEncoder& encoder)
{
    std::string const all = written(encoder);
    std::size_t i = 0;
    // Steps over two varints, the tag and the length. A set high bit means another byte follows,
    // and the increment inside the condition also consumes the last byte of each. For 84 19 0C the
    // index ends at 3: two tag bytes and one length byte.
    for (int varint = 0; varint < 2; ++varint)
        while (i < all.size() && (static_cast<unsigned char>(all[i++]) & 0x80))
            ;
    // Pins the meaning of size: it counts the body alone, without the struct's own tag and length,
    // while write returns the count with them.
    EXPECT_EQ(all.size() - i, encoder.size());
    return all.substr(i);
}

// Takes a non-const reference, so a temporary string can't be passed and the bytes stay in a
// variable the caller holds. Both the value and a decoder built on it should be used while that
// string is alive and unchanged.
VXStructValue viewOf(std::string& bytes)
{
    return VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
}

// Failing writer: accepts a fixed number of calls, then refuses.
class FailingWriter : public VXWriter {
public:
    explicit FailingWriter(int allowed) : allowed(allowed) {}
    // The count drops on each call, including refused ones, so once a call has been refused the
    // following ones are refused too. The data is ignored.
    bool writeBytes(unsigned char const*, unsigned int) override { return allowed-- > 0; }
    bool writeBytes(std::string const& s) override
    {
        // Goes through the other overload so that both forms draw on the same count.
        return writeBytes(reinterpret_cast<unsigned char const*>(s.data()), static_cast<unsigned int>(s.size()));
    }
    int allowed;
};

// What the writer holds, appended to the file (or pipe) at path.
bool appendTo(std::string const& path, VXMemoryWriter& writer)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<char const*>(writer.data()), static_cast<std::streamsize>(writer.size()));
    // Closing flushes the buffered bytes and records a failure in the stream state, so the state
    // is tested after it. Testing earlier could report success for bytes that had not yet been
    // written out.
    out.close();
    return static_cast<bool>(out);
}

// The worked example: 300 under 1, a child 3 holding -2 under 1, "abc" under 2.
void fillWorkedExample(VXEncoder& top)
{
    top.encode(1, 300u);
    // The child is created before field 2 is added, yet its bytes come after that field in the
    // output. The pointer is used again after the call on its parent, and the caller doesn't
    // delete it.
    VXEncoder* child = top.structArchive(3);
    child->encode(1, -2);
    top.encode(2, std::string("abc"));
}

// 84 19 is the tag 400 * 8 + 4 = 3204, and 0C is the body length 12. Then come 08 AC 02 for 300
// under id 1 (3 bytes), 13 03 61 62 63 for "abc" under id 2 (5 bytes) and 1C 02 09 03 for child 3
// (4 bytes). In the child, -2 is stored as 3.
std::string const workedExample = hex("84 19 0C 08 AC 02 13 03 61 62 63 1C 02 09 03");

TEST(VXEncoder, WorkedExampleIsFifteenBytes)
{
    VXEncoder top(400);
    fillWorkedExample(top);
    // The 12 already includes the child's tag and length, so a parent's size takes in its children
    // as they stand at the time of the call.
    EXPECT_EQ(top.size(), 12u);
    VXMemoryWriter writer("example");
    EXPECT_EQ(top.write(&writer), 15u);
    EXPECT_EQ(toHex(std::string(reinterpret_cast<char const*>(writer.data()), writer.size())), toHex(workedExample));
}

// A struct without fields still writes its tag, 1 * 8 + 4 = 0C, and a zero length. It doesn't
// vanish from the output.
TEST(VXEncoder, EmptyTopLevelStruct)
{
    VXEncoder top(1);
    EXPECT_EQ(top.size(), 0u);
    EXPECT_EQ(toHex(written(top)), "0C 00");
}

// Each kind of value a caller may pass picks its own wire type.
TEST(VXEncoder, OverloadsPickTheWireTypeOfTheArgument)
{
    // Plain function pointers are enough because the lambdas capture nothing. The bytes are those
    // of the field alone, since body removes the header of the enclosing struct.
    struct Case {
        char const* what;
        void (*fill)(VXEncoder&);
        char const* bytes;
    };
    // Signed values are folded so that small negatives stay short: 0, -1, 1, -2 become 0, 1, 2, 3,
    // and 'A' (65) becomes 130, written 82 01. A bool shares wire type 0 with unsigned. Doubles
    // are eight bytes, lowest byte first, and infinity is written as its own bits. Id 15 gives the
    // tag 120, which fits one byte, while id 16 gives 128 and needs two.
    Case const cases[] = {
        {"unsigned 0", [](VXEncoder& e) { e.encode(1, 0u); }, "08 00"},
        {"unsigned 300", [](VXEncoder& e) { e.encode(1, 300u); }, "08 AC 02"},
        {"unsigned max", [](VXEncoder& e) { e.encode(1, UINT_MAX); }, "08 FF FF FF FF 0F"},
        {"int 0", [](VXEncoder& e) { e.encode(1, 0); }, "09 00"},
        {"int -1", [](VXEncoder& e) { e.encode(1, -1); }, "09 01"},
        {"int 1", [](VXEncoder& e) { e.encode(1, 1); }, "09 02"},
        {"int -2", [](VXEncoder& e) { e.encode(1, -2); }, "09 03"},
        {"int min", [](VXEncoder& e) { e.encode(1, INT_MIN); }, "09 FF FF FF FF 0F"},
        {"int max", [](VXEncoder& e) { e.encode(1, INT_MAX); }, "09 FE FF FF FF 0F"},
        {"bool true", [](VXEncoder& e) { e.encode(1, true); }, "08 01"},
        {"bool false", [](VXEncoder& e) { e.encode(1, false); }, "08 00"},
        {"char promotes to int", [](VXEncoder& e) { e.encode(1, 'A'); }, "09 82 01"},
        {"short promotes to int", [](VXEncoder& e) { e.encode(1, static_cast<short>(-3)); }, "09 05"},
        {"double 1", [](VXEncoder& e) { e.encode(1, 1.0); }, "0A 00 00 00 00 00 00 F0 3F"},
        {"float promotes to double", [](VXEncoder& e) { e.encode(1, 0.5f); }, "0A 00 00 00 00 00 00 E0 3F"},
        {"double max", [](VXEncoder& e) { e.encode(1, DBL_MAX); }, "0A FF FF FF FF FF FF EF 7F"},
        {"double -inf", [](VXEncoder& e) { e.encode(1, -HUGE_VAL); }, "0A 00 00 00 00 00 00 F0 FF"},
        {"text literal", [](VXEncoder& e) { e.encode(1, "ab"); }, "0B 02 61 62"},
        {"empty text literal", [](VXEncoder& e) { e.encode(1, ""); }, "0B 00"},
        {"null text", [](VXEncoder& e) { e.encode(1, static_cast<char const*>(nullptr)); }, "0B 00"},
        {"string with zeros", [](VXEncoder& e) { e.encode(1, std::string("a\0b", 3)); }, "0B 03 61 00 62"},
        {"bytes", [](VXEncoder& e) { e.encode(1, reinterpret_cast<unsigned char const*>("\x00\xff"), 2u); }, "0B 02 00 FF"},
        {"id 15 one-byte tag", [](VXEncoder& e) { e.encode(15, 0u); }, "78 00"},
        {"id 16 two-byte tag", [](VXEncoder& e) { e.encode(16, 0u); }, "80 01 00"},
    };
    for (Case const& c : cases) {
        VXEncoder top(1);
        c.fill(top);
        EXPECT_EQ(toHex(body(top)), toHex(hex(c.bytes))) << c.what;
    }
}

// 64-bit integers have no wire type of their own; passing one must not compile.
template <typename T>
concept Encodable = requires(VXEncoder& e, T v) { e.encode(1u, v); };
// These types must find exactly one usable overload. The 64-bit ones below must not, or a large
// value could be cut to 32 bits without a diagnostic.
static_assert(Encodable<int> && Encodable<unsigned int> && Encodable<bool> && Encodable<double>);
static_assert(Encodable<char const*> && Encodable<std::string> && Encodable<float> && Encodable<short>);
static_assert(!Encodable<long long> && !Encodable<unsigned long long>);
// long is a type distinct from int and long long even where the widths match, so it needs a check
// of its own.
static_assert(!Encodable<long> && !Encodable<unsigned long>);

TEST(VXEncoder, UntaggedValuesForVectorBodies)
{
    VXEncoder top(1);
    // Vector elements carry neither id nor wire type, so a reader must know their kinds and order.
    // Here the elements take 1 + 5 + 2 + 8 + 3 = 19 bytes, hence the length 13 after the tag 15.
    VXEncoder* vector = top.vectorArchive(2);
    vector->encodeSigned(-1);
    vector->encodeSigned(INT_MIN);
    vector->encodeUnsigned(128);
    vector->encodeVectorT(-2.0);
    vector->encodeString("hi");
    EXPECT_EQ(toHex(body(top)), toHex(hex("15 13 01 FF FF FF FF 0F 80 01 00 00 00 00 00 00 00 C0 02 68 69")));
}

// Fields 1, 3 and 7 are added around the creation of children 2 and 4, and still come out together
// in front. The children follow in the order they were created, however late they were filled.
TEST(VXEncoder, ChildrenComeAfterOwnFieldsInCreationOrder)
{
    VXEncoder top(1);
    top.encode(1, 1u);
    VXEncoder* a = top.structArchive(2);
    top.encode(3, 3u);
    VXEncoder* b = top.vectorArchive(4);
    a->encode(5, 5u);
    b->encodeUnsigned(6);
    top.encode(7, 7u);
    EXPECT_EQ(toHex(body(top)), toHex(hex("08 01 18 03 38 07 14 02 28 05 25 01 06")));
}

TEST(VXEncoder, TagAndLengthSizesAtTheirThresholds)
{
    struct Case {
        unsigned int childId;
        unsigned int bodyLength;
        std::string head;
    };
    // Pairs of cases sit on either side of a size step. Id 2047 gives the tag 16380, the last id
    // whose struct tag fits two bytes, and 2048 gives 16388, which needs three. Lengths go from
    // one byte to two at 128 and from two to three at 16384.
    Case const cases[] = {
        {15, 0, "7C 00"},
        {16, 0, "84 01 00"},
        {2047, 127, "FC 7F 7F"},
        {2048, 128, "84 80 01 80 01"},
        {262143, 16383, "FC FF 7F FF 7F"},
        {262144, 16384, "84 80 80 01 80 80 01"},
        {33554431, 2, "FC FF FF 7F 02"},
        {33554432, 2, "84 80 80 80 01 02"},
    };
    for (Case const& c : cases) {
        VXEncoder top(1);
        VXEncoder* child = top.structArchive(c.childId);
        // Body of exactly bodyLength bytes: one string field with a one-byte tag.
        if (c.bodyLength) {
            // The overhead is the field's tag byte plus its length bytes. A body of 128 uses 126
            // characters with a one-byte length, and a body of 16383 uses 16380 with a two-byte
            // length. A body of 1 can't be built this way, because a string field takes at least
            // two bytes and the unsigned subtraction would wrap.
            unsigned int const overhead = c.bodyLength - 2 > 127 ? (c.bodyLength - 3 > 16383 ? 5 : 3) : 2;
            std::string text(c.bodyLength - overhead, 'x');
            child->encode(1, text);
            ASSERT_EQ(child->size(), c.bodyLength) << c.childId;
        }
        std::string const all = written(top);
        std::string const expectedHead = hex(c.head);
        unsigned int const childBytes = static_cast<unsigned int>(expectedHead.size()) + c.bodyLength;
        EXPECT_EQ(top.size(), childBytes) << c.childId;
        ASSERT_GE(all.size(), expectedHead.size());
        // Finds where the child begins in the whole output: after the one-byte tag of struct 1 and
        // that struct's length. For id 2047 the child takes 3 + 127 = 130 bytes, so the outer
        // length takes two bytes and the child's head starts at index 3.
        std::size_t const lengthBytes = childBytes > 127 ? (childBytes > 16383 ? 3 : 2) : 1;
        EXPECT_EQ(toHex(all.substr(1 + lengthBytes, expectedHead.size())), toHex(expectedHead)) << c.childId;
    }
}

TEST(VXEncoder, StringSetsAndListsBecomeStructsOfField102)
{
    // The set comes out as Alpha, beta, gamma, while the list keeps its order and its repeated
    // "z". Each string is a field 102, whose tag 102 * 8 + 3 = 819 is written B3 06. The set body
    // is 8 + 7 + 8 = 23 bytes, hex 17. Empty containers still write a struct of length 0.
    VXTagSet tags{"beta", "Alpha", "gamma"};
    std::list<std::string> list{"z", "a", "z"};
    VXTagSet emptySet;
    std::list<std::string> emptyList;

    VXEncoder top(1);
    top.encode(5, tags);
    top.encode(6, list);
    top.encode(7, emptySet);
    top.encode(8, emptyList);
    EXPECT_EQ(toHex(body(top)), toHex(hex("2C 17 B3 06 05 41 6C 70 68 61 B3 06 04 62 65 74 61 B3 06 05 67 61 6D 6D 61"
                                          " 34 0C B3 06 01 7A B3 06 01 61 B3 06 01 7A"
                                          " 3C 00 44 00")));
}

TEST(VXEncoder, LargeIdsRoundTripInsteadOfWrapping)
{
    // From 1 << 29 on, id times eight no longer fits 32 bits, so the tag must be computed in a
    // wider type or the id would come back as 0. The largest id needs 35 bits, exactly what five
    // varint bytes of seven bits hold.
    for (unsigned int id : {(1u << 29) - 1, 1u << 29, 0xFFFFFFFFu}) {
        VXEncoder top(id);
        top.encode(id, 7u);
        top.structArchive(id)->encode(1, 1u);
        std::string bytes = written(top);
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
        VXDecoder decoder(&reader);
        ASSERT_TRUE(decoder.decodeNext()) << id;
        EXPECT_EQ(decoder.id(), id);
        EXPECT_EQ(decoder.type(), 4u);
        VXDecoder inner(decoder.structValue());
        ASSERT_TRUE(inner.decodeNext());
        EXPECT_EQ(inner.id(), id);
        EXPECT_EQ(inner.unsignedValue(), 7u);
        ASSERT_TRUE(inner.decodeNext());
        EXPECT_EQ(inner.id(), id);
        EXPECT_EQ(inner.type(), 4u);
        EXPECT_FALSE(inner.decodeNext());
    }
}

TEST(VXEncoder, WriteFailsWhenTheWriterFails)
{
    VXEncoder top(400);
    fillWorkedExample(top);
    FailingWriter closed(0);
    // Zero can stand for failure because a successful write has at least one byte: even the value
    // 0 takes one, as checked at the end of this test.
    EXPECT_EQ(top.write(&closed), 0u);
    EXPECT_EQ(top.writeUnsigned(&closed, 300), 0u);
    // Header, own bytes, child header, child bytes: a failure at any step is a failure.
    for (int allowed = 0; allowed < 4; ++allowed) {
        FailingWriter writer(allowed);
        EXPECT_EQ(top.write(&writer), 0u) << allowed;
    }
    FailingWriter enough(4);
    EXPECT_EQ(top.write(&enough), 15u);
    EXPECT_EQ(top.write(nullptr), 0u);

    VXMemoryWriter memory("m");
    EXPECT_EQ(top.writeUnsigned(&memory, 300), 2u);
    EXPECT_EQ(top.writeUnsigned(&memory, 0), 1u);
    EXPECT_EQ(toHex(std::string(reinterpret_cast<char const*>(memory.data()), memory.size())), "AC 02 00");
}

TEST(VXDecoder, ReadsTheWorkedExample)
{
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(workedExample.data()), 15, "example");
    VXDecoder decoder(&reader);
    ASSERT_TRUE(decoder.decodeNext());
    EXPECT_EQ(decoder.id(), 400u);
    EXPECT_EQ(decoder.type(), 4u);
    // The outer decoder hands over the struct as one field. Its contents need a second decoder,
    // and the outer one keeps its own place in the stream.
    VXStructValue const top = decoder.structValue();
    EXPECT_EQ(top.size(), 12u);

    VXDecoder fields(top);
    ASSERT_TRUE(fields.decodeNext());
    EXPECT_EQ(fields.id(), 1u);
    EXPECT_EQ(fields.type(), 0u);
    EXPECT_EQ(fields.unsignedValue(), 300u);
    ASSERT_TRUE(fields.decodeNext());
    EXPECT_EQ(fields.id(), 2u);
    EXPECT_EQ(fields.type(), 3u);
    EXPECT_EQ(fields.stringValue(), "abc");
    ASSERT_TRUE(fields.decodeNext());
    EXPECT_EQ(fields.id(), 3u);
    EXPECT_EQ(fields.type(), 4u);
    EXPECT_EQ(fields.structValue().size(), 2u);
    {
        VXDecoder child(fields.structValue());
        ASSERT_TRUE(child.decodeNext());
        EXPECT_EQ(child.id(), 1u);
        EXPECT_EQ(child.type(), 1u);
        EXPECT_EQ(child.intValue(), -2);
        EXPECT_FALSE(child.decodeNext());
    }
    EXPECT_FALSE(fields.decodeNext());
    EXPECT_FALSE(decoder.decodeNext());
}

TEST(VXDecoder, EmptyInputHasNoField)
{
    VXMemoryReader reader(nullptr, 0, "");
    VXDecoder decoder(&reader);
    EXPECT_FALSE(decoder.decodeNext());
    // After a failed first read the accessors give zero or empty results, so a caller may ask for
    // a value before any field has been decoded.
    EXPECT_EQ(decoder.id(), 0u);
    EXPECT_EQ(decoder.stringValue(), "");
    EXPECT_EQ(decoder.structValue().size(), 0u);
    EXPECT_TRUE(decoder.setValue().empty());

    // The cast selects the reader constructor. A decoder without a reader behaves like one at the
    // end of its input.
    VXDecoder none(static_cast<VXReader*>(nullptr));
    EXPECT_FALSE(none.decodeNext());
    EXPECT_FALSE(none.decodeDouble());
}

TEST(VXDecoder, ScalarValuesRoundTrip)
{
    // The values sit where varints grow: 127 to 128 goes from one byte to two and 16383 to 16384
    // from two to three, while 2097152 (2 to the 21st) is the first with four and 268435456 (2 to
    // the 28th) the first with five.
    unsigned int const unsignedValues[] = {0, 1, 127, 128, 16383, 16384, 2097152, 268435456, UINT_MAX};
    // After folding, -64 becomes 127 and fits one byte, while 64 becomes 128 and takes two.
    // INT_MIN and INT_MAX cover the ends, where negating or doubling a signed value would
    // overflow.
    int const intValues[] = {0, -1, 1, -64, 64, INT_MIN, INT_MAX, INT_MIN + 1};
    double const doubleValues[] = {0.0, -0.0, 1.5, -1e-310, DBL_MIN, DBL_MAX, -DBL_MAX, 3.141592653589793};

    // Many fields share an id. Repeats are neither merged nor replaced; they come back one by one
    // in the order written.
    VXEncoder top(9);
    for (unsigned int v : unsignedValues)
        top.encode(1, v);
    for (int v : intValues)
        top.encode(2, v);
    for (double v : doubleValues)
        top.encode(3, v);
    top.encode(4, true);
    top.encode(4, false);
    std::string bytes = written(top);

    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
    VXDecoder outer(&reader);
    ASSERT_TRUE(outer.decodeNext());
    VXDecoder d(outer.structValue());
    for (unsigned int v : unsignedValues) {
        ASSERT_TRUE(d.decodeNext());
        EXPECT_EQ(d.type(), 0u);
        EXPECT_EQ(d.unsignedValue(), v);
    }
    for (int v : intValues) {
        ASSERT_TRUE(d.decodeNext());
        EXPECT_EQ(d.type(), 1u);
        EXPECT_EQ(d.intValue(), v);
    }
    for (double v : doubleValues) {
        ASSERT_TRUE(d.decodeNext());
        EXPECT_EQ(d.type(), 2u);
        // Bits are compared because 0.0 == -0.0 holds for doubles, so a lost sign would go
        // unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(d.doubleValue()), std::bit_cast<std::uint64_t>(v)) << v;
    }
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.type(), 0u);
    EXPECT_TRUE(d.boolValue());
    EXPECT_EQ(d.unsignedValue(), 1u);
    ASSERT_TRUE(d.decodeNext());
    EXPECT_FALSE(d.boolValue());
    EXPECT_FALSE(d.decodeNext());
}

// The encoder writes these values as they are, and the replacement happens on reading. DBL_MAX is
// therefore ambiguous to a caller: it may be a stored DBL_MAX, a NaN or an infinity of either
// sign.
TEST(VXDecoder, NonFiniteDoublesReadAsNotAvailable)
{
    double const values[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::bit_cast<double>(std::uint64_t(0x7FF0000000000001))};
    for (double v : values) {
        VXEncoder top(1);
        top.encode(1, v);
        std::string b = body(top);
        VXDecoder d(viewOf(b));
        ASSERT_TRUE(d.decodeNext());
        EXPECT_EQ(d.doubleValue(), DBL_MAX);
    }
}

TEST(VXDecoder, AccessorsDoNotCheckTheWireType)
{
    // The decoder keeps the last number and the last payload separately, and a field replaces just
    // the one it carries. A caller must check id and type first, or it may take a value left by an
    // earlier field.
    std::string b = hex("08 05 0B 02 61 62 09 03");
    VXDecoder d(viewOf(b));
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.intValue(), 5) << "an unsigned field read as int is the same bits";
    EXPECT_EQ(d.stringValue(), "") << "no payload yet";
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.unsignedValue(), 5u) << "a string field leaves the numeric value alone";
    EXPECT_TRUE(d.setValue().empty()) << "not a struct";
    EXPECT_TRUE(d.listValue().empty());
    ASSERT_TRUE(d.decodeNext());
    // The folding is undone while the field is read, according to its wire type, so even the
    // unsigned accessor gives the bits of -2 and not the stored 3.
    EXPECT_EQ(d.unsignedValue(), static_cast<unsigned int>(-2));
    EXPECT_EQ(d.stringValue(), "ab") << "the last payload stays";
}

TEST(VXDecoder, ZeroLengthPayloads)
{
    // The tags are 1/3, 2/4, 3/5, 1/6 and 1/7 as id and wire type. Types 3 to 7 all have the form
    // length plus payload, which is what lets a reader step over 6 and 7.
    std::string b = hex("0B 00 14 00 1D 00 0E 00 0F 00");
    VXDecoder d(viewOf(b));
    for (unsigned int type : {3u, 4u, 5u, 6u, 7u}) {
        ASSERT_TRUE(d.decodeNext()) << type;
        EXPECT_EQ(d.type(), type);
        EXPECT_EQ(d.stringValue(), "");
        EXPECT_EQ(d.structValue().size(), 0u);
        VXDecoder inner(d.structValue());
        EXPECT_FALSE(inner.decodeNext());
    }
    EXPECT_FALSE(d.decodeNext());
}

TEST(VXDecoder, SetsAndListsOfStrings)
{
    VXEncoder top(1);
    VXEncoder* strings = top.structArchive(2);
    // Only string fields with id 102 count as entries. The one under 101, the number and the
    // nested struct are passed over without ending the scan, so "Other" is still found.
    strings->encode(102, "Tag");
    strings->encode(102, "tag");
    strings->encode(101, "ignored id");
    strings->encode(102, 7u);
    strings->structArchive(102)->encode(102, "nested ignored");
    strings->encode(102, "Other");
    top.encode(3, 1u);
    std::string b = body(top);

    VXDecoder d(viewOf(b));
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.id(), 3u) << "own fields come before the child";
    EXPECT_TRUE(d.setValue().empty());
    EXPECT_TRUE(d.listValue().empty());
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.id(), 2u);
    VXTagSet const set = d.setValue();
    // "Tag" and "tag" are one entry in the set, which compares without regard to case here and
    // keeps the spelling met first. The list below keeps both, in stored order.
    EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), (std::vector<std::string>{"Other", "Tag"}));
    std::list<std::string> const list = d.listValue();
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), (std::vector<std::string>{"Tag", "tag", "Other"}));
    EXPECT_FALSE(d.decodeNext());
}

TEST(VXDecoder, ReaderSkipsUnknownIdsOfAnyWireType)
{
    // Known: 1 (unsigned) and 9 (string). Unknown: every wire type, 6 and 7 included.
    std::string b = hex("08 2A "           // 1 = 42
                        "10 05 19 03 22 00 00 00 00 00 00 00 00 2B 01 78 34 01 00 3D 00 46 02 01 02 5F 01 FF "
                        "4B 02 6F 6B "     // 9 = "ok"
                        "57 03 01 02 03"); // unknown type 7 at the end
    VXDecoder d(viewOf(b));
    unsigned int one = 0;
    std::string nine;
    int fields = 0;
    // Fields with other ids need no handling: decodeNext has already consumed the whole field by
    // the time it returns. The 11 counted are the two known ids plus nine unknown ones.
    while (d.decodeNext()) {
        ++fields;
        switch (d.id()) {
        case 1: one = d.unsignedValue(); break;
        case 9: nine = d.stringValue(); break;
        default: break;
        }
    }
    EXPECT_EQ(fields, 11);
    EXPECT_EQ(one, 42u);
    EXPECT_EQ(nine, "ok");
}

TEST(VXDecoder, StopsAtACutFieldAndKeepsThePreviousOne)
{
    struct Case {
        char const* what;
        char const* bytes;
    };
    // Each input starts with a complete string field 1 = "ok".
    Case const cases[] = {
        {"cut inside the tag", "0B 02 6F 6B 80"},
        {"cut inside an unsigned varint", "0B 02 6F 6B 10 80 80"},
        {"cut inside a signed varint", "0B 02 6F 6B 11 FF"},
        {"cut inside a double", "0B 02 6F 6B 12 00 00 00 00 00 00 F0"},
        {"cut inside a length", "0B 02 6F 6B 13 80"},
        {"cut inside a payload", "0B 02 6F 6B 13 05 61 62"},
        {"cut inside a struct", "0B 02 6F 6B 14 04 08 01"},
        {"length past the end", "0B 02 6F 6B 13 FF FF FF FF 0F 61"},
        {"tag of six bytes", "0B 02 6F 6B 80 80 80 80 80 00 00"},
        {"varint of six bytes", "0B 02 6F 6B 10 FF FF FF FF FF 00"},
        {"length of six bytes", "0B 02 6F 6B 13 80 80 80 80 80 00"},
    };
    // A field takes effect only once it has been read whole, so after a failure id, type and text
    // are still those of field 1. The result false therefore has to be checked; the accessors
    // alone don't show that reading has stopped. A further call fails again. A varint may have at
    // most five bytes, so six are refused even where the last byte would end it.
    for (Case const& c : cases) {
        std::string b = hex(c.bytes);
        VXDecoder d(viewOf(b));
        ASSERT_TRUE(d.decodeNext()) << c.what;
        EXPECT_FALSE(d.decodeNext()) << c.what;
        EXPECT_EQ(d.id(), 1u) << c.what;
        EXPECT_EQ(d.type(), 3u) << c.what;
        EXPECT_EQ(d.stringValue(), "ok") << c.what;
        EXPECT_FALSE(d.decodeNext()) << c.what;
    }
}

TEST(VXDecoder, FiveByteVarintsAreThirtyTwoBits)
{
    // The writer never sets the top bits of a fifth byte; they fall outside 32 bits.
    std::string b = hex("08 FF FF FF FF 0F 08 FF FF FF FF 7F 0B 00");
    // The fifth byte supplies bits 28 to 34, of which 32 to 34 are dropped, so 0F and 7F give the
    // same number. The empty string field at the end shows that the position is still right
    // afterwards.
    VXDecoder d(viewOf(b));
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.unsignedValue(), UINT_MAX);
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.unsignedValue(), UINT_MAX);
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.type(), 3u);
}

TEST(VXDecoder, VectorBodies)
{
    VXEncoder top(1);
    VXEncoder* ints = top.vectorArchive(2);
    int const intValues[] = {0, -1, INT_MAX, INT_MIN, 12345};
    for (int v : intValues)
        ints->encodeSigned(v);
    VXEncoder* doubles = top.vectorArchive(3);
    // Multiples of 0.25 are exact in binary, so the values can be compared for equality. A hundred
    // of them make a payload of 800 bytes, whose length takes two bytes.
    for (int i = 0; i < 100; ++i)
        doubles->encodeVectorT(i * 0.25);
    VXEncoder* strings = top.vectorArchive(4);
    for (char const* s : {"", "a", "bc"})
        strings->encodeString(s);
    VXEncoder* unsigneds = top.vectorArchive(5);
    unsigneds->encodeUnsigned(UINT_MAX);
    std::string b = body(top);

    VXDecoder d(viewOf(b));
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.type(), 5u);
    {
        // Elements are read with the call that matches how they were written, not with decodeNext,
        // which would take the first element for a tag. False marks the end of the body, as there
        // is no element count.
        VXDecoder v(d.structValue());
        for (int expected : intValues) {
            ASSERT_TRUE(v.decodeInt());
            EXPECT_EQ(v.intValue(), expected);
        }
        EXPECT_FALSE(v.decodeInt());
    }
    ASSERT_TRUE(d.decodeNext());
    {
        VXDecoder v(d.structValue());
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(v.decodeDouble());
            EXPECT_EQ(v.doubleValue(), i * 0.25);
        }
        EXPECT_FALSE(v.decodeDouble());
    }
    ASSERT_TRUE(d.decodeNext());
    {
        VXDecoder v(d.structValue());
        for (char const* s : {"", "a", "bc"}) {
            ASSERT_TRUE(v.decodeString());
            EXPECT_EQ(v.stringValue(), s);
        }
        EXPECT_FALSE(v.decodeString());
    }
    ASSERT_TRUE(d.decodeNext());
    {
        VXDecoder v(d.structValue());
        ASSERT_TRUE(v.decodeUnsigned());
        EXPECT_EQ(v.unsignedValue(), UINT_MAX);
        EXPECT_FALSE(v.decodeUnsigned());
    }
}

TEST(VXDecoder, StructValueSurvivesNestedDecoding)
{
    VXEncoder top(1);
    top.encode(9, 9u);
    VXEncoder* a = top.structArchive(2);
    a->encode(1, std::string(600, 'a'));
    a->structArchive(2)->encode(3, std::string(2000, 'b'));
    std::string bytes = written(top);
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
    VXDecoder outer(&reader);
    ASSERT_TRUE(outer.decodeNext());
    VXDecoder d(outer.structValue());
    ASSERT_TRUE(d.decodeNext());
    EXPECT_EQ(d.unsignedValue(), 9u);
    ASSERT_TRUE(d.decodeNext());
    VXStructValue const value = d.structValue();
    // Taken before any nested decoding, so that the comparison afterwards shows whether decoders
    // built on the value changed the bytes it refers to.
    std::string const copy(reinterpret_cast<char const*>(value.buffer()), value.size());
    {
        // Nested decoders read into buffers of their own.
        VXDecoder x(value);
        ASSERT_TRUE(x.decodeNext());
        EXPECT_EQ(x.stringValue(), std::string(600, 'a'));
        ASSERT_TRUE(x.decodeNext());
        VXDecoder y(x.structValue());
        ASSERT_TRUE(y.decodeNext());
        EXPECT_EQ(y.stringValue(), std::string(2000, 'b'));
        EXPECT_FALSE(x.decodeNext());
    }
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(value.buffer()), value.size()), copy);
    EXPECT_FALSE(d.decodeNext());
}

TEST(VXDecoder, NestingDeeperThanTheBoundReadsAsEmpty)
{
    unsigned int const levels = VXDecoder::maxNestingDepth + 20;
    VXEncoder top(1);
    VXEncoder* e = &top;
    // Level i stores its number under id 1 before opening the next struct under id 2, so each body
    // that can be read tells how deep it lies.
    for (unsigned int i = 0; i < levels; ++i) {
        e->encode(1, i);
        e = e->structArchive(2);
    }
    std::string bytes = written(top);
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
    VXDecoder outer(&reader);
    ASSERT_TRUE(outer.decodeNext());

    // Walk down as a recursive reader would.
    struct Walk {
        static unsigned int deepest(VXStructValue const& value)
        {
            // For a struct beyond the bound this decoder finds no field at all, so the result is 0
            // and the recursion ends there.
            VXDecoder d(value);
            unsigned int level = 0, below = 0;
            while (d.decodeNext()) {
                if (d.id() == 1)
                    level = d.unsignedValue() + 1;
                else if (d.id() == 2)
                    below = deepest(d.structValue());
            }
            // The body at level i reports i + 1, so the larger of the two is the count of levels
            // that could be read. It must equal the bound, not the 20 levels more that were
            // written.
            return below > level ? below : level;
        }
    };
    EXPECT_EQ(Walk::deepest(outer.structValue()), VXDecoder::maxNestingDepth);

    // A struct value made by a caller starts at the top again.
    VXDecoder fresh(VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size())));
    EXPECT_TRUE(fresh.decodeNext());
}

TEST(VXDecoder, ReadsADocumentFileAfterItsMagic)
{
    std::string const path = (std::filesystem::path(::testing::TempDir()) / "zyl4-archive-document.zyl4chart").string();
    {
        // The file is opened for appending, so one left by an earlier run has to go first, or its
        // bytes would come before the new ones.
        std::filesystem::remove(path);
        VXMemoryWriter file(path);
        ASSERT_TRUE(file.writeBytes(std::string("zyl4chart\x1A")));
        VXEncoder first(400);
        fillWorkedExample(first);
        EXPECT_EQ(first.write(&file), 15u);
        VXEncoder second(401);
        second.encode(1, "second");
        EXPECT_GT(second.write(&file), 0u);
        ASSERT_TRUE(appendTo(path, file));
    }
    for (bool fromMemory : {false, true}) {
        VXFileReader file(path);
        std::string content;
        // Ten bytes of magic, the 15 of the worked example, and 11 for the second struct: two for
        // the tag, one for the length 8, and the field 0B 06 followed by "second". Reading all
        // leaves the file at its end, hence the rewind before decoding.
        ASSERT_EQ(file.readAll(content), 10u + 15u + 11u);
        file.rewind();
        VXMemoryReader memory(reinterpret_cast<unsigned char const*>(content.data()), static_cast<unsigned int>(content.size()), path);
        // The cast gives both arms of the conditional a common type, as the two reader classes are
        // unrelated apart from their base.
        VXReader* reader = fromMemory ? static_cast<VXReader*>(&memory) : &file;

        unsigned char magic[10];
        // The decoder starts at the reader's current position, so the magic has to be consumed
        // first, or its letters would be read as tags.
        ASSERT_EQ(reader->readBytes(magic, 10, false), 10u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(magic), 10), std::string("zyl4chart\x1A"));
        VXDecoder decoder(reader);
        std::vector<unsigned int> ids;
        std::string second;
        while (decoder.decodeNext()) {
            ASSERT_EQ(decoder.type(), 4u);
            ids.push_back(decoder.id());
            if (decoder.id() == 401) {
                VXDecoder fields(decoder.structValue());
                while (fields.decodeNext())
                    if (fields.id() == 1)
                        second = fields.stringValue();
            }
        }
        EXPECT_EQ(ids, (std::vector<unsigned int>{400, 401})) << fromMemory;
        EXPECT_EQ(second, "second");
        EXPECT_EQ(reader->remaining(), 0u) << "the decoder keeps the reader's position in step";
    }
}

// Top-level ids of a stream, and the text under id 1 of the struct with id 401.
std::vector<unsigned int> topLevelIds(VXReader* reader, std::string& text)
{
    VXDecoder decoder(reader);
    std::vector<unsigned int> ids;
    // The text is assigned only when struct 401 holds a field 1. Otherwise the caller's string
    // stays as it was, so callers pass an empty one.
    while (decoder.decodeNext()) {
        ids.push_back(decoder.id());
        if (decoder.id() == 401) {
            VXDecoder fields(decoder.structValue());
            while (fields.decodeNext())
                if (fields.id() == 1)
                    text = fields.stringValue();
        }
    }
    return ids;
}

TEST(VXDecoder, ReadsWhatAFileGainedAfterItWasOpened)
{
    std::string const path = (std::filesystem::path(::testing::TempDir()) / "zyl4-archive-growing.bin").string();
    {
        std::filesystem::remove(path);
        VXMemoryWriter file(path);
        VXEncoder first(400);
        fillWorkedExample(first);
        ASSERT_EQ(first.write(&file), 15u);
        ASSERT_TRUE(appendTo(path, file));
    }
    VXFileReader reader(path);
    {
        VXMemoryWriter more("more");
        VXEncoder second(401);
        second.encode(1, std::string(3000, 'g'));
        second.write(&more);
        ASSERT_TRUE(appendTo(path, more));
    }
    // The reader still reports the length from before the append, so this confirms that the
    // decoder must go on past that length to find struct 401.
    ASSERT_EQ(reader.length(), 15u);
    std::string text;
    EXPECT_EQ(topLevelIds(&reader, text), (std::vector<unsigned int>{400, 401}));
    EXPECT_EQ(text, std::string(3000, 'g'));
}

TEST(VXDecoder, ReadsAnArchiveFromAPipe)
{
    std::string const path = (std::filesystem::path(::testing::TempDir()) / "zyl4-archive.fifo").string();
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Long enough that the decoder takes it in several steps.
    std::string long_text(300000, 'p');
    // Marks every 997th character with the low byte of its index, for example E5 at 997. The step
    // doesn't divide evenly into power-of-two block sizes, so a lost, repeated or swapped block
    // changes the text. A run of equal letters would hide that.
    for (std::size_t i = 0; i < long_text.size(); i += 997)
        long_text[i] = static_cast<char>(i);
    // Opening a pipe for reading waits until the other end is opened for writing, so the feeder
    // has to run in its own thread and start before the reader is built. It uses long_text by
    // reference, which stays alive and unchanged until the join.
    std::thread feeder([&] {
        VXMemoryWriter stream(path);
        VXEncoder first(400);
        fillWorkedExample(first);
        first.write(&stream);
        VXEncoder second(401);
        second.encode(1, long_text);
        second.write(&stream);
        appendTo(path, stream);
    });
    VXFileReader reader(path);
    std::string text;
    std::vector<unsigned int> const ids = topLevelIds(&reader, text);
    // Whatever the decoder left, so that the feeder can finish.
    unsigned char rest[4096];
    // If the decoder stopped early, the feeder would stay blocked on a full pipe and the join
    // would never return. The fatal checks are kept out of this stretch as well, because leaving
    // the function with a joinable thread terminates the program.
    while (reader.readBytes(rest, sizeof rest, false))
        ;
    feeder.join();
    std::filesystem::remove(path);
    EXPECT_EQ(ids, (std::vector<unsigned int>{400, 401}));
    // Compared as a condition so that a failure doesn't print both texts of 300000 characters.
    EXPECT_TRUE(text == long_text);
}

// Random trees of every kind of field, written and read back.
struct Node {
    unsigned int id = 0;
    unsigned int type = 0;
    // Holds the bits of whichever number the type calls for: an unsigned, an int widened without
    // its sign, or the pattern of a double. One integer comparison then serves all three, and it
    // stays 0 for strings and structs.
    std::uint64_t number = 0;
    std::string text;
    std::vector<Node> children; // structs only
};

Node randomNode(std::mt19937& rng, int depth)
{
    Node n;
    n.id = std::uniform_int_distribution<unsigned int>(0, 5000)(rng);
    // Beyond depth 4 the struct type is no longer drawn, so the recursion ends at depth 5 at the
    // latest.
    n.type = std::uniform_int_distribution<unsigned int>(0, depth > 4 ? 3 : 4)(rng);
    switch (n.type) {
    case 0: n.number = rng(); break;
    // Going through unsigned int keeps the upper half zero: -1 is held as 00000000FFFFFFFF.
    // decodeAll converts in the same way, and without it the sign would spread over 64 bits on one
    // side.
    case 1: n.number = static_cast<unsigned int>(static_cast<int>(rng())); break;
    // The mask clears the sign and the lowest exponent bit, so the exponent can't be all ones and
    // the value is finite. A NaN or infinity would be read back as DBL_MAX and break the
    // comparison.
    case 2: n.number = (std::uint64_t(rng()) << 32 | rng()) & 0x7FEFFFFFFFFFFFFFull; break;
    case 3: n.text.assign(std::uniform_int_distribution<int>(0, 300)(rng), static_cast<char>(rng())); break;
    default: {
        int const count = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int i = 0; i < count; ++i)
            n.children.push_back(randomNode(rng, depth + 1));
    }
    }
    return n;
}

// Own fields first, then children, as the format lays them out.
void encodeChildren(VXEncoder& e, std::vector<Node> const& nodes)
{
    for (Node const& n : nodes) {
        switch (n.type) {
        case 0: e.encode(n.id, static_cast<unsigned int>(n.number)); break;
        case 1: e.encode(n.id, static_cast<int>(static_cast<unsigned int>(n.number))); break;
        case 2: e.encode(n.id, std::bit_cast<double>(n.number)); break;
        case 3: e.encode(n.id, n.text); break;
        // Structs recurse into the child encoder as soon as they are met, even with scalar
        // siblings still to come. The encoder puts those siblings in front, which is why the
        // expected tree goes through laidOut.
        default: encodeChildren(*e.structArchive(n.id), n.children);
        }
    }
}

// Reorders a tree as the encoder writes it: in each struct the scalars and strings first, then the
// child structs, each group in its former order. Children a, c and scalars b, d given as a, b, c,
// d become b, d, a, c.
std::vector<Node> laidOut(std::vector<Node> const& nodes)
{
    std::vector<Node> out;
    for (Node const& n : nodes)
        if (n.type != 4)
            out.push_back(n);
    for (Node const& n : nodes)
        if (n.type == 4) {
            // Works on a copy, since the input is const and the children need the same reordering
            // at their own level.
            Node s = n;
            s.children = laidOut(n.children);
            out.push_back(s);
        }
    return out;
}

std::vector<Node> decodeAll(VXStructValue const& value)
{
    std::vector<Node> out;
    VXDecoder d(value);
    while (d.decodeNext()) {
        Node n;
        n.id = d.id();
        n.type = d.type();
        switch (n.type) {
        case 0: n.number = d.unsignedValue(); break;
        case 1: n.number = static_cast<unsigned int>(d.intValue()); break;
        case 2: n.number = std::bit_cast<std::uint64_t>(d.doubleValue()); break;
        case 3: n.text = d.stringValue(); break;
        // Wire type 4 is the one left here, as encodeChildren writes no vectors. The nested body
        // gets its own decoder through the recursion, so d stays in place for the next field.
        default: n.children = decodeAll(d.structValue());
        }
        out.push_back(std::move(n));
    }
    return out;
}

// Order counts: equal fields in a different sequence are a mismatch. Sizes are compared first,
// which keeps the indexing of b within range.
bool same(std::vector<Node> const& a, std::vector<Node> const& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].type != b[i].type || a[i].number != b[i].number || a[i].text != b[i].text ||
            !same(a[i].children, b[i].children))
            return false;
    return true;
}

TEST(VXArchive, RandomTreesRoundTrip)
{
    // The fixed seed repeats the same generator sequence on each run, so a round number in a
    // failure message can be reproduced.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 200; ++round) {
        Node root = randomNode(rng, 0);
        // The drawn root may be of any type, but a top-level field has to be a struct here, so its
        // type is forced. Adding five children ensures that it isn't empty; a root drawn as a
        // struct keeps its own children as well.
        root.type = 4;
        for (int i = 0; i < 5; ++i)
            root.children.push_back(randomNode(rng, 1));
        VXEncoder top(root.id);
        encodeChildren(top, root.children);
        std::string bytes = written(top);

        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
        VXDecoder d(&reader);
        ASSERT_TRUE(d.decodeNext());
        EXPECT_EQ(d.id(), root.id);
        EXPECT_EQ(d.structValue().size(), top.size());
        EXPECT_TRUE(same(decodeAll(d.structValue()), laidOut(root.children))) << "round " << round;
        EXPECT_FALSE(d.decodeNext());
    }
}

} // namespace
