// Loads arbitrary bytes as a settings file and writes what was read again.

#include "PlainDocument.h"
#include "TestApp.h"

#include "home/VXSettingsDocument.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::uint64_t sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Built on the first input and kept; nothing below names it, so the void cast quiets the
    // unused-variable warning.
    static TestApp* app = new TestApp;
    (void)app;
    if (size > 1u << 20)
        return 0;
    PlainSettings settings;
    VXMemoryReader reader(data, static_cast<unsigned int>(size), "fuzz.zyl4settings");
    std::string error;
    // Refused bytes end the run here, so only settings that loaded are read and written.
    if (!settings.loadDocument(&reader, "zyl4settings", error))
        return 0;
    sink += settings.dataDirectory().size() + settings.homeDocumentPath().size() + settings.crashDetect() +
            settings.safeMode() + static_cast<unsigned int>(settings.colorScheme());
    VXMemoryWriter writer("fuzz");
    // The output goes to a memory writer and is only measured, not read back.
    settings.writeDocument(&writer);
    sink += writer.size();
    return 0;
}
