/*
 * Writes a file from a second process, so that a reader can meet it half written. The constructor
 * forks the child, which appends the bytes in pieces as its style says. Two pipes join the
 * processes: over one the child reports that it has opened the file, and closing the other lets
 * the default style write its last piece. finish() closes that pipe and collects the result, while
 * the destructor kills a child that hasn't been reaped.
 */
#include "WritingChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

bool writeAll(int fd, char const* bytes, std::size_t count)
{
    while (count > 0) {
        ssize_t const n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the fd has something to read (a byte or its end) within the time.
bool readable(int fd, int milliseconds)
{
    pollfd watched{fd, POLLIN, 0};
    int const ready = ::poll(&watched, 1, milliseconds);
    return ready > 0;
}

} // namespace

// A piece of 0 becomes 1, as the loops in runChild() would otherwise not advance.
WritingChild::WritingChild(std::string const& path, std::string bytes, std::size_t piece, Style style)
    : _path(path), _bytes(std::move(bytes)), _piece(piece == 0 ? 1 : piece), _style(style)
{
    int go[2] = {-1, -1};
    int told[2] = {-1, -1};
    if (::pipe2(go, O_CLOEXEC) != 0)
        return;
    if (::pipe2(told, O_CLOEXEC) != 0) {
        ::close(go[0]);
        ::close(go[1]);
        return;
    }
    _pid = ::fork();
    // Each side closes the ends it doesn't use: if the child kept the go pipe's writing end, it
    // would not see the parent close its own.
    if (_pid == 0) {
        ::close(go[1]);
        ::close(told[0]);
        runChild(go[0], told[1]);
    }
    ::close(go[0]);
    ::close(told[1]);
    _go = go[1];
    _told = told[0];
    if (_pid < 0) {
        ::close(_go);
        ::close(_told);
        _go = _told = -1;
    }
}

// Every path ends in _exit, so the child doesn't run the test program's exit handlers or flush its
// copied output. The status names the step that failed: 2 open, 3 write or close, 4 the word to
// the parent.
void WritingChild::runChild(int go, int told)
{
    char const* const bytes = _bytes.data();
    std::size_t const size = _bytes.size();
    if (_style == Style::Paced || _style == Style::ReopeningPaced) {
        bool const reopening = _style == Style::ReopeningPaced;
        int fd = -1;
        for (std::size_t offset = 0; offset < size; offset += _piece) {
            if (offset > 0) {
                struct timespec pause {0, 50 * 1000 * 1000};
                // An interrupted sleep leaves the remaining time in pause, so the loop sleeps on
                // for just that.
                while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
                }
            }
            std::size_t const count = size - offset < _piece ? size - offset : _piece;
            if (fd < 0)
                fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                ::_exit(2);
            if (!writeAll(fd, bytes + offset, count))
                ::_exit(3);
            if (reopening) {
                if (::close(fd) != 0)
                    ::_exit(3);
                fd = -1;
            }
            // Sent after the first piece, so here the word means that bytes are in the file; the
            // default style sends it while nothing is written yet.
            if (offset == 0 && !writeAll(told, "o", 1))
                ::_exit(4);
        }
        if (fd >= 0 && ::close(fd) != 0)
            ::_exit(3);
        ::_exit(0);
    }
    // No pauses and no word to the parent, so opened() gives false in this style.
    if (_style == Style::Reopening) {
        for (std::size_t offset = 0; offset < size; offset += _piece) {
            std::size_t const count = size - offset < _piece ? size - offset : _piece;
            int const fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                ::_exit(2);
            bool const written = writeAll(fd, bytes + offset, count);
            if (::close(fd) != 0 || !written)
                ::_exit(3);
        }
        ::_exit(0);
    }
    int const fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        ::_exit(2);
    if (!writeAll(told, "o", 1))
        ::_exit(4);
    std::size_t offset = 0;
    // A piece every 50 ms until the last, or until the parent's word (or its end) comes.
    bool goNow = false;
    // Stops short of the last piece, which waits for the go. With 10 bytes and pieces of 4 it
    // writes up to 8 and holds back 2; an early go lets the rest out at once.
    while (!goNow && offset + _piece < size) {
        if (!writeAll(fd, bytes + offset, _piece))
            ::_exit(3);
        offset += _piece;
        goNow = readable(go, 50);
    }
    while (!goNow)
        goNow = readable(go, -1) || errno != EINTR;
    bool const written = writeAll(fd, bytes + offset, size - offset);
    if (::close(fd) != 0 || !written)
        ::_exit(3);
    ::_exit(0);
}

WritingChild::~WritingChild()
{
    if (_pid > 0 && !_reaped) {
        ::kill(_pid, SIGKILL);
        while (::waitpid(_pid, &_status, 0) < 0 && errno == EINTR) {
        }
    }
    if (_go >= 0)
        ::close(_go);
    if (_told >= 0)
        ::close(_told);
}

bool WritingChild::opened()
{
    if (_told < 0 || !readable(_told, 30000))
        return false;
    char word = 0;
    // A child that ended without a word gives an end of file, hence false. The word is sent once,
    // so a second call gives false too.
    return ::read(_told, &word, 1) == 1 && word == 'o';
}

bool WritingChild::ended()
{
    if (_pid <= 0)
        return true;
    // Reaped once only: afterwards the system may give the pid to another process.
    if (!_reaped && ::waitpid(_pid, &_status, WNOHANG) == _pid)
        _reaped = true;
    return _reaped;
}

bool WritingChild::finish()
{
    if (_pid <= 0)
        return false;
    if (_go >= 0) {
        ::close(_go);
        _go = -1;
    }
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!ended()) {
        ::kill(_pid, SIGKILL);
        while (::waitpid(_pid, &_status, 0) < 0 && errno == EINTR) {
        }
        _reaped = true;
        return false;
    }
    return WIFEXITED(_status) && WEXITSTATUS(_status) == 0;
}
