// Loads arbitrary bytes as a home file, then uses what was read: the athlete items and their
// lookups, accounts, devices, widget states, chart usage, the unit table, and writing the file
// again.

#include "TestApp.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::uint64_t sink = 0;

class FuzzHome : public VXHomeDocument {
public:
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return false; }
    bool saveDocument(std::string&) override { return false; }
    void unsafeCloseDocument() override {}
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}
    std::string absolutePath() const override { return ""; }
    VXAthleteDocument* newAthlete() override { return nullptr; }
    void installDefaultLibrary() override {}
};

class FuzzApp : public TestApp {
public:
    std::string applicationVersion() const override { return "412"; }
};

void add(double value)
{
    sink += std::bit_cast<std::uint64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static FuzzApp* app = new FuzzApp;
    (void)app;
    if (size > 1u << 20)
        return 0;
    FuzzHome home;
    VXMemoryReader reader(data, static_cast<unsigned int>(size), "ZYL4.zyl4home");
    std::string error;
    bool const loaded = home.loadDocument(&reader, "zyl4home", error);
    sink += error.size();
    if (!loaded)
        return 0;
    home.postOpenDocument();
    for (auto it = home.beginAthlete(); it != home.endAthlete(); ++it) {
        VXAthleteCacheItem const* item = *it;
        sink += item->uniqueName().size() + item->formattedName().size() + item->countUnreadFiles();
        add(item->ctl() + item->meanMax3600NP());
        sink += item->hasTag("race");
    }
    for (auto const& [name, account] : home.accounts())
        sink += name.size() + account.pass().size() + account.canUpload() + account.canDownload();
    sink += home.devices().size() + home.countAthletesWithTag("") + home.athleteTags().size();
    sink += home.widgetStateCopy("explorer").size() + home.dayOfWeekStart();
    sink += home.unitsForVariable("distance")->name().size() + home.unitsForVariable("power2")->name().size();
    VXTagSet tags;
    home.chartTagsForLevel(xATHLETELEVEL, tags);
    sink += tags.size();
    VXMemoryWriter writer("fuzz");
    home.writeDocument(&writer);
    sink += writer.size();
    return 0;
}
