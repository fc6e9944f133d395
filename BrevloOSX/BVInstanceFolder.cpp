#include "BVInstanceFolder.h"

#include <QDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string BVInstanceFolder::path(std::string* why)
{
    uid_t const uid = ::getuid();
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivate(runtime))
        return runtime;
    // The temporary folder is shared: a name another user made first is refused, never used.
    std::string const own = QDir::tempPath().toStdString() + "/ZYL4-" + std::to_string(uid);
    auto const refuse = [&](char const* reason) {
        if (why)
            *why = own + ": " + reason;
        return std::string();
    };
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST)
        return refuse(std::strerror(errno));
    int const folder = ::open(own.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return refuse(errno == ELOOP || errno == ENOTDIR ? "not a folder" : std::strerror(errno));
    struct stat status {};
    bool const fstated = ::fstat(folder, &status) == 0;
    bool const ownFolder = fstated && status.st_uid == uid;
    // Only the owner may narrow it, and nobody else could have put a thing in since it is ours.
    bool const narrow = ownFolder && ((status.st_mode & 07777) == 0700 || ::fchmod(folder, 0700) == 0);
    ::close(folder);
    if (!ownFolder)
        return refuse("the folder belongs to another user");
    if (!narrow)
        return refuse("the folder's access cannot be limited to its owner");
    return own;
}

bool BVInstanceFolder::isPrivate(std::string const& folder)
{
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
           (status.st_mode & 07777) == 0700;
}

bool BVInstanceFolder::isOwnSocket(std::string const& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::getuid();
}

bool BVInstanceFolder::peerIsOwnUser(long long descriptor)
{
    if (descriptor < 0)
        return false;
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::getuid();
}
