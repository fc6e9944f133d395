#pragma once

#include <cstddef>
#include <cstdint>

// What the decoder knows of the FIT profile: the base types, and for each message it delivers the
// fields it keeps, where they go in the message structure and the structure filled with invalid
// values that a decoded message starts from.
namespace fitprofile {

// Base type numbers (the low five bits of a field definition's base type byte).
enum BaseType : uint8_t {
    kEnum = 0,
    kSInt8 = 1,
    kUInt8 = 2,
    kSInt16 = 3,
    kUInt16 = 4,
    kSInt32 = 5,
    kUInt32 = 6,
    kString = 7,
    kFloat32 = 8,
    kFloat64 = 9,
    kUInt8z = 10,
    kUInt16z = 11,
    kUInt32z = 12,
    kByte = 13,
    kSInt64 = 14,
    kUInt64 = 15,
    kUInt64z = 16,
    kBaseTypeCount = 17,
};

// Size in bytes of one value of the base type; 0 for a number outside the known types.
unsigned baseTypeSize(unsigned baseType);

// The invalid value of an integer base type as an unsigned 64-bit pattern of its size.
uint64_t baseTypeInvalid(unsigned baseType);

bool baseTypeSigned(unsigned baseType);
bool baseTypeFloat(unsigned baseType);

struct Field {
    uint8_t number;   // field definition number
    uint8_t type;     // BaseType of the structure member
    uint8_t count;    // elements (1, or the length of a byte array)
    uint16_t offset;  // of the member in the structure
};

struct Message {
    uint16_t number;              // global message number
    uint16_t size;                // of the structure
    Field const* fields;
    uint8_t fieldCount;
    int16_t timestampOffset;      // of field 253 in the structure, -1 when there is none
    unsigned char const* invalid; // the structure with every member invalid
    // Index into fields by field definition number, -1 for fields the structure does not keep.
    int8_t const* byNumber;
};

// The profile of a global message number, or null when the decoder does not deliver it.
Message const* message(uint16_t globalNumber);

// Largest structure size, for the decoder's message buffer.
inline constexpr size_t kMaxMessageSize = 256;

inline constexpr uint8_t kTimestampField = 253;

} // namespace fitprofile
