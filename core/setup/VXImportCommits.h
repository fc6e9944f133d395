#pragma once

#include "runtime/VXFileAttributes.h"
#include "vocabulary/VXHelperThreads.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct VXUnsyncedFile;

// The stored workouts of an import whose files still wait for the disk. Each is synced and put
// in place on a helper thread while the import reads the next file; several wait for the disk at
// once, which the file system serves together. The import thread learns the outcomes in the
// order the workouts were handed over, and only then removes their import files.
class VXImportCommits {
public:
    // Syncs the file and puts it in place; false, with error set, when it could not.
    using Commit = std::function<bool(VXUnsyncedFile& file, std::string& error)>;

    struct Outcome {
        // The import file's full path, its name in the import folder and the stored workout's path.
        std::string importPath;
        std::string relativePath;
        std::string storedPath;
        // The import file as it was before it was read: it goes only while it is still so.
        VXFileAttributes asRead;
        // The import file's side file was read and goes with it.
        bool sideRead = false;
        // What the reading of the device file left out, told once the workout is in place.
        std::string note;
        bool stored = false;
        std::string error;
    };

    explicit VXImportCommits(Commit commit);
    // Waits for the files still on their way.
    ~VXImportCommits();
    VXImportCommits(VXImportCommits const&) = delete;
    VXImportCommits& operator=(VXImportCommits const&) = delete;

    // Hands a stored workout's file over; outcome holds everything but stored and error.
    void add(std::unique_ptr<VXUnsyncedFile> file, Outcome outcome);
    // The outcomes that are known, in order, up to the first one still waiting; with wait true
    // every one, after waiting for them all.
    std::vector<Outcome> collect(bool wait);
    // Whether a workout on its way will be stored at the path.
    bool storesAt(std::string const& storedPath) const;
    bool empty() const { return waiting() == 0; }
    // How many were handed over and not collected yet.
    std::size_t waiting() const;

private:
    struct Entry;

    Commit const _commit;
    mutable std::mutex _mutex;
    std::condition_variable _finished;
    std::deque<std::shared_ptr<Entry>> _entries;
    // Last: its threads end first, while the entries they finish still exist.
    VXHelperThreads _threads;
};
