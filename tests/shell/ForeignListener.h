#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

// Another local user, as root makes one for a test.
inline constexpr uid_t otherUser = 4242;

// A listener at the path in a child process, bound here and then listening as another user
// (theirs), or as this user with the socket file given to the other (fileOfTheirs). What reaches
// it is counted: a 'C' per connection and a 'B' per byte, read once it has ended.
class ForeignListener {
public:
    ForeignListener(std::string const& path, bool theirs, bool fileOfTheirs)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(_report, O_CLOEXEC) != 0)
            return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // Only calls that are safe in the child of a process with threads.
        _pid = ::fork();
        if (_pid == 0) {
            int const listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                (fileOfTheirs && ::chown(address.sun_path, otherUser, otherUser) != 0) ||
                (theirs && (::setresgid(otherUser, otherUser, otherUser) != 0 ||
                            ::setresuid(otherUser, otherUser, otherUser) != 0)) ||
                ::listen(listener, 8) != 0 || ::write(ready[1], "L", 1) != 1)
                ::_exit(1);
            for (;;) {
                int const connection = ::accept(listener, nullptr, nullptr);
                if (connection < 0)
                    continue;
                [[maybe_unused]] ssize_t const marked = ::write(_report[1], "C", 1);
                char buffer[256];
                ssize_t got = 0;
                while ((got = ::read(connection, buffer, sizeof buffer)) > 0) {
                    std::memset(buffer, 'B', static_cast<size_t>(got));
                    [[maybe_unused]] ssize_t const counted = ::write(_report[1], buffer, static_cast<size_t>(got));
                }
                ::close(connection);
            }
        }
        ::close(ready[1]);
        ::close(_report[1]);
        char byte = 0;
        _listening = _pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignListener() { stop(); }

    bool listening() const { return _listening; }
    // Ends the listener; what it was given is read then.
    void stop()
    {
        if (_pid <= 0)
            return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(_report[0], buffer, sizeof buffer)) > 0)
            for (ssize_t i = 0; i < got; ++i)
                ++(buffer[i] == 'C' ? _connections : _bytes);
        ::close(_report[0]);
    }
    int connections() const { return _connections; }
    int bytes() const { return _bytes; }

private:
    pid_t _pid = -1;
    int _report[2] = {-1, -1};
    bool _listening = false;
    int _connections = 0;
    int _bytes = 0;
};

