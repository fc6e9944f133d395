#include "runtime/VXFileStamp.h"

#include "runtime/VXFileAttributes.h"

VXFileStamp::VXFileStamp() : time(nullDateTime) {}

VXFileStamp::VXFileStamp(VXDateTime const& lastModified) : time(lastModified) {}

VXFileStamp::VXFileStamp(VXFileAttributes const& file)
    : time(file.lastModified()), size(file.size()), nanoseconds(file.subMillisecondNanoseconds()), detailed(true)
{
}

bool VXFileStamp::matches(VXFileStamp const& other) const
{
    if (time != other.time)
        return false;
    if (!detailed || !other.detailed)
        return true;
    return size == other.size && nanoseconds == other.nanoseconds;
}
