/*
 * Reads and writes zip archives through libzip, after its own check of an existing archive's
 * central directory. Opening finds the end-of-directory record near the end of the data, walks the
 * directory it points to, and only then hands the archive to libzip and fills the sorted entry
 * list. Entries are read through openEntry, which applies the size limit. Additions are only
 * registered; their data is read when the archive is closed, so the sources must last until then.
 */
#include "runtime/VXZipFile.h"

#include "runtime/VXDateTime.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace {

constexpr std::uint32_t endOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t directoryEntrySignature = 0x02014b50;
// Fixed part of the record; the archive comment follows it.
constexpr std::size_t endOfDirectorySize = 22;
constexpr std::size_t directoryEntrySize = 46;
// The comment's length is a 16-bit field, so the record starts within the last 22 + 65535 bytes.
constexpr std::size_t maxCommentSize = 0xFFFF;
// Larger archives are not chart packs; their directory is never read.
constexpr std::uint64_t maxArchiveBytes = std::uint64_t(1) << 31;
// Entries are read in blocks of this size: a few calls for a chart, a few dozen for a megabyte.
constexpr std::size_t readBlock = std::size_t(64) << 10;

// The caller makes sure that at + 1 is inside bytes. The casts through unsigned char keep bytes
// above 0x7F from being sign-extended.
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
    // Searches backwards from the last place where a whole record fits, so the record nearest the
    // end wins. The decrement in the condition lets at reach 0 without wrapping.
    for (std::size_t at = tail.size() - endOfDirectorySize + 1; at-- > 0;) {
        if (le32(tail, at) != endOfDirectorySignature)
            continue;
        // Position in the whole archive: with 100000 bytes the tail holds 65557, and a record at
        // 65535 in it lies at 99978.
        std::uint64_t const recordPosition = totalSize - tail.size() + at;
        count = le16(tail, at + 10);
        size = le32(tail, at + 12);
        offset = le32(tail, at + 16);
        // The directory must end before its record. This also bounds size by the archive's size,
        // which open relies on when it allocates. The sum of two 32-bit values cannot overflow 64
        // bits. A match that fails here is skipped and the search goes on.
        if (offset + size <= recordPosition)
            return true;
    }
    return false;
}

// Walks the directory's records: every record and name lies inside the directory.
bool checkDirectory(std::string const& directory, std::uint32_t count)
{
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // at never exceeds the directory's size, so the subtraction cannot wrap; the size test
        // must come before le32 reads the signature.
        if (directory.size() - at < directoryEntrySize || le32(directory, at) != directoryEntrySignature)
            return false;
        std::size_t const nameLength = le16(directory, at + 28);
        std::size_t const extraLength = le16(directory, at + 30);
        std::size_t const commentLength = le16(directory, at + 32);
        // A record is 46 fixed bytes plus three variable parts: a 9-byte name with no extra data
        // or comment puts the next record 55 bytes on.
        std::size_t const next = at + directoryEntrySize + nameLength + extraLength + commentLength;
        if (next > directory.size())
            return false;
        at = next;
    }
    return true;
}

// Reads the rest of an entry after its declared size: data beyond it, or a failed check at its
// end (libzip tests the checksum there), makes the entry unsound.
bool endsHere(zip_file_t* file)
{
    char extra = 0;
    // zip_fread gives 0 at a proper end, 1 when there is more data and -1 on an error, so only 0
    // passes.
    return zip_fread(file, &extra, 1) == 0;
}

} // namespace

VXZipFile::VXZipFile() = default;

VXZipFile::~VXZipFile()
{
    // Closing writes pending additions, so their sources must still be alive here. _bytes is
    // destroyed after this body and therefore outlives the archive that reads from it.
    if (_archive && zip_close(_archive) != 0)
        zip_discard(_archive);
}

void VXZipFile::discard()
{
    // Drops the archive without writing anything; _bytes may be cleared only after libzip has let
    // go of it.
    if (_archive)
        zip_discard(_archive);
    _archive = nullptr;
    _entries.clear();
    _bytes.clear();
}

bool VXZipFile::close()
{
    bool ok = true;
    _failure.clear();
    if (_archive && zip_close(_archive) != 0) {
        ok = false;
        // The message belongs to the archive, which a failed zip_close leaves allocated, so it is
        // copied before the discard frees both.
        _failure = zip_strerror(_archive);
        zip_discard(_archive);
    }
    _archive = nullptr;
    _entries.clear();
    _path.clear();
    _bytes.clear();
    return ok;
}

bool VXZipFile::open(std::string const& path)
{
    if (_archive)
        close();
    _entries.clear();
    {
        // Opened at its end, so tellg gives the size. The block closes this stream before libzip
        // opens the same path.
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (!file)
            return false;
        std::streamoff const end = file.tellg();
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
        if (size > 0 && !file.read(directory.data(), static_cast<std::streamsize>(size)))
            return false;
        if (!checkDirectory(directory, count))
            return false;
    }
    int error = 0;
    _archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!_archive || !listEntries()) {
        discard();
        return false;
    }
    _path = path;
    return true;
}

bool VXZipFile::openBytes(std::string const& bytes)
{
    if (_archive)
        close();
    _entries.clear();
    std::uint64_t offset = 0, size = 0;
    std::uint32_t count = 0;
    if (bytes.size() > maxArchiveBytes)
        return false;
    // With empty input the tail is empty too, and findDirectory refuses it.
    std::size_t const tailSize = std::min(bytes.size(), endOfDirectorySize + maxCommentSize);
    if (!findDirectory(bytes.substr(bytes.size() - tailSize), bytes.size(), offset, size, count) ||
        !checkDirectory(bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)), count))
        return false;
    // Must be in place before the source is created: the buffer source points into _bytes and,
    // with the 0 argument, neither copies nor frees it. _bytes must not change while the archive
    // is open.
    _bytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(_bytes.data(), _bytes.size(), 0, &error);
    if (source)
        _archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!_archive) {
        // A successful open takes over the source; after a failed one it is still ours to free.
        if (source)
            zip_source_free(source);
        _bytes.clear();
        return false;
    }
    if (!listEntries()) {
        discard();
        return false;
    }
    _path.clear();
    return true;
}

bool VXZipFile::create(std::string const& path)
{
    if (_archive)
        close();
    _entries.clear();
    _failure.clear();
    int error = 0;
    _archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!_archive) {
        // zip_open reports only a code here, as there is no archive to ask. The text is copied
        // into _failure before the error object is released.
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        _failure = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return false;
    }
    _path = path;
    return true;
}

bool VXZipFile::listEntries()
{
    // The count is asked again for each index, as the archive reports it.
    for (zip_int64_t i = 0; i < zip_get_num_entries(_archive, 0); ++i)
        insertEntry(static_cast<std::uint64_t>(i));
    return true;
}

void VXZipFile::insertEntry(std::uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // An entry that cannot be queried or has no name is left out of the list, and the others are
    // still added.
    if (zip_stat_index(_archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
        return;
    // Without a usable time stamp the entry keeps the default date; converted is separate so that
    // a failed conversion cannot touch it.
    VXDateTime modified;
    VXDateTime converted;
    if ((stat.valid & ZIP_STAT_MTIME) && dateFromUnixTime(static_cast<long>(stat.mtime), converted))
        modified = converted;
    std::uint64_t const size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    _entries.emplace(stat.name, size, modified, VXFileAttributes::RegularFile);
}

zip_file_t* VXZipFile::openEntry(std::string const& name, std::uint64_t& size)
{
    if (!_archive)
        return nullptr;
    zip_int64_t const index = zip_name_locate(_archive, name.c_str(), 0);
    if (index < 0)
        return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return nullptr;
    // Checked before the caller allocates a buffer of this size. An entry that declares no size
    // was already refused above.
    if (stat.size > maxEntryBytes)
        return nullptr;
    size = stat.size;
    // The caller must release the handle with zip_fclose.
    return zip_fopen_index(_archive, static_cast<zip_uint64_t>(index), 0);
}

bool VXZipFile::extractToMemory(std::string const& name, std::string& data)
{
    std::uint64_t size = 0;
    zip_file_t* file = openEntry(name, size);
    if (!file)
        return false;
    // The declared size is bounded by maxEntryBytes; the data read decides what is kept.
    data.assign(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    bool ok = true;
    while (filled < size) {
        // A call may return less than asked for, so the loop goes by filled. An entry of 150000
        // bytes asks for at most 65536, 65536 and then 18928.
        auto const want = static_cast<zip_uint64_t>(std::min<std::uint64_t>(readBlock, size - filled));
        zip_int64_t const got = zip_fread(file, data.data() + filled, want);
        if (got <= 0) {
            ok = false;
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    // On a failed read data keeps the bytes that did arrive, so callers must go by the result. If
    // the entry could not be opened, data is untouched.
    data.resize(filled);
    if (ok)
        ok = endsHere(file);
    zip_fclose(file);
    return ok;
}

bool VXZipFile::addFromMemory(std::string const& name, std::string const& data)
{
    if (!_archive)
        return false;
    zip_source_t* source = zip_source_buffer(_archive, data.data(), data.size(), 0);
    if (!source)
        return false;
    zip_int64_t const index = zip_file_add(_archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    if (index < 0) {
        // zip_file_add takes over the source only when it succeeds.
        zip_source_free(source);
        return false;
    }
    insertEntry(static_cast<std::uint64_t>(index));
    return true;
}

bool VXZipFile::addFromFile(std::string const& name, std::string const& path)
{
    if (!_archive)
        return false;
    // Start 0 and length -1 select the whole file.
    zip_source_t* source = zip_source_file(_archive, path.c_str(), 0, -1);
    if (!source)
        return false;
    zip_int64_t const index = zip_file_add(_archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    insertEntry(static_cast<std::uint64_t>(index));
    return true;
}
