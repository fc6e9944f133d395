#pragma once

#include "vocabulary/VXReadLease.h"

#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// Why a read lease cannot be taken on a file of the folder here (a file system without leases,
// leases turned off, a process that may not take them); empty when one can. The tests of writers
// skip with it where the system cannot tell them.
inline std::string noLeasesIn(std::string const& folder)
{
    std::string const probe = folder + "/.lease-probe";
    if (std::FILE* file = std::fopen(probe.c_str(), "wb"))
        std::fclose(file);
    VXWriters const writers = VXReadLease::writersOf(probe);
    ::unlink(probe.c_str());
    if (writers == VXWriters::None)
        return {};
    struct statfs info {};
    char type[32] = "unknown";
    if (::statfs(folder.c_str(), &info) == 0)
        std::snprintf(type, sizeof type, "0x%lx", static_cast<unsigned long>(info.f_type));
    return "no read lease can be taken in " + folder + " (file system type " + type +
           ", or leases are off in /proc/sys/fs/leases-enable)";
}

// For its lifetime every lease is refused as a network file system's client refuses it without a
// delegation or oplock, on a file system of the type given (a statfs magic number).
class LeasesAnsweredAs {
public:
    explicit LeasesAnsweredAs(long type) { VXReadLease::answerAsFileSystem(type); }
    ~LeasesAnsweredAs() { VXReadLease::answerAsFileSystem(0); }
    LeasesAnsweredAs(LeasesAnsweredAs const&) = delete;
    LeasesAnsweredAs& operator=(LeasesAnsweredAs const&) = delete;
};
