#pragma once

#include "runtime/VXMutex.h"

#include <atomic>
#include <mutex>
#include <thread>

// The home document's athlete cache mutex: the host's "BVMutex" (a plain lock of our own when
// the registry has none), tagged "athletecache". It also remembers the thread that holds it, so
// that work asked for by a thread without it can be deferred instead of racing the holders.
// Not re-entrant.
class VXAthleteCacheMutex : public VXMutex {
public:
    VXAthleteCacheMutex();
    ~VXAthleteCacheMutex() override;

    void lock() override;
    void unlock() override;
    bool heldByThisThread() const { return _owner.load() == std::this_thread::get_id(); }

private:
    VXMutex* _host = nullptr;
    std::mutex _own;
    std::atomic<std::thread::id> _owner{};
};
