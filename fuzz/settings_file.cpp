// Loads arbitrary bytes as a settings file and writes what was read again.

#include "TestApp.h"

#include "home/VXSettingsDocument.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::uint64_t sink = 0;

class FuzzSettings : public VXSettingsDocument {
public:
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return false; }
    bool saveDocument(std::string&) override { return false; }
    void unsafeCloseDocument() override {}
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}
    std::string absolutePath() const override { return ""; }
    bool isInDataStore(std::string const&) const override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static TestApp* app = new TestApp;
    (void)app;
    if (size > 1u << 20)
        return 0;
    FuzzSettings settings;
    VXMemoryReader reader(data, static_cast<unsigned int>(size), "fuzz.zyl4settings");
    std::string error;
    if (!settings.loadDocument(&reader, "zyl4settings", error))
        return 0;
    sink += settings.dataDirectory().size() + settings.homeDocumentPath().size() + settings.crashDetect() +
            settings.safeMode() + static_cast<unsigned int>(settings.colorScheme());
    VXMemoryWriter writer("fuzz");
    settings.writeDocument(&writer);
    sink += writer.size();
    return 0;
}
