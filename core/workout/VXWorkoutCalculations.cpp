/*
 * Keeps one process-wide table of calculation functions, empty at first, which is copied out and
 * replaced as a whole under a single mutex.
 */
#include "workout/VXWorkoutCalculations.h"

#include <mutex>

namespace {

std::mutex& tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

VXWorkoutCalculations& table()
{
    static VXWorkoutCalculations calculations;
    return calculations;
}

} // namespace

VXWorkoutCalculations VXWorkoutCalculations::current()
{
    std::lock_guard<std::mutex> lock(tableMutex());
    return table();
}

VXWorkoutCalculations VXWorkoutCalculations::install(VXWorkoutCalculations const& calculations)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    // A copy, not a reference: the next line overwrites the table itself.
    VXWorkoutCalculations const previous = table();
    table() = calculations;
    return previous;
}
