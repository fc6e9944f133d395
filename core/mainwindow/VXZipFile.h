#pragma once

#include "runtime/VXFileAttributes.h"
#include "runtime/VXObject.h"

#include <string>
#include <vector>

// A zip archive's table of contents: open lists every entry of the central directory (folders
// included, their paths ending in "/") with its path and uncompressed size. The archive is
// outside input: every offset and count is checked against the bytes of the file.
class VXZipFile : public VXObject {
public:
    using Entries = std::vector<VXFileAttributes>;

    VXZipFile();
    ~VXZipFile() override;
    VXZipFile(VXZipFile const&) = delete;
    VXZipFile& operator=(VXZipFile const&) = delete;

    // False when the file cannot be read or holds no valid central directory.
    bool open(std::string const& path);
    // The same from the archive's bytes in memory.
    bool openBytes(std::string const& bytes);

    Entries::const_iterator begin() const { return _entries.begin(); }
    Entries::const_iterator end() const { return _entries.end(); }

private:
    Entries _entries;
};
