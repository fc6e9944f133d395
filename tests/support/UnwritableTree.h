#pragma once

#include "UnwritableFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// A store that takes no write while this lives, as one mounted read-only: every folder under the
// root, the root included, takes no new file (UnwritableFile), so no save, which writes beside its
// file, can land. Folders made later are not covered.
class UnwritableTree {
public:
    explicit UnwritableTree(std::string const& root)
    {
        std::vector<std::string> folders{root};
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error))
                folders.push_back(it->path().string());
        _holds = !error;
        // The deepest first: a folder that takes no new file may also refuse a change of its own.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            _folders.push_back(std::make_unique<UnwritableFile>(*it));
            _holds = _holds && _folders.back()->holds();
        }
    }
    UnwritableTree(UnwritableTree const&) = delete;
    UnwritableTree& operator=(UnwritableTree const&) = delete;

    bool holds() const { return _holds; }
    std::string how() const { return _folders.empty() ? std::string() : _folders.front()->how(); }

private:
    std::vector<std::unique_ptr<UnwritableFile>> _folders;
    bool _holds = false;
};
