// Decodes arbitrary bytes as an archive stream (from memory and from a source that cannot tell
// its end, as a pipe) and as a nested struct, walking every field recursively and reading every
// accessor.

#include "runtime/VXDecoder.h"
#include "runtime/VXMemoryReader.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Hands out its bytes as a pipe would, without saying how many are left.
class StreamReader : public VXReader {
public:
    StreamReader(std::uint8_t const* data, std::size_t size) : _data(data), _size(size) {}
    unsigned int readBytes(unsigned char* destination, unsigned int length, bool peek) override
    {
        std::size_t const n = std::min<std::size_t>(length, _size - _position);
        std::memcpy(destination, _data + _position, n);
        if (!peek)
            _position += n;
        return static_cast<unsigned int>(n);
    }
    unsigned int readAll(std::string& content) override
    {
        content.assign(reinterpret_cast<char const*>(_data), _size);
        return static_cast<unsigned int>(_size);
    }
    std::string path() const override { return "stream"; }
    unsigned int length() const override { return 0; }
    void rewind() override { _position = 0; }

private:
    std::uint8_t const* _data;
    std::size_t _size;
    std::size_t _position = 0;
};

std::uint64_t sink = 0;

void take(std::uint64_t v)
{
    sink = sink * 31 + v;
}

void take(std::string const& s)
{
    take(s.size());
    for (unsigned char c : s)
        take(c);
}

void walkVector(VXStructValue const& value)
{
    {
        VXDecoder d(value);
        while (d.decodeInt())
            take(static_cast<unsigned int>(d.intValue()));
    }
    {
        VXDecoder d(value);
        while (d.decodeUnsigned())
            take(d.unsignedValue());
    }
    {
        VXDecoder d(value);
        while (d.decodeDouble())
            take(std::bit_cast<std::uint64_t>(d.doubleValue()));
    }
    {
        VXDecoder d(value);
        while (d.decodeString())
            take(d.stringValue());
    }
}

void walk(VXDecoder& d)
{
    while (d.decodeNext()) {
        take(d.id());
        take(d.type());
        take(d.unsignedValue());
        take(static_cast<unsigned int>(d.intValue()));
        take(d.boolValue());
        take(std::bit_cast<std::uint64_t>(d.doubleValue()));
        take(d.stringValue());
        VXStructValue const value = d.structValue();
        take(value.size());
        for (std::string const& s : d.setValue())
            take(s);
        for (std::string const& s : d.listValue())
            take(s);
        // Any payload may be a struct or a vector body to a reader that expects one.
        if (d.type() >= 3) {
            VXDecoder nested(value);
            walk(nested);
            walkVector(value);
        }
    }
    // Once stopped, a decoder stays stopped.
    if (d.decodeNext() || d.decodeInt() || d.decodeDouble() || d.decodeString())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    auto const length = static_cast<unsigned int>(size);
    {
        VXMemoryReader reader(data, length, "fuzz");
        VXDecoder decoder(&reader);
        walk(decoder);
    }
    {
        StreamReader reader(data, size);
        VXDecoder decoder(&reader);
        walk(decoder);
    }
    {
        // The nested path: a struct value over a private copy, as a decoder hands one out.
        std::vector<unsigned char> copy(data, data + size);
        VXDecoder decoder(VXStructValue(copy.data(), length));
        walk(decoder);
    }
    return 0;
}
