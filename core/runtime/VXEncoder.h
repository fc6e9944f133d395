#pragma once

#include "runtime/VXObject.h"
#include "runtime/VXStringHelpers.h"

#include <list>
#include <string>
#include <vector>

class VXWriter;

// Builds one archive of tagged fields in memory and writes it to a writer. Each field is a
// varint tag (id × 8 + wire type) and a payload; structs and vectors carry their length in
// front. An archive's body is its own fields in call order followed by its children (opened
// with structArchive and vectorArchive) in creation order, each complete with tag and length.
//
// Wire types: 0 unsigned varint (also bools), 1 zigzag signed varint, 2 little-endian double,
// 3 string or bytes, 4 struct, 5 untagged vector body. Values are 32-bit.
class VXEncoder : public VXObject {
public:
    enum WireType : unsigned int {
        wireUnsigned = 0,
        wireSigned = 1,
        wireDouble = 2,
        wireString = 3,
        wireStruct = 4,
        wireVector = 5,
    };

    // Id of every element of a stored set or list of strings.
    static constexpr unsigned int stringElementId = 102;

    explicit VXEncoder(unsigned int id);
    ~VXEncoder() override;

    VXEncoder(VXEncoder const&) = delete;
    VXEncoder& operator=(VXEncoder const&) = delete;

    // Children are owned by this archive and written after its own fields.
    VXEncoder* structArchive(unsigned int id);
    VXEncoder* vectorArchive(unsigned int id);

    // The object's own encode stays visible beside the field overloads.
    using VXObject::encode;

    // Tagged fields. There is an exact overload for each kind a caller may pass, so that a
    // bool stays a bool, a literal text stays a text and an int stays signed.
    void encode(unsigned int id, unsigned int value);
    void encode(unsigned int id, int value);
    void encode(unsigned int id, bool value);
    void encode(unsigned int id, double value);
    void encode(unsigned int id, std::string const& value);
    void encode(unsigned int id, char const* value);
    void encode(unsigned int id, unsigned char const* bytes, unsigned int length);
    void encode(unsigned int id, VXTagSet const& strings);
    void encode(unsigned int id, std::list<std::string> const& strings);

    // The format holds 32-bit integers only: a wider value must be narrowed by the caller, on
    // purpose, rather than silently here.
    void encode(unsigned int id, long value) = delete;
    void encode(unsigned int id, unsigned long value) = delete;
    void encode(unsigned int id, long long value) = delete;
    void encode(unsigned int id, unsigned long long value) = delete;

    // Untagged values, for vector bodies.
    void encodeUnsigned(unsigned int value);
    void encodeSigned(int value);
    void encodeVectorT(double value);
    void encodeString(std::string const& value);
    // Bulk forms for whole vector bodies: the same bytes as one call per element.
    void encodeSigned(int const* values, unsigned int count);
    void encodeVectorT(double const* values, unsigned int count);
    void encodeString(char const* bytes, unsigned int length);

    // Room for this many more bytes of this archive's own fields, for a caller that knows the
    // size of a body up front; the bytes written do not change.
    void reserve(std::size_t bytes);

    // Length of this archive's body, children included with their tags and lengths.
    unsigned int size() const;

    // Writes a varint one byte at a time; the bytes written, 0 when the writer failed.
    unsigned int writeUnsigned(VXWriter* writer, unsigned int value);
    // Writes this archive as a field; the bytes written, 0 when the writer failed.
    unsigned int write(VXWriter* writer);

    static unsigned int zigzag(int value)
    {
        auto const u = static_cast<unsigned int>(value);
        return (u << 1) ^ (0u - (u >> 31));
    }

private:
    VXEncoder(unsigned int id, unsigned int type);
    void appendTag(unsigned int id, unsigned int type);
    void appendVarint(unsigned int value);
    void appendBytes(void const* bytes, std::size_t length);

    unsigned int _id;
    unsigned int _type;
    std::string _bytes;
    std::vector<VXEncoder*> _children;
};
