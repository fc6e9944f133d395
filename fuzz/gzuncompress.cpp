#include "vocabulary/VXFileHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Inflates hostile bytes under a small bound; whatever comes out must compress and inflate back
// to itself.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    constexpr std::size_t bound = 1 << 20;
    std::string const input(reinterpret_cast<char const*>(data), size);
    std::string output;
    if (!gzuncompress(input, output, bound)) {
        if (!output.empty())
            std::abort();
        return 0;
    }
    if (output.size() > bound || output.capacity() > bound)
        std::abort();

    std::string packed, again;
    if (!gzcompress(output, packed) || !gzuncompress(packed, again, output.size()) || again != output)
        std::abort();
    return 0;
}
