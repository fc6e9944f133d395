#pragma once

#include "runtime/VXObject.h"
#include "runtime/VXStringHelpers.h"

#include <cstdint>
#include <list>
#include <string>

class VXReader;
class VXMemoryReader;

// View of the body of a struct field; owns nothing. One made by a decoder remembers how deep
// it lies, so that a decoder opened over it can refuse absurd nesting.
class VXStructValue {
public:
    VXStructValue(unsigned char* buffer, unsigned int size);

    unsigned char* buffer() const { return _buffer; }
    unsigned int size() const { return _size; }

private:
    friend class VXDecoder;
    VXStructValue(unsigned char* buffer, unsigned int size, unsigned int depth);

    unsigned char* _buffer;
    unsigned int _size;
    unsigned int _depth = 0;
};

// Reads an archive one field at a time. It never reports an error: decodeNext is false at the
// end of the data and at the first field that is cut short or malformed, and stays false after
// that; readers treat both as the end. Lengths are checked against the bytes that remain before
// anything is allocated for them; from a reader that cannot tell, a long payload is read in
// steps so that the buffer never runs far ahead of the bytes that arrived.
class VXDecoder : public VXObject {
public:
    // Structs nested deeper than this read as empty.
    static constexpr unsigned int maxNestingDepth = 64;

    explicit VXDecoder(VXReader* reader);
    explicit VXDecoder(VXStructValue const& value);
    ~VXDecoder() override;

    VXDecoder(VXDecoder const&) = delete;
    VXDecoder& operator=(VXDecoder const&) = delete;

    bool decodeNext();

    unsigned int id() const { return _id; }
    unsigned int type() const { return _type; }

    // The accessors do not check the wire type.
    unsigned int unsignedValue() const { return static_cast<unsigned int>(_value); }
    int intValue() const { return static_cast<int>(static_cast<unsigned int>(_value)); }
    bool boolValue() const { return unsignedValue() != 0; }
    // Infinities and NaN read as the not-available value, the largest finite double.
    double doubleValue() const;
    std::string stringValue() const;
    // Valid until this decoder reads its next payload.
    VXStructValue structValue() const;
    // Strings of the fields with id 102 inside the current struct field.
    VXTagSet setValue() const;
    std::list<std::string> listValue() const;

    // Untagged reads for vector bodies.
    bool decodeUnsigned();
    bool decodeInt();
    bool decodeDouble();
    bool decodeString();

private:
    bool stopUnless(bool ok);
    bool readField();
    bool readUnsigned();
    bool readInt();
    bool readDouble();
    bool readByte(unsigned char& byte);
    bool readExact(unsigned char* destination, unsigned int length);
    bool readVarint(unsigned int& value);
    bool replaceBuffer(std::uint64_t capacity);
    bool readPayload();
    bool readInSteps(unsigned int length, std::uint64_t capacity);
    template <typename Collect> void collectStrings(Collect collect) const;

    VXReader* _reader;
    bool _ownsReader = false;
    // Set when the reader is a memory reader, which is parsed in place.
    VXMemoryReader* _memory = nullptr;
    unsigned int _depth = 0;
    // Set at the end of the data, at the first damaged field, or when nested too deeply.
    bool _stopped = false;

    unsigned int _id = 0;
    unsigned int _type = 0;
    std::uint64_t _value = 0;

    unsigned char* _buffer = nullptr;
    unsigned int _capacity = 0;
    unsigned int _length = 0;
};
