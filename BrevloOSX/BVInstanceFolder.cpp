#include "BVInstanceFolder.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The longest path of a folder that leaves room for the socket's name in a local socket's
// address, with the separator and the terminating zero.
std::size_t longestFolder()
{
    return sizeof(sockaddr_un::sun_path) - 2 -
           BVInstanceFolder::socketName(std::string(BVInstanceFolder::keyLength, '0')).size();
}

// Makes the folder with mode 0700 unless it is there, and takes it only where it is this user's
// own folder (not a symbolic link) closed to others or one this user may close. Else the reason.
std::string ownFolder(std::string const& folder)
{
    if (folder.size() > longestFolder())
        return "the path is too long for the address of a local socket (" + std::to_string(folder.size()) +
               " bytes, at most " + std::to_string(longestFolder()) + ")";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::strerror(errno);
    int const descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ELOOP || errno == ENOTDIR ? "not a folder" : std::strerror(errno);
    struct stat status {};
    bool const fstated = ::fstat(descriptor, &status) == 0;
    bool const own = fstated && status.st_uid == ::getuid();
    // Only the owner may narrow it, and nobody else could have put a thing in since it is ours.
    bool const narrow = own && ((status.st_mode & 07777) == 0700 || ::fchmod(descriptor, 0700) == 0);
    ::close(descriptor);
    if (!own)
        return "the folder belongs to another user";
    if (!narrow)
        return "the folder's access cannot be limited to its owner";
    return std::string();
}

// The user's state folder, where the log is kept too (BVApp::logsPath).
QString stateFolder()
{
    if (QStandardPaths::isTestModeEnabled())
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/state";
    QString const state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return state;
    return QDir::homePath() + "/.local/state";
}

} // namespace

std::string BVInstanceFolder::path(std::string* why)
{
    if (why)
        why->clear();
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivate(runtime) && std::strlen(runtime) <= longestFolder())
        return runtime;
    auto const passOver = [why](std::string const& folder, std::string const& reason) {
        if (why)
            *why += (why->empty() ? "" : "; ") + folder + ": " + reason;
    };
    // The temporary folder is shared: a name another user made first is refused, never used.
    std::string const shared = QDir::tempPath().toStdString() + "/ZYL4-" + std::to_string(::getuid());
    std::string reason = ownFolder(shared);
    if (reason.empty())
        return shared;
    passOver(shared, reason);
    // Nobody else can take a name in the user's own state folder, so a start is never held by
    // another user's folder for good.
    QString const parent = stateFolder() + "/ZYL4";
    std::string const own = (parent + "/instance").toStdString();
    if (!QDir().mkpath(parent)) {
        passOver(own, "its parent folder cannot be made");
        return std::string();
    }
    reason = ownFolder(own);
    if (reason.empty())
        return own;
    passOver(own, reason);
    return std::string();
}

std::string BVInstanceFolder::socketName(std::string const& key)
{
    return "ZYL4-links-" + std::to_string(::getuid()) + "-" + key;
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
