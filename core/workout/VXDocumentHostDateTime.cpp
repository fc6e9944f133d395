// The start of a workout file before it is opened, by the date probe of its format.

#include "workout/VXDocumentHost.h"

#include "import/VXFitImport.h"
#include "legacy/VXWorkoutFileZYL3.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXStringHelpers.h"
#include "workout/VXWorkoutDocument.h"

namespace {

// Picks the probe by the whole extension, which must come without its dot: "FIT" reaches the FIT
// probe, ".fit" reaches none. The name alone decides; the bytes are not looked at to choose a
// format, and the chosen probe's answer is returned as it is.
bool probe(VXReader& reader, std::string const& extension, VXDateTime& result)
{
    // Device files come with their extensions in any letter case.
    if (asciiEqualNoCase(extension, "zyl4"))
        return workoutDateTimeFromZYL4(reader, result);
    if (asciiEqualNoCase(extension, "zyl"))
        return workoutDateTimeFromZYL3(&reader, result);
    if (asciiEqualNoCase(extension, "zrm"))
        return workoutDateTimeFromZRM(reader, result);
    if (asciiEqualNoCase(extension, "fit"))
        return workoutDateTimeFromFIT(reader, result);
    if (asciiEqualNoCase(extension, "log"))
        return workoutDateTimeFromLOG(reader, result);
    if (asciiEqualNoCase(extension, "json"))
        return workoutDateTimeFromJSON(reader, result);
    if (asciiEqualNoCase(extension, "srm"))
        return workoutDateTimeFromSRM(reader, result);
    // An unknown or empty extension ends here, with the reader unread and result as the caller
    // left it.
    return false;
}

} // namespace

bool VXDocumentHost::workoutDateTimeFromFile(std::string const& path, VXDateTime& result)
{
    VXFileReader reader(path);
    return probe(reader, pathExtension(path), result);
}

// The bytes bring no path to take an extension from, so the caller names the format.
bool VXDocumentHost::workoutDateTimeFromMemory(std::vector<char> const& bytes, std::string const& extension, VXDateTime& result)
{
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          std::string());
    return probe(reader, extension, result);
}
