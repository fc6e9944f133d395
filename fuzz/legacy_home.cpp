// Loads arbitrary bytes as the previous edition's application file (behind its magic), then
// uses what was read: the athletes, the accounts and the name map.

#include "PlainDocument.h"
#include "TestApp.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXMemoryReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::uint64_t sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static TestApp* const app = new TestApp;
    static bool const versioned = (app->setApplicationVersion("412"), true);
    (void)versioned;
    if (size > 1u << 20)
        return 0;
    std::string bytes("Tessendorfia Application File\x1A", 30);
    bytes.append(reinterpret_cast<char const*>(data), size);
    PlainHome home;
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
    std::string error;
    sink += home.loadDocument(&reader, "dat", error);
    for (auto it = home.beginAthlete(); it != home.endAthlete(); ++it)
        sink += (*it)->lastName().size() + (*it)->firstName().size();
    sink += home.accounts().size() + home.zyl3ToQl("Rider, Rita").size();
    return 0;
}
