#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// Archives for the tests, written by libzip itself so that the reader meets real archives.
struct ZipEntrySpec {
    std::string name;
    std::string bytes;
    std::time_t modified = 0; // 0: libzip's own stamp
};

// Writes the entries in order as a new archive at path; true when it was written.
bool writeZip(std::string const& path, std::vector<ZipEntrySpec> const& entries);

// Sets the uncompressed size that the first entry declares, in its local header and in the
// central directory.
void setFirstDeclaredSize(std::string& archive, std::uint32_t size);
