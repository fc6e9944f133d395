// Reads arbitrary bytes as a LOG workout file and through its date probe, then exports what
// was read as ZRM: no crash, no read past the end, no hang.

#include "TestApp.h"
#include "TestWorkoutDocument.h"

#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static TestApp app;
    if (size > 1 << 20)
        return 0;
    VXMemoryReader probe(data, static_cast<unsigned int>(size), "fuzz.log");
    VXDateTime start;
    workoutDateTimeFromLOG(probe, start);

    VXMemoryReader serial(data, static_cast<unsigned int>(size), "fuzz.log");
    serialFromLOG(serial);

    VXMemoryReader reader(data, static_cast<unsigned int>(size), "fuzz.log");
    TestWorkoutDocument workout;
    std::string error;
    if (workout.loadDocumentLOG(&reader, error)) {
        VXMemoryWriter writer("fuzz.zrm");
        workout.writeDocumentAsZRM(&writer);
    }
    return 0;
}
