#pragma once

#include "runtime/VXDate.h"
#include "runtime/VXTime.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class VXReader;

// Reads the previous edition's binary archives: little-endian fields without ids, length-prefixed
// single-byte strings, 16-bit list counts with an escape, class tags and bit-packed fields. Each
// read returns false and leaves its out-value alone when the field is not there whole; the reader
// only moves forward. Lengths and counts are checked against the bytes left before anything is
// allocated for them.
class VXReaderZYL {
public:
    explicit VXReaderZYL(VXReader* source);
    VXReaderZYL(VXReaderZYL const&) = delete;
    VXReaderZYL& operator=(VXReaderZYL const&) = delete;

    bool readBytes(unsigned char* destination, unsigned int length);
    bool readTag(void const* expected, unsigned int length);
    bool readUnsigned(unsigned int& value);
    bool readUnsignedShort(unsigned short& value);
    bool readInt(int& value);
    bool readDouble(double& value);
    bool readListCount(unsigned int& value);
    bool readDate(VXDate& value);
    bool readTime(VXTime& value);
    bool readStringRaw(std::string& value);
    bool readString(std::string& value);
    // Bit fields, least significant bit first; a negative width is a signed field.
    bool readInt64(std::int64_t& value, int width);
    bool readInt(int& value, int width);
    bool readClass(std::string& name);

    // The most bytes still to come (0xFFFFFFFF when the source cannot tell).
    unsigned int remaining() const;
    // Whether a count of items of at least minimumSize bytes each can still fit in the data.
    bool fits(std::uint64_t count, unsigned int minimumSize) const;

    // The text of single-byte bytes up to the first zero byte: ASCII unchanged, other bytes as
    // Windows-1252, the previous edition's text encoding.
    static std::string decodeText(char const* bytes, std::size_t length);

private:
    bool readFixed(unsigned int length);
    // Reads length bytes into text, growing it only by what arrived.
    bool readText(std::string& text, unsigned int length);

    VXReader* _source;
    std::vector<unsigned char> _buffer;
    std::uint8_t _bitByte = 0;
    unsigned int _bitPosition = 0;
    unsigned int _classCount = 0;
    std::map<unsigned int, std::string> _classNames;
};
