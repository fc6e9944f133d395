// Reads arbitrary bytes as a TCX workout file: no crash, no read past the end, no hang.

#include "TestApp.h"
#include "TestWorkoutDocument.h"

#include "runtime/VXMemoryReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static TestApp app;
    if (size > 1 << 20)
        return 0;
    VXMemoryReader reader(data, static_cast<unsigned int>(size), "fuzz.tcx");
    TestWorkoutDocument workout;
    std::string error;
    workout.loadDocumentTCX(&reader, error);
    return 0;
}
