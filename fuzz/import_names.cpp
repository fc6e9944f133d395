// Names of files in the import folder and their ".meta" side files. The first byte chooses: even
// reads the rest as a file name, odd as the text of a side file applied to a workout.
#include "TestApp.h"
#include "TestWorkoutDocument.h"

#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "setup/VXImportFilesThread.h"
#include "setup/VXImportSource.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Opens the side-file reader to the fuzzer.
class SideFileImport : public VXImportFilesThread {
public:
    using VXImportFilesThread::applySideFile;
};

void fileName(std::string const& name)
{
    // The name a file of the folder takes when its own is not valid UTF-8: valid, and no change
    // to a name that is.
    std::string const carried = VXImportSource::carriedName(name);
    check(carried.size() <= 3 * name.size() && VXImportSource::isCarried(carried));
    std::string uniqueName;
    VXDateTime start;
    if (!VXImportFilesThread::parseFilename(name, uniqueName, start))
        return;
    // What parses names one folder of the data store and reads back the same from its own name.
    check(VXImportFilesThread::isSafeUniqueName(uniqueName));
    std::string const again = stringFormat("%s_%04u_%02u_%02u_%02u_%02u_%02u.fit", uniqueName.c_str(), start.year(),
                                           start.month(), start.day(), start.hour(), start.minute(), start.second());
    std::string sameName;
    VXDateTime sameStart;
    check(VXImportFilesThread::parseFilename(again, sameName, sameStart));
    check(sameName == uniqueName && sameStart == start);
}

void sideFile(TestApp& app, std::string const& text)
{
    std::string const path = app.appendToPath(app.tempFolder(), "ride.fit");
    std::ofstream(path + ".meta", std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
    TestWorkoutDocument workout(path);
    SideFileImport import;
    // Read whatever it holds; the import deletes it once the workout is stored.
    check(import.applySideFile(&workout, path));
    check(workout.overrideTss() == vxunits::kNA || std::isfinite(workout.overrideTss()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static TestApp app;
    static bool const versioned = (app.setApplicationVersion("812"), true);
    (void)versioned;
    if (size == 0)
        return 0;
    std::string const rest(reinterpret_cast<char const*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        fileName(rest);
    else
        sideFile(app, rest);
    return 0;
}
