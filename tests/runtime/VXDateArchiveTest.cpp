/*
 * Checks the archive form of VXDateTime and VXDateRange in both directions: exact bytes, round
 * trips, and bodies that are incomplete or out of range. Round trips go through a full struct with
 * its header, while the lenient cases hand bare field bytes straight to decode(). Each target
 * object starts with other contents in those cases, so a field that is not reset shows up in the
 * result.
 */
#include "runtime/VXDateRange.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The bytes of one top-level struct (id 1) that holds the object's fields.
Bytes encoded(VXObject const& object)
{
    VXEncoder encoder(1);
    object.encode(&encoder);
    VXMemoryWriter writer("");
    EXPECT_GT(encoder.write(&writer), 0u);
    return Bytes(writer.data(), writer.data() + writer.size());
}

// Decodes a struct body given as bytes into the object.
void decodeBody(VXObject& object, Bytes body)
{
    // For an empty body data() may be null, so decode() has to cope with a null pointer and length
    // 0.
    VXStructValue const value(body.data(), static_cast<unsigned int>(body.size()));
    EXPECT_TRUE(object.decode(value));
}

// Reads back what encoded() produced.
void decodeTopLevel(VXObject& object, Bytes bytes)
{
    VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), "");
    VXDecoder decoder(&reader);
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on to compare
    // an object that was not decoded.
    ASSERT_TRUE(decoder.decodeNext());
    ASSERT_EQ(decoder.id(), 1u);
    ASSERT_EQ(decoder.type(), 4u);
    EXPECT_TRUE(object.decode(decoder.structValue()));
}

std::string text(VXDateTime const& value)
{
    return value.date().displayISO() + " " + value.time().displayTimeLong();
}

TEST(VXDateTimeArchive, FieldsAndBytes)
{
    // The date is stored as days since 1901-01-01, here 41151, and the time as milliseconds since
    // midnight: 37230.5 seconds make 37230500.
    VXDateTime const value(2013, 9, 1, 10, 20, 30, 500);
    Bytes const bytes = encoded(value);
    // Tag of struct 1, length 11, then field 103 = 41151 and field 104 = 37230500.
    EXPECT_EQ(bytes, (Bytes{0x0C, 0x0B, 0xB8, 0x06, 0xBF, 0xC1, 0x02, 0xC0, 0x06, 0xA4, 0xAF, 0xE0, 0x11}));

    VXDateTime back(2000, 1, 1, 1, 1, 1, 1);
    decodeTopLevel(back, bytes);
    EXPECT_EQ(back, value);

    for (VXDateTime const& v : {nullDateTime, maxDateTime, VXDateTime(1999, 12, 31, 23, 59, 59, 999)}) {
        VXDateTime round;
        decodeTopLevel(round, encoded(v));
        EXPECT_EQ(round, v) << text(v);
    }
}

// Each field is judged by itself, so a bad one falls back to zero and the other survives. The bad
// date is 72684, one day past 2099-12-31, and the bad time is 86400000, exactly 24 hours. In the
// cut case the last byte still announces another, so the time is dropped.
TEST(VXDateTimeArchive, DecodingIsLenient)
{
    struct Case {
        char const* name;
        Bytes body;
        char const* expected;
    } const cases[] = {
        {"empty", {}, "1901-01-01 00:00:00.000"},
        {"date out of range", {0xB8, 0x06, 0xEC, 0xB7, 0x04, 0xC0, 0x06, 0x01}, "1901-01-01 00:00:00.001"},
        {"time out of range", {0xB8, 0x06, 0x1F, 0xC0, 0x06, 0x80, 0xB8, 0x99, 0x29}, "1901-02-01 00:00:00.000"},
        {"unknown ids skipped", {0x0B, 0x02, 'h', 'i', 0xB8, 0x06, 0x1F, 0x08, 0x05}, "1901-02-01 00:00:00.000"},
        {"wrong wire type ignored", {0xBB, 0x06, 0x01, 0x1F, 0xC0, 0x06, 0x05}, "1901-01-01 00:00:00.005"},
        {"cut short", {0xB8, 0x06, 0x1F, 0xC0, 0x06, 0xA4, 0xAF}, "1901-02-01 00:00:00.000"},
        {"later field wins", {0xB8, 0x06, 0x1F, 0xB8, 0x06, 0x00}, "1901-01-01 00:00:00.000"},
    };
    for (Case const& c : cases) {
        VXDateTime value(2013, 9, 1, 10, 20, 30, 500);
        decodeBody(value, c.body);
        EXPECT_EQ(text(value), c.expected) << c.name;
    }
}

TEST(VXDateRangeArchive, FieldsAndBytes)
{
    VXDateRange const range(VXDate(2013, 9, 1), 31u);
    Bytes const bytes = encoded(range);
    EXPECT_EQ(bytes, (Bytes{0x0C, 0x08, 0xC8, 0x06, 0xBF, 0xC1, 0x02, 0xD0, 0x06, 0x1F}));
    VXDateRange back(VXDate(2000, 1, 1), 5u);
    decodeTopLevel(back, bytes);
    EXPECT_EQ(back, range);
}

// The limit on the length depends on the first day, yet the fields may come in either order. In
// the long case day 72653 is 2099-12-01, which leaves 31 days. The stored length is 4294967295,
// and adding it to the day in 32 bits would wrap round to 72652.
TEST(VXDateRangeArchive, DecodingIsLenient)
{
    struct Case {
        char const* name;
        Bytes body;
        char const* from;
        unsigned int length;
    } const cases[] = {
        {"empty", {}, "1901-01-01", 0},
        {"first day out of range", {0xC8, 0x06, 0xEC, 0xB7, 0x04, 0xD0, 0x06, 0x1F}, "1901-01-01", 31},
        {"length before first day", {0xD0, 0x06, 0x1F, 0xC8, 0x06, 0xBF, 0xC1, 0x02}, "2013-09-01", 31},
        // A length past 2099-12-31 is cut to the calendar's end.
        {"length too long", {0xC8, 0x06, 0xCD, 0xB7, 0x04, 0xD0, 0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "2099-12-01", 31},
        {"wrong wire type ignored", {0xD3, 0x06, 0x01, 0x1F}, "1901-01-01", 0},
    };
    for (Case const& c : cases) {
        VXDateRange range(VXDate(2013, 1, 1), 5u);
        decodeBody(range, c.body);
        EXPECT_EQ(range.from().displayISO(), c.from) << c.name;
        EXPECT_EQ(range.length(), c.length) << c.name;
    }
}

} // namespace
