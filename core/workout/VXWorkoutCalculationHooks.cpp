#include "workout/VXWorkoutCalculationHooks.h"

#include <mutex>

namespace {

std::mutex& tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

VXWorkoutCalculationHooks& table()
{
    static VXWorkoutCalculationHooks calculations;
    return calculations;
}

} // namespace

VXWorkoutCalculationHooks VXWorkoutCalculationHooks::current()
{
    std::lock_guard<std::mutex> lock(tableMutex());
    return table();
}

VXWorkoutCalculationHooks VXWorkoutCalculationHooks::install(VXWorkoutCalculationHooks const& calculations)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    VXWorkoutCalculationHooks const previous = table();
    table() = calculations;
    return previous;
}
