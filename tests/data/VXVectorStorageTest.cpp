/*
 * Checks the storage beneath VXVector: how numbers and texts are kept, read, moved and grown, how
 * references are counted, and how a storage is written to an archive and read back. Scaled
 * integers get the most attention; they hold value times multiplier in 32 bits, with 2147483647
 * reserved for a missing element. The archive tests write through an encoder, strip the outer tag
 * with the helpers below, and then look at single fields or decode the bytes into a second
 * storage. Bulk operations are compared with the same work done one element at a time, down to the
 * bit. The last test shares one storage between vectors on several threads.
 */
#include "data/VXVector.h"
#include "data/VXVectorStorageX.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// A missing element reads as this value, whatever integer or double the storage keeps for it.
constexpr double NA = DBL_MAX;
using Storage = VXVectorStorageX;
using Kind = VXVectorStorageBase::StorageType;

// The body of the archive an object writes (what follows the archive's own tag and length).
std::string archiveBody(VXObject const& object)
{
    // The object is written under field 1 and read back as one field, whose content is the body.
    // The bytes are copied into a string because the reader and writer end with this function.
    VXEncoder root(1);
    object.encode(&root);
    VXMemoryWriter writer("test");
    root.write(&writer);
    VXMemoryReader reader(writer.data(), writer.size(), "test");
    VXDecoder decoder(&reader);
    EXPECT_TRUE(decoder.decodeNext());
    VXStructValue const body = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(body.buffer()), body.size());
}

// Does the same as archiveBody, for count elements starting at first.
std::string rangeBody(VXVectorStorageBase const& storage, unsigned int first, unsigned int count)
{
    VXEncoder root(1);
    storage.encode(&root, first, count);
    VXMemoryWriter writer("test");
    root.write(&writer);
    VXMemoryReader reader(writer.data(), writer.size(), "test");
    VXDecoder decoder(&reader);
    EXPECT_TRUE(decoder.decodeNext());
    VXStructValue const body = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(body.buffer()), body.size());
}

// The bytes are taken by value, which gives the decoder a writable buffer of its own that lives
// until decode returns.
bool decodeFrom(VXObject& object, std::string bytes)
{
    return object.decode(VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()),
                                       static_cast<unsigned int>(bytes.size())));
}

// Fields of an archive body, for checking what was written.
struct Field {
    // A field is kept in several readings at once, and a test looks at the one that suits the
    // field's type.
    unsigned int id, type, number;
    double real;
    std::string bytes;
};

std::vector<Field> fields(std::string bytes)
{
    std::vector<Field> out;
    VXDecoder decoder(VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()),
                                    static_cast<unsigned int>(bytes.size())));
    // The text is fetched only for types 3 and up. Numbers are of types below that, as the
    // multiplier's type 2 shows, and get an empty string.
    while (decoder.decodeNext())
        out.push_back({decoder.id(), decoder.type(), decoder.unsignedValue(), decoder.doubleValue(),
                       decoder.type() >= 3 ? decoder.stringValue() : std::string()});
    return out;
}

// Takes unsigned values so that bytes above 127 can be listed without a narrowing error. Just the
// low eight bits of each are kept.
std::string bytesOf(std::initializer_list<unsigned int> values)
{
    std::string out;
    for (unsigned int v : values)
        out += static_cast<char>(v);
    return out;
}

// For archives put together by hand in a test, where there is no object to encode.
std::string archiveBodyOf(VXEncoder& encoder)
{
    VXMemoryWriter writer("test");
    encoder.write(&writer);
    VXMemoryReader reader(writer.data(), writer.size(), "test");
    VXDecoder decoder(&reader);
    EXPECT_TRUE(decoder.decodeNext());
    VXStructValue const body = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(body.buffer()), body.size());
}

} // namespace

TEST(VXVectorStorage, ScaledIntegersRoundHalfAwayFromZero)
{
    // 12.25 at multiplier 10 is 122.5 and becomes 123, read back as 12.3; the negative case
    // mirrors it. Rounding halves to even would give 122.
    struct Case {
        double multiplier, x, stored, readBack;
    } const cases[] = {
        {10, 12.25, 123, 12.3}, {10, -12.25, -123, -12.3}, {1, 2.5, 3, 3},
        {1, -2.5, -3, -3},      {1000, 1.0005, 1001, 1.001}, {1e7, -122.4194155, -1224194155, -122.4194155},
    };
    for (Case const& c : cases) {
        Storage s(1, Kind::storageInteger, c.multiplier);
        s.set(0, c.x);
        // Multiplying the value read by the multiplier recovers the integer that was stored, which
        // the storage does not show directly.
        EXPECT_DOUBLE_EQ(s.value(0) * c.multiplier, c.stored) << c.x;
        EXPECT_DOUBLE_EQ(s.value(0), c.readBack) << c.x;
    }
    Storage one(1, Kind::storageInteger, 1);
    one.set(0, 7);
    EXPECT_EQ(one.value(0), 7.0);
}

TEST(VXVectorStorage, NaNAndInfinitiesBecomeNotAvailable)
{
    for (Kind kind : {Kind::storageInteger, Kind::storageDouble}) {
        for (double x : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            Storage s(1, kind, 10);
            // A valid number goes in first, so that NA afterwards must come from the second store
            // and not from the element's initial state.
            s.set(0, 5.0);
            s.set(0, x);
            EXPECT_TRUE(s.isNA(0));
            EXPECT_EQ(s.value(0), NA);
            EXPECT_EQ(s.stringValue(0), "--");
        }
    }
}

// A value with no 32-bit scaled form must not reach the undefined float-to-int conversion.
TEST(VXVectorStorage, ScaledValuesOutsideTheIntegerRangeAreNotAvailable)
{
    // The largest value that fits is 2147483646, since 2147483647 is the mark for NA, while
    // -2147483648 is allowed. The limit applies after scaling: 214.7483646 at 1e7 fits and
    // 214.7483648 does not.
    struct Case {
        double multiplier, x;
        bool available;
    } const cases[] = {
        {1, 2147483646, true},       {1, 2147483647, false},  {1, 2147483647.4, false}, {1, 3e9, false},
        {1, -2147483648.0, true},    {1, -2147483649.0, false}, {1, -3e9, false},       {1e7, 214.7483646, true},
        {1e7, 214.7483648, false},   {1e7, -1e300, false},    {10, DBL_MAX / 2, false}, {10, -DBL_MAX, false},
    };
    for (Case const& c : cases) {
        Storage s(1, Kind::storageInteger, c.multiplier);
        s.set(0, c.x);
        EXPECT_EQ(!s.isNA(0), c.available) << c.x << " × " << c.multiplier;
        // The bulk store has to draw the line at the same place as set.
        s.setValues(0, 1, &c.x);
        EXPECT_EQ(!s.isNA(0), c.available) << c.x << " × " << c.multiplier << " in bulk";
    }
    Storage s(1, Kind::storageInteger, 1);
    s.set(0, -2147483648.0);
    EXPECT_EQ(s.value(0), -2147483648.0);
}

TEST(VXVectorStorage, TextsAndKindsWithoutValues)
{
    // A new text element is empty and counts as available. Even "--" does not make isNA true,
    // although its numeric value is NA.
    Storage texts(3, Kind::storageString, 1);
    EXPECT_EQ(texts.stringValue(0), "");
    EXPECT_FALSE(texts.isNA(0));
    texts.set(1, std::string("--"));
    EXPECT_FALSE(texts.isNA(1));
    EXPECT_EQ(texts.value(1), NA);
    // The string is built with an explicit length of 5 to carry a zero byte inside; the storage
    // keeps the text up to that byte.
    texts.set(2, std::string("ab\0cd", 5));
    EXPECT_EQ(texts.stringValue(2), "ab");
    texts.set(2, 3.0); // numbers do not reach a text storage
    EXPECT_EQ(texts.stringValue(2), "ab");

    Storage numbers(1, Kind::storageDouble, 1);
    // A text does not reach a numeric storage either, so the element stays missing as it was
    // created.
    numbers.set(0, std::string("x"));
    EXPECT_TRUE(numbers.isNA(0));

    // A storage of no kind has no elements, whatever count it is given, and growing it changes
    // nothing.
    Storage none(4, Kind::storageNone, 1);
    EXPECT_EQ(none.count(), 0u);
    none.growCapacity(10);
    EXPECT_EQ(none.count(), 0u);
    EXPECT_EQ(none.type(), Kind::storageNone);
}

TEST(VXVectorStorage, StringValueFormatsSixDecimals)
{
    Storage a(2, Kind::storageInteger, 1);
    a.set(0, 5);
    EXPECT_EQ(a.stringValue(0), "5.000000");
    // This element was never set: new numeric elements start as NA, which prints as "--".
    EXPECT_EQ(a.stringValue(1), "--");
    Storage b(1, Kind::storageInteger, 10);
    b.set(0, 12.3);
    EXPECT_EQ(b.stringValue(0), "12.300000");
    Storage c(2, Kind::storageDouble, 1);
    c.set(0, -0.5);
    EXPECT_EQ(c.stringValue(0), "-0.500000");
    EXPECT_EQ(c.stringValue(1), "--");
}

TEST(VXVectorStorage, GrowingKeepsElementsAndAddsNotAvailable)
{
    Storage s(5, Kind::storageDouble, 1);
    for (unsigned int i = 0; i < 5; ++i)
        s.set(i, i + 1.0);
    // The three new elements must be NA and not 0, which would pass for a real measurement.
    s.growCapacity(8);
    ASSERT_EQ(s.count(), 8u);
    for (unsigned int i = 0; i < 5; ++i)
        EXPECT_EQ(s.value(i), i + 1.0);
    for (unsigned int i = 5; i < 8; ++i)
        EXPECT_TRUE(s.isNA(i));
    // A smaller capacity than the present one is ignored, so growing never drops elements.
    s.growCapacity(5);
    EXPECT_EQ(s.count(), 8u);

    Storage texts(1, Kind::storageString, 1);
    texts.set(0, std::string("a"));
    // New text elements are empty, not "--".
    texts.growCapacity(3);
    EXPECT_EQ(texts.stringValue(0), "a");
    EXPECT_EQ(texts.stringValue(2), "");
}

TEST(VXVectorStorage, ReferenceCount)
{
    // A new storage has no references, and the count does not fall below 0. removeReference
    // returns true while other references remain; false tells the caller that none is left, and
    // deleting the storage is up to the caller, as at the end here.
    auto* s = new Storage(0, Kind::storageDouble, 1);
    EXPECT_EQ(s->refCount(), 0);
    EXPECT_FALSE(s->removeReference());
    EXPECT_EQ(s->refCount(), 0);
    s->addReference();
    s->addReference();
    EXPECT_TRUE(s->removeReference());
    EXPECT_FALSE(s->removeReference());
    delete s;
}

TEST(VXVectorStorage, BulkAccessMatchesElementAccess)
{
    Storage s(6, Kind::storageInteger, 10);
    // Covers rounding both ways, a missing element and a NaN in one call: 1.25 is kept as 13 and
    // reads as 1.3, and -3.04 is kept as -30.
    double const in[] = {1.25, NA, -3.04, std::nan(""), 0, 99.99};
    s.setValues(0, 6, in);
    double out[6];
    s.values(0, 6, out);
    for (unsigned int i = 0; i < 6; ++i) {
        EXPECT_EQ(out[i], s.value(i)) << i;
        EXPECT_EQ(s.isNA(i), out[i] == NA) << i;
    }
    EXPECT_DOUBLE_EQ(out[0], 1.3);

    // The arguments are first index, count and value, so elements 1 and 2 change, and 4.44 is
    // rounded to 4.4 as in a single store.
    s.fillValue(1, 2, 4.44);
    EXPECT_DOUBLE_EQ(s.value(1), 4.4);
    EXPECT_DOUBLE_EQ(s.value(2), 4.4);

    // Overlapping moves in both directions, numbers and texts.
    Storage d(6, Kind::storageDouble, 1);
    double const seq[] = {0, 1, 2, 3, 4, 5};
    d.setValues(0, 6, seq);
    // The arguments are source, target and count. Elements 0 to 3 move onto 2 to 5, so a plain
    // forward copy would overwrite 2 and 3 before reading them.
    d.moveElements(0, 2, 4);
    d.values(0, 6, out);
    EXPECT_EQ(std::vector<double>(out, out + 6), (std::vector<double>{0, 1, 0, 1, 2, 3}));
    // The opposite direction, where a backward copy would be the one to destroy its own source.
    d.moveElements(2, 0, 4);
    d.values(0, 6, out);
    EXPECT_EQ(std::vector<double>(out, out + 6), (std::vector<double>{0, 1, 2, 3, 2, 3}));

    Storage t(5, Kind::storageString, 1);
    std::string const words[] = {"a", "b", "c", "d", "e"};
    t.setStringValues(0, 5, words);
    // Texts get the same overlap checks, as they may own memory and cannot be assumed to move like
    // plain numbers.
    t.moveElements(0, 1, 4);
    std::string got[5];
    t.stringValues(0, 5, got);
    EXPECT_EQ(std::vector<std::string>(got, got + 5), (std::vector<std::string>{"a", "a", "b", "c", "d"}));
    t.moveElements(1, 0, 4);
    t.stringValues(0, 5, got);
    EXPECT_EQ(std::vector<std::string>(got, got + 5), (std::vector<std::string>{"a", "b", "c", "d", "d"}));
    t.fillString(0, 2, "z");
    EXPECT_EQ(t.stringValue(1), "z");
}

// Scaled integers read in bulk are the quotients of the integers by the multiplier to the bit,
// as read one at a time: near zero, at the ends of the range, and spread over it; at the
// channels' multipliers, which may take a faster way than the division, and at others.
TEST(VXVectorStorage, BulkReadsOfScaledIntegersAreTheQuotientsToTheBit)
{
    std::vector<std::int32_t> integers;
    for (std::int32_t k = -30000; k <= 30000; ++k)
        integers.push_back(k);
    // Both ends of the range, starting just inside the NA mark 2147483647 at the top and at
    // -2147483647 at the bottom.
    for (std::int32_t k = 0; k < 2000; ++k) {
        integers.push_back(2147483646 - k);
        integers.push_back(-2147483647 + k);
    }
    // A fixed start value makes the spread the same on each run, so a failure can be repeated.
    // Unsigned arithmetic wraps by definition, which the generator relies on.
    std::uint32_t state = 12345;
    for (int k = 0; k < 60000; ++k) {
        state = state * 1664525u + 1013904223u;
        auto const v = static_cast<std::int32_t>(state);
        // The mark for NA is no number and would not read back as a quotient.
        if (v != VXVectorStorageBase::integerNotAvailable)
            integers.push_back(v);
    }
    auto const n = static_cast<unsigned int>(integers.size());
    for (double multiplier : {10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0, 10000000.0, 3.0, 0.1, 1e8}) {
        // One element more than there are integers. It is never set, and shows that the bulk read
        // still reports NA as the last element of a long run.
        Storage s(n + 1, Kind::storageInteger, multiplier);
        // Each integer stored as its quotient comes back to the same integer.
        for (unsigned int i = 0; i < n; ++i)
            s.set(i, integers[i] / multiplier);
        std::vector<double> out(n + 1);
        s.values(0, n + 1, out.data());
        EXPECT_EQ(out[n], NA);
        for (unsigned int i = 0; i < n; ++i) {
            // The reference is the plain division. Multiplying by the reciprocal can differ from
            // it in the last bit.
            double const want = integers[i] / multiplier;
            // Comparing bit patterns also tells 0.0 from -0.0, which == would treat as equal.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(out[i]), std::bit_cast<std::uint64_t>(want))
                << integers[i] << " / " << multiplier;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(s.value(i)), std::bit_cast<std::uint64_t>(want))
                << integers[i] << " / " << multiplier;
        }
    }
}

// The same for every 32-bit integer at the channels' multipliers: minutes under the sanitizers,
// so run on demand (--gtest_also_run_disabled_tests) after a change to the bulk read.
TEST(VXVectorStorage, DISABLED_BulkReadsOfEveryScaledIntegerAreTheQuotients)
{
    constexpr unsigned int block = 1u << 16;
    std::vector<double> out(block);
    for (double multiplier : {10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0, 10000000.0}) {
        Storage s(block, Kind::storageInteger, multiplier);
        // Mismatches are counted, not asserted one by one, so a broken read gives one message per
        // multiplier instead of millions.
        std::uint64_t wrong = 0;
        // The counter has 64 bits because the last step goes past the largest 32-bit integer,
        // which would overflow a narrower one.
        for (std::int64_t first = -2147483647; first < 2147483647; first += block) {
            // Ends the last block at 2147483646, before the NA mark: it holds 65534 integers and
            // not 65536.
            auto const count = static_cast<unsigned int>(std::min<std::int64_t>(block, 2147483647 - first));
            for (unsigned int k = 0; k < count; ++k)
                s.set(k, static_cast<double>(first + k) / multiplier);
            s.values(0, count, out.data());
            for (unsigned int k = 0; k < count; ++k)
                wrong += std::bit_cast<std::uint64_t>(out[k]) !=
                         std::bit_cast<std::uint64_t>(static_cast<double>(first + k) / multiplier);
        }
        EXPECT_EQ(wrong, 0u) << multiplier;
    }
}

// The bulk store of scaled integers rounds, refuses and marks exactly as storing one element at a
// time does, at every multiplier the channels use and at the edges of the rounding and range.
TEST(VXVectorStorage, BulkStoreOfScaledIntegersMatchesOneByOne)
{
    double const inf = std::numeric_limits<double>::infinity();
    // The list gathers edges. 0.49999999999999994 must round to 0, though adding 0.5 to it gives
    // exactly 1 in double arithmetic. 2147483646.5 rounds up to the NA mark at multiplier 1, while
    // 2147483646.4999998 stays just below. Signed zeros, subnormals, infinities and NaN follow.
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
        -0.49999999999999994, 4503599627370495.5, 2147483646.5, 2147483646.4999998, 2147483647.0, -2147483648.0,
        -2147483648.5, -2147483647.5, 1e300, -1e300, DBL_MIN, -DBL_MIN, 5e-324, NA, -NA, inf, -inf, std::nan(""),
        123.456789, -98.7654321, 0.0049999, 0.005, -0.005, 1.0000005, 36.3, 52.45};
    // Adds 200 values of both signs with magnitudes scaled by powers of two from -20 to 19.
    for (int k = 0; k < 200; ++k)
        values.push_back(std::ldexp(std::sin(k * 0.37) * 1000.0, k % 40 - 20));
    auto const n = static_cast<unsigned int>(values.size());
    for (double multiplier : {1.0, 10.0, 1000.0, 100000.0, 10000000.0, 0.0, 0.1}) {
        Storage bulk(n, Kind::storageInteger, multiplier);
        Storage single(n, Kind::storageInteger, multiplier);
        bulk.setValues(0, n, values.data());
        for (unsigned int i = 0; i < n; ++i)
            single.set(i, values[i]);
        // Equal bodies mean equal stored integers, checked without the division that value() goes
        // through.
        EXPECT_EQ(archiveBody(bulk), archiveBody(single)) << multiplier;
        // Bits are compared because == would fail for two equal NaN results and would overlook the
        // sign of a zero.
        for (unsigned int i = 0; i < n; ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(bulk.value(i)), std::bit_cast<std::uint64_t>(single.value(i)))
                << "multiplier " << multiplier << " value " << values[i];
    }
}

TEST(VXVectorStorage, EncodesDifferencesAsZigzagVarints)
{
    Storage s(3, Kind::storageInteger, 1);
    s.set(0, 100);
    s.set(1, 105);
    s.set(2, 103);
    std::vector<Field> const f = fields(archiveBody(s));
    // The five fields are the kind (111), the count (112), the element size in bytes (113), the
    // multiplier (114) and the body (115). Kind 0 is the scaled integer, with 4 bytes per element.
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0].id, 111u);
    EXPECT_EQ(f[0].number, 0u);
    EXPECT_EQ(f[1].id, 112u);
    EXPECT_EQ(f[1].number, 3u);
    EXPECT_EQ(f[2].id, 113u);
    EXPECT_EQ(f[2].number, 4u);
    EXPECT_EQ(f[3].id, 114u);
    EXPECT_EQ(f[3].type, 2u);
    EXPECT_EQ(f[3].real, 1.0);
    EXPECT_EQ(f[4].id, 115u);
    EXPECT_EQ(f[4].type, 5u);
    // The differences are 100, 5 and -2. Zigzag turns them into 200, 10 and 3, and 200 needs two
    // varint bytes: 0xC8 carries its low seven bits with the continuation bit, and 0x01 the rest.
    EXPECT_EQ(f[4].bytes, bytesOf({0xC8, 0x01, 0x0A, 0x03}));
}

TEST(VXVectorStorage, NotAvailableTakesPartInTheDifferences)
{
    // Element 1 is left unset, so the NA mark itself enters the chain of differences.
    Storage s(3, Kind::storageInteger, 1);
    s.set(0, 100);
    s.set(2, 103);
    std::string const body = archiveBody(s);
    std::vector<Field> const f = fields(body);
    ASSERT_EQ(f.size(), 5u);
    // 100, then 2147483647 - 100, then 103 - 2147483647 wrapped: zigzag 200, 4294967094, 4294967087.
    EXPECT_EQ(f[4].bytes, bytesOf({0xC8, 0x01, 0xB6, 0xFE, 0xFF, 0xFF, 0x0F, 0xAF, 0xFE, 0xFF, 0xFF, 0x0F}));
    // Starts as an empty double storage, so decoding must also replace the kind.
    Storage back(0, Kind::storageDouble, 1);
    ASSERT_TRUE(decodeFrom(back, body));
    ASSERT_EQ(back.count(), 3u);
    EXPECT_EQ(back.value(0), 100);
    EXPECT_TRUE(back.isNA(1));
    // The difference after the NA wrapped around 32 bits, and adding it back with the same wrap
    // restores 103.
    EXPECT_EQ(back.value(2), 103);
}

// Bodies are written in bulk; they must hold the bytes of one encoder call per element, for
// every kind and for a range that starts inside the storage.
TEST(VXVectorStorage, BulkBodiesMatchElementByElementEncoding)
{
    std::vector<double> const numbers = {5, 0, -1, 2147483646, -2147483648.0, NA, 300000, -7, 0.25};
    std::vector<std::string> const words = {"x", "", std::string(200, 'w'), "Road Bike", "--", "", "z"};
    for (Kind kind : {Kind::storageInteger, Kind::storageDouble, Kind::storageString}) {
        // There are seven words and nine numbers, and the storage takes as many elements as its
        // list has.
        unsigned int const n = kind == Kind::storageString ? 7 : 9;
        Storage s(n, kind, 1);
        for (unsigned int i = 0; i < n; ++i) {
            if (kind == Kind::storageString) {
                if (i != 5) // element 5 keeps no text at all
                    s.set(i, words[i]);
            } else {
                s.set(i, numbers[i]);
            }
        }
        VXEncoder expected(1);
        VXEncoder* body = expected.vectorArchive(115);
        // The chain starts from 0 even when the range starts inside the storage, so a range can be
        // decoded without the element before it.
        std::uint32_t previous = 0;
        // Runs over indices 1 to n - 2, the same n - 2 elements that rangeBody is asked for below.
        for (unsigned int i = 1; i + 1 < n; ++i) {
            if (kind == Kind::storageInteger) {
                // A missing element reads as DBL_MAX, which has no 32-bit integer form, so the
                // mark is put in by hand before the conversion.
                auto const e = static_cast<std::uint32_t>(s.isNA(i) ? 2147483647 : static_cast<std::int32_t>(s.value(i)));
                // The subtraction is done unsigned so that it wraps; the signed difference between
                // the extremes would overflow.
                body->encodeSigned(static_cast<std::int32_t>(e - previous));
                previous = e;
            } else if (kind == Kind::storageDouble) {
                body->encodeVectorT(s.value(i));
            } else {
                body->encodeString(s.stringValue(i));
            }
        }
        std::vector<Field> const f = fields(rangeBody(s, 1, n - 2));
        ASSERT_EQ(f.size(), 5u) << kind;
        // The hand-made archive holds nothing but the body, so its field 0 is compared with field
        // 4 of the full one.
        EXPECT_EQ(f[4].bytes, fields(archiveBodyOf(expected))[0].bytes) << kind;
    }
}

TEST(VXVectorStorage, EncodesARange)
{
    Storage s(6, Kind::storageDouble, 1);
    for (unsigned int i = 0; i < 6; ++i)
        s.set(i, i * 1.5);
    // The arguments are first index and count: elements 2, 3 and 4, which hold 3, 4.5 and 6. The
    // written count is that of the range, not the storage's 6.
    std::string const body = rangeBody(s, 2, 3);
    EXPECT_EQ(fields(body)[1].number, 3u);
    Storage back(0, Kind::storageInteger, 1);
    ASSERT_TRUE(decodeFrom(back, body));
    ASSERT_EQ(back.count(), 3u);
    EXPECT_EQ(back.type(), Kind::storageDouble);
    EXPECT_EQ(back.value(0), 3.0);
    EXPECT_EQ(back.value(2), 6.0);
}

// Every kind, with awkward values, comes back exactly.
TEST(VXVectorStorage, EveryKindRoundTrips)
{
    std::vector<double> const numbers = {0, 1, -1, 2147483646, -2147483648.0, NA, 17, -5, 1e-3};
    struct Case {
        Kind kind;
        double multiplier;
    } const cases[] = {{Kind::storageInteger, 1}, {Kind::storageInteger, 1000}, {Kind::storageInteger, 1e7},
                       {Kind::storageDouble, 1}, {Kind::storageDouble, 3.5}};
    for (Case const& c : cases) {
        Storage s(static_cast<unsigned int>(numbers.size()), c.kind, c.multiplier);
        // For integer kinds the numbers are divided first, so that the stored integers reach the
        // ends of the range at each multiplier. NA is passed on undivided.
        for (unsigned int i = 0; i < numbers.size(); ++i)
            s.set(i, c.kind == Kind::storageInteger && numbers[i] != NA ? numbers[i] / c.multiplier : numbers[i]);
        // The target starts with another kind and an element of its own, none of which may survive
        // the decoding.
        Storage back(1, Kind::storageString, 1);
        ASSERT_TRUE(decodeFrom(back, archiveBody(s))) << c.kind << " " << c.multiplier;
        EXPECT_EQ(back.type(), c.kind);
        EXPECT_EQ(back.multiplier(), c.multiplier);
        ASSERT_EQ(back.count(), s.count());
        for (unsigned int i = 0; i < s.count(); ++i) {
            EXPECT_EQ(back.value(i), s.value(i)) << i;
            EXPECT_EQ(back.isNA(i), s.isNA(i)) << i;
        }
    }

    // Element 2 is left unset and has to come back as an empty text.
    Storage texts(4, Kind::storageString, 1);
    texts.set(0, std::string("Road Bike"));
    texts.set(1, std::string("--"));
    texts.set(3, std::string("\xC3\xA9t\xC3\xA9"));
    Storage back(0, Kind::storageDouble, 1);
    ASSERT_TRUE(decodeFrom(back, archiveBody(texts)));
    ASSERT_EQ(back.count(), 4u);
    EXPECT_EQ(back.type(), Kind::storageString);
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(back.stringValue(i), texts.stringValue(i));

    Storage empty(0, Kind::storageDouble, 1);
    // The target still holds the four texts from above, so this also shows that decoding an empty
    // storage clears them.
    ASSERT_TRUE(decodeFrom(back, archiveBody(empty)));
    EXPECT_EQ(back.count(), 0u);
    EXPECT_EQ(back.type(), Kind::storageDouble);
}

TEST(VXVectorStorage, InfiniteDoublesInAnArchiveReadAsNotAvailable)
{
    // Built by hand, because storing an infinity through set would already turn it into NA. Kind 1
    // is the double, with 8 bytes per element.
    VXEncoder root(1);
    root.encode(111u, 1u);
    root.encode(112u, 2u);
    root.encode(113u, 8u);
    root.encode(114u, 1.0);
    VXEncoder* body = root.vectorArchive(115);
    body->encodeVectorT(HUGE_VAL);
    body->encodeVectorT(std::nan(""));
    Storage s(0, Kind::storageDouble, 1);
    ASSERT_TRUE(decodeFrom(s, archiveBodyOf(root)));
    EXPECT_TRUE(s.isNA(0));
    EXPECT_TRUE(s.isNA(1));
}

TEST(VXVectorStorage, DecodingEmptyOrBodilessArchives)
{
    // An archive without any fields is accepted, and resets the storage to its defaults: scaled
    // integers, multiplier 1, no elements. Nothing of the former contents stays.
    Storage s(3, Kind::storageDouble, 5);
    ASSERT_TRUE(decodeFrom(s, std::string()));
    EXPECT_EQ(s.count(), 0u);
    EXPECT_EQ(s.type(), Kind::storageInteger);
    EXPECT_EQ(s.multiplier(), 1.0);

    // Kind and multiplier without elements.
    VXEncoder root(1);
    root.encode(111u, 2u);
    root.encode(112u, 0u);
    root.encode(114u, 1.0);
    ASSERT_TRUE(decodeFrom(s, archiveBodyOf(root)));
    EXPECT_EQ(s.type(), Kind::storageString);
    EXPECT_EQ(s.count(), 0u);

    // A count with no body to back it is a cut archive: refused, not filled with NA.
    VXEncoder cut(1);
    cut.encode(111u, 0u);
    cut.encode(112u, 3u);
    cut.encode(113u, 4u);
    EXPECT_FALSE(decodeFrom(s, archiveBodyOf(cut)));
    EXPECT_EQ(s.count(), 0u);
}

TEST(VXVectorStorage, DecodingRefusesInconsistentArchives)
{
    // Builds an archive field by field so that single parts can contradict each other. Negative
    // values for the last two arguments mean that no field follows the body. Sizes and values
    // appended as one byte must stay below 128, because a varint's higher bit announces another
    // byte.
    auto archive = [](unsigned int kind, unsigned int count, unsigned int size, std::string const& raw,
                      int kindAfter = -1, int countAfter = -1) {
        VXEncoder root(1);
        root.encode(111u, kind);
        root.encode(112u, count);
        root.encode(113u, size);
        root.encode(114u, 1.0);
        // The body goes in as raw bytes: field 115 of wire type 5 is the tag 0x9D 0x07.
        std::string bytes = archiveBodyOf(root) + bytesOf({0x9D, 0x07, static_cast<unsigned int>(raw.size())}) + raw;
        // Fields after the body: 111 is tag 0xF8 0x06, 112 is 0x80 0x07.
        if (kindAfter >= 0)
            bytes += bytesOf({0xF8, 0x06, static_cast<unsigned int>(kindAfter)});
        if (countAfter >= 0)
            bytes += bytesOf({0x80, 0x07, static_cast<unsigned int>(countAfter)});
        return bytes;
    };
    Storage s(0, Kind::storageDouble, 1);
    // Each byte 2 is the zigzag form of +1, so the three differences add up to 1, 2 and 3.
    std::string const good = archive(0, 3, 4, bytesOf({0x02, 0x02, 0x02}));
    ASSERT_TRUE(decodeFrom(s, good));
    EXPECT_EQ(s.value(2), 3.0);

    // Each case breaks one rule of the good archive. The count of 4000000000 is refused because
    // each element takes at least one byte and the body has three. A lone 0x80 announces a further
    // byte that never comes. A kind or count that changes after the body would no longer describe
    // the elements already read.
    struct Case {
        char const* what;
        std::string bytes;
    } const cases[] = {
        {"element size not that of the kind", archive(0, 3, 8, bytesOf({2, 2, 2}))},
        {"unknown kind", archive(3, 3, 4, bytesOf({2, 2, 2}))},
        {"count beyond the body's bytes", archive(0, 4000000000u, 4, bytesOf({2, 2, 2}))},
        {"doubles beyond the body's bytes", archive(1, 1, 8, bytesOf({1, 2, 3, 4, 5, 6, 7}))},
        {"fewer elements than counted", archive(0, 3, 4, bytesOf({2, 2}))},
        {"varint cut in the body", archive(0, 1, 4, bytesOf({0x80}))},
        {"text longer than the body", archive(2, 1, 8, bytesOf({5, 'a', 'b'}))},
        {"kind changed after the body", archive(0, 3, 4, bytesOf({2, 2, 2}), 1)},
        {"count changed after the body", archive(0, 3, 4, bytesOf({2, 2, 2}), -1, 5)},
    };
    for (Case const& c : cases) {
        // A refused archive leaves the storage empty, not half filled or with what it held before.
        EXPECT_FALSE(decodeFrom(s, c.bytes)) << c.what;
        EXPECT_EQ(s.count(), 0u) << c.what;
    }
    // The same kind again after the body, and a count that agrees, are harmless.
    EXPECT_TRUE(decodeFrom(s, archive(0, 3, 4, bytesOf({2, 2, 2}), 0)));
    EXPECT_TRUE(decodeFrom(s, archive(0, 3, 4, bytesOf({2, 2, 2}), -1, 3)));
}

// Storage operations from several threads through vectors that share one storage.
TEST(VXVectorStorage, SharedAcrossThreads)
{
    // The threads capture this vector by value, so each one's copy refers to the same storage.
    VXVector source = VXVector::repV(1000, 0.0);
    std::vector<std::thread> threads;
    for (unsigned int t = 0; t < 4; ++t)
        threads.emplace_back([source, t] {
            for (unsigned int round = 0; round < 200; ++round) {
                VXVector copy = source;
                // Each thread writes a quarter of its own, 0 to 249, 250 to 499 and so on, so the
                // writes never meet on one element while the reference count is shared.
                VXVector slice = copy.sliceV(t * 250, t * 250 + 249);
                for (unsigned int i = 0; i < 250; ++i)
                    slice.set(i, t * 1000.0 + i);
                VXVector other = slice;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // With the threads joined, their copies and slices are gone and only source still refers to
    // the storage. A lost or doubled count would show here.
    EXPECT_EQ(source.storage()->refCount(), 1);
    // Written by thread 1 through its slice as 1 * 1000 + 0, which shows that slices write into
    // the shared storage.
    EXPECT_EQ(source.value(250), 1000.0);
    EXPECT_EQ(source.value(999), 0.0); // the last value is the source's own
    // The text form reads the storage's element, which thread 3 set to 3 * 1000 + 249.
    EXPECT_EQ(source.stringValue(999), "3249.000000");

    // Copies and slices of one vector object made and dropped on several threads at once.
    VXVector const shared = VXVector::seqV(1, 100, 1);
    threads.clear();
    for (unsigned int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (unsigned int round = 0; round < 2000; ++round) {
                // Here the threads capture the vector by reference and copy the one object at the
                // same time. The slice shrinks from 100 elements to one, and assigning it to copy
                // releases one reference to the storage while taking another to the same one.
                VXVector copy = shared;
                VXVector slice = shared.sliceV(round % 100, 99);
                copy = slice;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // After 8000 rounds of copying, slicing and assigning, the one reference left is that of
    // shared.
    EXPECT_EQ(shared.storage()->refCount(), 1);
    EXPECT_EQ(shared.value(99), 100);
}
