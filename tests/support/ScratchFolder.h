#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder made below a parent, removed with everything in it afterwards. Its path is empty
// where it could not be made.
class ScratchFolder {
public:
    ScratchFolder(std::filesystem::path const& parent, std::string const& prefix)
    {
        std::string pattern = (parent / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            _path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!_path.empty())
            std::filesystem::remove_all(_path, ec);
    }
    ScratchFolder(ScratchFolder const&) = delete;
    ScratchFolder& operator=(ScratchFolder const&) = delete;

    std::string const& path() const { return _path; }
    std::string file(std::string const& name) const { return (std::filesystem::path(_path) / name).string(); }

private:
    std::string _path;
};
