#include "vocabulary/VXFileHelpers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// The first byte chooses the output bound (0 to 127 bytes, or steps of 8 KiB up to 1 MiB); the
// rest is the hostile stream. A refused stream leaves nothing behind; an accepted one stays
// within the bound and survives a round trip.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t const bound = data[0] < 128 ? data[0] : std::size_t(data[0] - 127) << 13;
    std::string const input(reinterpret_cast<char const*>(data + 1), size - 1);

    std::string output;
    if (!gzuncompress(input, output, bound)) {
        if (!output.empty())
            std::abort();
        return 0;
    }
    if (output.size() > bound || output.capacity() > std::max<std::size_t>(bound, 15))
        std::abort();

    std::string packed, again;
    if (!gzcompress(output, packed) || !gzuncompress(packed, again, output.size()) || again != output)
        std::abort();
    return 0;
}
