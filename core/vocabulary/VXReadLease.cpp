#include "vocabulary/VXReadLease.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

// Older kernel headers name the SMB clients' types only in the kernel's own sources.
#ifndef CIFS_SUPER_MAGIC
#define CIFS_SUPER_MAGIC 0xFF534D42
#endif
#ifndef SMB2_SUPER_MAGIC
#define SMB2_SUPER_MAGIC 0xFE534D42
#endif

namespace {

// The file system type that tests have every lease answered as; 0 for the system's own answers.
std::atomic<long> answeredType{0};

// The file system's type of the descriptor, 0 when it cannot be told.
long typeOf(int fd)
{
    if (long const type = answeredType.load())
        return type;
    struct statfs info {};
    return ::fstatfs(fd, &info) == 0 ? static_cast<long>(info.f_type) : 0;
}

// The lease call, or its refusal as a network client without a delegation refuses it.
int askLease(int fd)
{
    if (answeredType.load() != 0) {
        errno = EAGAIN;
        return -1;
    }
    return ::fcntl(fd, F_SETLEASE, F_RDLCK);
}

} // namespace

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
    if (askLease(fd) == 0) {
        _held = fd;
        _writers = VXWriters::None;
    } else if (errno == EAGAIN && !onNetworkFileSystem(fd)) {
        // The file is open for writing, or a writer is opening it and breaking another lease.
        // A network client says the same whenever its server has handed it no delegation (NFS)
        // or oplock (SMB), whoever has the file open: there the refusal tells nothing.
        _writers = VXWriters::Some;
    }
#else
    (void)fd;
#endif
}

bool VXReadLease::onNetworkFileSystem(int fd)
{
    // f_type is a signed word on some systems: only its low 32 bits name the type.
    auto const type = static_cast<unsigned long>(typeOf(fd)) & 0xFFFFFFFFul;
    return type == NFS_SUPER_MAGIC || type == SMB_SUPER_MAGIC || type == CIFS_SUPER_MAGIC || type == SMB2_SUPER_MAGIC;
}

void VXReadLease::answerAsFileSystem(long type)
{
    answeredType = type;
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

VXWriters VXReadLease::writersOf(std::string const& path, bool* network)
{
    if (network)
        *network = false;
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
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        writers = VXReadLease(fd).writers();
        if (network)
            *network = onNetworkFileSystem(fd);
    }
    ::close(fd);
    return writers;
}
