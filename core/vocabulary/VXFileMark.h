#pragma once

#include <cstdint>
#include <string>

// What tells a file's bytes apart without reading them: its identity, size and times. A network
// file system's client is asked to fetch them from its server rather than from what it cached
// (NFS caches them for seconds, up to a minute), where it can.
struct VXFileMark {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    uint32_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    uint32_t changedNanoseconds = 0;

    // The mark of a regular file (links followed); false when it is none or cannot be looked at.
    static bool of(std::string const& path, VXFileMark& mark);
    // Seconds since the file was last written, by this machine's clock: negative for a time ahead of it.
    double age() const;

    bool operator==(VXFileMark const& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
               changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
    }
    bool operator!=(VXFileMark const& other) const { return !(*this == other); }
};
