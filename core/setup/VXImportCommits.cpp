/*
 * Commits stored files on helper threads and reports the outcomes in the order of the add calls.
 * add queues an entry and posts its work, the work fills in the entry's outcome, and collect takes
 * finished entries from the front. _mutex guards the queue and the result fields.
 */
#include "setup/VXImportCommits.h"

#include "vocabulary/VXFileHelpers.h"

#include <exception>

namespace {

// Files that wait for the disk together; more gain little and hold more memory and descriptors.
constexpr unsigned int kThreads = 4;

} // namespace

// Shared by the queue and the posted work.
struct VXImportCommits::Entry {
    std::unique_ptr<VXUnsyncedFile> file;
    Outcome outcome;
    bool done = false;
};

VXImportCommits::VXImportCommits(Commit commit) : _commit(std::move(commit)), _threads(kThreads) {}

VXImportCommits::~VXImportCommits()
{
    collect(true);
}

void VXImportCommits::add(std::unique_ptr<VXUnsyncedFile> file, Outcome outcome)
{
    auto entry = std::make_shared<Entry>();
    entry->file = std::move(file);
    entry->outcome = std::move(outcome);
    {
        std::lock_guard<std::mutex> const lock(_mutex);
        _entries.push_back(entry);
    }
    auto const run = [this, entry] {
        std::string error;
        bool stored = false;
        try {
            stored = entry->file && _commit(*entry->file, error);
        } catch (std::exception const& e) {
            error = e.what();
        }
        // Whatever was not put in place goes.
        entry->file.reset();
        // The file is released before the lock is taken, so its clean-up does not hold up other
        // threads.
        std::lock_guard<std::mutex> const lock(_mutex);
        entry->outcome.stored = stored;
        entry->outcome.error = std::move(error);
        entry->done = true;
        _finished.notify_all();
    };
    // If the helpers refuse the work, it runs on the calling thread. _mutex must be free by then,
    // as run locks it.
    if (!_threads.post(run))
        run();
}

std::vector<VXImportCommits::Outcome> VXImportCommits::collect(bool wait)
{
    std::vector<Outcome> outcomes;
    std::unique_lock<std::mutex> lock(_mutex);
    if (wait)
        _finished.wait(lock, [this] {
            for (auto const& entry : _entries)
                if (!entry->done)
                    return false;
            return true;
        });
    // With entries done, waiting, done, a call without wait returns only the first.
    while (!_entries.empty() && _entries.front()->done) {
        outcomes.push_back(std::move(_entries.front()->outcome));
        _entries.pop_front();
    }
    return outcomes;
}

// Finished entries count too until they are collected.
bool VXImportCommits::storesAt(std::string const& storedPath) const
{
    std::lock_guard<std::mutex> const lock(_mutex);
    for (auto const& entry : _entries)
        if (entry->outcome.storedPath == storedPath)
            return true;
    return false;
}

std::size_t VXImportCommits::waiting() const
{
    std::lock_guard<std::mutex> const lock(_mutex);
    return _entries.size();
}
