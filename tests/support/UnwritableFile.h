#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

// A file that may not be written while this lives, root included: root ignores permissions, so
// for root the file is made immutable (where the file system has the flag).
class UnwritableFile {
public:
    explicit UnwritableFile(std::string path) : _path(std::move(path))
    {
        if (::geteuid() != 0) {
            _how = "read-only permissions";
            _permissions = ::chmod(_path.c_str(), 0444) == 0;
        } else {
            _how = "the immutable flag";
            int const fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                _immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            if (fd >= 0)
                ::close(fd);
        }
    }
    ~UnwritableFile()
    {
        if (_permissions)
            ::chmod(_path.c_str(), 0644);
        if (_immutable) {
            int const fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
    }
    UnwritableFile(UnwritableFile const&) = delete;
    UnwritableFile& operator=(UnwritableFile const&) = delete;

    bool holds() const { return (_permissions || _immutable) && ::access(_path.c_str(), W_OK) != 0; }
    std::string const& how() const { return _how; }

private:
    std::string _path;
    std::string _how;
    bool _permissions = false;
    bool _immutable = false;
};
