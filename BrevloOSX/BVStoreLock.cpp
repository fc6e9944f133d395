#include "BVStoreLock.h"

#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex lockMutex;
int heldDescriptor = -1;
std::string heldPath;

// The process number the holder wrote, when it is one.
long holderOf(int descriptor)
{
    char text[32] = {};
    ssize_t const got = ::pread(descriptor, text, sizeof text - 1, 0);
    if (got <= 0)
        return 0;
    char* end = nullptr;
    long const pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

} // namespace

char const* BVStoreLock::fileName()
{
    return ".zyl4.lock";
}

bool BVStoreLock::acquire(std::string const& folder, std::string& error)
{
    std::lock_guard<std::mutex> guard(lockMutex);
    if (heldDescriptor >= 0 && heldPath == folder)
        return true;
    std::string const path = folder + "/" + fileName();
    int const descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A store that cannot hold a lock file (read-only media, a folder not made yet) is not
    // refused for it: what needs writing there fails with its own message.
    if (descriptor < 0)
        return true;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        long const holder = holderOf(descriptor);
        ::close(descriptor);
        error = holder > 0 ? stringFormat(translate("The data store at %s is in use by another ZYL4 (process %ld). "
                                                    "Quit the other ZYL4 and start again."),
                                          folder.c_str(), holder)
                           : stringFormat(translate("The data store at %s is in use by another ZYL4. "
                                                    "Quit the other ZYL4 and start again."),
                                          folder.c_str());
        return false;
    }
    // Who holds it, for the message of a refused program; a crashed run's number is overwritten.
    std::string const pid = std::to_string(long(::getpid())) + "\n";
    if (::ftruncate(descriptor, 0) == 0) {
        [[maybe_unused]] ssize_t const written = ::pwrite(descriptor, pid.data(), pid.size(), 0);
    }
    if (heldDescriptor >= 0)
        ::close(heldDescriptor);
    heldDescriptor = descriptor;
    heldPath = folder;
    return true;
}

void BVStoreLock::release()
{
    std::lock_guard<std::mutex> guard(lockMutex);
    if (heldDescriptor >= 0)
        ::close(heldDescriptor);
    heldDescriptor = -1;
    heldPath.clear();
}

std::string BVStoreLock::heldFolder()
{
    std::lock_guard<std::mutex> guard(lockMutex);
    return heldDescriptor >= 0 ? heldPath : std::string();
}
