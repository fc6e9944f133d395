/*
 * Holds the static tables that tell a decoder where each field of a FIT message goes in its C
 * structure and what value stands there when the field is absent. Each constexpr array ties field
 * definition numbers to a base type and a member offset. From such an array, build() derives a
 * structure image filled with invalid values and an index by field number. The first call of
 * message() makes these for all eight messages at once, and they stay constant afterwards. The
 * base type functions read kTypes directly and do not need that table.
 */
#include "import/VXFitProfile.h"

#include "import/VXFitMessages.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace fitprofile {

namespace {

// What build() and the base type functions need to know of one base type. A float has isSigned
// false and is told by isFloat alone.
struct TypeInfo {
    uint8_t size;
    bool isSigned;
    bool isFloat;
    // The pattern sits in the low size bytes, with the bytes above them zero: sint16 holds 0x7FFF,
    // of which two bytes are used.
    uint64_t invalid;
};

// Indexed by the BaseType number, so the rows must keep the order of that enum; a row out of place
// would give types the wrong width and invalid value.
constexpr TypeInfo kTypes[kBaseTypeCount] = {
    {1, false, false, 0xFF},                  // enum
    {1, true, false, 0x7F},                   // sint8
    {1, false, false, 0xFF},                  // uint8
    {2, true, false, 0x7FFF},                 // sint16
    {2, false, false, 0xFFFF},                // uint16
    {4, true, false, 0x7FFFFFFF},             // sint32
    {4, false, false, 0xFFFFFFFF},            // uint32
    {1, false, false, 0x00},                  // string
    {4, false, true, 0xFFFFFFFF},             // float32
    {8, false, true, 0xFFFFFFFFFFFFFFFFull},  // float64
    {1, false, false, 0x00},                  // uint8z
    {2, false, false, 0x0000},                // uint16z
    {4, false, false, 0x00000000},            // uint32z
    {1, false, false, 0xFF},                  // byte
    {8, true, false, 0x7FFFFFFFFFFFFFFFull},  // sint64
    {8, false, false, 0xFFFFFFFFFFFFFFFFull}, // uint64
    {8, false, false, 0x0000000000000000},    // uint64z
};

// A single value. The type is given by hand and must have the width of the member, because build()
// writes that many bytes at the offset: kUInt32 on a two-byte member would overwrite its
// neighbour.
#define VX_FIELD(S, num, type, member) Field{num, type, 1, static_cast<uint16_t>(offsetof(S, member))}
// The count is the member's size in bytes, which equals the number of elements just for one-byte
// types such as kByte. With a two-byte type build() would fill twice the member's length.
#define VX_ARRAY(S, num, type, member)                                                              \
    Field{num, type, static_cast<uint8_t>(sizeof(S::member)), static_cast<uint16_t>(offsetof(S, member))}

using FileId = FIT_FILE_ID_MESG;
// Has no field 253, so the timestampOffset of this message stays -1. The serial number is a
// uint32z, whose invalid value is 0 and not all ones.
constexpr Field kFileId[] = {
    VX_FIELD(FileId, 0, kEnum, type),
    VX_FIELD(FileId, 1, kUInt16, manufacturer),
    VX_FIELD(FileId, 2, kUInt16, product),
    VX_FIELD(FileId, 3, kUInt32z, serial_number),
    VX_FIELD(FileId, 4, kUInt32, time_created),
    VX_FIELD(FileId, 5, kUInt16, number),
};

using Session = FIT_SESSION_MESG;
// The order of rows is free, since a field is found through byNumber and not by its position: 253
// is at index 0, 254 at 1 and 0 at 2. Numbers missing here, such as 12, keep -1 there and have no
// member.
constexpr Field kSession[] = {
    VX_FIELD(Session, 253, kUInt32, timestamp),
    VX_FIELD(Session, 254, kUInt16, message_index),
    VX_FIELD(Session, 0, kEnum, event),
    VX_FIELD(Session, 1, kEnum, event_type),
    VX_FIELD(Session, 2, kUInt32, start_time),
    VX_FIELD(Session, 3, kSInt32, start_position_lat),
    VX_FIELD(Session, 4, kSInt32, start_position_long),
    VX_FIELD(Session, 5, kEnum, sport),
    VX_FIELD(Session, 6, kEnum, sub_sport),
    VX_FIELD(Session, 7, kUInt32, total_elapsed_time),
    VX_FIELD(Session, 8, kUInt32, total_timer_time),
    VX_FIELD(Session, 9, kUInt32, total_distance),
    VX_FIELD(Session, 10, kUInt32, total_cycles),
    VX_FIELD(Session, 11, kUInt16, total_calories),
    VX_FIELD(Session, 13, kUInt16, total_fat_calories),
    VX_FIELD(Session, 14, kUInt16, avg_speed),
    VX_FIELD(Session, 15, kUInt16, max_speed),
    VX_FIELD(Session, 16, kUInt8, avg_heart_rate),
    VX_FIELD(Session, 17, kUInt8, max_heart_rate),
    VX_FIELD(Session, 18, kUInt8, avg_cadence),
    VX_FIELD(Session, 19, kUInt8, max_cadence),
    VX_FIELD(Session, 20, kUInt16, avg_power),
    VX_FIELD(Session, 21, kUInt16, max_power),
    VX_FIELD(Session, 22, kUInt16, total_ascent),
    VX_FIELD(Session, 23, kUInt16, total_descent),
    VX_FIELD(Session, 24, kUInt8, total_training_effect),
    VX_FIELD(Session, 25, kUInt16, first_lap_index),
    VX_FIELD(Session, 26, kUInt16, num_laps),
    VX_FIELD(Session, 27, kUInt8, event_group),
    VX_FIELD(Session, 28, kEnum, trigger),
    VX_FIELD(Session, 29, kSInt32, nec_lat),
    VX_FIELD(Session, 30, kSInt32, nec_long),
    VX_FIELD(Session, 31, kSInt32, swc_lat),
    VX_FIELD(Session, 32, kSInt32, swc_long),
    VX_FIELD(Session, 33, kUInt16, num_lengths),
    VX_FIELD(Session, 34, kUInt16, normalized_power),
    VX_FIELD(Session, 35, kUInt16, training_stress_score),
    VX_FIELD(Session, 36, kUInt16, intensity_factor),
    VX_FIELD(Session, 37, kUInt16, left_right_balance),
    VX_FIELD(Session, 43, kEnum, swim_stroke),
    VX_FIELD(Session, 44, kUInt16, pool_length),
    VX_FIELD(Session, 45, kUInt16, threshold_power),
    VX_FIELD(Session, 46, kEnum, pool_length_unit),
    VX_FIELD(Session, 47, kUInt16, num_active_lengths),
    VX_FIELD(Session, 49, kUInt16, avg_altitude),
    VX_FIELD(Session, 50, kUInt16, max_altitude),
    VX_FIELD(Session, 57, kSInt8, avg_temperature),
    VX_FIELD(Session, 58, kSInt8, max_temperature),
    VX_FIELD(Session, 124, kUInt32, enhanced_avg_speed),
    VX_FIELD(Session, 125, kUInt32, enhanced_max_speed),
    VX_FIELD(Session, 126, kUInt32, enhanced_avg_altitude),
    VX_FIELD(Session, 128, kUInt32, enhanced_max_altitude),
};

using Lap = FIT_LAP_MESG;
// Lap numbers are not session numbers even where the members share a name: avg_speed is 13 here
// and 14 in a session. A row copied from the other table needs its number checked.
constexpr Field kLap[] = {
    VX_FIELD(Lap, 253, kUInt32, timestamp),
    VX_FIELD(Lap, 254, kUInt16, message_index),
    VX_FIELD(Lap, 0, kEnum, event),
    VX_FIELD(Lap, 1, kEnum, event_type),
    VX_FIELD(Lap, 2, kUInt32, start_time),
    VX_FIELD(Lap, 3, kSInt32, start_position_lat),
    VX_FIELD(Lap, 4, kSInt32, start_position_long),
    VX_FIELD(Lap, 5, kSInt32, end_position_lat),
    VX_FIELD(Lap, 6, kSInt32, end_position_long),
    VX_FIELD(Lap, 7, kUInt32, total_elapsed_time),
    VX_FIELD(Lap, 8, kUInt32, total_timer_time),
    VX_FIELD(Lap, 9, kUInt32, total_distance),
    VX_FIELD(Lap, 10, kUInt32, total_cycles),
    VX_FIELD(Lap, 11, kUInt16, total_calories),
    VX_FIELD(Lap, 12, kUInt16, total_fat_calories),
    VX_FIELD(Lap, 13, kUInt16, avg_speed),
    VX_FIELD(Lap, 14, kUInt16, max_speed),
    VX_FIELD(Lap, 15, kUInt8, avg_heart_rate),
    VX_FIELD(Lap, 16, kUInt8, max_heart_rate),
    VX_FIELD(Lap, 17, kUInt8, avg_cadence),
    VX_FIELD(Lap, 18, kUInt8, max_cadence),
    VX_FIELD(Lap, 19, kUInt16, avg_power),
    VX_FIELD(Lap, 20, kUInt16, max_power),
    VX_FIELD(Lap, 21, kUInt16, total_ascent),
    VX_FIELD(Lap, 22, kUInt16, total_descent),
    VX_FIELD(Lap, 23, kEnum, intensity),
    VX_FIELD(Lap, 24, kEnum, lap_trigger),
    VX_FIELD(Lap, 25, kEnum, sport),
    VX_FIELD(Lap, 26, kUInt8, event_group),
    VX_FIELD(Lap, 32, kUInt16, num_lengths),
    VX_FIELD(Lap, 33, kUInt16, normalized_power),
    VX_FIELD(Lap, 34, kUInt16, left_right_balance),
    VX_FIELD(Lap, 35, kUInt16, first_length_index),
    VX_FIELD(Lap, 37, kUInt16, avg_stroke_distance),
    VX_FIELD(Lap, 38, kEnum, swim_stroke),
    VX_FIELD(Lap, 39, kEnum, sub_sport),
    VX_FIELD(Lap, 40, kUInt16, num_active_lengths),
    VX_FIELD(Lap, 42, kUInt16, avg_altitude),
    VX_FIELD(Lap, 43, kUInt16, max_altitude),
    VX_FIELD(Lap, 50, kSInt8, avg_temperature),
    VX_FIELD(Lap, 51, kSInt8, max_temperature),
    VX_FIELD(Lap, 110, kUInt32, enhanced_avg_speed),
    VX_FIELD(Lap, 111, kUInt32, enhanced_max_speed),
    VX_FIELD(Lap, 112, kUInt32, enhanced_avg_altitude),
    VX_FIELD(Lap, 114, kUInt32, enhanced_max_altitude),
};

using Record = FIT_RECORD_MESG;
// Altitude and speed each have a 16-bit field and a 32-bit enhanced one. Both are kept as separate
// members, each starting invalid, so code reading the structure can tell which of them the file
// gave.
constexpr Field kRecord[] = {
    VX_FIELD(Record, 253, kUInt32, timestamp),
    VX_FIELD(Record, 0, kSInt32, position_lat),
    VX_FIELD(Record, 1, kSInt32, position_long),
    VX_FIELD(Record, 2, kUInt16, altitude),
    VX_FIELD(Record, 3, kUInt8, heart_rate),
    VX_FIELD(Record, 4, kUInt8, cadence),
    VX_FIELD(Record, 5, kUInt32, distance),
    VX_FIELD(Record, 6, kUInt16, speed),
    VX_FIELD(Record, 7, kUInt16, power),
    VX_ARRAY(Record, 8, kByte, compressed_speed_distance),
    VX_FIELD(Record, 9, kSInt16, grade),
    VX_FIELD(Record, 10, kUInt8, resistance),
    VX_FIELD(Record, 12, kUInt8, cycle_length),
    VX_FIELD(Record, 13, kSInt8, temperature),
    VX_FIELD(Record, 18, kUInt8, cycles),
    VX_FIELD(Record, 19, kUInt32, total_cycles),
    VX_FIELD(Record, 29, kUInt32, accumulated_power),
    VX_FIELD(Record, 30, kUInt8, left_right_balance),
    VX_FIELD(Record, 31, kUInt8, gps_accuracy),
    VX_FIELD(Record, 32, kSInt16, vertical_speed),
    VX_FIELD(Record, 33, kUInt16, calories),
    VX_FIELD(Record, 39, kUInt16, vertical_oscillation),
    VX_FIELD(Record, 40, kUInt16, stance_time_percent),
    VX_FIELD(Record, 41, kUInt16, stance_time),
    VX_FIELD(Record, 42, kEnum, activity_type),
    VX_FIELD(Record, 43, kUInt8, left_torque_effectiveness),
    VX_FIELD(Record, 44, kUInt8, right_torque_effectiveness),
    VX_FIELD(Record, 45, kUInt8, left_pedal_smoothness),
    VX_FIELD(Record, 46, kUInt8, right_pedal_smoothness),
    VX_FIELD(Record, 47, kUInt8, combined_pedal_smoothness),
    VX_FIELD(Record, 53, kUInt8, fractional_cadence),
    VX_FIELD(Record, 73, kUInt32, enhanced_speed),
    VX_FIELD(Record, 78, kUInt32, enhanced_altitude),
};

using Event = FIT_EVENT_MESG;
// Fields 2 and 3 are separate members of 16 and 32 bits; nothing here copies one into the other.
constexpr Field kEvent[] = {
    VX_FIELD(Event, 253, kUInt32, timestamp),
    VX_FIELD(Event, 0, kEnum, event),
    VX_FIELD(Event, 1, kEnum, event_type),
    VX_FIELD(Event, 2, kUInt16, data16),
    VX_FIELD(Event, 3, kUInt32, data),
    VX_FIELD(Event, 4, kUInt8, event_group),
};

using DeviceInfo = FIT_DEVICE_INFO_MESG;
// As in the file id, an absent serial number reads 0, while an absent manufacturer or product
// reads 0xFFFF.
constexpr Field kDeviceInfo[] = {
    VX_FIELD(DeviceInfo, 253, kUInt32, timestamp),
    VX_FIELD(DeviceInfo, 0, kUInt8, device_index),
    VX_FIELD(DeviceInfo, 1, kUInt8, device_type),
    VX_FIELD(DeviceInfo, 2, kUInt16, manufacturer),
    VX_FIELD(DeviceInfo, 3, kUInt32z, serial_number),
    VX_FIELD(DeviceInfo, 4, kUInt16, product),
    VX_FIELD(DeviceInfo, 5, kUInt16, software_version),
    VX_FIELD(DeviceInfo, 6, kUInt8, hardware_version),
    VX_FIELD(DeviceInfo, 7, kUInt32, cum_operating_time),
    VX_FIELD(DeviceInfo, 10, kUInt16, battery_voltage),
    VX_FIELD(DeviceInfo, 11, kUInt8, battery_status),
};

using Activity = FIT_ACTIVITY_MESG;
// Both timestamp and local_timestamp start as 0xFFFFFFFF, so a reader must test each before
// subtracting them, as the difference with an absent one means nothing.
constexpr Field kActivity[] = {
    VX_FIELD(Activity, 253, kUInt32, timestamp),
    VX_FIELD(Activity, 0, kUInt32, total_timer_time),
    VX_FIELD(Activity, 1, kUInt16, num_sessions),
    VX_FIELD(Activity, 2, kEnum, type),
    VX_FIELD(Activity, 3, kEnum, event),
    VX_FIELD(Activity, 4, kEnum, event_type),
    VX_FIELD(Activity, 5, kUInt32, local_timestamp),
    VX_FIELD(Activity, 6, kUInt8, event_group),
};

using Length = FIT_LENGTH_MESG;
// An absent start_time is 0xFFFFFFFF, which differs from a start of 0 written in the file; the two
// stay distinguishable after decoding.
constexpr Field kLength[] = {
    VX_FIELD(Length, 253, kUInt32, timestamp),
    VX_FIELD(Length, 254, kUInt16, message_index),
    VX_FIELD(Length, 0, kEnum, event),
    VX_FIELD(Length, 1, kEnum, event_type),
    VX_FIELD(Length, 2, kUInt32, start_time),
    VX_FIELD(Length, 3, kUInt32, total_elapsed_time),
    VX_FIELD(Length, 4, kUInt32, total_timer_time),
    VX_FIELD(Length, 5, kUInt16, total_strokes),
    VX_FIELD(Length, 6, kUInt16, avg_speed),
    VX_FIELD(Length, 7, kEnum, swim_stroke),
    VX_FIELD(Length, 9, kUInt8, avg_swimming_cadence),
    VX_FIELD(Length, 10, kUInt8, event_group),
    VX_FIELD(Length, 11, kUInt16, total_calories),
    VX_FIELD(Length, 12, kEnum, length_type),
};

#undef VX_FIELD
#undef VX_ARRAY

// offsetof needs a standard layout, and filling or copying a message byte by byte needs a
// trivially copyable type.
static_assert(std::is_trivially_copyable_v<FIT_SESSION_MESG> && std::is_standard_layout_v<FIT_SESSION_MESG>);
// build() writes into an array of kMaxMessageSize bytes without checking bounds, so a structure
// that outgrows it must stop the compilation here.
static_assert(sizeof(FIT_SESSION_MESG) <= kMaxMessageSize && sizeof(FIT_LAP_MESG) <= kMaxMessageSize &&
              sizeof(FIT_RECORD_MESG) <= kMaxMessageSize);

// A message description together with the storage it points to. message.invalid and
// message.byNumber point into this same object, so a copy would still refer to the arrays of the
// original; it has to be built where it will stay.
struct Built {
    Message message;
    std::array<unsigned char, kMaxMessageSize> invalid;
    // One entry for each value a uint8_t field number can take, so a lookup needs no range check.
    std::array<int8_t, 256> byNumber;
};

// Fills out from one field array, whose length N is deduced. The fields are kept by pointer, so
// the array must outlive out, as the constexpr arrays above do.
template <size_t N>
void build(Built& out, uint16_t number, uint16_t size, Field const (&fields)[N])
{
    // Indexes are stored as int8_t with -1 reserved for absent fields, so they must stay within 0
    // to 127.
    static_assert(N < 128);
    // Padding stays 0xFF too, so a structure copied byte for byte never carries stray bytes.
    out.invalid.fill(0xFF);
    // Must come before the loop, which sets the entries of the listed fields and leaves the rest
    // at -1.
    out.byNumber.fill(-1);
    int16_t timestampOffset = -1;
    for (size_t i = 0; i < N; ++i) {
        Field const& f = fields[i];
        // Needed besides the 0xFF fill because signed and z types differ from it: a sint8
        // temperature must become 0x7F and a uint32z serial number 0.
        uint64_t const invalid = kTypes[f.type].invalid;
        // Hides the parameter of the same name: within the loop size is the width of one element,
        // while the Message below takes the size of the structure.
        unsigned const size = kTypes[f.type].size;
        // Copies the low bytes of the 64-bit pattern, element by element. For a sint16 at offset
        // f.offset, 0x7FFF is written as FF 7F.
        for (unsigned e = 0; e < f.count; ++e)
            std::memcpy(out.invalid.data() + f.offset + e * size, &invalid, size); // little-endian host
        // If a number were listed twice, the later row would win.
        out.byNumber[f.number] = static_cast<int8_t>(i);
        if (f.number == kTimestampField)
            timestampOffset = static_cast<int16_t>(f.offset);
    }
    // data() stays valid because both arrays are members of out and never reallocate.
    out.message = Message{number, size, fields, static_cast<uint8_t>(N), timestampOffset, out.invalid.data(),
                          out.byNumber.data()};
}

// Owner of the storage behind every pointer that message() returns. A new message needs a member
// here, a build() call in the constructor and a case in message().
struct Table {
    Built fileId, session, lap, record, event, deviceInfo, activity, length;
    Table()
    {
        // The number, the structure size and the field array must belong to the same message in
        // each call; the compiler does not tie them together.
        build(fileId, FIT_MESG_NUM_FILE_ID, sizeof(FIT_FILE_ID_MESG), kFileId);
        build(session, FIT_MESG_NUM_SESSION, sizeof(FIT_SESSION_MESG), kSession);
        build(lap, FIT_MESG_NUM_LAP, sizeof(FIT_LAP_MESG), kLap);
        build(record, FIT_MESG_NUM_RECORD, sizeof(FIT_RECORD_MESG), kRecord);
        build(event, FIT_MESG_NUM_EVENT, sizeof(FIT_EVENT_MESG), kEvent);
        build(deviceInfo, FIT_MESG_NUM_DEVICE_INFO, sizeof(FIT_DEVICE_INFO_MESG), kDeviceInfo);
        build(activity, FIT_MESG_NUM_ACTIVITY, sizeof(FIT_ACTIVITY_MESG), kActivity);
        build(length, FIT_MESG_NUM_LENGTH, sizeof(FIT_LENGTH_MESG), kLength);
    }
};

// Built on first use, so it does not depend on the order in which static objects of other files
// are initialized. It is const from then on, and readers need no lock.
Table const& table()
{
    static Table const instance; // thread-safe one-time construction
    return instance;
}

} // namespace

// Every known type has a size of at least 1, so 0 clearly marks an unknown number: 4 (uint16)
// gives 2, while 17 gives 0.
unsigned baseTypeSize(unsigned baseType)
{
    return baseType < kBaseTypeCount ? kTypes[baseType].size : 0;
}

// A result of 0 is ambiguous: it is returned for an unknown number, but it is also the real
// invalid value of string and the z types. Use baseTypeSize() to tell them apart.
uint64_t baseTypeInvalid(unsigned baseType)
{
    return baseType < kBaseTypeCount ? kTypes[baseType].invalid : 0;
}

// False for floats and unknown numbers as well, so it does not by itself mean an unsigned integer.
bool baseTypeSigned(unsigned baseType)
{
    return baseType < kBaseTypeCount && kTypes[baseType].isSigned;
}

// The invalid pattern of both float types is all ones, which is a NaN; it must be compared as
// bits, since a NaN never equals itself.
bool baseTypeFloat(unsigned baseType)
{
    return baseType < kBaseTypeCount && kTypes[baseType].isFloat;
}

// The pointer refers to the shared static table: it stays valid between calls, is the same each
// time for a given number, and must not be freed.
Message const* message(uint16_t globalNumber)
{
    Table const& t = table();
    switch (globalNumber) {
    case FIT_MESG_NUM_FILE_ID: return &t.fileId.message;
    case FIT_MESG_NUM_SESSION: return &t.session.message;
    case FIT_MESG_NUM_LAP: return &t.lap.message;
    case FIT_MESG_NUM_RECORD: return &t.record.message;
    case FIT_MESG_NUM_EVENT: return &t.event.message;
    case FIT_MESG_NUM_DEVICE_INFO: return &t.deviceInfo.message;
    case FIT_MESG_NUM_ACTIVITY: return &t.activity.message;
    case FIT_MESG_NUM_LENGTH: return &t.length.message;
    default: return nullptr;
    }
}

} // namespace fitprofile
