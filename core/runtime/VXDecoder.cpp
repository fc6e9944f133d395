#include "runtime/VXDecoder.h"

#include "runtime/VXMemoryReader.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>
#include <new>
#include <typeinfo>

namespace {

constexpr unsigned int stringElementId = 102;
constexpr unsigned int wireString = 3;
constexpr unsigned int wireStruct = 4;
// A 32-bit value takes at most five groups of seven bits.
constexpr unsigned int maxVarintBytes = 5;
// What a reader answers for remaining when it cannot tell.
constexpr unsigned int unknownRemaining = 0xFFFFFFFFu;
// First buffer for a long payload from such a reader; it doubles as the bytes arrive.
constexpr unsigned int readStep = 64 * 1024;

} // namespace

VXStructValue::VXStructValue(unsigned char* buffer, unsigned int size) : _buffer(buffer), _size(buffer ? size : 0) {}

VXStructValue::VXStructValue(unsigned char* buffer, unsigned int size, unsigned int depth)
    : _buffer(buffer), _size(buffer ? size : 0), _depth(depth)
{
}

VXDecoder::VXDecoder(VXReader* reader) : _reader(reader)
{
    // Only the plain memory reader is parsed in place; anything derived from it keeps its own reads.
    if (reader && typeid(*reader) == typeid(VXMemoryReader))
        _memory = static_cast<VXMemoryReader*>(reader);
}

VXDecoder::VXDecoder(VXStructValue const& value)
    : _reader(new VXMemoryReader(value.buffer(), value.size(), std::string())), _ownsReader(true), _depth(value._depth)
{
    _memory = static_cast<VXMemoryReader*>(_reader);
    _stopped = _depth > maxNestingDepth;
}

VXDecoder::~VXDecoder()
{
    if (_ownsReader)
        delete _reader;
    delete[] _buffer;
}

bool VXDecoder::readByte(unsigned char& byte)
{
    if (_memory) {
        if (_memory->_position >= _memory->_size)
            return false;
        byte = _memory->_bytes[_memory->_position++];
        return true;
    }
    return _reader && _reader->readBytes(&byte, 1, false) == 1;
}

bool VXDecoder::readExact(unsigned char* destination, unsigned int length)
{
    if (_memory) {
        if (length > _memory->_size - _memory->_position)
            return false;
        if (length) {
            std::memcpy(destination, _memory->_bytes + _memory->_position, length);
            _memory->_position += length;
        }
        return true;
    }
    return _reader && (length == 0 || _reader->readBytes(destination, length, false) == length);
}

bool VXDecoder::readVarint(unsigned int& value)
{
    unsigned char byte;
    if (!readByte(byte))
        return false;
    unsigned int result = byte & 0x7Fu;
    for (unsigned int count = 1, shift = 7; byte & 0x80; ++count, shift += 7) {
        if (count == maxVarintBytes || !readByte(byte))
            return false;
        result |= static_cast<unsigned int>(byte & 0x7Fu) << shift;
    }
    value = result;
    return true;
}

bool VXDecoder::replaceBuffer(std::uint64_t capacity)
{
    auto* buffer = new (std::nothrow) unsigned char[capacity];
    if (!buffer)
        return false;
    delete[] _buffer;
    _buffer = buffer;
    _capacity = static_cast<unsigned int>(capacity);
    return true;
}

bool VXDecoder::readPayload()
{
    unsigned int length;
    if (!_reader || !readVarint(length))
        return false;
    if (_memory && length > _memory->_size - _memory->_position)
        return false;
    if (_buffer && length <= _capacity) {
        // Nothing to allocate: a short read says as much as the reader's bound would, and
        // another reader may have to ask the file system for that.
        _length = 0;
        if (!readExact(_buffer, length))
            return false;
        _length = length;
        return true;
    }

    unsigned int const left = _memory ? _memory->_size - _memory->_position : _reader->remaining();
    // Refused before any allocation: the data cannot hold what the length announces.
    if (length > left)
        return false;
    // Grow by the golden ratio, but never past what the data can still deliver.
    std::uint64_t capacity = std::uint64_t(length) + std::uint64_t(length) * 618 / 1000;
    if (capacity > left)
        capacity = left;
    if (capacity < 512)
        capacity = 512;
    bool const boundKnown = _memory || left != unknownRemaining;
    _length = 0;
    if (boundKnown || capacity <= readStep) {
        if (!replaceBuffer(capacity) || !readExact(_buffer, length))
            return false;
    } else if (!readInSteps(length, capacity)) {
        return false;
    }
    _length = length;
    return true;
}

// A reader that cannot tell where its data ends (a pipe) may announce any length: the buffer
// grows only with the bytes that really arrived.
bool VXDecoder::readInSteps(unsigned int length, std::uint64_t capacity)
{
    if ((!_buffer || _capacity < readStep) && !replaceBuffer(readStep))
        return false;
    unsigned int have = 0;
    while (have < length) {
        if (have == _capacity) {
            std::uint64_t const next = std::min<std::uint64_t>(capacity, std::uint64_t(_capacity) * 2);
            auto* buffer = new (std::nothrow) unsigned char[next];
            if (!buffer)
                return false;
            std::memcpy(buffer, _buffer, have);
            delete[] _buffer;
            _buffer = buffer;
            _capacity = static_cast<unsigned int>(next);
        }
        unsigned int const want = std::min(length, _capacity) - have;
        if (_reader->readBytes(_buffer + have, want, false) != want)
            return false;
        have += want;
    }
    return true;
}

bool VXDecoder::readField()
{
    unsigned char byte;
    if (!readByte(byte))
        return false;
    unsigned int const type = byte & 7u;
    unsigned int id = (byte & 0x7Fu) >> 3;
    for (unsigned int count = 1, shift = 4; byte & 0x80; ++count, shift += 7) {
        if (count == maxVarintBytes || !readByte(byte))
            return false;
        id |= static_cast<unsigned int>(byte & 0x7Fu) << shift;
    }

    switch (type) {
    case 0: {
        unsigned int u;
        if (!readVarint(u))
            return false;
        _value = u;
        break;
    }
    case 1: {
        unsigned int u;
        if (!readVarint(u))
            return false;
        _value = (u >> 1) ^ (0u - (u & 1u));
        break;
    }
    case 2:
        if (!readDouble())
            return false;
        break;
    default:
        // 3 to 5, and the never-written 6 and 7, carry a length and bytes.
        if (!readPayload())
            return false;
        break;
    }
    _id = id;
    _type = type;
    return true;
}

double VXDecoder::doubleValue() const
{
    // All exponent bits set is exactly xisnan or xisinf; tested inline since every element of
    // a stored vector passes here.
    constexpr std::uint64_t exponent = 0x7FF0000000000000ull;
    if ((_value & exponent) == exponent)
        return DBL_MAX;
    return std::bit_cast<double>(_value);
}

std::string VXDecoder::stringValue() const
{
    if (!_buffer || _length == 0)
        return std::string();
    return std::string(reinterpret_cast<char const*>(_buffer), _length);
}

VXStructValue VXDecoder::structValue() const
{
    return VXStructValue(_buffer, _buffer ? _length : 0, _depth + 1);
}

template <typename Collect> void VXDecoder::collectStrings(Collect collect) const
{
    if (_type != wireStruct)
        return;
    VXDecoder nested(structValue());
    while (nested.decodeNext())
        if (nested.id() == stringElementId && nested.type() == wireString)
            collect(nested.stringValue());
}

VXTagSet VXDecoder::setValue() const
{
    VXTagSet strings;
    collectStrings([&](std::string&& s) { strings.insert(std::move(s)); });
    return strings;
}

std::list<std::string> VXDecoder::listValue() const
{
    std::list<std::string> strings;
    collectStrings([&](std::string&& s) { strings.push_back(std::move(s)); });
    return strings;
}

bool VXDecoder::readUnsigned()
{
    unsigned int u;
    if (!readVarint(u))
        return false;
    _value = u;
    return true;
}

bool VXDecoder::readInt()
{
    unsigned int u;
    if (!readVarint(u))
        return false;
    _value = (u >> 1) ^ (0u - (u & 1u));
    return true;
}

bool VXDecoder::readDouble()
{
    unsigned char bytes[8];
    unsigned char const* from = bytes;
    if (_memory && _memory->_size - _memory->_position >= sizeof bytes) {
        // Straight from the source: vector bodies are runs of these.
        from = _memory->_bytes + _memory->_position;
        _memory->_position += sizeof bytes;
    } else if (!readExact(bytes, sizeof bytes)) {
        return false;
    }
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | from[i];
    _value = bits;
    return true;
}

// After the first failure the position is somewhere inside a field, so nothing further is read.
bool VXDecoder::stopUnless(bool ok)
{
    if (!ok)
        _stopped = true;
    return ok;
}

bool VXDecoder::decodeNext()
{
    return !_stopped && stopUnless(readField());
}

bool VXDecoder::decodeUnsigned()
{
    return !_stopped && stopUnless(readUnsigned());
}

bool VXDecoder::decodeInt()
{
    return !_stopped && stopUnless(readInt());
}

bool VXDecoder::decodeDouble()
{
    return !_stopped && stopUnless(readDouble());
}

bool VXDecoder::decodeString()
{
    return !_stopped && stopUnless(readPayload());
}
