// Loads arbitrary bytes as a home file, then uses what was read: the athlete items and their
// lookups, accounts, devices, widget states, chart usage, the unit table, and writing the file
// again.

#include "PlainDocument.h"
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

// Gives the results below a use; nothing reads or checks the sum. It is unsigned, so overflow
// simply wraps.
std::uint64_t sink = 0;

void add(double value)
{
    // Takes the bit pattern, not the number: converting a NaN, a negative or a huge double to an
    // unsigned integer would be undefined. For example, 1.0 adds 0x3FF0000000000000.
    sink += std::bit_cast<std::uint64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Made on the first input and never deleted, so later inputs share it.
    static TestApp* const app = new TestApp;
    // The comma expression lets a static initialiser call the setter, so it runs once, not per
    // input.
    static bool const versioned = (app->setApplicationVersion("412"), true);
    (void)versioned;
    // Exactly 1 MiB (1048576 bytes) still passes; the bound also keeps the narrowing to unsigned
    // int lossless.
    if (size > 1u << 20)
        return 0;
    PlainHome home;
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
    // Only the size of the output is used; it is not read back and compared.
    home.writeDocument(&writer);
    sink += writer.size();
    return 0;
}
