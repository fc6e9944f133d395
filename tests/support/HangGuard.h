#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Ends the test process with the text when it is still alive after the bound: a thread that
// waits on itself (a lock it holds) would otherwise hang the whole suite without a word.
class HangGuard {
public:
    HangGuard(std::chrono::seconds bound, std::string text)
        : _watcher([this, bound, text = std::move(text)] {
              std::unique_lock<std::mutex> lock(_mutex);
              if (_done.wait_for(lock, bound, [this] { return _over; }))
                  return;
              std::fprintf(stderr, "HANG: %s (still waiting after %lld s)\n", text.c_str(),
                           static_cast<long long>(bound.count()));
              std::fflush(stderr);
              std::_Exit(3);
          })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _over = true;
        }
        _done.notify_all();
        _watcher.join();
    }
    HangGuard(HangGuard const&) = delete;
    HangGuard& operator=(HangGuard const&) = delete;

private:
    std::mutex _mutex;
    std::condition_variable _done;
    bool _over = false;
    std::thread _watcher;
};
