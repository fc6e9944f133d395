/*
 * Builds stamps from nothing, from a bare time or from file attributes, and decides whether two of
 * them match. The archive readers fill one field each and report success, leaving detailed to the
 * caller.
 */
#include "runtime/VXFileStamp.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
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

bool VXFileStamp::takeArchivedSize(VXDecoder const& decoder)
{
    double const value = decoder.type() == VXEncoder::wireDouble ? decoder.doubleValue() : -1.0;
    // The upper bound is 2 to the 64th, where the cast would become undefined. NaN fails both
    // comparisons, and a field of another type arrives as -1.
    bool const taken = value >= 0 && value < 18446744073709551616.0;
    size = taken ? static_cast<uint64_t>(value) : 0;
    return taken;
}

bool VXFileStamp::takeArchivedNanoseconds(VXDecoder const& decoder)
{
    bool const taken = decoder.type() == VXEncoder::wireUnsigned && decoder.unsignedValue() < 1000000u;
    nanoseconds = taken ? decoder.unsignedValue() : 0;
    return taken;
}
