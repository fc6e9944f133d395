#include "setup/VXImportSettle.h"

#include "vocabulary/VXReadLease.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// The program's own copies into the import folder, by full path, as written. Past its bound the
// table starts again: a copy then settles as any other file.
constexpr std::size_t maxOwnFiles = 10000;
std::mutex ownMutex;
std::unordered_map<std::string, VXFileMark> ownFiles;

// Whether the program itself wrote the file as it is now; it is forgotten either way.
bool takeOwnFile(std::string const& path, VXFileMark const& mark)
{
    std::lock_guard<std::mutex> const lock(ownMutex);
    auto const found = ownFiles.find(path);
    if (found == ownFiles.end())
        return false;
    bool const same = found->second == mark;
    ownFiles.erase(found);
    return same;
}

std::string inFolder(std::string const& folder, std::string const& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

void VXImportSettle::writtenByProgram(std::string const& path)
{
    VXFileMark mark;
    if (!VXFileMark::of(path, mark))
        return;
    std::lock_guard<std::mutex> const lock(ownMutex);
    if (ownFiles.size() >= maxOwnFiles)
        ownFiles.clear();
    ownFiles[path] = mark;
}

void VXImportSettle::start(double waitSeconds)
{
    _seen.clear();
    _wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, waitSeconds)));
}

void VXImportSettle::see(std::string const& folder, std::vector<std::string> const& names)
{
    for (std::string const& name : names) {
        if (_seen.count(name) > 0)
            continue;
        std::string const path = inFolder(folder, name);
        Seen seen;
        // The mark first: a writer that comes after it changes it, one before shows in the lease.
        if (!VXFileMark::of(path, seen.mark))
            continue;
        seen.at = std::chrono::steady_clock::now();
        bool network = false;
        VXWriters const writers = VXReadLease::writersOf(path, &network);
        if (writers == VXWriters::Some)
            seen.state = State::Written;
        else if (takeOwnFile(path, seen.mark))
            seen.state = State::Ready;
        // A network client's lease speaks for this machine alone, and its file times are the
        // server's clock: there every file settles.
        else if (writers == VXWriters::Unknown || network || seen.mark.age() < recentAge)
            seen.state = State::Settling;
        _seen.emplace(name, seen);
    }
}

void VXImportSettle::settle(std::string const& folder, bool wait, std::function<bool()> const& quit)
{
    if (wait) {
        auto due = std::chrono::steady_clock::time_point::min();
        for (auto const& [name, seen] : _seen)
            if (seen.state == State::Settling)
                due = std::max(due, seen.at + _wait);
        // In short steps, so that a quit is not held up by the wait.
        for (auto now = std::chrono::steady_clock::now(); now < due && !quit();
             now = std::chrono::steady_clock::now())
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(due - now, std::chrono::milliseconds(50)));
    }
    auto const now = std::chrono::steady_clock::now();
    for (auto& [name, seen] : _seen) {
        if (seen.state != State::Settling || seen.at + _wait > now)
            continue;
        VXFileMark mark;
        // One that cannot be looked at now (gone, or replaced by no file) changed as well.
        bool const looked = VXFileMark::of(inFolder(folder, name), mark);
        if (looked && mark == seen.mark) {
            seen.state = State::Ready;
            continue;
        }
        seen.mark = looked ? mark : VXFileMark();
        seen.at = now;
        if (++seen.looks >= maxLooks)
            seen.state = State::Written;
    }
}

VXImportSettle::State VXImportSettle::state(std::string const& name) const
{
    auto const found = _seen.find(name);
    return found == _seen.end() ? State::Ready : found->second.state;
}

bool VXImportSettle::unchanged(std::string const& folder, std::string const& name) const
{
    auto const found = _seen.find(name);
    if (found == _seen.end())
        return true;
    VXFileMark mark;
    return VXFileMark::of(inFolder(folder, name), mark) && mark == found->second.mark;
}
