/*
 * Collects tagged fields as bytes in memory and writes them out together with nested archives. The
 * tagged encode calls append to this archive's own buffer, the untagged ones append a bare value,
 * and structs, vectors and string collections become child encoders with buffers of their own.
 * Buffered data reaches a writer only through write, which asks size for the body length first
 * because that length precedes the body, then sends the own bytes and calls itself on each child.
 */
#include "runtime/VXEncoder.h"

#include "runtime/VXMemoryWriter.h"
#include "runtime/VXWriter.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Tags are formed in 64 bits: an id of 2^29 or more still gets a tag that reads back as
// itself (five bytes) instead of wrapping into another field's id.
unsigned int putVarint(unsigned char* out, std::uint64_t value)
{
    // Seven bits go out per byte, lowest group first; the cast drops everything above the eighth
    // bit, which is set while more bytes follow. So 300 becomes AC 02, and 0 still takes one byte.
    // A full 64-bit value needs ten bytes, hence the ten-byte buffers below.
    unsigned int n = 0;
    while (value >= 0x80) {
        out[n++] = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<unsigned char>(value);
    return n;
}

std::uint64_t tagOf(unsigned int id, unsigned int type)
{
    // For example, id 102 with type 3 gives 102 × 8 + 3 = 819, which goes out as B3 06.
    return (std::uint64_t(id) << 3) | (type & 7u);
}

unsigned int varintLength(unsigned int value, unsigned int const (&thresholds)[5])
{
    // Each threshold is the largest value that fits in one, two, three bytes and so on: 127 gives
    // 1, 128 gives 2. No 32-bit value exceeds the last threshold, so the result stays within 1 to
    // 5.
    unsigned int n = 1;
    for (unsigned int t : thresholds)
        if (t < value)
            ++n;
    return n;
}

constexpr unsigned int sizeThresholds[5] = {127, 16383, 2097151, 268435455, 4294967295u};
// These are compared with the id, not the tag: 15 × 8 + 7 = 127 still fits in one byte, while 16 ×
// 8 = 128 needs two.
constexpr unsigned int idThresholds[5] = {15, 2047, 262143, 33554431, 4294967295u};

} // namespace

VXEncoder::VXEncoder(unsigned int id) : VXEncoder(id, wireStruct) {}

VXEncoder::VXEncoder(unsigned int id, unsigned int type) : _id(id), _type(type) {}

VXEncoder::~VXEncoder()
{
    for (VXEncoder* child : _children)
        delete child;
}

VXEncoder* VXEncoder::structArchive(unsigned int id)
{
    // The vector holds pointers, so a child handed out earlier stays where it is when more are
    // added. The caller must not delete it; it lives as long as its parent.
    _children.push_back(new VXEncoder(id, wireStruct));
    return _children.back();
}

VXEncoder* VXEncoder::vectorArchive(unsigned int id)
{
    _children.push_back(new VXEncoder(id, wireVector));
    return _children.back();
}

void VXEncoder::appendBytes(void const* bytes, std::size_t length)
{
    if (length)
        _bytes.append(static_cast<char const*>(bytes), length);
}

void VXEncoder::appendVarint(unsigned int value)
{
    unsigned char buffer[10];
    appendBytes(buffer, putVarint(buffer, value));
}

void VXEncoder::appendTag(unsigned int id, unsigned int type)
{
    unsigned char buffer[10];
    appendBytes(buffer, putVarint(buffer, tagOf(id, type)));
}

void VXEncoder::encode(unsigned int id, unsigned int value)
{
    appendTag(id, wireUnsigned);
    appendVarint(value);
}

void VXEncoder::encode(unsigned int id, int value)
{
    appendTag(id, wireSigned);
    appendVarint(zigzag(value));
}

void VXEncoder::encode(unsigned int id, bool value)
{
    appendTag(id, wireUnsigned);
    appendVarint(value ? 1u : 0u);
}

void VXEncoder::encode(unsigned int id, double value)
{
    appendTag(id, wireDouble);
    encodeVectorT(value);
}

void VXEncoder::encode(unsigned int id, std::string const& value)
{
    encode(id, reinterpret_cast<unsigned char const*>(value.data()), static_cast<unsigned int>(value.size()));
}

void VXEncoder::encode(unsigned int id, char const* value)
{
    // A null text is stored as an empty string. The null pointer is harmless further on because
    // appendBytes skips a zero length.
    auto const length = value ? std::strlen(value) : 0;
    encode(id, reinterpret_cast<unsigned char const*>(value), static_cast<unsigned int>(length));
}

void VXEncoder::encode(unsigned int id, unsigned char const* bytes, unsigned int length)
{
    appendTag(id, wireString);
    appendVarint(length);
    appendBytes(bytes, length);
}

void VXEncoder::encode(unsigned int id, VXTagSet const& strings)
{
    // The strings go into a child, so they are written after the parent's own fields, even those
    // encoded later. An empty set still leaves an empty struct field.
    VXEncoder* child = structArchive(id);
    for (std::string const& s : strings)
        child->encode(stringElementId, s);
}

void VXEncoder::encode(unsigned int id, std::list<std::string> const& strings)
{
    VXEncoder* child = structArchive(id);
    for (std::string const& s : strings)
        child->encode(stringElementId, s);
}

void VXEncoder::encodeUnsigned(unsigned int value)
{
    appendVarint(value);
}

void VXEncoder::encodeSigned(int value)
{
    appendVarint(zigzag(value));
}

void VXEncoder::encodeVectorT(double value)
{
    // Shifting takes the low byte first on any host, so 1.0 always goes out as six zero bytes, F0,
    // 3F.
    auto bits = std::bit_cast<std::uint64_t>(value);
    unsigned char bytes[8];
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(bits);
        bits >>= 8;
    }
    // Appended in place: this runs once per element of every stored vector.
    std::size_t const at = _bytes.size();
    _bytes.resize(at + sizeof bytes);
    std::memcpy(_bytes.data() + at, bytes, sizeof bytes);
}

void VXEncoder::encodeString(std::string const& value)
{
    appendVarint(static_cast<unsigned int>(value.size()));
    appendBytes(value.data(), value.size());
}

void VXEncoder::encodeSigned(int const* values, unsigned int count)
{
    // Written in place at the most a varint can take, then cut to what was written.
    std::size_t const at = _bytes.size();
    // A 32-bit varint takes at most five bytes. For the values -1 and 64, zigzag gives 1 and 128,
    // so three of the ten bytes are kept.
    _bytes.resize(at + std::size_t(count) * 5);
    auto* const start = reinterpret_cast<unsigned char*>(_bytes.data() + at);
    unsigned char* out = start;
    for (unsigned int k = 0; k < count; ++k)
        out += putVarint(out, zigzag(values[k]));
    _bytes.resize(at + static_cast<std::size_t>(out - start));
}

void VXEncoder::encodeVectorT(double const* values, unsigned int count)
{
    std::size_t const at = _bytes.size();
    _bytes.resize(at + std::size_t(count) * 8);
    auto* out = reinterpret_cast<unsigned char*>(_bytes.data() + at);
    if constexpr (std::endian::native == std::endian::little) {
        // An empty vector may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (count)
            std::memcpy(out, values, std::size_t(count) * 8);
    } else {
        for (unsigned int k = 0; k < count; ++k) {
            auto bits = std::bit_cast<std::uint64_t>(values[k]);
            for (unsigned int b = 0; b < 8; ++b, bits >>= 8)
                *out++ = static_cast<unsigned char>(bits);
        }
    }
}

void VXEncoder::encodeString(char const* bytes, unsigned int length)
{
    appendVarint(length);
    appendBytes(bytes, length);
}

void VXEncoder::reserve(std::size_t bytes)
{
    _bytes.reserve(_bytes.size() + bytes);
}

// Must agree with what write sends, or the length in front of the body would be wrong and a reader
// would lose its place. A child with id 102 and a body of 200 bytes adds 200 + 2 + 2 = 204.
unsigned int VXEncoder::size() const
{
    auto total = static_cast<unsigned int>(_bytes.size());
    for (VXEncoder const* child : _children) {
        unsigned int const body = child->size();
        total += body + varintLength(body, sizeThresholds) + varintLength(child->_id, idThresholds);
    }
    return total;
}

unsigned int VXEncoder::writeUnsigned(VXWriter* writer, unsigned int value)
{
    unsigned char buffer[10];
    unsigned int const n = putVarint(buffer, value);
    for (unsigned int i = 0; i < n; ++i)
        if (!writer->writeBytes(buffer + i, 1))
            return 0;
    return n;
}

unsigned int VXEncoder::write(VXWriter* writer)
{
    if (!writer)
        return 0;
    // Tag and length go out in one call rather than a call per byte.
    unsigned char header[20];
    unsigned int const body = size();
    unsigned int n = putVarint(header, tagOf(_id, _type));
    n += putVarint(header + n, body);
    // The whole size is known here: a memory writer grows once instead of step by step.
    if (auto* memory = dynamic_cast<VXMemoryWriter*>(writer); memory && std::uint64_t(n) + body <= 0xFFFFFFFFu)
        memory->checkSize(n + body);
    if (!writer->writeBytes(header, n))
        return 0;
    if (!writer->writeBytes(_bytes))
        return 0;
    unsigned int total = n + static_cast<unsigned int>(_bytes.size());
    for (VXEncoder* child : _children) {
        unsigned int const written = child->write(writer);
        // Zero can stand for failure because a written archive takes at least two bytes, its tag
        // and its length. Bytes already passed to the writer are not taken back.
        if (written == 0)
            return 0;
        total += written;
    }
    return total;
}
