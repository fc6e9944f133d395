// Reads arbitrary bytes as a zip archive and extracts every entry it lists, into memory and into
// a file: no read may pass the declared size bound or run without end.

#include "TestApp.h"

#include "runtime/VXZipFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
std::uint64_t sink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static TestApp* app = new TestApp;
    if (size > 1u << 20)
        return 0;
    VXZipFile zip;
    if (!zip.openBytes(std::string(reinterpret_cast<char const*>(data), size)))
        return 0;
    std::string const out = app->tempFolder() + "/entry.bin";
    std::string bytes;
    for (VXFileAttributes const& entry : zip) {
        if (zip.extractToMemory(entry.path(), bytes)) {
            if (bytes.size() > VXZipFile::maxEntryBytes)
                __builtin_trap();
            sink += bytes.size();
        }
        sink += zip.extractToFile(entry.path(), out) ? 1 : 0;
    }
    std::remove(out.c_str());
    return 0;
}
