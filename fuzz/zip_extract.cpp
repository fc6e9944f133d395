// Reads arbitrary bytes as a zip archive and extracts every entry it lists into memory: no read
// may pass the declared size bound or run without end.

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
    std::string bytes;
    for (VXFileAttributes const& entry : zip) {
        if (zip.extractToMemory(entry.path(), bytes)) {
            if (bytes.size() > VXZipFile::maxEntryBytes)
                __builtin_trap();
            sink += bytes.size();
        }
    }
    return 0;
}
