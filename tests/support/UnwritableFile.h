#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

// A file that may not be written while this lives, or a folder that takes no new file, root
// included: root ignores permissions, so for root it is made immutable (where the file system
// has the flag). Otherwise its write permissions are taken away and given back afterwards.
class UnwritableFile {
public:
    explicit UnwritableFile(std::string path) : _path(std::move(path))
    {
        if (::geteuid() != 0) {
            _how = "read-only permissions";
            struct stat status {};
            if (::stat(_path.c_str(), &status) == 0) {
                _mode = status.st_mode & 07777;
                _permissions = ::chmod(_path.c_str(), _mode & ~mode_t(0222)) == 0;
            }
        } else {
            _how = "the immutable flag";
            _immutable = setImmutable(true);
        }
    }
    ~UnwritableFile()
    {
        if (_permissions)
            ::chmod(_path.c_str(), _mode);
        if (_immutable)
            setImmutable(false);
    }
    UnwritableFile(UnwritableFile const&) = delete;
    UnwritableFile& operator=(UnwritableFile const&) = delete;

    bool holds() const { return (_permissions || _immutable) && ::access(_path.c_str(), W_OK) != 0; }
    std::string const& how() const { return _how; }

private:
    bool setImmutable(bool on) const
    {
        // A folder opens read-only as well, and takes the flag as a file does.
        int const fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool set = false;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        return set;
    }

    std::string _path;
    std::string _how;
    mode_t _mode = 0644;
    bool _permissions = false;
    bool _immutable = false;
};
