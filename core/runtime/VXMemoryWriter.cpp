/*
 * Gathers written bytes in one contiguous heap array whose length is kept in 32 bits. Both
 * writeBytes overloads end in checkSize, which swaps the array for a larger one when the free tail
 * is too short, and the bytes are then appended at _used. A pointer obtained from data() goes
 * stale whenever that swap happens.
 */
#include "runtime/VXMemoryWriter.h"

#include "runtime/VXNumbers.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr double growthFactor = 1.618;
constexpr std::uint64_t sizeLimit = std::numeric_limits<unsigned int>::max();

// Halves round up; a product past the 32-bit range saturates instead of wrapping around.
std::uint64_t grown(std::uint64_t n)
{
    double const x = static_cast<double>(n) * growthFactor;
    return x >= static_cast<double>(sizeLimit) ? sizeLimit : roundToUnsigned(x);
}

} // namespace

VXMemoryWriter::VXMemoryWriter(std::string const& path) : _path(path) {}

VXMemoryWriter::~VXMemoryWriter()
{
    delete[] _buffer;
}

bool VXMemoryWriter::checkSize(unsigned int n)
{
    // The test for a buffer makes even a request for 0 bytes allocate on a fresh writer.
    if (_buffer && _capacity - _used >= n)
        return true;
    std::uint64_t const needed = std::uint64_t(_used) + n;
    if (needed > sizeLimit)
        return false;
    std::uint64_t capacity = _capacity;
    if (capacity == 0) {
        // A first request of 2000 bytes gets 3236; one of 100 gets the minimum of 1024.
        capacity = grown(needed);
        if (capacity < 1024)
            capacity = 1024;
    }
    while (capacity < needed)
        capacity = grown(capacity);

    // Members change only after the allocation succeeds, so a failure leaves the old content
    // usable.
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity];
    if (!buffer)
        return false;
    if (_used)
        std::memcpy(buffer, _buffer, _used);
    delete[] _buffer;
    _buffer = buffer;
    _capacity = static_cast<unsigned int>(capacity);
    return true;
}

bool VXMemoryWriter::writeBytes(unsigned char const* bytes, unsigned int length)
{
    if (!checkSize(length))
        return false;
    if (length) {
        std::memcpy(_buffer + _used, bytes, length);
        _used += length;
    }
    return true;
}

bool VXMemoryWriter::writeBytes(std::string const& bytes)
{
    // A longer length would lose its upper bits in the cast below.
    if (bytes.size() > sizeLimit)
        return false;
    return writeBytes(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
}

std::string VXMemoryWriter::path() const
{
    return _path;
}

unsigned char* VXMemoryWriter::consume()
{
    unsigned char* buffer = _buffer;
    _buffer = nullptr;
    _used = 0;
    _capacity = 0;
    return buffer;
}
