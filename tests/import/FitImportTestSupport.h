#pragma once

#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXMemoryReader.h"
#include "workout/VXWorkoutDocument.h"

#include <cfloat>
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

} // namespace fitimport
