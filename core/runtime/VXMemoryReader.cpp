/*
 * Reads a caller's byte block through a position that readBytes and skip advance and rewind
 * resets. The bytes are not copied, so they must outlive the reader.
 */
#include "runtime/VXMemoryReader.h"

#include <cstring>

VXMemoryReader::VXMemoryReader(unsigned char const* bytes, unsigned int size, std::string const& path)
    : _bytes(bytes), _size(bytes ? size : 0), _path(path)
{
}

VXMemoryReader::~VXMemoryReader() = default;

unsigned int VXMemoryReader::readBytes(unsigned char* destination, unsigned int length, bool peek)
{
    if (_position >= _size)
        return 0;
    // Comparing with what is left, rather than adding to the position, keeps a huge length from
    // wrapping: at position 7 of 10, asking for 5 gives 3.
    unsigned int const n = length < _size - _position ? length : _size - _position;
    if (n == 0)
        return 0;
    std::memcpy(destination, _bytes + _position, n);
    if (!peek)
        _position += n;
    return n;
}

// Copies the whole block whatever the position, which stays unchanged.
unsigned int VXMemoryReader::readAll(std::string& content)
{
    if (_size == 0)
        content.clear();
    else
        content.assign(reinterpret_cast<char const*>(_bytes), _size);
    return _size;
}

std::string VXMemoryReader::path() const
{
    return _path;
}

unsigned int VXMemoryReader::length() const
{
    return _size;
}

void VXMemoryReader::rewind()
{
    _position = 0;
}

unsigned int VXMemoryReader::remaining() const
{
    return _position < _size ? _size - _position : 0;
}

unsigned int VXMemoryReader::skip(unsigned int count)
{
    unsigned int const n = count < remaining() ? count : remaining();
    _position += n;
    return n;
}
