/*
 * Helpers for tests that load workouts: they wrap bytes or a literal in a memory reader, read a
 * whole file into a string, and fetch a channel of a loaded workout as a plain vector. The two
 * channel lookups find their frame by the same name, so samples and times come from one frame;
 * both give an empty vector when no frame holds the channel.
 */
#pragma once

#include "TestApp.h"
#include "TestWorkoutDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXMemoryReader.h"
#include "workout/VXWorkoutDocument.h"

#include <cfloat>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace readers {

constexpr double NA = DBL_MAX;

inline VXMemoryReader memoryReader(std::string const& bytes, std::string const& path = "test")
{
    return VXMemoryReader(reinterpret_cast<unsigned char const*>(bytes.data()),
                          static_cast<unsigned int>(bytes.size()), path);
}

// Over a literal, which outlives the reader.
inline VXMemoryReader memoryReader(char const* literal, std::string const& path = "test")
{
    // The length stops at the first zero byte, so binary data that holds zeros needs the string
    // overload.
    return VXMemoryReader(reinterpret_cast<unsigned char const*>(literal),
                          static_cast<unsigned int>(std::char_traits<char>::length(literal)), path);
}

// The samples of a channel of the workout; empty when it has none.
inline std::vector<double> channel(VXWorkoutDocument const& workout, std::string const& name)
{
    VXDataFrame const* frame = workout.findVector(name);
    if (!frame)
        return {};
    return frame->vectorByName(name)->values();
}

// The "elapsedtime" of the frame that holds the channel.
inline std::vector<double> timeOf(VXWorkoutDocument const& workout, std::string const& name)
{
    VXDataFrame const* frame = workout.findVector(name);
    if (!frame)
        return {};
    return frame->vectorByName("elapsedtime")->values();
}

inline bool readFile(std::string const& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    // False means the file did not open, and bytes then keeps its old content; an empty file gives
    // true.
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace readers
