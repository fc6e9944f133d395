// Loads arbitrary bytes as an athlete file, then uses what was read: every cached workout's
// values, the variables, the ranges and their totals, and writing the athlete again.

#include "PlainDocument.h"
#include "TestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Results are summed here so that the calls producing them count as used.
std::uint64_t sink = 0;

// Adds the bit pattern, because converting a NaN or an out-of-range double to an integer is
// undefined.
void add(double value)
{
    sink += std::bit_cast<std::uint64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Created on the first input and kept for the whole process; later inputs share it.
    static TestApp* app = new TestApp;
    (void)app;
    // Inputs above 1 MiB (1,048,576 bytes) are skipped to keep each run short.
    if (size > 1u << 20)
        return 0;
    PlainDocument<VXAthleteDocument> athlete;
    VXMemoryReader reader(data, static_cast<unsigned int>(size), "fuzz.zyl4athlete");
    std::string error;
    // A refused file ends the run; everything below works on a loaded athlete.
    if (!athlete.loadDocument(&reader, "zyl4athlete", error))
        return 0;
    for (auto it = athlete.beginWorkout(); it != athlete.endWorkout(); ++it) {
        VXWorkoutCacheItem const* item = *it;
        for (char const* name : {"elapsedduration", "duration", "tss", "distance", "plannedtss", "date", "np"})
            add(item->valueForVariable(name));
        sink += item->valueForStringVariable("sport").size() + item->isPlanned() + item->isCompleted();
        add(athlete.variableValue(vSFTP, item->dateTime().date(), false));
    }
    // The ranges are read once as loaded, before the update below.
    for (auto it = athlete.beginRange(); it != athlete.endRange(); ++it) {
        sink += (*it)->sortKey().size();
        add((*it)->from());
        add((*it)->length());
    }
    // The totals are read after this call, with iterators fetched anew, since the update may
    // change the list.
    athlete.updateAthleteRangeList();
    for (auto it = athlete.beginRange(); it != athlete.endRange(); ++it)
        for (auto const& [sport, totals] : (*it)->metrics())
            add(totals.tss + totals.duration + totals.distance + sport.size());
    sink += athlete.sportTypesInUse().size() + athlete.rangeTags().size();
    // Writing goes to memory, so no file is left behind.
    VXMemoryWriter writer("fuzz");
    athlete.writeDocument(&writer);
    sink += writer.size();
    return 0;
}
