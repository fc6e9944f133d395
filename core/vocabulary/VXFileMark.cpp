/*
 * Fills a mark from the file's metadata without opening the file: first through statx with a
 * forced sync, then through plain stat where the kernel has no statx. Both ways accept regular
 * files only and write the mark after the last check, so a false result leaves the caller's mark
 * as it was.
 */
#include "vocabulary/VXFileMark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <ctime>

bool VXFileMark::of(std::string const& path, VXFileMark& mark)
{
#if defined(STATX_BASIC_STATS) && defined(AT_STATX_FORCE_SYNC)
    // A forced sync makes the NFS and SMB clients ask their server, as an open would; a local
    // file system answers as a plain stat does.
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &info) == 0) {
        if (!S_ISREG(info.stx_mode))
            return false;
        mark.device = makedev(info.stx_dev_major, info.stx_dev_minor);
        mark.inode = info.stx_ino;
        mark.size = info.stx_size;
        mark.modifiedSeconds = info.stx_mtime.tv_sec;
        mark.modifiedNanoseconds = info.stx_mtime.tv_nsec;
        mark.changedSeconds = info.stx_ctime.tv_sec;
        mark.changedNanoseconds = info.stx_ctime.tv_nsec;
        return true;
    }
    // Any other error, such as a missing file, is final; stat is tried only where the call itself
    // does not exist.
    if (errno != ENOSYS)
        return false;
#endif
    struct stat plain {};
    if (::stat(path.c_str(), &plain) != 0 || !S_ISREG(plain.st_mode))
        return false;
    mark.device = plain.st_dev;
    mark.inode = plain.st_ino;
    mark.size = static_cast<uint64_t>(plain.st_size);
    mark.modifiedSeconds = plain.st_mtim.tv_sec;
    mark.modifiedNanoseconds = static_cast<uint32_t>(plain.st_mtim.tv_nsec);
    mark.changedSeconds = plain.st_ctim.tv_sec;
    mark.changedNanoseconds = static_cast<uint32_t>(plain.st_ctim.tv_nsec);
    return true;
}

double VXFileMark::age() const
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The nanosecond part may be negative and then borrows from the seconds: 10.1 s now and 8.9 s
    // in the mark give 2 - 0.8 = 1.2.
    return static_cast<double>(now.tv_sec - modifiedSeconds) +
           (static_cast<double>(now.tv_nsec) - static_cast<double>(modifiedNanoseconds)) * 1e-9;
}
