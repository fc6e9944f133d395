// Loads arbitrary bytes as a previous-edition workout file, then walks what was read: the frames
// and their channels, the ranges, and the two probes over the same bytes.

#include "TestApp.h"
#include "TestWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "legacy/VXWorkoutFileZYL3.h"
#include "runtime/VXMemoryReader.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::uint64_t sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static TestApp* app = new TestApp;
    (void)app;
    if (size > 1u << 20)
        return 0;
    TestWorkoutDocument workout;
    VXMemoryReader reader(data, static_cast<unsigned int>(size), "fuzz.zyl");
    std::string error;
    sink += workout.loadDocumentZYL3(&reader, error);
    for (auto it = workout.beginFrame(); it != workout.endFrame(); ++it)
        for (auto v = (*it)->beginVector(); v != (*it)->endVector(); ++v)
            for (unsigned int i = 0; i < v->second->length(); ++i)
                sink += std::bit_cast<std::uint64_t>(v->second->value(i));
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it)
        sink += std::bit_cast<std::uint64_t>((*it)->from() + (*it)->length());
    sink += workout.sportType().size() + workout.tags().size();
    VXMemoryReader probe(data, static_cast<unsigned int>(size), "fuzz.zyl");
    VXDateTime when;
    sink += workoutDateTimeFromZYL3(&probe, when);
    return 0;
}
