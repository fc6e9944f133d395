#pragma once

#include "runtime/VXClass.h"
#include "runtime/VXMutex.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The test host's "BVMutex". Like the host's own lock it is not re-entrant; a second lock on the
// thread that holds it throws instead of hanging, so the test that does it fails.
class TestMutex : public VXMutex {
public:
    void lock() override;
    void unlock() override;
    bool tryLock();
    // Runs the work once, just after the next unlock by the calling thread: a test steps in
    // where another thread could take the lock between two locked steps.
    void runAfterNextUnlock(std::function<void()> work);

    static VXObject* createObject() { return new TestMutex; }
    static VXClass classTestMutex;

private:
    std::mutex _mutex;
    std::atomic<std::thread::id> _owner{};
    std::atomic<bool> _armed{false};
    std::mutex _afterUnlockMutex;
    std::function<void()> _afterUnlock;
    std::thread::id _afterUnlockThread;
};
