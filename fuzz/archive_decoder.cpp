// Decodes arbitrary bytes as an archive stream and as a nested struct, walking every field
// recursively and reading every accessor.

#include "runtime/VXDecoder.h"
#include "runtime/VXMemoryReader.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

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
        // The nested path: a struct value over a private copy, as a decoder hands one out.
        std::vector<unsigned char> copy(data, data + size);
        VXDecoder decoder(VXStructValue(copy.data(), length));
        walk(decoder);
    }
    return 0;
}
