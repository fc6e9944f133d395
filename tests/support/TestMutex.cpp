/*
 * A lock that knows which thread holds it, so misuse shows as a throw or an abort. The unlocking
 * thread can also run work it armed earlier, once the lock is free.
 */
#include "TestMutex.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

VXClass TestMutex::classTestMutex("BVMutex", &TestMutex::createObject);

void TestMutex::lock()
{
    if (_owner.load() == std::this_thread::get_id())
        throw std::logic_error("TestMutex \"" + tag() + "\" locked again by the thread that holds it");
    _mutex.lock();
    _owner = std::this_thread::get_id();
}

void TestMutex::unlock()
{
    if (_owner.load() != std::this_thread::get_id()) {
        std::fprintf(stderr, "TestMutex \"%s\" unlocked by a thread that does not hold it\n", tag().c_str());
        std::abort();
    }
    // Cleared while the mutex is still held: afterwards this could wipe out the id of the next
    // owner.
    _owner = std::thread::id();
    _mutex.unlock();
    if (!_armed.load())
        return;
    std::function<void()> work;
    {
        std::lock_guard<std::mutex> guard(_afterUnlockMutex);
        if (!_afterUnlock || _afterUnlockThread != std::this_thread::get_id())
            return;
        // Taken out and disarmed before it runs, so the work may lock, unlock or arm again itself.
        work.swap(_afterUnlock);
        _armed = false;
    }
    work();
}

void TestMutex::runAfterNextUnlock(std::function<void()> work)
{
    std::lock_guard<std::mutex> guard(_afterUnlockMutex);
    _afterUnlock = std::move(work);
    _afterUnlockThread = std::this_thread::get_id();
    _armed = static_cast<bool>(_afterUnlock);
}

bool TestMutex::tryLock()
{
    // Trying a std::mutex this thread already holds is undefined, so the owner is checked first.
    if (_owner.load() == std::this_thread::get_id() || !_mutex.try_lock())
        return false;
    _owner = std::this_thread::get_id();
    return true;
}
