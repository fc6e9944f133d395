#pragma once

#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXMemoryReader.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fitimport {

// A host with a numeric build, since loading refuses documents of builds below 19.
class ImportTestApp : public DocumentTestApp {
public:
    ImportTestApp() { setApplicationVersion("812"); }
    ~ImportTestApp() override { joinWorkers(); }
};

inline bool load(VXWorkoutDocument& workout, std::vector<uint8_t> const& bytes, std::string const& path,
                 std::string& error, std::string const& extension = "fit")
{
    VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
    return workout.loadDocument(&reader, extension, error);
}

// The samples of a channel of the workout; empty when it has none.
inline std::vector<double> channel(VXWorkoutDocument const& workout, std::string const& name)
{
    VXDataFrame const* frame = workout.findVector(name);
    if (!frame)
        return {};
    return frame->vectorByName(name)->values();
}

constexpr double NA = DBL_MAX;

// The FIT files of a folder (".fit" in any case), by path.
inline std::vector<std::string> fitFilesIn(std::string const& folder)
{
    std::vector<std::string> paths;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".fit")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The first bytes of a file, as a copy cut there leaves it.
inline std::vector<uint8_t> prefix(std::vector<uint8_t> const& bytes, size_t size)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(std::min(size, bytes.size())));
}

// A workout as the FIT reader builds it, before the loader's repair of the samples.
struct Imported {
    bool ok = false;
    std::string error;
    TestWorkoutDocument workout;
};

inline void importFIT(Imported& out, std::vector<uint8_t> const& bytes, std::string const& path = "ride.fit")
{
    VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
    out.ok = out.workout.loadDocumentFIT(&reader, out.error);
}

} // namespace fitimport
