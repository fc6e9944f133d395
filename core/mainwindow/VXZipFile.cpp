/*
 * Lists a zip archive's entries without unpacking anything. Both entry points clear the old list,
 * search the archive's tail for the end-of-directory record, take the central directory's bytes
 * from where that record points, and turn each directory record into one entry. They differ only
 * in the source: a file read in two pieces, or bytes already in memory. A failure at any step
 * returns false and leaves the list empty.
 */
#include "mainwindow/VXZipFile.h"

#include "runtime/VXDateTime.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace {

constexpr std::uint32_t endOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t directoryEntrySignature = 0x02014b50;
constexpr std::size_t endOfDirectorySize = 22;
constexpr std::size_t directoryEntrySize = 46;
constexpr std::size_t maxCommentSize = 0xFFFF;
// Larger archives are not chart packs; their directory is never read.
constexpr std::uint64_t maxArchiveBytes = std::uint64_t(1) << 31;

// Zip numbers are little-endian. The unsigned char cast keeps bytes from 0x80 up from being
// sign-extended; callers make sure that the bytes exist.
std::uint32_t le16(std::string const& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

std::uint32_t le32(std::string const& bytes, std::size_t at)
{
    return le16(bytes, at) | (le16(bytes, at + 2) << 16);
}

// The directory's place and entry count, from the end-of-directory record found in tail (the
// last bytes of an archive of totalSize bytes).
bool findDirectory(std::string const& tail, std::uint64_t totalSize, std::uint64_t& offset, std::uint64_t& size,
                   std::uint32_t& count)
{
    if (tail.size() < endOfDirectorySize)
        return false;
    // Runs backwards because a comment of variable length may follow the record. The decrement
    // happens inside the test, so a 22-byte tail starts at 1 and tries exactly position 0.
    for (std::size_t at = tail.size() - endOfDirectorySize + 1; at-- > 0;) {
        if (le32(tail, at) != endOfDirectorySignature)
            continue;
        // Position in the whole archive: with 100000 bytes, a 65557-byte tail and at = 65535, it
        // is 99978.
        std::uint64_t const recordPosition = totalSize - tail.size() + at;
        count = le16(tail, at + 10);
        size = le32(tail, at + 12);
        offset = le32(tail, at + 16);
        // The directory must end before its record. A signature that fails this, such as one
        // inside a comment, is passed over and the search goes on. The sum of two 32-bit values
        // cannot overflow here, and the bound also limits what callers allocate and slice.
        if (offset + size <= recordPosition)
            return true;
    }
    return false;
}

bool readDirectory(std::string const& directory, std::uint32_t count, VXZipFile::Entries& entries)
{
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // at never exceeds the directory's size, so the subtraction cannot wrap. The length test
        // must come first, since the fields below lie within these 46 bytes.
        if (directory.size() - at < directoryEntrySize || le32(directory, at) != directoryEntrySignature)
            return false;
        std::uint32_t const size = le32(directory, at + 24);
        std::size_t const nameLength = le16(directory, at + 28);
        std::size_t const extraLength = le16(directory, at + 30);
        std::size_t const commentLength = le16(directory, at + 32);
        // The variable parts follow the fixed one: a 5-byte name with no extra field or comment
        // puts the next record 51 bytes on.
        std::size_t const next = at + directoryEntrySize + nameLength + extraLength + commentLength;
        if (next > directory.size())
            return false;
        std::string name = directory.substr(at + directoryEntrySize, nameLength);
        bool const folder = !name.empty() && name.back() == '/';
        entries.emplace_back(name, size, VXDateTime(),
                             folder ? VXFileAttributes::Directory : VXFileAttributes::RegularFile);
        at = next;
    }
    return true;
}

} // namespace

VXZipFile::VXZipFile() = default;

VXZipFile::~VXZipFile() = default;

bool VXZipFile::open(std::string const& path)
{
    _entries.clear();
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    std::streamoff const end = file.tellg();
    // Covers both an empty file and the -1 that tellg gives on failure, before the cast to
    // unsigned.
    if (end <= 0 || static_cast<std::uint64_t>(end) > maxArchiveBytes)
        return false;
    auto const totalSize = static_cast<std::uint64_t>(end);
    std::size_t const tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(totalSize, endOfDirectorySize + maxCommentSize));
    std::string tail(tailSize, '\0');
    file.seekg(static_cast<std::streamoff>(totalSize - tailSize));
    if (!file.read(tail.data(), static_cast<std::streamsize>(tailSize)))
        return false;
    std::uint64_t offset = 0, size = 0;
    std::uint32_t count = 0;
    if (!findDirectory(tail, totalSize, offset, size, count))
        return false;
    std::string directory(static_cast<std::size_t>(size), '\0');
    file.seekg(static_cast<std::streamoff>(offset));
    // An archive without entries has a directory of size 0, which is valid and needs no read.
    if (size > 0 && !file.read(directory.data(), static_cast<std::streamsize>(size)))
        return false;
    if (!readDirectory(directory, count, _entries)) {
        // Records before the bad one were already added.
        _entries.clear();
        return false;
    }
    return true;
}

bool VXZipFile::openBytes(std::string const& bytes)
{
    _entries.clear();
    std::uint64_t offset = 0, size = 0;
    std::uint32_t count = 0;
    std::size_t const tailSize = std::min(bytes.size(), endOfDirectorySize + maxCommentSize);
    if (!findDirectory(bytes.substr(bytes.size() - tailSize), bytes.size(), offset, size, count))
        return false;
    if (!readDirectory(bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)), count,
                       _entries)) {
        _entries.clear();
        return false;
    }
    return true;
}
