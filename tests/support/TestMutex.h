#pragma once

#include "runtime/VXClass.h"
#include "runtime/VXMutex.h"

#include <atomic>
#include <mutex>
#include <thread>

// The test host's "BVMutex". Like the host's own lock it is not re-entrant; a second lock on the
// thread that holds it throws instead of hanging, so the test that does it fails.
class TestMutex : public VXMutex {
public:
    void lock() override;
    void unlock() override;
    bool tryLock();

    static VXObject* createObject() { return new TestMutex; }
    static VXClass classTestMutex;

private:
    std::mutex _mutex;
    std::atomic<std::thread::id> _owner{};
};
