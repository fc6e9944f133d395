#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

// Tells whether a file was written while this lived: written in place, or a new file created at
// its name or renamed over it, by this process or another. Its folder is watched, so that the
// file itself is left as it was. The inode number cannot tell a write: a file replaced twice can
// get its first number back. Nor can a time the test sets on the file: the program takes a
// changed time for a changed file (the athlete's cache reads such a workout again). The system
// tells a modification time set alone as a write, and so does this.
class FileWrites {
public:
    explicit FileWrites(std::string const& path)
    {
        std::string::size_type const slash = path.rfind('/');
        std::string const folder =
            slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
        _name = slash == std::string::npos ? path : path.substr(slash + 1);
        _fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (_fd >= 0 && ::inotify_add_watch(_fd, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_MOVE_SELF |
                                                                    IN_DELETE_SELF | IN_ONLYDIR) < 0) {
            ::close(_fd);
            _fd = -1;
        }
        _lost = _fd < 0;
    }
    ~FileWrites()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    FileWrites(FileWrites const&) = delete;
    FileWrites& operator=(FileWrites const&) = delete;

    // Whether the file was written so far; none when that cannot be told: the folder could not be
    // watched, went away or moved, or the system dropped events.
    std::optional<bool> written()
    {
        readEvents();
        if (_lost)
            return std::nullopt;
        return _written;
    }

private:
    void readEvents()
    {
        if (_fd < 0)
            return;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            ssize_t const got = ::read(_fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                _lost = _lost || (got < 0 && errno != EAGAIN);
                return;
            }
            for (ssize_t at = 0; at < got;) {
                inotify_event event {};
                std::memcpy(&event, buffer + at, sizeof event);
                char const* name = buffer + at + sizeof event;
                if (event.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT | IN_MOVE_SELF | IN_DELETE_SELF))
                    _lost = true;
                else if (event.len > 0 && _name == name)
                    _written = true;
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
    }

    std::string _name;
    int _fd = -1;
    bool _written = false;
    bool _lost = false;
};
