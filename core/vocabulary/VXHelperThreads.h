#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads kept for short jobs that run beside their caller: compressing a device file while
// it is decoded, syncing a written file while the next one is read. Kept threads keep their own
// caches warm (compressor tables, scratch memory), which a thread started per job faults in
// again every time. Jobs start in the order they were posted.
class VXHelperThreads {
public:
    // Threads start with the first jobs, up to the given number.
    explicit VXHelperThreads(unsigned int threads);
    // Runs the jobs still queued, then ends the threads.
    ~VXHelperThreads();
    VXHelperThreads(VXHelperThreads const&) = delete;
    VXHelperThreads& operator=(VXHelperThreads const&) = delete;

    // Queues the job; false, with the job not taken, when no thread runs and none could be
    // started (the caller then does the work itself).
    bool post(std::function<void()> job);

    // The threads that compression shares, made on first use and never ended.
    static VXHelperThreads& compression();
    // Cores that nothing else keeps busy lately (the processors less the load average; none when
    // the load cannot be read): work split over more threads than that finishes no sooner.
    static unsigned int spareCores();

private:
    void work();

    unsigned int const _most;
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    unsigned int _idle = 0;
    bool _ending = false;
};
