/*
 * Checks the streaming FIT decoder against files built in memory, and at the end against a
 * recorded file read by another parser. A FitWriter collects definitions and data, file() returns
 * the finished bytes, and fittest::decode feeds them to the decoder in chunks of a chosen size,
 * gathering the messages by type with the last result and failure. Some tests call read() or
 * FitConvert_Read directly: the same chunk is passed again until the result is no longer "message
 * available". Many tests share smallActivity(), so a change to its values or layout also changes
 * the byte offsets, counts and expected numbers used further down.
 */
#include "FitTestSupport.h"

#include "import/VXFitConvert.h"
#include "import/VXFitDecoder.h"
#include "import/VXFitMessages.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using fittest::cat;
using fittest::Decoded;
using fittest::FitWriter;
using fittest::u16;
using fittest::u32;
using R = VXFitDecoder;
using F = VXFitDecoder::Failure;

// Base type bytes as a file writes them.
constexpr uint8_t kEnum = 0x00, kSInt8 = 0x01, kUInt8 = 0x02, kSInt16 = 0x83, kUInt16 = 0x84, kSInt32 = 0x85,
                  kUInt32 = 0x86, kString = 0x07, kFloat32 = 0x88, kUInt32z = 0x8C, kByte = 0x0D;

// Passes the input as a single chunk. An empty input gets a chunk size of 1, so the size is never
// zero.
Decoded decodeWhole(std::vector<uint8_t> const& bytes)
{
    return fittest::decode(bytes, bytes.empty() ? 1 : bytes.size());
}

// Gives a record in which no field was set. If no record came out, the caller still gets a zeroed
// structure, and the failed expectation is already noted.
FIT_RECORD_MESG invalidRecord()
{
    // A file that defines a record with no field at all gives the structure of invalid values.
    FitWriter w;
    w.define(0, FIT_MESG_NUM_RECORD, {});
    w.data(0, {});
    Decoded const d = decodeWhole(w.file());
    // ASSERT_EQ returns without a value and so needs a void function. This one returns a record,
    // hence the non-fatal check and the test for an empty list below.
    EXPECT_EQ(d.records.size(), 1u);
    return d.records.empty() ? FIT_RECORD_MESG{} : d.records[0];
}

// A small activity: file_id, two records, an event, a lap, a session, an activity.
FitWriter smallActivity()
{
    // The writer is returned rather than its bytes, so that a caller can choose the header size
    // and protocol version in file(). The bytes of each data call must match the fields of the
    // definition before it in order and size, since nothing in the data marks where a field
    // begins.
    FitWriter w;
    w.define(0, FIT_MESG_NUM_FILE_ID,
             {{0, 1, kEnum}, {1, 2, kUInt16}, {2, 2, kUInt16}, {3, 4, kUInt32z}, {4, 4, kUInt32}});
    // The serial number lies above 2147483647, so a reading through a signed 32-bit value would
    // show up.
    w.data(0, cat({{4}, u16(1), u16(1036), u32(3812345678u), u32(1000000000)}));
    w.define(1, FIT_MESG_NUM_RECORD,
             {{253, 4, kUInt32}, {3, 1, kUInt8}, {6, 2, kUInt16}, {5, 4, kUInt32}, {13, 1, kSInt8}});
    // 0xFB is -5 as a signed byte, and 0xFC in the next record is -4. The heart rates rise from
    // 140 by one per record, which the import loop test relies on.
    w.data(1, cat({u32(1000000001), {140}, u16(5890), u32(338), {0xFB}}));
    w.data(1, cat({u32(1000000002), {141}, u16(5900), u32(928), {0xFC}}));
    w.define(2, FIT_MESG_NUM_EVENT, {{253, 4, kUInt32}, {0, 1, kEnum}, {1, 1, kEnum}});
    w.data(2, cat({u32(1000000003), {0}, {4}}));
    w.define(3, FIT_MESG_NUM_LAP, {{253, 4, kUInt32}, {2, 4, kUInt32}, {7, 4, kUInt32}, {9, 4, kUInt32}});
    w.data(3, cat({u32(1000000003), u32(1000000000), u32(3000), u32(928)}));
    w.define(4, FIT_MESG_NUM_SESSION,
             {{253, 4, kUInt32}, {2, 4, kUInt32}, {5, 1, kEnum}, {6, 1, kEnum}, {7, 4, kUInt32}, {44, 2, kUInt16}});
    w.data(4, cat({u32(1000000003), u32(1000000000), {5}, {17}, u32(3000), u16(2500)}));
    w.define(5, FIT_MESG_NUM_ACTIVITY, {{253, 4, kUInt32}, {1, 2, kUInt16}, {5, 4, kUInt32}});
    // The local time is 7200 seconds ahead of the time stamp, two hours, so mixing up the two
    // fields would be noticed.
    w.data(5, cat({u32(1000000003), u16(1), u32(1000007203)}));
    return w;
}

TEST(VXFitDecoder, DecodesTheMessagesOfASmallActivity)
{
    Decoded const d = decodeWhole(smallActivity().file());
    EXPECT_EQ(d.last, R::kEndOfFile);
    EXPECT_EQ(d.files, 1u);
    ASSERT_EQ(d.fileIds.size(), 1u);
    EXPECT_EQ(d.fileIds[0].type, 4);
    EXPECT_EQ(d.fileIds[0].manufacturer, 1);
    EXPECT_EQ(d.fileIds[0].product, 1036);
    EXPECT_EQ(d.fileIds[0].serial_number, 3812345678u);
    EXPECT_EQ(d.fileIds[0].time_created, 1000000000u);
    EXPECT_EQ(d.fileIds[0].number, kFitUInt16Invalid);

    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[0].timestamp, 1000000001u);
    EXPECT_EQ(d.records[0].heart_rate, 140);
    EXPECT_EQ(d.records[0].speed, 5890);
    EXPECT_EQ(d.records[0].enhanced_speed, 5890u) << "the 16-bit speed stands in for the missing 32-bit one";
    EXPECT_EQ(d.records[0].distance, 338u);
    EXPECT_EQ(d.records[0].temperature, -5);
    EXPECT_EQ(d.records[1].temperature, -4);
    EXPECT_EQ(d.records[0].power, kFitUInt16Invalid);
    EXPECT_EQ(d.records[0].altitude, kFitUInt16Invalid);
    EXPECT_EQ(d.records[0].enhanced_altitude, kFitUInt32Invalid);
    EXPECT_EQ(d.records[0].position_lat, kFitSInt32Invalid);
    // The file has no such field, so its bytes must all keep the fill value for byte arrays.
    for (uint8_t b : d.records[0].compressed_speed_distance)
        EXPECT_EQ(b, 0xFF);

    ASSERT_EQ(d.events.size(), 1u);
    EXPECT_EQ(d.events[0].event, 0);
    EXPECT_EQ(d.events[0].event_type, 4);
    ASSERT_EQ(d.laps.size(), 1u);
    EXPECT_EQ(d.laps[0].total_elapsed_time, 3000u);
    EXPECT_EQ(d.laps[0].total_distance, 928u);
    ASSERT_EQ(d.sessions.size(), 1u);
    EXPECT_EQ(d.sessions[0].sport, 5);
    EXPECT_EQ(d.sessions[0].sub_sport, 17);
    EXPECT_EQ(d.sessions[0].pool_length, 2500);
    EXPECT_EQ(d.sessions[0].start_time, 1000000000u);
    EXPECT_EQ(d.sessions[0].total_distance, kFitUInt32Invalid);
    ASSERT_EQ(d.activities.size(), 1u);
    EXPECT_EQ(d.activities[0].local_timestamp, 1000007203u);
    EXPECT_EQ(d.activities[0].num_sessions, 1);
}

// Chunk size 1 splits all values of several bytes. A record here takes 13 bytes with its header
// byte, so the larger sizes up to 40 put several messages in one chunk, and the decoder has to
// stop and go on inside it.
TEST(VXFitDecoder, GivesTheSameMessagesForEveryChunkSize)
{
    std::vector<uint8_t> const bytes = smallActivity().file();
    Decoded const whole = decodeWhole(bytes);
    for (size_t chunk = 1; chunk <= 40; ++chunk) {
        Decoded const d = fittest::decode(bytes, chunk);
        EXPECT_EQ(d.last, R::kEndOfFile) << chunk;
        EXPECT_EQ(d.counts, whole.counts) << chunk;
        ASSERT_EQ(d.records.size(), whole.records.size());
        // Comparing raw memory covers all fields at once, the invalid ones included. The sizes
        // were asserted equal just before, so the comparison stays inside both lists.
        EXPECT_EQ(0, std::memcmp(d.records.data(), whole.records.data(), d.records.size() * sizeof(FIT_RECORD_MESG)));
        ASSERT_EQ(d.sessions.size(), 1u);
        EXPECT_EQ(0, std::memcmp(&d.sessions[0], &whole.sessions[0], sizeof(FIT_SESSION_MESG)));
    }
}

TEST(VXFitDecoder, MissingFieldsHoldTheirInvalidValues)
{
    FIT_RECORD_MESG const r = invalidRecord();
    EXPECT_EQ(r.timestamp, kFitUInt32Invalid);
    EXPECT_EQ(r.position_lat, kFitSInt32Invalid);
    EXPECT_EQ(r.position_long, kFitSInt32Invalid);
    EXPECT_EQ(r.distance, kFitUInt32Invalid);
    EXPECT_EQ(r.speed, kFitUInt16Invalid);
    EXPECT_EQ(r.grade, kFitSInt16Invalid);
    EXPECT_EQ(r.heart_rate, kFitUInt8Invalid);
    EXPECT_EQ(r.temperature, kFitSInt8Invalid);
    EXPECT_EQ(r.left_right_balance, kFitUInt8Invalid);
    EXPECT_EQ(r.combined_pedal_smoothness, kFitUInt8Invalid);
    EXPECT_EQ(r.enhanced_speed, kFitUInt32Invalid);

    // The same empty definition for two other messages. Their serial numbers show that the fill
    // value depends on the field's type and is not one byte pattern for the whole structure.
    FitWriter w;
    w.define(0, FIT_MESG_NUM_FILE_ID, {});
    w.data(0, {});
    w.define(1, FIT_MESG_NUM_DEVICE_INFO, {});
    w.data(1, {});
    Decoded const d = decodeWhole(w.file());
    ASSERT_EQ(d.fileIds.size(), 1u);
    EXPECT_EQ(d.fileIds[0].serial_number, kFitUInt32zInvalid) << "a uint32z field is invalid at 0";
    EXPECT_EQ(d.fileIds[0].manufacturer, kFitUInt16Invalid);
    ASSERT_EQ(d.deviceInfos.size(), 1u);
    EXPECT_EQ(d.deviceInfos[0].device_type, kFitUInt8Invalid);
    EXPECT_EQ(d.deviceInfos[0].serial_number, kFitUInt32zInvalid);
}

TEST(VXFitDecoder, ReadsEachDefinitionInItsOwnByteOrder)
{
    FitWriter w;
    // This sets the order that the following definition announces. The data bytes are not turned
    // round by it, which is why each u16 and u32 below is also told to write big-endian.
    w.setBigEndian(true);
    w.define(0, FIT_MESG_NUM_RECORD,
             {{253, 4, kUInt32}, {0, 4, kSInt32}, {6, 2, kUInt16}, {9, 2, kSInt16}, {73, 4, kUInt32}});
    w.data(0, cat({u32(1000000001, true), u32(uint32_t(-123456789), true), u16(4321, true), u16(uint16_t(-250), true),
                   u32(98765, true)}));
    w.setBigEndian(false);
    // Local type 0 stays defined as big-endian while type 1 is little-endian, so the order must
    // belong to the definition and not to the file. Read the wrong way round, the speed 4321
    // (0x10E1) would come out as 57616 (0xE110).
    w.define(1, FIT_MESG_NUM_RECORD, {{253, 4, kUInt32}, {0, 4, kSInt32}, {6, 2, kUInt16}});
    w.data(1, cat({u32(1000000002), u32(uint32_t(-123456789)), u16(4321)}));
    Decoded const d = decodeWhole(w.file());
    ASSERT_EQ(d.records.size(), 2u);
    for (FIT_RECORD_MESG const& r : d.records) {
        EXPECT_EQ(r.position_lat, -123456789);
        EXPECT_EQ(r.speed, 4321);
    }
    EXPECT_EQ(d.records[0].timestamp, 1000000001u);
    EXPECT_EQ(d.records[0].grade, -250);
    EXPECT_EQ(d.records[0].enhanced_speed, 98765u) << "a 32-bit speed in the file is kept as it is";
    EXPECT_EQ(d.records[1].timestamp, 1000000002u);
}

TEST(VXFitDecoder, EnhancedSpeedAndAltitudeServeOldAndNewDevices)
{
    FitWriter w;
    // A newer device: only the 32-bit fields.
    w.define(0, FIT_MESG_NUM_RECORD, {{73, 4, kUInt32}, {78, 4, kUInt32}});
    // 70000 does not fit in 16 bits, so the value can only be right if the 32-bit field was taken
    // whole.
    w.data(0, cat({u32(70000), u32(2600)}));
    // An older one: only the 16-bit fields, in the record and in the session.
    w.define(1, FIT_MESG_NUM_RECORD, {{6, 2, kUInt16}, {2, 2, kUInt16}});
    w.data(1, cat({u16(5890), u16(2550)}));
    w.define(2, FIT_MESG_NUM_SESSION, {{14, 2, kUInt16}, {15, 2, kUInt16}, {49, 2, kUInt16}});
    // The third value is the 16-bit invalid value. Simply widened it would be 65535, which looks
    // like a real altitude in a 32-bit field, so the invalid value has to be translated as well.
    w.data(2, cat({u16(4000), u16(9000), u16(kFitUInt16Invalid)}));
    Decoded const d = decodeWhole(w.file());
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[0].enhanced_speed, 70000u);
    EXPECT_EQ(d.records[0].enhanced_altitude, 2600u);
    EXPECT_EQ(d.records[0].speed, kFitUInt16Invalid) << "the 16-bit field is not made up";
    EXPECT_EQ(d.records[0].altitude, kFitUInt16Invalid);
    EXPECT_EQ(d.records[1].enhanced_speed, 5890u);
    EXPECT_EQ(d.records[1].enhanced_altitude, 2550u);
    ASSERT_EQ(d.sessions.size(), 1u);
    EXPECT_EQ(d.sessions[0].enhanced_avg_speed, 4000u);
    EXPECT_EQ(d.sessions[0].enhanced_max_speed, 9000u);
    EXPECT_EQ(d.sessions[0].enhanced_avg_altitude, kFitUInt32Invalid) << "an invalid 16-bit value stays invalid";
}

TEST(VXFitDecoder, ConvertsFieldsStoredWithAnotherBaseType)
{
    FitWriter w;
    // heart_rate as uint16, power as uint8, speed as float32, cadence as uint16 too large for a byte,
    // serial number as a plain uint32 holding that type's invalid value.
    w.define(0, FIT_MESG_NUM_RECORD, {{3, 2, kUInt16}, {7, 1, kUInt8}, {6, 4, kFloat32}, {4, 2, kUInt16}});
    // The fraction tells cutting off from rounding: the test expects 4321, while rounding would
    // give 4322.
    float const speed = 4321.75f;
    uint32_t speedBits;
    // Copies the bits of the float, so that u32() can write them as the four bytes of a float32
    // field. A plain conversion to an integer would lose the format under test.
    std::memcpy(&speedBits, &speed, 4);
    // The cadence of 300 must be refused. Cut to its low byte it would become 44, a believable but
    // wrong value.
    w.data(0, cat({u16(151), {250}, u32(speedBits), u16(300)}));
    w.define(1, FIT_MESG_NUM_FILE_ID, {{3, 4, kUInt32}, {1, 1, kUInt8}});
    // Invalid is judged by the type in the file, before the conversion. 0xFFFFFFFF would be a
    // usable uint32z number, and 255 a usable uint16 one, but both are the invalid values of the
    // types they are stored with here.
    w.data(1, cat({u32(0xFFFFFFFF), {0xFF}}));
    w.define(2, FIT_MESG_NUM_RECORD, {{3, 2, kUInt16}, {13, 2, kSInt16}});
    w.data(2, cat({u16(0xFFFF), u16(uint16_t(-12))}));
    Decoded const d = decodeWhole(w.file());
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[0].heart_rate, 151);
    EXPECT_EQ(d.records[0].power, 250);
    EXPECT_EQ(d.records[0].speed, 4321);
    EXPECT_EQ(d.records[0].cadence, kFitUInt8Invalid) << "a value that does not fit stays invalid";
    EXPECT_EQ(d.records[1].heart_rate, kFitUInt8Invalid) << "the file's invalid value stays invalid";
    EXPECT_EQ(d.records[1].temperature, -12);
    ASSERT_EQ(d.fileIds.size(), 1u);
    EXPECT_EQ(d.fileIds[0].serial_number, kFitUInt32zInvalid);
    EXPECT_EQ(d.fileIds[0].manufacturer, kFitUInt16Invalid);
}

TEST(VXFitDecoder, TakesByteArraysAndFirstElementsOfArrays)
{
    FitWriter w;
    // compressed_speed_distance of 3 bytes; heart_rate written as an array of two bytes; a string
    // in a field that the structure keeps as a number is left out.
    w.define(0, FIT_MESG_NUM_RECORD, {{8, 3, kByte}, {3, 2, kUInt8}, {4, 4, kString}});
    // The three parts take 3, 2 and 4 bytes. Heart rate keeps the first element, 77, and 78 is
    // passed over. The text has its own terminating zero as the fourth byte.
    w.data(0, {0xF4, 0x01, 0x02, 77, 78, 'a', 'b', 'c', 0});
    // One byte fewer than the structure holds: the bytes present are filled from the front and the
    // third must stay 0xFF.
    w.define(1, FIT_MESG_NUM_RECORD, {{8, 2, kByte}});
    w.data(1, {0x10, 0x20});
    Decoded const d = decodeWhole(w.file());
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[0].compressed_speed_distance[0], 0xF4);
    EXPECT_EQ(d.records[0].compressed_speed_distance[1], 0x01);
    EXPECT_EQ(d.records[0].compressed_speed_distance[2], 0x02);
    EXPECT_EQ(d.records[0].heart_rate, 77);
    EXPECT_EQ(d.records[0].cadence, kFitUInt8Invalid);
    EXPECT_EQ(d.records[1].compressed_speed_distance[0], 0x10);
    EXPECT_EQ(d.records[1].compressed_speed_distance[1], 0x20);
    EXPECT_EQ(d.records[1].compressed_speed_distance[2], 0xFF);
}

// Definitions a damaged or careless writer makes: unknown base types, sizes that are not a
// multiple of the type's size or smaller than it, empty fields. Each field still takes the bytes
// its size says, so the fields after it are read in their place.
TEST(VXFitDecoder, ReadsPastOddFieldDefinitions)
{
    FitWriter w;
    w.define(0, FIT_MESG_NUM_RECORD,
             {{3, 1, 0x1F},      // heart_rate of an unknown base type
              {6, 3, kUInt16},   // speed: one and a half values
              {4, 0, kUInt8},    // cadence without bytes
              {253, 6, kUInt32}, // time stamp with two spare bytes
              {7, 1, kUInt16},   // power: too short for one value
              {2, 5, 0x91},      // altitude of base type 17, one past the last known
              {13, 1, kSInt8}});
    // The bytes follow the sizes in the definition: 1, 3, 0, 6, 1, 5 and 1, together 17. The
    // temperature comes last on purpose of position: -7 is read only if all the odd fields before
    // it were passed over by exactly their stated size.
    w.data(0, cat({{150}, u16(4000), {0xAA}, u32(1000000010), {1, 2}, {0x30}, {1, 2, 3, 4, 5}, {uint8_t(-7)}}));
    w.define(1, FIT_MESG_NUM_RECORD, {{13, 1, kSInt8}});
    // 1000000000 is a multiple of 32, so the low five bits of the time just read are 10 and the
    // offset written here is 13. The difference of 3 leads to 1000000013, provided that the
    // six-byte time stamp field set the base.
    w.compressed(1, (1000000010 + 3) & 0x1F, {uint8_t(-8)});
    Decoded const d = decodeWhole(w.file());
    EXPECT_EQ(d.last, R::kEndOfFile);
    ASSERT_EQ(d.records.size(), 2u);
    FIT_RECORD_MESG const& r = d.records[0];
    EXPECT_EQ(r.heart_rate, kFitUInt8Invalid);
    EXPECT_EQ(r.speed, 4000);
    EXPECT_EQ(r.cadence, kFitUInt8Invalid);
    EXPECT_EQ(r.timestamp, 1000000010u);
    EXPECT_EQ(r.power, kFitUInt16Invalid);
    EXPECT_EQ(r.altitude, kFitUInt16Invalid);
    EXPECT_EQ(r.temperature, -7);
    EXPECT_EQ(d.records[1].timestamp, 1000000013u) << "the odd time stamp field still sets the time base";
    EXPECT_EQ(d.records[1].temperature, -8);
}

TEST(VXFitDecoder, CompressedTimestampsCountFromTheLastFullOne)
{
    FitWriter w;
    w.define(0, FIT_MESG_NUM_RECORD, {{253, 4, kUInt32}, {3, 1, kUInt8}});
    // Types 1 and 2 have no time stamp field, so the times expected for them can come only from
    // the offset in the record header.
    w.define(1, FIT_MESG_NUM_RECORD, {{3, 1, kUInt8}});
    w.define(2, FIT_MESG_NUM_EVENT, {{0, 1, kEnum}, {1, 1, kEnum}});
    uint32_t const base = 1000000000u + 0x1C; // low five bits 28
    w.data(0, cat({u32(base), {100}}));
    // The offset replaces the low five bits of the last time, and the step forward is the
    // difference modulo 32. Here 30 - 28 gives 2; next, 2 - 30 is -28, which is 4 modulo 32, so
    // the time goes to base + 6.
    w.compressed(1, 0x1E, {101});  // +2
    w.compressed(1, 0x02, {102});  // rolls over: +4 more
    w.compressed(1, 0x02, {103});  // same offset: same time
    w.compressed(2, 0x05, {0, 0}); // an event takes the time too
    w.data(0, cat({u32(base + 100), {104}}));
    // The full time stamp before this one ends in five zero bits, as base + 100 is 1000000128. The
    // offset is therefore 1, and a decoder still counting from the older time, base + 9, would
    // give another result.
    w.compressed(1, (base + 101) & 0x1F, {105});
    Decoded const d = decodeWhole(w.file());
    ASSERT_EQ(d.records.size(), 6u);
    EXPECT_EQ(d.records[0].timestamp, base);
    EXPECT_EQ(d.records[1].timestamp, base + 2);
    EXPECT_EQ(d.records[2].timestamp, base + 6);
    EXPECT_EQ(d.records[3].timestamp, base + 6);
    ASSERT_EQ(d.events.size(), 1u);
    EXPECT_EQ(d.events[0].timestamp, base + 9);
    EXPECT_EQ(d.records[4].timestamp, base + 100);
    EXPECT_EQ(d.records[5].timestamp, base + 101);
    EXPECT_EQ(d.records[5].heart_rate, 105);
}

TEST(VXFitDecoder, SkipsDeveloperFieldsUnknownMessagesAndUnknownFields)
{
    FitWriter w;
    // The second list holds the developer fields, of 5 and 2 bytes. They come after the normal
    // fields in the data, and their sizes must count towards the length of the record although no
    // value is taken from them.
    w.define(0, FIT_MESG_NUM_RECORD, {{253, 4, kUInt32}, {250, 3, kByte}, {3, 1, kUInt8}},
             {{0, 5, 0}, {1, 2, 0}});
    w.data(0, cat({u32(1000000001), {9, 9, 9}, {120}, {1, 2, 3, 4, 5}, {6, 7}}));
    w.define(1, 49 /* file_creator */, {{0, 2, kUInt16}});
    w.data(1, u16(123));
    w.define(2, 65280 /* manufacturer specific */, {{0, 200, kByte}});
    w.data(2, std::vector<uint8_t>(200, 0x5A));
    // This record follows two messages that are not reported. It is read correctly only if their
    // data was passed over by the defined sizes, 2 and 200 bytes, and if the definition of local
    // type 0 is still in force.
    w.data(0, cat({u32(1000000002), {9, 9, 9}, {121}, {1, 2, 3, 4, 5}, {6, 7}}));
    Decoded const d = decodeWhole(w.file());
    EXPECT_EQ(d.last, R::kEndOfFile);
    EXPECT_EQ(d.counts.size(), 1u) << "only records are reported";
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[0].heart_rate, 120);
    EXPECT_EQ(d.records[1].heart_rate, 121);
    EXPECT_EQ(d.records[1].timestamp, 1000000002u);
}

TEST(VXFitDecoder, ALocalTypeMayBeDefinedAgain)
{
    FitWriter w;
    w.define(0, FIT_MESG_NUM_RECORD, {{3, 1, kUInt8}});
    w.data(0, {90});
    // The new definition also has another length, two data bytes instead of one, so a leftover of
    // the old one would put the reading out of step.
    w.define(0, FIT_MESG_NUM_EVENT, {{0, 1, kEnum}, {1, 1, kEnum}});
    w.data(0, {0, 1});
    Decoded const d = decodeWhole(w.file());
    ASSERT_EQ(d.records.size(), 1u);
    ASSERT_EQ(d.events.size(), 1u);
    EXPECT_EQ(d.events[0].event_type, 1);
}

TEST(VXFitDecoder, ReadsTwelveFourteenAndLongerHeaders)
{
    // The first byte of the file states the header size. The records must be looked for after that
    // many bytes, not at a fixed place.
    for (unsigned size : {12u, 14u, 16u}) {
        Decoded const d = decodeWhole(smallActivity().file(size));
        EXPECT_EQ(d.last, R::kEndOfFile) << size;
        EXPECT_EQ(d.records.size(), 2u) << size;
    }
    // A header CRC of zero was not computed.
    std::vector<uint8_t> bytes = smallActivity().file(14);
    bytes[12] = bytes[13] = 0;
    // The file CRC covers the header too, so clearing bytes 12 and 13 made it wrong. It is
    // computed again over everything but its own two bytes and stored low byte first.
    std::vector<uint8_t> body(bytes.begin(), bytes.end() - 2);
    auto const crc = u16(fittest::crc16(body.data(), body.size()));
    bytes[bytes.size() - 2] = crc[0];
    bytes[bytes.size() - 1] = crc[1];
    EXPECT_EQ(decodeWhole(bytes).last, R::kEndOfFile);
}

TEST(VXFitDecoder, ReadsChainedFilesAndForgetsTheDefinitionsOfTheFirst)
{
    std::vector<uint8_t> bytes = smallActivity().file();
    std::vector<uint8_t> const first = bytes;
    bytes.insert(bytes.end(), first.begin(), first.end());
    // One file is 222 bytes long, which is 27 chunks of 8 and 6 bytes more. With chunks of 8 the
    // second file thus begins in the middle of a chunk, and with a single chunk both files are in
    // the same buffer.
    for (size_t chunk : {size_t(8), size_t(1), bytes.size()}) {
        Decoded const d = fittest::decode(bytes, chunk);
        EXPECT_EQ(d.last, R::kEndOfFile);
        EXPECT_EQ(d.files, 2u);
        EXPECT_EQ(d.records.size(), 4u);
        EXPECT_EQ(d.fileIds.size(), 2u);
    }

    // The data has the exact layout of local type 1 in the first file. If that definition were
    // still known, the bytes would decode as a third valid record and no error would appear.
    FitWriter second;
    second.data(1, cat({u32(1000000005), {150}, u16(1), u32(2), {3}})); // local type 1 is not defined here
    bytes = first;
    std::vector<uint8_t> const tail = second.file();
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    Decoded const d = decodeWhole(bytes);
    EXPECT_EQ(d.last, R::kError);
    EXPECT_EQ(d.failure, F::kUndefinedLocalMessage);
    EXPECT_EQ(d.records.size(), 2u);
}

TEST(VXFitDecoder, DecodesRecordsWithoutAFileHeader)
{
    FitWriter w;
    w.define(0, FIT_MESG_NUM_RECORD, {{3, 1, kUInt8}});
    w.data(0, {99});
    // With false the decoder expects records from the first byte. No header gives a data size, so
    // there is no end of file to report either.
    VXFitDecoder decoder(false);
    std::vector<uint8_t> const& bytes = w.records();
    EXPECT_EQ(decoder.read(bytes.data(), bytes.size()), R::kMessageAvailable);
    EXPECT_EQ(decoder.messageNumber(), FIT_MESG_NUM_RECORD);
    EXPECT_EQ(static_cast<FIT_RECORD_MESG const*>(decoder.messageData())->heart_rate, 99);
    // The same buffer is passed a second time. The decoder remembers how far it got in it, so this
    // call finds nothing left and asks for more, instead of decoding the record again.
    EXPECT_EQ(decoder.read(bytes.data(), bytes.size()), R::kContinue);
}

// One damaged input with the last result and the failure expected for it. An input that merely
// stops too early is not an error: it ends with kContinue and kNone, as more bytes could still
// follow.
struct BadInput {
    char const* name;
    std::vector<uint8_t> bytes;
    R::Result result;
    F failure;
};

// Makes the file CRC right again after a change, so that a test reaches the check it is about. The
// last two bytes must be the place of the CRC, so the input needs at least two bytes.
std::vector<uint8_t> withFinalCrc(std::vector<uint8_t> bytes)
{
    auto const crc = u16(fittest::crc16(bytes.data(), bytes.size() - 2));
    bytes[bytes.size() - 2] = crc[0];
    bytes[bytes.size() - 1] = crc[1];
    return bytes;
}

// Computes the CRC of the first 12 bytes and stores it in bytes 12 and 13, which suits a 14-byte
// header only. The file CRC is left as it was.
std::vector<uint8_t> withHeaderCrc(std::vector<uint8_t> bytes)
{
    auto const crc = u16(fittest::crc16(bytes.data(), 12));
    bytes[12] = crc[0];
    bytes[13] = crc[1];
    return bytes;
}

std::vector<BadInput> badInputs()
{
    std::vector<BadInput> cases;
    std::vector<uint8_t> const good = smallActivity().file();

    std::vector<uint8_t> bytes = good;
    // Byte 9 is inside the signature in bytes 8 to 11. The header CRC is stale as well, yet the
    // expected failure is kNotFit, so the signature must be judged first.
    bytes[9] = 'X';
    cases.push_back({"no signature", bytes, R::kDataTypeNotSupported, F::kNotFit});
    bytes = good;
    // One less than 12, the shortest header.
    bytes[0] = 11;
    cases.push_back({"header too short", bytes, R::kDataTypeNotSupported, F::kNotFit});
    // The first character, '<', is 60 when read as a header size. The text is longer than that, so
    // the bytes of such a header are all there and the answer has to be "not FIT" rather than a
    // request for more.
    cases.push_back({"text file", std::vector<uint8_t>{'<', '?', 'x', 'm', 'l', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n',
                                                        '=', '"', '1', '.', '0', '"', '?', '>', '\n', '<', 'a', '>',
                                                        '<', '/', 'a', '>', '\n', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                                                        'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                                                        'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                                                        'x', 'x', 'x'},
                     R::kDataTypeNotSupported, F::kNotFit});
    // The high four bits of the version byte are the major version, so 0x30 is 3.0.
    cases.push_back({"protocol 3", smallActivity().file(14, 0x30), R::kProtocolVersionNotSupported,
                     F::kProtocolVersion});
    bytes = good;
    bytes[12] ^= 0x01;
    // The file CRC is made right for the changed bytes, which leaves the header CRC as the one
    // thing wrong.
    cases.push_back({"header CRC", withFinalCrc(bytes), R::kError, F::kHeaderCRC});
    bytes = good;
    // Byte 20 is the number of the first defined field, after 14 header bytes and 6 bytes that
    // begin the definition. It turns from 0 to 64 while the sizes stay the same, so decoding runs
    // to the end and the CRC alone reveals the change.
    bytes[20] ^= 0x40; // a byte of the first definition
    cases.push_back({"file CRC", bytes, R::kError, F::kFileCRC});

    FitWriter w;
    w.data(3, {1, 2, 3});
    cases.push_back({"data before its definition", w.file(), R::kError, F::kUndefinedLocalMessage});

    FitWriter arch;
    // Written raw: a definition of local type 0, a reserved byte, architecture 7 where 0 and 1 are
    // the known values, message 20 in two bytes, and no fields.
    arch.raw({0x40, 0, 7, 20, 0, 0});
    cases.push_back({"unknown architecture", arch.file(), R::kError, F::kBadDefinition});

    FitWriter big;
    // The definition asks for 765 data bytes and 3 are written. The header says where the data
    // ends, so this is an error at once and not a wait for more input.
    big.define(0, FIT_MESG_NUM_RECORD, {{0, 255, kByte}, {1, 255, kByte}, {2, 255, kByte}});
    big.data(0, {1, 2, 3});
    cases.push_back({"record larger than the data", big.file(), R::kError, F::kRecordPastEnd});

    FitWriter fields;
    // Announces 200 fields of 3 bytes each, 600 bytes, and then gives only two.
    fields.raw({0x40, 0, 0, 20, 0, 200, 3, 1});
    cases.push_back({"definition larger than the data", fields.file(), R::kError, F::kRecordPastEnd});

    FitWriter developer;
    // Bit 0x20 in the header byte announces developer fields. After zero normal fields come a
    // count of 100 and two bytes, far fewer than the 300 needed.
    developer.raw({0x60, 0, 0, 20, 0, 0, 100, 1, 2});
    cases.push_back({"developer fields past the data", developer.file(), R::kError, F::kRecordPastEnd});

    bytes = good;
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0xFF; // a data size of 4 GB: the file never ends
    // The header CRC has to match the new size, or the case would end as kHeaderCRC. The file CRC
    // needs no repair, because the stated end is never reached.
    cases.push_back({"data size past the file", withHeaderCrc(bytes), R::kContinue, F::kNone});

    cases.push_back({"empty", {}, R::kContinue, F::kNone});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 14), R::kContinue, F::kNone});
    cases.push_back({"cut in a record", std::vector<uint8_t>(good.begin(), good.begin() + 60), R::kContinue, F::kNone});
    // All messages are complete here and in the next case, but the end of file is reported only
    // after both CRC bytes.
    cases.push_back({"without its CRC", std::vector<uint8_t>(good.begin(), good.end() - 2), R::kContinue, F::kNone});
    cases.push_back({"half a CRC", std::vector<uint8_t>(good.begin(), good.end() - 1), R::kContinue, F::kNone});
    return cases;
}

TEST(VXFitDecoder, DamagedInputGivesAResultCodeAndKeepsWhatCameBefore)
{
    for (BadInput const& c : badInputs()) {
        // The result and the failure must not depend on how the input is divided. The lower limit
        // of 1 is for the empty case, whose size would give a chunk of zero bytes.
        for (size_t chunk : {size_t(1), size_t(8), std::max<size_t>(c.bytes.size(), 1)}) {
            Decoded const d = fittest::decode(c.bytes, chunk);
            EXPECT_EQ(d.last, c.result) << c.name << ", chunks of " << chunk;
            EXPECT_EQ(d.failure, c.failure) << c.name;
        }
    }
    // The messages before the damage are delivered.
    std::vector<uint8_t> const good = smallActivity().file();
    // The 30 bytes cut off are the CRC, the 26 bytes of the activity's definition and data, and
    // the last two bytes of the session. The session is thus incomplete, while the messages before
    // it are whole.
    Decoded const d = decodeWhole(std::vector<uint8_t>(good.begin(), good.end() - 30));
    EXPECT_EQ(d.last, R::kContinue);
    EXPECT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.fileIds.size(), 1u);
}

// The file CRC catches a changed byte anywhere after the header, however the chunks fall
// around the messages.
TEST(VXFitDecoder, EveryChangedByteOfTheRecordsIsAnError)
{
    std::vector<uint8_t> const good = smallActivity().file();
    // Starts after the 14-byte header and stops before the two CRC bytes. Adding 2 on the left
    // avoids subtracting from an unsigned size.
    for (size_t at = 14; at + 2 < good.size(); ++at) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 0x01;
        for (size_t chunk : {size_t(1), size_t(3), size_t(8), bytes.size()}) {
            Decoded const d = fittest::decode(bytes, chunk);
            // The failure itself is not compared. A changed size or record header can break the
            // decoding before the CRC is reached, so the cause differs from byte to byte.
            EXPECT_EQ(d.last, R::kError) << "byte " << at << ", chunks of " << chunk;
        }
    }
}

TEST(VXFitDecoder, AnErrorIsFinal)
{
    std::vector<uint8_t> bytes = smallActivity().file();
    bytes[8] = 'X';
    VXFitDecoder decoder;
    EXPECT_EQ(decoder.read(bytes.data(), bytes.size()), R::kDataTypeNotSupported);
    // A second call must repeat the first answer and not begin again with the same bytes. Only
    // reset() leaves this state.
    EXPECT_EQ(decoder.read(bytes.data(), bytes.size()), R::kDataTypeNotSupported);
    decoder.reset();
    std::vector<uint8_t> const good = smallActivity().file();
    VXFitDecoder::Result result;
    // The body is empty because the messages do not matter here. The whole file is passed each
    // time, and the decoder goes on from where it stopped in it.
    while ((result = decoder.read(good.data(), good.size())) == R::kMessageAvailable) {
    }
    EXPECT_EQ(result, R::kEndOfFile) << "reset starts over";
}

// Decodings on different threads share nothing but the constant profile tables.
TEST(VXFitDecoder, DecodersOnSeveralThreadsAgree)
{
    std::vector<uint8_t> const bytes = smallActivity().file();
    Decoded const expected = decodeWhole(bytes);
    // One counter for each thread. A thread writes only to its own, and they are read after all
    // threads have been joined, so no lock is needed.
    std::vector<int> wrong(6, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wrong.size(); ++t) {
        // The index is captured by value because the loop changes it while threads are running.
        // The rest is captured by reference and outlives the threads, which are joined before the
        // function returns.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Chunk sizes run from 1 to 9, and each thread starts at a different one, so the
                // threads are usually at different places in the file.
                Decoded const d = fittest::decode(bytes, 1 + (t + size_t(i)) % 9);
                // The memory comparison stands last, so it is reached only when the counts and the
                // final result already agree.
                if (d.counts != expected.counts || d.last != R::kEndOfFile ||
                    std::memcmp(d.records.data(), expected.records.data(), sizeof(FIT_RECORD_MESG) * 2) != 0)
                    ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int count : wrong)
        EXPECT_EQ(count, 0);
}

// The calls of a loop that feeds chunks of at most 8 bytes, every message read before
// the next chunk, the loop ends at the first result other than "continue".
TEST(VXFitConvert, ServesTheImportLoop)
{
    std::vector<uint8_t> const bytes = smallActivity().file();
    FitConvertState state;
    FitConvert_Init(&state, true);
    FitConvertReturn result = FIT_CONVERT_CONTINUE;
    size_t pos = 0;
    int records = 0, sessions = 0, messages = 0;
    while (pos < bytes.size() && result == FIT_CONVERT_CONTINUE) {
        // The last chunk is shorter: 222 bytes give 27 chunks of 8 and one of 6.
        uint32_t const length = static_cast<uint32_t>(std::min<size_t>(8, bytes.size() - pos));
        uint8_t chunk[8];
        std::memcpy(chunk, bytes.data() + pos, length);
        pos += length;
        // The chunk must stay unchanged until the result is something other than a message, as one
        // chunk can complete a message and also hold the start of the next record.
        while ((result = FitConvert_Read(&state, chunk, length)) == FIT_CONVERT_MESSAGE_AVAILABLE) {
            ++messages;
            if (FitConvert_GetMessageNumber(&state) == FIT_MESG_NUM_RECORD) {
                auto const* r = static_cast<FIT_RECORD_MESG const*>(FitConvert_GetMessageData(&state));
                // Ties the order of delivery to the content: the first record has 140 and the
                // second 141.
                EXPECT_EQ(r->heart_rate, 140 + records);
                ++records;
            }
            if (FitConvert_GetMessageNumber(&state) == FIT_MESG_NUM_SESSION) {
                auto const* s = static_cast<FIT_SESSION_MESG const*>(FitConvert_GetMessageData(&state));
                EXPECT_EQ(s->total_elapsed_time, 3000u);
                ++sessions;
            }
            if (FitConvert_GetMessageNumber(&state) == FIT_MESG_NUM_ACTIVITY) {
                // The template is first filled with 0xFF, the invalid value of unsigned fields,
                // and then given one valid field. The call is made between two reads, and the
                // checks after the loop show that the reading still gets to the end.
                FIT_ACTIVITY_MESG templ;
                std::memset(&templ, 0xFF, sizeof templ);
                templ.num_sessions = 1;
                FitConvert_RestoreFields(&state, &templ);
            }
        }
    }
    EXPECT_EQ(result, FIT_CONVERT_END_OF_FILE);
    // The end of file must come with the last chunk, neither earlier nor after another call
    // without data.
    EXPECT_EQ(pos, bytes.size());
    EXPECT_EQ(records, 2);
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(messages, 7);

    // Not a FIT file: the format detection's answer.
    FitConvert_Init(&state, true);
    char const text[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase xmlns=\"x\"><Activities/>"
                        "</TrainingCenterDatabase>\n";
    // The size is reduced by one to leave out the terminating zero of the literal.
    EXPECT_EQ(FitConvert_Read(&state, text, sizeof text - 1), FIT_CONVERT_DATA_TYPE_NOT_SUPPORTED);
}

// An independent reading of a file of compressed time stamps and compressed speed and distance,
// by another parser (raw FIT times, speed in m/s, distance in m). It lists the records that carry
// speed and distance; the file's first record holds only a time stamp.
TEST(VXFitDecoder, CompressedRecordsAgreeWithAnotherParser)
{
    ZYL4_REQUIRE_DATA(path, "fit/compressed-speed-distance.fit");
    ZYL4_REQUIRE_DATA(csvPath, "fit/compressed-speed-distance-records.csv");
    Decoded const d = fittest::decode(fittest::readFile(path), 8);
    EXPECT_EQ(d.last, R::kEndOfFile);

    std::ifstream csv(csvPath);
    std::string line;
    // Takes the heading line away. The columns used below are time stamp, heart rate, speed,
    // distance and cadence.
    ASSERT_TRUE(std::getline(csv, line));
    size_t row = 0, index = 0;
    uint32_t distance = 0, last = 0;
    bool first = true;
    // The AND of the three bytes is 0xFF only when all three are 0xFF, which is how a record
    // without this field looks. A single byte of 0xFF can be part of a valid value.
    auto const carries = [](FIT_RECORD_MESG const& r) {
        uint8_t const* b = r.compressed_speed_distance;
        return (b[0] & b[1] & b[2]) != 0xFF;
    };
    while (std::getline(csv, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> c;
        std::stringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');)
            c.push_back(cell);
        ASSERT_EQ(c.size(), 5u) << line;
        // Passes over records that the list does not contain, so that each row is compared with
        // the next record that carries speed and distance.
        while (index < d.records.size() && !carries(d.records[index]))
            ++index;
        ASSERT_LT(index, d.records.size());
        FIT_RECORD_MESG const& r = d.records[index++];
        EXPECT_EQ(r.timestamp, std::stoul(c[0])) << row;
        // The list writes "null" for a missing value, and std::stoi would throw on it.
        if (c[1] != "null") {
            EXPECT_EQ(r.heart_rate, std::stoi(c[1])) << row;
        }
        if (c[4] != "null") {
            EXPECT_EQ(r.cadence, std::stoi(c[4])) << row;
        }
        uint8_t const* b = r.compressed_speed_distance;
        // The three bytes hold two 12-bit numbers. Speed is the first byte plus the low half of
        // the second, in hundredths of m/s: F4 01 02 gives 244 + 256 = 500, or 5 m/s.
        double const speed = (b[0] + 256 * (b[1] & 0x0F)) / 100.0;
        // Distance is the high half of the second byte plus the third, in sixteenths of a metre.
        // For F4 01 02 that is 0 + 16 * 2 = 32, or 2 m.
        uint32_t const packed = (b[1] >> 4) + 16u * b[2];
        // The 12-bit distance starts again at 0 after 4095, so differences modulo 4096 are added
        // up: from 4090 to 10 is 16 units, or 1 m. The first record has no predecessor and only
        // sets the starting point, so the total begins at 0.
        if (!first)
            distance += (packed - last) & 0xFFF;
        first = false;
        last = packed;
        EXPECT_NEAR(speed, std::stod(c[2]), 1e-9) << row;
        EXPECT_NEAR(distance / 16.0, std::stod(c[3]), 1e-9) << row;
        // Stops at the first row that differs. The distance is a running sum, so one wrong step
        // would make the rows after it fail too.
        if (::testing::Test::HasFailure())
            return;
        ++row;
    }
    // Makes sure that the loop really compared rows, since a nearly empty list would pass without
    // this.
    EXPECT_GT(row, 700u);
    // The loop ends with the list, so records left over after its last row would go unnoticed
    // without this count.
    EXPECT_EQ(row, size_t(std::count_if(d.records.begin(), d.records.end(), carries)));
}

} // namespace
