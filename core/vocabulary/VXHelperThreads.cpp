#include "vocabulary/VXHelperThreads.h"

#include <pthread.h>
#include <stdlib.h>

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
    // Told apart from their starter in profiles and debuggers.
    pthread_setname_np(pthread_self(), "helper");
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

unsigned int VXHelperThreads::spareCores()
{
    double load = 0;
    unsigned int const cores = std::thread::hardware_concurrency();
    if (cores == 0 || ::getloadavg(&load, 1) != 1 || !(load >= 0))
        return 0;
    return load >= cores ? 0 : static_cast<unsigned int>(cores - load);
}
