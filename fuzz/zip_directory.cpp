// Reads arbitrary bytes as a zip archive's table of contents and walks the entries.

#include "runtime/VXZipFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
std::uint64_t sink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size > 1u << 20)
        return 0;
    VXZipFile zip;
    if (!zip.openBytes(std::string(reinterpret_cast<char const*>(data), size)))
        return 0;
    for (VXFileAttributes const& entry : zip)
        sink += entry.path().size() + entry.size() + static_cast<std::uint64_t>(entry.fileType());
    return 0;
}
