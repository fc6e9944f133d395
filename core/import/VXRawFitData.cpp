/*
 * Reuses the records array from one import to the next on a thread: the destructor parks it,
 * emptied, in a thread-local spare that the constructor moves from.
 */
#include "import/VXRawFitData.h"

#include <cstring>
#include <utility>

namespace {

// A large file holds some 25,000 records (1.7 MB); longer arrays go back to the system.
constexpr std::size_t kMostKeptRecords = 64 * 1024;

std::vector<VXRecordsAndEvents>& spareRecords()
{
    thread_local std::vector<VXRecordsAndEvents> spare;
    return spare;
}

} // namespace

VXRawFitData::VXRawFitData() : recordsAndEvents(std::move(spareRecords()))
{
    recordsAndEvents.clear();
    std::memset(&fileId, 0xFF, sizeof fileId);
    std::memset(&activity, 0xFF, sizeof activity);
}

VXRawFitData::~VXRawFitData()
{
    std::vector<VXRecordsAndEvents>& spare = spareRecords();
    // The spare only ever grows, up to the cap: a smaller array is freed with its object.
    if (recordsAndEvents.capacity() > spare.capacity() && recordsAndEvents.capacity() <= kMostKeptRecords) {
        recordsAndEvents.clear();
        spare.swap(recordsAndEvents);
    }
}
