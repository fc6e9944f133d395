/*
 * Covers a sorted string map and its archive form. Maps are written by the encoder inside an outer
 * struct, whose body is cut out and compared with bytes built by hand from varint, field, text and
 * pair. In the other direction such bytes, well-formed or damaged, go through decode, and contents
 * turns the map into a plain list for comparison.
 */
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXStringPairs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps the order of iteration, so comparing two results also checks the sorting.
Pairs contents(VXStringPairs const& pairs)
{
    Pairs result;
    for (auto const& entry : pairs)
        result.push_back(entry);
    return result;
}

// The body of the struct (id 500) under which an owner stores the map.
std::string encodedPairs(VXStringPairs const& pairs)
{
    // The pairs need an enclosing struct to be written. Its tag and length are stripped again by
    // decoding one field and taking the struct's body.
    VXEncoder top(500);
    pairs.encode(&top);
    VXMemoryWriter writer("pairs");
    top.write(&writer);
    // Holds the archive for as long as the reader and decoder work on it. The body is then copied
    // into the returned string before these locals are destroyed.
    std::string const all(reinterpret_cast<char const*>(writer.data()), writer.size());
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(all.data()), static_cast<unsigned int>(all.size()), "");
    VXDecoder decoder(&reader);
    EXPECT_TRUE(decoder.decodeNext());
    VXStructValue const body = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(body.buffer()), body.size());
}

// body is taken by value because decode wants a pointer to writable bytes. The entry added
// beforehand must be gone afterwards: decode replaces the content and does not merge.
VXStringPairs decodedPairs(std::string body)
{
    VXStringPairs pairs;
    pairs["stale"] = "removed by decode";
    EXPECT_TRUE(pairs.decode(VXStructValue(reinterpret_cast<unsigned char*>(body.data()),
                                           static_cast<unsigned int>(body.size()))));
    return pairs;
}

// Hand-built fields: tag = id * 8 + wire type, then a length and the bytes.
std::string varint(unsigned int value)
{
    // Seven bits at a time, lowest first, with 0x80 set while more follow. The pair tag 108 * 8 +
    // 4 = 868 becomes E4 06. The loop runs at least once, so 0 still yields one byte.
    std::string out;
    do {
        unsigned char byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out += static_cast<char>(byte);
    } while (value);
    return out;
}

// type must stay below 8 or it would spill into the id. Text "a" under id 101 has the tag 101 * 8
// + 3 = 811, so the bytes are AB 06 01 61.
std::string field(unsigned int id, unsigned int type, std::string const& payload)
{
    return varint(id * 8 + type) + varint(static_cast<unsigned int>(payload.size())) + payload;
}

std::string text(unsigned int id, std::string const& value)
{
    return field(id, 3, value);
}

// A pair is a struct under id 108, with its key in field 101 and its value in field 102.
std::string pair(std::string const& inner)
{
    return field(108, 4, inner);
}

// Reading through a const map returns an empty string and adds nothing, whereas the non-const
// operator inserts the key. That is why valueForKey fails before that access and succeeds after
// it.
TEST(VXStringPairs, ReadingMissingKeys)
{
    VXStringPairs pairs;
    VXStringPairs const& constant = pairs;
    EXPECT_EQ(constant["missing"], "");
    EXPECT_EQ(pairs.find("missing"), pairs.end());
    EXPECT_TRUE(pairs.empty());

    std::string value = "unchanged";
    EXPECT_FALSE(pairs.valueForKey("missing", value));
    EXPECT_EQ(value, "unchanged");

    EXPECT_EQ(pairs["missing"], "");
    EXPECT_NE(pairs.find("missing"), pairs.end());
    EXPECT_TRUE(pairs.valueForKey("missing", value));
    EXPECT_EQ(value, "");
}

// Upper case sorts first because 'A' is 0x41 and 'a' is 0x61. A second assignment to a key
// replaces its value.
TEST(VXStringPairs, KeysAreCaseSensitiveAndSortedByteWise)
{
    VXStringPairs pairs;
    pairs["b"] = "2";
    pairs["a"] = "1";
    pairs["A"] = "upper";
    pairs["a"] = "one";
    EXPECT_EQ(contents(pairs), (Pairs{{"A", "upper"}, {"a", "one"}, {"b", "2"}}));

    // Copies are independent: changing the source later does not reach them, and assignment drops
    // what the target held.
    VXStringPairs copy(pairs);
    pairs["b"] = "changed";
    EXPECT_EQ(copy["b"], "2");
    VXStringPairs assigned;
    assigned["x"] = "gone";
    assigned = pairs;
    EXPECT_EQ(contents(assigned), contents(pairs));
}

// Pairs are written in key order, not in order of insertion. An empty value still gets its field,
// with length 0, while an empty map writes no bytes at all.
TEST(VXStringPairs, ArchiveForm)
{
    EXPECT_EQ(encodedPairs(VXStringPairs()), "");

    VXStringPairs pairs;
    pairs["b"] = "2";
    pairs["a"] = "";
    EXPECT_EQ(encodedPairs(pairs), pair(text(101, "a") + text(102, "")) + pair(text(101, "b") + text(102, "2")));
}

TEST(VXStringPairs, EncodeDecodeRoundTrip)
{
    VXStringPairs pairs;
    pairs[""] = "empty key";
    pairs["empty value"] = "";
    pairs["split"] = "0.25|0.75";
    // A key beyond ASCII and a value with a zero byte inside show that lengths, not terminators,
    // mark the ends.
    pairs["Grüße"] = std::string("with\0nul", 8);
    EXPECT_EQ(contents(decodedPairs(encodedPairs(pairs))), contents(pairs));
    EXPECT_TRUE(decodedPairs("").empty());
}

TEST(VXStringPairs, DecodingIsTolerant)
{
    struct Case {
        char const* name;
        std::string body;
        Pairs expected;
    };
    // Each body must decode with success, whatever it contains. In "\x0B\x09x" the first byte, 11
    // = 1 * 8 + 3, announces a text under id 1 with nine bytes, but one follows; no field is
    // found, and the pair stays empty. In the last row 50 bytes are announced and two are there,
    // so decoding ends and keeps the pair read before.
    std::vector<Case> const cases = {
        {"later pair wins", pair(text(101, "k") + text(102, "1")) + pair(text(101, "k") + text(102, "2")),
         {{"k", "2"}}},
        {"missing key", pair(text(102, "v")), {{"", "v"}}},
        {"missing value", pair(text(101, "k")), {{"k", ""}}},
        {"later id inside a pair wins", pair(text(101, "k1") + text(102, "v1") + text(101, "k2") + text(102, "v2")),
         {{"k2", "v2"}}},
        {"other ids are skipped",
         text(7, "x") + field(9, 4, text(101, "no")) + pair(text(103, "y") + text(101, "k") + field(55, 4, "")) +
             varint(13 * 8) + varint(5),
         {{"k", ""}}},
        // Any payload under the pair id is read as a pair's fields; a number has none and is skipped
        // rather than taken for the previous pair again.
        {"pair id with a text payload", text(108, text(101, "k") + text(102, "v")), {{"k", "v"}}},
        {"pair id with numbers", pair(text(101, "k") + text(102, "v")) + varint(108 * 8) + varint(3) +
                                     varint(108 * 8 + 1) + varint(4) + varint(108 * 8 + 2) + std::string(8, '\0'),
         {{"k", "v"}}},
        {"pair id with bytes that are no fields", text(108, "\x0B\x09x"), {{"", ""}}},
        {"key with a number", pair(text(102, "v") + varint(101 * 8) + varint(5)), {{"", "v"}}},
        {"value as a number after a key text", pair(text(101, "k") + varint(102 * 8 + 1) + varint(2)), {{"k", ""}}},
        {"key and value of other payload types", pair(field(101, 4, "kk") + field(102, 7, "vv")), {{"kk", "vv"}}},
        {"cut short", pair(text(101, "a")) + varint(108 * 8 + 4) + varint(50) + "xx", {{"a", ""}}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(contents(decodedPairs(c.body)), c.expected) << c.name;
}

} // namespace
