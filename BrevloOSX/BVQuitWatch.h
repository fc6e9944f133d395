#pragma once

#include <string>

// Ends the program when a quit that a signal asked for has not ended within its bound, or at once
// on a second signal, with exit status 128 + the signal. It waits on a thread of its own, which
// the signal handler wakes; it needs nothing of the event loop, which may be what is stuck.
//
// From the wake-up on, nothing it does can block: no stdio, no lock, no allocation. Its lines go
// out with write(2), to the log file (opened, written and closed) and to stderr (never waiting on
// a pipe that nobody drains), and the program ends with _exit.
//
// The bound does not count while a save is under way (SaveUnderWay), and saves have a bound of
// their own: a write that never returns (a network store gone, a worker stuck in I/O) holds the
// quit no longer than that. Every write puts a whole file in place or leaves the old one, so what
// either bound cuts stays whole on disk. Waiting for a lock is no save.
class BVQuitWatch {
public:
    static constexpr int defaultBoundSeconds = 15;
    static constexpr int defaultSaveBoundSeconds = 120;

    // Starts the watch's thread, once; its lines go to the log file at that path and to stderr.
    static bool start(std::string const& logFile, int boundSeconds, int saveBoundSeconds = defaultSaveBoundSeconds);
    // From a signal handler (async-signal-safe): a quit signal came.
    static void signalled(int signal);

    // Counts a save under way while it lives (any thread; nestable): around the write alone, never
    // around a wait for a lock.
    class SaveUnderWay {
    public:
        SaveUnderWay();
        ~SaveUnderWay();
        SaveUnderWay(SaveUnderWay const&) = delete;
        SaveUnderWay& operator=(SaveUnderWay const&) = delete;
    };
    static bool saveUnderWay();

private:
    static void watch();
    // One line, time-stamped in the log file and plain on stderr.
    static void tell(char const* text);
};
