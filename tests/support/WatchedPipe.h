#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe for the tests of what must never be opened. A reader that opens it anyway would
// wait for a writer for good; a while after it was made, the pipe lets such a reader go (its
// writing end is opened and closed at once, so the reader sees an empty file) and counts that
// it had to. The test fails on that count instead of hanging.
class WatchedPipe {
public:
    explicit WatchedPipe(std::string path, std::chrono::milliseconds releaseAfter = std::chrono::seconds(5))
        : _path(std::move(path))
    {
        _made = ::mkfifo(_path.c_str(), 0600) == 0;
        if (_made)
            _watch = std::thread([this, releaseAfter] { watch(releaseAfter); });
    }
    ~WatchedPipe()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        if (_watch.joinable())
            _watch.join();
    }
    WatchedPipe(WatchedPipe const&) = delete;
    WatchedPipe& operator=(WatchedPipe const&) = delete;

    bool made() const { return _made; }
    std::string const& path() const { return _path; }
    // How often a reader that had opened the pipe had to be let go.
    int releases() const { return _releases.load(); }

private:
    void watch(std::chrono::milliseconds releaseAfter)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_wake.wait_for(lock, releaseAfter, [this] { return _stop; }))
            return;
        while (!_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return _stop; })) {
            // Only succeeds while a reader has the pipe open (or waits in its open).
            int const fd = ::open(_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                ++_releases;
            }
        }
    }

    std::string _path;
    bool _made = false;
    std::atomic<int> _releases{0};
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    std::thread _watch;
};
