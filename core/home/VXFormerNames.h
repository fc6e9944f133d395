#pragma once

#include "home/VXAthleteCacheItem.h"

#include <cstddef>
#include <string>
#include <vector>

// The names an athlete's folder had before start-up moved it to her new name, kept in a small
// file inside that folder. It is written before the move and goes with the folder in the move's
// own rename, so what ties the files waiting in the import folder under an old name to her is on
// disk at every moment of the move; the home file, which holds the names too, is saved later.
class VXFormerNames {
public:
    static constexpr char const* fileName = ".zyl4-former-names";
    // The most names kept: as many as an athlete's item keeps.
    static constexpr std::size_t mostNames = VXAthleteCacheItem::maxPreviousNames;

    // The names kept in the folder, oldest first. None where there is no such file, or where it
    // is no regular file; what reads as no folder name is left out, and only the last mostNames.
    static std::vector<std::string> read(std::string const& folder);
    // Keeps the names (the last mostNames) in the folder, the file and its folder on disk.
    static bool write(std::string const& folder, std::vector<std::string> const& names, std::string& error);
    // A name a folder in the data folder can have, and no way out of it.
    static bool isFolderName(std::string const& name);
};
