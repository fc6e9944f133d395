/*
 * Appends each field to one byte string, low byte first, so chained calls lay out an archive in
 * call order. Class tags depend on the tags written before them, because one counter numbers
 * classes and objects together. The bit packer fills a separate byte vector.
 */
#include "ArchiveWriterZYL.h"

#include <cstring>

ArchiveWriterZYL& ArchiveWriterZYL::raw(std::string const& data)
{
    bytes += data;
    return *this;
}

ArchiveWriterZYL& ArchiveWriterZYL::byte(std::uint8_t value)
{
    bytes += static_cast<char>(value);
    return *this;
}

ArchiveWriterZYL& ArchiveWriterZYL::u16(std::uint16_t value)
{
    byte(value & 0xFF);
    return byte(value >> 8);
}

ArchiveWriterZYL& ArchiveWriterZYL::u32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        byte(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
}

ArchiveWriterZYL& ArchiveWriterZYL::i32(std::int32_t value)
{
    return u32(static_cast<std::uint32_t>(value));
}

ArchiveWriterZYL& ArchiveWriterZYL::f64(double value)
{
    // The bits go through an integer so that the shifts emit the low byte first on any host.
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    for (int i = 0; i < 8; ++i)
        byte(static_cast<std::uint8_t>(raw >> (8 * i)));
    return *this;
}

ArchiveWriterZYL& ArchiveWriterZYL::count(std::uint32_t value, bool wide)
{
    // 0xFFFF would read as the escape marker, so 0xFFFE is the largest short count.
    if (value < 0xFFFF && !wide)
        return u16(static_cast<std::uint16_t>(value));
    u16(0xFFFF);
    return u32(value);
}

ArchiveWriterZYL& ArchiveWriterZYL::str(std::string const& text, Length form)
{
    auto const n = static_cast<std::uint32_t>(text.size());
    // A length of 300 gives 0xFF, then 0x2C 0x01.
    if (form == Length::shortest && n < 0xFF)
        byte(static_cast<std::uint8_t>(n));
    else if (form != Length::dword && n < 0xFFFE)
        byte(0xFF).u16(static_cast<std::uint16_t>(n));
    else
        byte(0xFF).u16(0xFFFF).u32(n);
    return raw(text);
}

ArchiveWriterZYL& ArchiveWriterZYL::classTag(std::string const& name)
{
    auto const it = _classes.find(name);
    if (it == _classes.end()) {
        // The class takes one number and its object the next: a first "A" is class 1 with object
        // 2, a second "A" writes 0x8001 and counts object 3, and a new "B" becomes class 4.
        ++_classCount;
        _classes[name] = _classCount;
        ++_classCount;
        u16(0xFFFF).u16(1).u16(static_cast<std::uint16_t>(name.size()));
        return raw(name);
    }
    ++_classCount;
    if (it->second < 0x7FFF)
        return u16(static_cast<std::uint16_t>(0x8000 | it->second));
    return u16(0x7FFF).u32(0x80000000u | it->second);
}

void BitPackerZYL::put(std::uint64_t value, unsigned int width)
{
    for (unsigned int i = 0; i < width; ++i) {
        // Starting at 8 makes the first bit add a byte. Putting 5 in 3 bits, then 1 in 2 bits,
        // gives 0x0D.
        if (_bit == 8) {
            _bytes.push_back(0);
            _bit = 0;
        }
        if (value >> i & 1u)
            _bytes.back() |= static_cast<std::uint8_t>(1u << _bit);
        ++_bit;
    }
}
