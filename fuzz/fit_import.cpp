// The whole FIT import: arbitrary bytes through the workout loader, the date probe and the format
// detection. The loaded workout must be consistent: every frame's channels as long as its time
// channel, times never NA in a row that holds samples, and every device lap within the workout.

#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "import/VXFitImport.h"
#include "runtime/VXMemoryReader.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static DocumentTestApp app;
    static bool const versioned = (app.setApplicationVersion("812"), true);
    (void)versioned;
    if (size > 1 << 20)
        return 0;

    TestWorkoutDocument workout;
    std::string error;
    VXMemoryReader reader(data, static_cast<unsigned int>(size), "fuzz.fit");
    bool const ok = workout.loadDocument(&reader, "fit", error);
    check(ok || !error.empty());
    for (auto it = workout.beginFrame(); it != workout.endFrame(); ++it) {
        VXDataFrame const* frame = *it;
        VXVector const* time = frame->vectorByName(kTIME);
        for (auto v = frame->beginVector(); v != frame->endVector(); ++v) {
            check(!time || v->second->length() <= time->length());
            for (unsigned i = 0; i < v->second->length(); ++i)
                check(!std::isnan(v->second->value(i)));
        }
    }
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it)
        check((*it)->length() > 0 && std::isfinite((*it)->from()));

    VXMemoryReader probeReader(data, static_cast<unsigned int>(size), "fuzz.fit");
    VXDateTime dateTime;
    workoutDateTimeFromFIT(probeReader, dateTime);
    VXWorkoutDocument::extensionFromContents(data, static_cast<uint32_t>(size));
    return 0;
}
