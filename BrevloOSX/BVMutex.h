#pragma once

#include "runtime/VXMutex.h"

#include <atomic>
#include <mutex>

// The core's lock. Not recursive: a thread must not lock it twice.
class BVMutex : public VXMutex {
public:
    BVMutex() = default;
    explicit BVMutex(std::string const& tag);

    void lock() override;
    void unlock() override;

    // Holders right now, 0 or 1; read by the holder or for diagnostics.
    int lockCount() const { return _lockCount.load(); }
    // How many of these locks the calling thread holds: no nested event loop may start while it
    // holds one, or work that loop runs may wait on the lock for good.
    static int heldByThisThread();

private:
    std::mutex _mutex;
    std::atomic<int> _lockCount{0};
};
