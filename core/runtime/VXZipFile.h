#pragma once

#include "runtime/VXFileAttributes.h"
#include "runtime/VXObject.h"

#include <cstdint>
#include <set>
#include <string>

struct zip;

// One zip archive at a time over libzip: opens an existing archive read-only and lists its
// entries, creates a new archive, reads an entry into memory, adds entries from memory or files,
// and closes the archive (which is when libzip writes it). Archives come from links and
// drops: the central directory's offsets, counts and the archive's size are checked before
// libzip sees the file, and no entry declared larger than maxEntryBytes is ever read.
class VXZipFile : public VXObject {
public:
    // Ordered by the application's path order; names equal but for case keep the first.
    using Entries = std::set<VXFileAttributes>;

    // Chart files are a few hundred kilobytes at most; anything declared larger is refused.
    static constexpr std::uint64_t maxEntryBytes = std::uint64_t(16) << 20;

    VXZipFile();
    // Closes an open archive; a failed write is discarded.
    ~VXZipFile() override;
    VXZipFile(VXZipFile const&) = delete;
    VXZipFile& operator=(VXZipFile const&) = delete;

    // Closes what is open, opens an existing archive read-only and lists its entries. False when
    // the file cannot be read or is no sound zip archive; the object is then closed.
    bool open(std::string const& path);
    // The same over the archive's bytes in memory, which the object keeps a copy of.
    bool openBytes(std::string const& bytes);
    // Closes what is open and starts a new, empty archive; false when anything exists at path.
    bool create(std::string const& path);
    // Writes pending additions and closes. False when the archive could not be written; the
    // archive is then discarded. Entries and path are emptied either way.
    bool close();

    // Reads the entry stored under exactly name. False when there is none, when it is declared
    // larger than maxEntryBytes, or when its data is shorter or longer than declared.
    bool extractToMemory(std::string const& name, std::string& data);
    // Adds an entry (replacing one of the same name). The bytes are read only when the archive is
    // closed: data must stay alive and unchanged until then.
    bool addFromMemory(std::string const& name, std::string const& data);
    // Adds the whole file; it is read when the archive is closed, so it must still be there.
    bool addFromFile(std::string const& name, std::string const& path);

    std::string const& path() const { return _path; }
    // Why the last create or close failed, in libzip's words; empty after one that succeeded.
    std::string const& failure() const { return _failure; }
    bool isOpen() const { return _archive != nullptr; }

    Entries::const_iterator begin() const { return _entries.begin(); }
    Entries::const_iterator end() const { return _entries.end(); }

private:
    void discard();
    bool listEntries();
    void insertEntry(std::uint64_t index);
    // Opens the entry, checking its declared size; null on failure.
    struct zip_file* openEntry(std::string const& name, std::uint64_t& size);

    std::string _path;
    struct zip* _archive = nullptr;
    Entries _entries;
    std::string _bytes; // backs an archive opened from memory
    std::string _failure;
};
