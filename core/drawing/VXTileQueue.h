#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

class VXTileThread;

// The application's tile downloads: at most maxRunning run at once, the rest wait their turn.
// It owns every tile thread handed to it and deletes each once it has finished. The
// application stops it at shut-down: waiting downloads are dropped, running ones are told to
// quit and waited for. Any thread.
class VXTileQueue {
public:
    static constexpr size_t maxRunning = 4;

    VXTileQueue();
    // Stops being the application's queue, then finishes.
    ~VXTileQueue();

    VXTileQueue(VXTileQueue const&) = delete;
    VXTileQueue& operator=(VXTileQueue const&) = delete;

    // Takes the thread over and starts it now or when a running download ends. Once the queue
    // is finished, or while a download of the same tile waits or runs, the thread is deleted
    // without running.
    void add(VXTileThread* thread);
    // Called by a tile thread as the last step of its work: starts the next waiting download.
    void done(VXTileThread* thread);

    // Drops the waiting downloads and tells the running ones to quit; true when none runs.
    bool stop();
    // Stops, waits for the running downloads, deletes every thread and takes no more.
    void finish();
    // Takes downloads again after finish (the application goes on with another data store).
    void reopen();

    // The queue that new tile threads join: the application's, which registers it. Null without
    // one; a queue stops being it as it is destroyed. Any thread.
    static VXTileQueue* applicationQueue();
    static void setApplicationQueue(VXTileQueue* queue);

    size_t running() const;
    size_t waiting() const;
    // Downloads started since the queue was made, and the most that ever ran at once.
    size_t started() const;
    size_t peakRunning() const;

private:
    // Threads whose work has returned are deleted outside the lock.
    void takeFinished(std::vector<VXTileThread*>& doomed);
    // Starts waiting downloads while there is room; under the lock.
    void startWaiting();
    // A download of the tile cached at path waits or runs; under the lock.
    bool isAsked(std::string const& path) const;

    mutable std::mutex _mutex;
    std::deque<VXTileThread*> _waiting;
    // The cache paths of the waiting downloads, in step with _waiting: a map asks for thousands
    // of tiles at once, and each is checked against those waiting.
    std::unordered_set<std::string> _waitingPaths;
    std::vector<VXTileThread*> _running;
    // Done with their download, possibly still returning from their work.
    std::vector<VXTileThread*> _ended;
    size_t _started = 0;
    size_t _peak = 0;
    bool _finished = false;
};
