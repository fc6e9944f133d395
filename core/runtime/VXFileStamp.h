#pragma once

#include "runtime/VXDateTime.h"

#include <cstdint>

class VXDecoder;
class VXFileAttributes;

// What tells one write of a file from another. The stored caches keep the time to the
// millisecond; two writes within one tick of a coarse file clock share it, so a stamp taken from
// the file itself also keeps the size and the nanoseconds below the millisecond, and stamps
// that both know them compare them too.
struct VXFileStamp {
    VXDateTime time;
    uint64_t size = 0;
    uint32_t nanoseconds = 0;
    bool detailed = false;

    VXFileStamp();
    explicit VXFileStamp(VXDateTime const& lastModified);
    explicit VXFileStamp(VXFileAttributes const& file);

    bool matches(VXFileStamp const& other) const;

    // The size and the nanoseconds as an archive keeps them (a double and an unsigned field),
    // taken from the decoder's current field; false, leaving 0, for a value of another type or
    // out of range. A stamp read back is detailed only when both were taken.
    bool takeArchivedSize(VXDecoder const& decoder);
    bool takeArchivedNanoseconds(VXDecoder const& decoder);
};
