#pragma once

#include "runtime/VXClass.h"
#include "runtime/VXMutex.h"

#include <mutex>

// The test host's "BVMutex". Re-entrant, so that a test that locks twice on one thread fails
// by assertion rather than by hanging.
class TestMutex : public VXMutex {
public:
    void lock() override { _mutex.lock(); }
    void unlock() override { _mutex.unlock(); }
    bool tryLock() { return _mutex.try_lock(); }

    static VXObject* createObject() { return new TestMutex; }
    static VXClass classTestMutex;

private:
    std::recursive_mutex _mutex;
};
