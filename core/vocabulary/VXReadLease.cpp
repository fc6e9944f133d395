#include "vocabulary/VXReadLease.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

VXReadLease::VXReadLease(int fd)
{
#if defined(F_SETLEASE) && defined(F_SETSIG)
    if (fd < 0)
        return;
    // A writer's open breaks the lease with a signal to this process: SIGIO unless the descriptor
    // names another, and SIGIO ends the program. SIGURG's default is to be ignored, so whatever
    // its disposition (default, ignored or handled) it ends nothing, and unlike a real-time
    // signal it is never refused for a full queue, which would send SIGIO after all. It is set on
    // this descriptor only: no process-wide state changes, so nothing needs setting up once.
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        _held = fd;
        _writers = VXWriters::None;
    } else if (errno == EAGAIN) {
        // The file is open for writing, or a writer is opening it and breaking another lease.
        _writers = VXWriters::Some;
    }
#else
    (void)fd;
#endif
}

VXReadLease::~VXReadLease()
{
    release();
}

bool VXReadLease::broken() const
{
#if defined(F_GETLEASE)
    // A lease that a writer breaks shows as given up already; one the system took back after the
    // break time shows so too.
    return _held >= 0 && ::fcntl(_held, F_GETLEASE) == F_UNLCK;
#else
    return false;
#endif
}

void VXReadLease::release()
{
#if defined(F_SETLEASE)
    if (_held >= 0)
        (void)::fcntl(_held, F_SETLEASE, F_UNLCK);
#endif
    _held = -1;
}

VXWriters VXReadLease::writersOf(std::string const& path)
{
    // Only a regular file is opened: the open of a device may do something of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return VXWriters::Unknown;
    int const fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Without waiting, the open is refused while another process holds a write lease: that
        // process may write the file.
        return errno == EWOULDBLOCK ? VXWriters::Some : VXWriters::Unknown;
    }
    VXWriters writers = VXWriters::Unknown;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        writers = VXReadLease(fd).writers();
    ::close(fd);
    return writers;
}
