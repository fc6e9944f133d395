/*
 * Runs tile downloads, at most maxRunning at once, and owns the threads passed to it. A thread
 * goes from the waiting list to the running list and, when it reports done, to the ended list,
 * where it stays until isFinished allows deletion. One mutex guards the lists, the finished flag
 * and the counters; threads are deleted after it is released. finish shuts the queue until reopen,
 * while stop only drops the waiting downloads and asks the running ones to quit.
 */
#include "drawing/VXTileQueue.h"

#include "drawing/VXTileThread.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<VXTileQueue*> gApplicationQueue{nullptr};

} // namespace

VXTileQueue::VXTileQueue() = default;

VXTileQueue::~VXTileQueue()
{
    // Unregisters only if this queue is still the registered one, so a successor set meanwhile
    // stays in place.
    VXTileQueue* self = this;
    gApplicationQueue.compare_exchange_strong(self, nullptr);
    finish();
}

VXTileQueue* VXTileQueue::applicationQueue()
{
    return gApplicationQueue.load();
}

void VXTileQueue::setApplicationQueue(VXTileQueue* queue)
{
    gApplicationQueue.store(queue);
}

void VXTileQueue::add(VXTileThread* thread)
{
    if (!thread)
        return;
    std::vector<VXTileThread*> doomed;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        takeFinished(doomed);
        // The caller gives the thread away here: a duplicate path or a finished queue means
        // deletion below, so the pointer must not be used after add.
        if (_finished || isAsked(thread->path())) {
            // The tile's own download, waiting or under way, announces it to every layout.
            doomed.push_back(thread);
        } else {
            _waiting.push_back(thread);
            _waitingPaths.insert(thread->path());
            startWaiting();
        }
    }
    for (VXTileThread* t : doomed)
        delete t;
}

void VXTileQueue::done(VXTileThread* thread)
{
    std::vector<VXTileThread*> doomed;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // After finish the lists belong to finish, which waits for this thread.
        if (_finished)
            return;
        auto it = std::find(_running.begin(), _running.end(), thread);
        if (it != _running.end()) {
            _running.erase(it);
            // The thread may still be running its last steps, so it is parked and not deleted
            // until isFinished says so.
            _ended.push_back(thread);
        }
        takeFinished(doomed);
        startWaiting();
    }
    for (VXTileThread* t : doomed)
        delete t;
}

void VXTileQueue::takeFinished(std::vector<VXTileThread*>& doomed)
{
    auto keep = std::partition(_ended.begin(), _ended.end(), [](VXTileThread* t) { return !t->isFinished(); });
    doomed.insert(doomed.end(), keep, _ended.end());
    _ended.erase(keep, _ended.end());
}

bool VXTileQueue::isAsked(std::string const& path) const
{
    if (_waitingPaths.count(path) != 0)
        return true;
    // At most maxRunning.
    return std::any_of(_running.begin(), _running.end(), [&path](VXTileThread const* t) { return t->path() == path; });
}

void VXTileQueue::startWaiting()
{
    while (!_waiting.empty() && _running.size() < maxRunning) {
        VXTileThread* next = _waiting.front();
        _waiting.pop_front();
        // The path leaves the set as the thread joins _running, where isAsked then finds it.
        _waitingPaths.erase(next->path());
        _running.push_back(next);
        ++_started;
        _peak = std::max(_peak, _running.size());
        // Started under the lock, so finish never sees a thread in the list that is about to run.
        next->start(this);
    }
}

bool VXTileQueue::stop()
{
    std::deque<VXTileThread*> dropped;
    bool noneRunning = true;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        dropped.swap(_waiting);
        _waitingPaths.clear();
        for (VXTileThread* t : _running) {
            // Running threads stay listed and leave through done as usual.
            t->quitNoWait();
            noneRunning = false;
        }
    }
    for (VXTileThread* t : dropped)
        delete t;
    return noneRunning;
}

void VXTileQueue::finish()
{
    std::vector<VXTileThread*> all;
    std::deque<VXTileThread*> dropped;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Set in the same locked step that empties the lists, so a later add is refused and a
        // later done returns at once.
        _finished = true;
        dropped.swap(_waiting);
        _waitingPaths.clear();
        all.swap(_running);
        all.insert(all.end(), _ended.begin(), _ended.end());
        _ended.clear();
    }
    for (VXTileThread* t : all)
        t->quitNoWait();
    for (VXTileThread* t : dropped)
        delete t;
    for (VXTileThread* t : all) {
        // Waited for without the lock, because a thread that is ending needs the mutex in done;
        // holding it here would deadlock.
        t->wait();
        delete t;
    }
}

void VXTileQueue::reopen()
{
    // finish has waited for and deleted every thread it knew, so no old download calls done.
    std::lock_guard<std::mutex> guard(_mutex);
    _finished = false;
}

size_t VXTileQueue::running() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _running.size();
}

size_t VXTileQueue::waiting() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _waiting.size();
}

size_t VXTileQueue::started() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _started;
}

size_t VXTileQueue::peakRunning() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _peak;
}
