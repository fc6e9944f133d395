#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Test-only writer of the previous edition's archive encoding, to make the files its readers take
// over: little-endian fields, length-prefixed strings, escaped list counts, class tags and
// bit-packed fields.
class ArchiveWriterZYL {
public:
    std::string bytes;

    ArchiveWriterZYL& raw(std::string const& data);
    ArchiveWriterZYL& byte(std::uint8_t value);
    ArchiveWriterZYL& u16(std::uint16_t value);
    ArchiveWriterZYL& u32(std::uint32_t value);
    ArchiveWriterZYL& i32(std::int32_t value);
    ArchiveWriterZYL& f64(double value);
    ArchiveWriterZYL& date(std::int32_t serial) { return i32(serial); }
    ArchiveWriterZYL& time(std::int32_t hundredths) { return i32(hundredths); }
    // 16-bit, or the 0xFFFF escape and 32 bits for larger counts (or when forced).
    ArchiveWriterZYL& count(std::uint32_t value, bool wide = false);
    // One-byte length up to 254, else the 0xFF escape with a 16-bit or 32-bit length.
    enum class Length { shortest, word, dword };
    ArchiveWriterZYL& str(std::string const& text, Length form = Length::shortest);
    // A class tag: the class record the first time a name is written, a back-reference after.
    ArchiveWriterZYL& classTag(std::string const& name);
    std::size_t size() const { return bytes.size(); }

private:
    unsigned int _classCount = 0;
    std::map<std::string, unsigned int> _classes;
};

// Packs bit fields least significant bit first, as the sample blocks hold them.
class BitPackerZYL {
public:
    void put(std::uint64_t value, unsigned int width);
    void putSigned(std::int64_t value, unsigned int width) { put(static_cast<std::uint64_t>(value), width); }
    std::vector<std::uint8_t> const& bytes() const { return _bytes; }

private:
    std::vector<std::uint8_t> _bytes;
    unsigned int _bit = 8;
};
