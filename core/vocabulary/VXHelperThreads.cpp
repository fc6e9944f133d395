#include "vocabulary/VXHelperThreads.h"

#include <system_error>

VXHelperThreads::VXHelperThreads(unsigned int threads) : _most(threads == 0 ? 1 : threads) {}

VXHelperThreads::~VXHelperThreads()
{
    {
        std::lock_guard<std::mutex> const lock(_mutex);
        _ending = true;
    }
    _ready.notify_all();
    for (std::thread& thread : _threads)
        thread.join();
}

bool VXHelperThreads::post(std::function<void()> job)
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (_ending)
        return false;
    // A new thread only when every running one is busy.
    if (_idle <= _jobs.size() && _threads.size() < _most) {
        try {
            _threads.emplace_back([this] { work(); });
        } catch (std::system_error const&) {
            if (_threads.empty())
                return false;
        }
    }
    _jobs.push_back(std::move(job));
    lock.unlock();
    _ready.notify_one();
    return true;
}

void VXHelperThreads::work()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        ++_idle;
        _ready.wait(lock, [this] { return _ending || !_jobs.empty(); });
        --_idle;
        if (_jobs.empty())
            return;
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        lock.unlock();
        // A job reports its own failures; one that throws must not end the thread under it.
        try {
            job();
        } catch (...) {
        }
        job = nullptr;
        lock.lock();
    }
}

VXHelperThreads& VXHelperThreads::compression()
{
    // Never destroyed: a job may still run while the program's statics go.
    static VXHelperThreads* const threads = new VXHelperThreads(4);
    return *threads;
}
