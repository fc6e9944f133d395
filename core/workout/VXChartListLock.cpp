#include "workout/VXChartListLock.h"

#include <mutex>

namespace {

// One lock for all documents: chart lists change seldom and each hold is short.
std::mutex& chartListMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

VXChartListLock::VXChartListLock()
{
    chartListMutex().lock();
}

VXChartListLock::~VXChartListLock()
{
    chartListMutex().unlock();
}
