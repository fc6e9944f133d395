#pragma once

#include <csignal>

#include <sys/resource.h>

// A disk that fills for this process while it lives: no write may take a file past the limit
// (0: no write may grow a file at all), and the signal that would end the process is ignored,
// so such a write fails half-way as on a disk without space. Smaller files are still written.
class FullDisk {
public:
    explicit FullDisk(rlim_t limit = 0)
    {
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        _held = ::getrlimit(RLIMIT_FSIZE, &_saved) == 0 && (_saved.rlim_max == RLIM_INFINITY || limit <= _saved.rlim_max);
        rlimit small = _saved;
        small.rlim_cur = limit;
        _held = _held && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FullDisk()
    {
        if (_held)
            ::setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _handler);
    }
    FullDisk(FullDisk const&) = delete;
    FullDisk& operator=(FullDisk const&) = delete;
    // False when the limit could not be set: the test has no full disk.
    bool held() const { return _held; }

private:
    rlimit _saved{};
    bool _held = false;
    void (*_handler)(int) = SIG_DFL;
};
