#pragma once

#include <QtGlobal>

#include <cstddef>

class BVApp;
class QMessageLogContext;
class QString;

// The program's standard error, written so that no thread ever waits on it: a launcher or a
// service may hand the program a pipe that nobody reads, and one write that waits there stops
// its thread for good (at start-up, the main thread: no window, no import). A full pipe or
// terminal takes what fits at once and the rest is dropped; the shared descriptor's own mode
// stays as it is for the other processes that write to it.
class BVStandardError {
public:
    // Takes no lock and allocates nothing (no stdio): the quit's watch writes with it too.
    static void write(char const* text, std::size_t length);
    static void write(char const* text);
    // All of it to the descriptor, going on after a signal; stops at the first failure. Safe in
    // a signal handler.
    static void writeAll(int fd, char const* data, std::size_t size);

    // Qt's own messages go to the application's log, and to the standard error as above.
    static void takeQtMessages();
    // From the end of that application object on, they go to the standard error only.
    static void applicationEnds(BVApp* app);
    static void qtMessage(QtMsgType type, QMessageLogContext const& context, QString const& message);
};
