#include "vocabulary/VXFileHelpers.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXFileList.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXReadLease.h"

#include <libdeflate.h>
#include <zlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t kInflateChunk = 32768;
// Window bits 15 with 16 added: only the gzip wrapper is inflated.
constexpr int kGzipWindowBits = 15 + 16;

// zlib counts in uInt; larger inputs are handed over in pieces.
void feedInput(z_stream& zs, std::string const& input, std::size_t& fed)
{
    if (zs.avail_in != 0 || fed >= input.size())
        return;
    std::size_t const piece = std::min<std::size_t>(input.size() - fed, UINT_MAX);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + fed));
    zs.avail_in = static_cast<uInt>(piece);
    fed += piece;
}

// Appends without ever giving the string more capacity than the bound. std::string's own growth
// (reserve included) may double past it; a string made with a length gets exactly that room.
void appendBounded(std::string& output, char const* bytes, std::size_t count, std::size_t bound)
{
    std::size_t const needed = output.size() + count;
    if (needed > output.capacity()) {
        std::size_t const grown = output.capacity() > bound / 2 ? bound : output.capacity() * 2;
        std::string larger(std::max(needed, grown), '\0');
        std::memcpy(larger.data(), output.data(), output.size());
        larger.resize(output.size());
        output.swap(larger);
    }
    output.append(bytes, count);
}

} // namespace

std::array<char, 10> gzipHeader(int level)
{
    // zlib marks its fastest and its smallest level; libdeflate also marks 8 as the smallest, and
    // names no system.
    char const extraFlags = level == 9 ? 2 : level == 1 ? 4 : 0;
    return {'\x1F', '\x8B', 8, 0, 0, 0, 0, 0, extraFlags, 3};
}

bool gzcompress(std::string const& input, std::string& output, int level)
{
    output.clear();
    if (level != -1 && (level < 1 || level > 9))
        return false;
    // libdeflate writes the same gzip stream as zlib several times faster, in one call over the
    // whole buffer; its levels 1 to 9 match zlib's in purpose, and 6 is zlib's default.
    // A compressor holds large tables that a fresh allocation faults in page by page, so each
    // thread keeps one per level (compressors are not shared between threads).
    struct FreeCompressor {
        void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
    };
    thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> compressors[10];
    auto& compressor = compressors[level == -1 ? 6 : level];
    if (!compressor)
        compressor.reset(libdeflate_alloc_compressor(level == -1 ? 6 : level));
    if (!compressor)
        return false;
    std::array<char, 10> const header = gzipHeader(level);
    if (input.empty()) {
        // libdeflate spends a stored block on nothing; this is the shortest stream, as zlib writes
        // it: an empty final block, a zero checksum and a zero length.
        output.assign(header.data(), header.size());
        output.append("\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10);
        return true;
    }
    // The stream goes first into memory the thread keeps, which is neither cleared nor faulted in
    // again for every file; only the bytes written are copied out.
    struct Scratch {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };
    thread_local Scratch scratch;
    constexpr std::size_t mostScratchKept = std::size_t(16) << 20;
    std::size_t written = 0;
    try {
        std::size_t const bound = libdeflate_gzip_compress_bound(compressor.get(), input.size());
        if (scratch.size < bound) {
            scratch.bytes.reset();
            scratch.bytes.reset(new char[bound]);
            scratch.size = bound;
        }
        written = libdeflate_gzip_compress(compressor.get(), input.data(), input.size(), scratch.bytes.get(), bound);
        if (written != 0) {
            output.assign(scratch.bytes.get(), written);
            // libdeflate's header differs from zlib's in the extra flags and the system.
            if (output.size() >= header.size())
                output.replace(0, header.size(), header.data(), header.size());
        }
    } catch (std::exception const&) {
        written = 0;
    }
    if (scratch.size > mostScratchKept) {
        scratch.bytes.reset();
        scratch.size = 0;
    }
    if (written == 0) {
        output.clear();
        return false;
    }
    return true;
}

bool gzuncompress(std::string const& input, std::string& output, std::size_t maxOutput)
{
    output.clear();
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK)
        return false;
    std::unique_ptr<z_stream, int (*)(z_stream*)> const end(&zs, inflateEnd);

    int rc = Z_OK;
    try {
        auto const buffer = std::make_unique<unsigned char[]>(kInflateChunk);
        std::size_t fed = 0;
        do {
            feedInput(zs, input, fed);
            // One byte more than the room left, so that a stream that goes past the bound shows
            // it without being inflated any further.
            std::size_t const room = maxOutput - output.size();
            std::size_t const window = room < kInflateChunk ? room + 1 : kInflateChunk;
            zs.next_out = buffer.get();
            zs.avail_out = static_cast<uInt>(window);
            rc = inflate(&zs, Z_NO_FLUSH);
            std::size_t const produced = window - zs.avail_out;
            if (produced > room) {
                rc = Z_BUF_ERROR;
                break;
            }
            appendBounded(output, reinterpret_cast<char const*>(buffer.get()), produced, maxOutput);
        } while (rc == Z_OK);
    } catch (std::bad_alloc const&) {
        rc = Z_MEM_ERROR;
    }
    if (rc != Z_STREAM_END) {
        output.clear();
        output.shrink_to_fit();
        return false;
    }
    return true;
}

namespace {

std::string systemMessage(int err)
{
    return std::system_category().message(err);
}

std::string cannotWrite(std::string const& path, int err)
{
    return stringFormat(translate("The file \"%s\" cannot be written: %s."), path.c_str(), systemMessage(err).c_str());
}

std::string cannotCopy(std::string const& path, int err)
{
    return stringFormat(translate("The file \"%s\" cannot be copied: %s."), path.c_str(), systemMessage(err).c_str());
}

// The folder a temporary beside the target is made in, as createTemporary names it.
std::string folderOf(std::string const& target)
{
    std::string::size_type const slash = target.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : target.substr(0, slash);
}

// A rename lives in the folder: until the folder reaches the disk, a power cut can bring the old
// file back (or lose a new one) although the file's own bytes were synced. 0 when synced, else
// the system's cause. A file system that cannot sync a folder (it answers EINVAL) keeps its
// names its own way: there is nothing more to wait for.
int syncFolderOf(std::string const& target)
{
    int const fd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int failure = 0;
    if (::fsync(fd) != 0 && errno != EINVAL)
        failure = errno;
    ::close(fd);
    return failure;
}

// The folder refused the new file beside the target: a person who checks the file itself would
// find nothing wrong with it. A folder that is not there, and a store that takes no write at all,
// are told as any write there.
std::string cannotCreateBeside(std::string const& target, int err)
{
    if (writeFailureOfVolume(err) || err == ENOENT || err == ENOTDIR || target.find('/') == std::string::npos)
        return cannotWrite(target, err);
    return stringFormat(translate("The folder \"%s\" takes no new file: %s."), folderOf(target).c_str(),
                        systemMessage(err).c_str());
}

std::string alreadyExists(std::string const& path)
{
    return stringFormat(translate("An item with the same name already exists: \"%s\"."), path.c_str());
}
// Puts the file or folder at from under the name to, which must be free: a name taken meanwhile
// is kept. 0 when done, else the system's cause (EEXIST for a taken name).
int renameNoReplace(std::string const& from, std::string const& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    int const failure = errno;
    if (failure != EINVAL && failure != ENOSYS && failure != EOPNOTSUPP)
        return failure;
    // A file system that cannot refuse a taken name in the rename itself.
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
bool writeAll(int fd, char const* bytes, std::size_t count)
{
    while (count > 0) {
        ssize_t const n = ::write(fd, bytes, std::min<std::size_t>(count, std::size_t(1) << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Two writes within one tick of the file clock (a few milliseconds) give a file the same time to
// the nanosecond, and with the same size a file stamp cannot tell them apart. The new contents
// then take a time just after the old file's, so each write of ours is seen as a change. A clock
// set back by a second or more is left alone.
void stampAfter(int fd, struct stat const& previous)
{
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        return;
    auto const nanoseconds = [](struct timespec const& t) {
        return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    int64_t const before = nanoseconds(previous.st_mtim);
    int64_t const now = nanoseconds(written.st_mtim);
    if (now > before || before - now >= 1000000000)
        return;
    int64_t const after = before + 1;
    struct timespec const times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(after / 1000000000), after % 1000000000}};
    // Where the time cannot be set, the file keeps the one its write gave it.
    (void)::futimens(fd, times);
}

std::atomic<unsigned> temporaryCounter{0};

// Creates a new file beside the target, with a short name no other writer uses (a name derived
// from a long target name could pass the file system's limit where the target itself does not).
int createTemporary(std::string const& target, std::string& temporary)
{
    std::string::size_type const slash = target.rfind('/');
    std::string const folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + ".zyl4-" + std::to_string(::getpid()) + "-" +
                    std::to_string(temporaryCounter.fetch_add(1)) + ".tmp";
        int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The process number in a name a copy's temporary has, ".zyl4-copy-<pid>-" and six letters or
// digits; 0 for any other.
long copyTemporaryOwner(std::string_view name)
{
    constexpr std::string_view prefix = ".zyl4-copy-";
    constexpr std::size_t uniqueLength = 6;
    if (name.size() <= prefix.size() + 1 + uniqueLength || name.substr(0, prefix.size()) != prefix)
        return 0;
    std::string_view const unique = name.substr(name.size() - uniqueLength);
    if (name[name.size() - uniqueLength - 1] != '-' ||
        !std::all_of(unique.begin(), unique.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        }))
        return 0;
    std::string_view const pid = name.substr(prefix.size(), name.size() - prefix.size() - uniqueLength - 1);
    if (pid.empty() || pid.size() > 9 || pid[0] == '0' ||
        !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    long value = 0;
    for (char c : pid)
        value = value * 10 + (c - '0');
    return value;
}

// The process number in a name createTemporary makes, ".zyl4-<pid>-<n>.tmp", or a copy's
// temporary; 0 for any other.
long temporaryOwner(std::string_view name)
{
    if (long const copying = copyTemporaryOwner(name))
        return copying;
    constexpr std::string_view prefix = ".zyl4-";
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return 0;
    std::string_view const middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    std::size_t const dash = middle.find('-');
    std::string_view const pid = middle.substr(0, dash);
    std::string_view const count = dash == std::string_view::npos ? std::string_view() : middle.substr(dash + 1);
    auto const digits = [](std::string_view text, std::size_t most) {
        return !text.empty() && text.size() <= most &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pid, 9) || !digits(count, 10) || pid[0] == '0' || (count[0] == '0' && count.size() > 1))
        return 0;
    long value = 0;
    for (char c : pid)
        value = value * 10 + (c - '0');
    return value;
}

constexpr std::string_view movingPrefix = ".zyl4-moving-";

// The process number in a name a move across file systems puts its source aside under,
// ".zyl4-moving-<pid>-<n>-<name>", and the source's own name (empty in the form without it,
// ".zyl4-moving-<pid>-<n>"); 0 for any other name.
long movingAsideOwner(std::string_view name, std::string_view& original)
{
    original = {};
    if (name.size() <= movingPrefix.size() || name.substr(0, movingPrefix.size()) != movingPrefix)
        return 0;
    std::string_view rest = name.substr(movingPrefix.size());
    std::size_t const dash = rest.find('-');
    if (dash == std::string_view::npos)
        return 0;
    std::string_view const pid = rest.substr(0, dash);
    rest = rest.substr(dash + 1);
    std::size_t const next = rest.find('-');
    std::string_view const count = rest.substr(0, next);
    auto const digits = [](std::string_view text, std::size_t most) {
        return !text.empty() && text.size() <= most &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pid, 9) || !digits(count, 10) || pid[0] == '0' || (count[0] == '0' && count.size() > 1))
        return 0;
    if (next != std::string_view::npos) {
        original = rest.substr(next + 1);
        if (original.empty() || original == "." || original == "..")
            return 0;
    }
    long value = 0;
    for (char c : pid)
        value = value * 10 + (c - '0');
    return value;
}

// renameNoReplace within one folder given by its descriptor.
int renameNoReplaceIn(int folder, char const* from, char const* to)
{
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    int const failure = errno;
    if (failure != EINVAL && failure != ENOSYS && failure != EOPNOTSUPP)
        return failure;
    struct stat taken {};
    if (::fstatat(folder, to, &taken, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
}

// A process runs unless the system says there is none of that number: one of another user
// answers EPERM.
bool processRuns(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

struct TemporarySweep {
    static constexpr int maxDepth = 8;
    static constexpr std::size_t maxEntries = 200000;
    std::size_t entries = 0;
    std::size_t removed = 0;
    // Where set, the sources that cut moves put aside are put back, and told here.
    std::vector<VXCutMove>* cutMoves = nullptr;

    // Takes the folder's descriptor over; path names it in what is told.
    void sweep(int folder, int depth, std::string const& path)
    {
        std::vector<std::string> folders;
        std::vector<std::string> candidates;
        std::vector<std::string> asides;
        int const listed = ::dup(folder);
        DIR* const listing = listed < 0 ? nullptr : ::fdopendir(listed);
        if (!listing) {
            if (listed >= 0)
                ::close(listed);
            ::close(folder);
            return;
        }
        while (dirent const* entry = ::readdir(listing)) {
            if (++entries > maxEntries)
                break;
            std::string_view const name = entry->d_name;
            std::string_view original;
            if (name == "." || name == "..")
                continue;
            if (temporaryOwner(name) > 0)
                candidates.emplace_back(name);
            else if (cutMoves && movingAsideOwner(name, original) > 0)
                asides.emplace_back(name);
            else if (depth < maxDepth && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN))
                folders.emplace_back(name);
        }
        ::closedir(listing);
        for (std::string const& name : candidates) {
            struct stat status {};
            if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
                continue;
            if (!processRuns(temporaryOwner(name)) && ::unlinkat(folder, name.c_str(), 0) == 0)
                ++removed;
        }
        putBack(folder, path, asides);
        for (std::string const& name : folders) {
            if (entries > maxEntries)
                break;
            // A link is not entered, so the walk stays inside the folder it was given.
            int const below = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0)
                sweep(below, depth + 1, path + "/" + name);
        }
        ::close(folder);
    }

    // A source put aside by a move whose run ended before it removed it or took it back: the
    // file may be the only one of its bytes, so it goes back to its name where that is free and
    // otherwise stays, told either way. Never removed here: whether its copy reached the target
    // is not known.
    void putBack(int folder, std::string const& path, std::vector<std::string> const& asides)
    {
        bool renamed = false;
        for (std::string const& name : asides) {
            std::string_view original;
            long const owner = movingAsideOwner(name, original);
            struct stat status {};
            if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
                processRuns(owner))
                continue;
            VXCutMove move;
            move.aside = path + "/" + name;
            if (!original.empty()) {
                move.name = path + "/" + std::string(original);
                move.failure = renameNoReplaceIn(folder, name.c_str(), std::string(original).c_str());
                move.putBack = move.failure == 0;
                renamed = renamed || move.putBack;
            }
            cutMoves->push_back(std::move(move));
        }
        // The file is back under its name once that reaches the disk; were it lost, the sweep of
        // the next start would put it back again.
        if (renamed)
            (void)::fsync(folder);
    }
};

// The file a path names after following its links, also a link to a file not made yet.
std::string followLinks(std::string const& path)
{
    namespace fs = std::filesystem;
    fs::path target = path;
    std::error_code ec;
    for (int hop = 0; hop < 40 && fs::is_symlink(target, ec); ++hop) {
        fs::path const next = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

// Paths whose next write is left unsynced for whoever asked (deferSyncOf), and what was written.
struct DeferredSyncs {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<VXUnsyncedFile>> byPath;
};

DeferredSyncs& deferredSyncs()
{
    static DeferredSyncs* const syncs = new DeferredSyncs;
    return *syncs;
}

} // namespace

VXUnsyncedFile::~VXUnsyncedFile()
{
    abandonFile(*this);
}

bool writeFileUnsynced(std::string const& path, std::string_view contents, VXUnsyncedFile& file, std::string& error)
{
    error.clear();
    abandonFile(file);
    file.path = path;
    file.failure = 0;
    try {
        // Writing through a link replaces what it points to, not the link itself.
        std::string const target = followLinks(path);

        struct stat existing {};
        bool const exists = ::stat(target.c_str(), &existing) == 0;
        if (exists && S_ISDIR(existing.st_mode)) {
            file.failure = EISDIR;
            error = cannotWrite(path, EISDIR);
            return false;
        }
        // A file that may not be written keeps its contents, although the folder would let a
        // new file take its place.
        if (exists && ::access(target.c_str(), W_OK) != 0) {
            file.failure = errno;
            error = cannotWrite(path, file.failure);
            return false;
        }

        // A folder that takes no new file fails the save here, although its file could be
        // written: written over in place, a write stopped half-way would leave the file cut.
        std::string temporary;
        int const fd = createTemporary(target, temporary);
        if (fd < 0) {
            file.failure = errno;
            error = cannotCreateBeside(target, file.failure);
            return false;
        }

        int failure = 0;
        // A replaced file keeps its permissions.
        if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
            failure = errno;
        if (!failure && !writeAll(fd, contents.data(), contents.size()))
            failure = errno;
        if (failure) {
            ::close(fd);
            ::unlink(temporary.c_str());
            file.failure = failure;
            error = cannotWrite(path, failure);
            return false;
        }
        file.fd = fd;
        file.temporary = temporary;
        file.target = target;
        return true;
    } catch (std::exception const& e) {
        error = e.what();
        return false;
    }
}

namespace {

// commitFile, putting the file in place of its target, or only where the target's name is free.
// placed tells whether the file took its name, also when its folder then could not be synced.
bool commitPlacing(VXUnsyncedFile& file, std::string& error, bool replace, bool& placed)
{
    placed = false;
    error.clear();
    file.failure = 0;
    if (file.hasUnwritten) {
        std::string const bytes = std::move(file.unwritten);
        std::string const path = file.path;
        file.unwritten.clear();
        file.hasUnwritten = false;
        if (!writeFileUnsynced(path, bytes, file, error))
            return false;
    }
    // Committed or dropped already: nothing waits beside the target.
    if (file.fd < 0)
        return true;
    // The file it replaces as it is now: a deferred commit may follow other writes of it.
    struct stat previous {};
    if (::stat(file.target.c_str(), &previous) == 0)
        stampAfter(file.fd, previous);
    int failure = 0;
    if (::fsync(file.fd) != 0)
        failure = errno;
    if (::close(file.fd) != 0 && !failure)
        failure = errno;
    file.fd = -1;
    if (!failure && replace)
        failure = ::rename(file.temporary.c_str(), file.target.c_str()) == 0 ? 0 : errno;
    else if (!failure)
        failure = renameNoReplace(file.temporary, file.target);
    if (failure) {
        ::unlink(file.temporary.c_str());
        error = failure == EEXIST && !replace ? alreadyExists(file.path) : cannotWrite(file.path, failure);
    } else {
        placed = true;
        if ((failure = syncFolderOf(file.target)) != 0) {
            // The new bytes are in place, but a power cut may still bring the old file back: that
            // is no save to tell as done. The caller keeps its changes and a later save writes them
            // again.
            error = stringFormat(
                translate("The file \"%s\" was written, but its folder \"%s\" could not be synced: %s."),
                file.path.c_str(), folderOf(file.target).c_str(), systemMessage(failure).c_str());
        }
    }
    file.failure = failure;
    file.temporary.clear();
    return failure == 0;
}

} // namespace

bool commitFile(VXUnsyncedFile& file, std::string& error)
{
    bool placed = false;
    return commitPlacing(file, error, true, placed);
}

std::size_t removeAbandonedTemporaries(std::string const& folder, std::vector<VXCutMove>* cutMoves)
{
    int const top = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return 0;
    TemporarySweep walk;
    walk.cutMoves = cutMoves;
    walk.sweep(top, 0, folder);
    return walk.removed;
}

void abandonFile(VXUnsyncedFile& file)
{
    file.unwritten.clear();
    file.hasUnwritten = false;
    if (file.fd < 0)
        return;
    ::close(file.fd);
    ::unlink(file.temporary.c_str());
    file.fd = -1;
    file.temporary.clear();
}

void deferSyncOf(std::string const& path)
{
    DeferredSyncs& syncs = deferredSyncs();
    std::lock_guard<std::mutex> const lock(syncs.mutex);
    syncs.byPath[path].reset();
}

std::unique_ptr<VXUnsyncedFile> takeUnsyncedFile(std::string const& path)
{
    DeferredSyncs& syncs = deferredSyncs();
    std::lock_guard<std::mutex> const lock(syncs.mutex);
    auto const it = syncs.byPath.find(path);
    if (it == syncs.byPath.end())
        return nullptr;
    std::unique_ptr<VXUnsyncedFile> file = std::move(it->second);
    syncs.byPath.erase(it);
    return file;
}

bool writeFailureOfVolume(int cause)
{
    return cause == ENOSPC || cause == EDQUOT || cause == EROFS;
}

bool stringToFile(std::string const& path, std::string_view contents, std::string& error)
{
    int cause = 0;
    return stringToFile(path, contents, error, cause);
}

bool stringToFile(std::string const& path, std::string_view contents, std::string& error, int& cause)
{
    error.clear();
    cause = 0;
    {
        // One asked to write this file itself: the bytes are kept for the asker, replacing an
        // earlier write still kept there.
        DeferredSyncs& syncs = deferredSyncs();
        std::lock_guard<std::mutex> const lock(syncs.mutex);
        auto const it = syncs.byPath.find(path);
        if (it != syncs.byPath.end()) {
            try {
                auto file = std::make_unique<VXUnsyncedFile>();
                file->path = path;
                file->unwritten.assign(contents);
                file->hasUnwritten = true;
                it->second = std::move(file);
                return true;
            } catch (std::exception const& e) {
                error = e.what();
                return false;
            }
        }
    }
    VXUnsyncedFile file;
    bool const written = writeFileUnsynced(path, contents, file, error) && commitFile(file, error);
    cause = file.failure;
    return written;
}

bool stringToNewFile(std::string const& path, std::string_view contents, std::string& error)
{
    error.clear();
    struct stat taken {};
    if (::lstat(path.c_str(), &taken) == 0) {
        error = alreadyExists(path);
        return false;
    }
    VXUnsyncedFile file;
    if (!writeFileUnsynced(path, contents, file, error))
        return false;
    bool placed = false;
    if (commitPlacing(file, error, false, placed))
        return true;
    // Not known to be on disk with its folder: the name is given back.
    if (placed)
        ::unlink(file.target.c_str());
    return false;
}

namespace {

// What a copy read: the source as it was opened, and whether it changed while it was read. The
// source stays open here until the move decides: the number of an open file's inode is never
// handed to another, so a file put at the source's name meanwhile is never taken for it, whereas
// ext4 gives a closed and removed file's number to the next new file at once.
struct CopiedSource {
    struct stat opened {};
    bool changed = false;
    int held = -1;

    CopiedSource() = default;
    CopiedSource(CopiedSource const&) = delete;
    CopiedSource& operator=(CopiedSource const&) = delete;
    ~CopiedSource()
    {
        if (held >= 0)
            ::close(held);
    }
};

// The same file, unchanged since it was looked at: a rename keeps all of this, a write does not.
bool sameUnchangedFile(struct stat const& a, struct stat const& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// copyToFile, replacing the file at path or only where nothing has that name yet. A new file
// takes the source's permissions; one not known to be on disk with its folder is removed again,
// so that a caller never takes a failed copy for a taken name. With copiedSource, tells what
// was read and keeps the source open there.
bool copyThroughWriter(std::string const& source, std::string const& path, std::string& error, bool replace,
                       CopiedSource* copiedSource = nullptr)
{
    error.clear();
    struct stat taken {};
    if (!replace && ::lstat(path.c_str(), &taken) == 0) {
        error = alreadyExists(path);
        return false;
    }
    // Opened without waiting and looked at before a byte is read: the open of a pipe would wait
    // for a writer, and a device may never end.
    int const from = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) {
        error = cannotCopy(source, errno);
        return false;
    }
    struct stat info {};
    int refused = 0;
    if (::fstat(from, &info) != 0)
        refused = errno;
    else if (!S_ISREG(info.st_mode))
        refused = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (refused) {
        error = cannotCopy(source, refused);
        ::close(from);
        return false;
    }
    ::fcntl(from, F_SETFL, ::fcntl(from, F_GETFL) & ~O_NONBLOCK);
    VXUnsyncedFile file;
    bool copied = writeFileUnsynced(path, {}, file, error);
    if (copied && !replace && ::fchmod(file.fd, info.st_mode & 0777) != 0) {
        file.failure = errno;
        error = cannotWrite(path, file.failure);
        copied = false;
    }
    if (copied) {
        try {
            std::vector<char> buffer(std::size_t(1) << 16);
            for (;;) {
                ssize_t const got = ::read(from, buffer.data(), buffer.size());
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0) {
                    error = cannotCopy(source, errno);
                    copied = false;
                    break;
                }
                if (got == 0)
                    break;
                if (!writeAll(file.fd, buffer.data(), static_cast<std::size_t>(got))) {
                    file.failure = errno;
                    error = cannotWrite(path, file.failure);
                    copied = false;
                    break;
                }
            }
        } catch (std::exception const& e) {
            error = e.what();
            copied = false;
        }
    }
    if (copied && copiedSource) {
        copiedSource->opened = info;
        struct stat after {};
        copiedSource->changed = ::fstat(from, &after) != 0 || !sameUnchangedFile(info, after);
        copiedSource->held = from;
    } else {
        ::close(from);
    }
    if (!copied) {
        abandonFile(file);
        return false;
    }
    bool placed = false;
    if (commitPlacing(file, error, replace, placed))
        return true;
    if (placed && !replace)
        ::unlink(file.target.c_str());
    return false;
}

} // namespace

bool copyToFile(std::string const& source, std::string const& path, std::string& error)
{
    return copyThroughWriter(source, path, error, true);
}

bool copyToNewFile(std::string const& source, std::string const& path, std::string& error)
{
    return copyThroughWriter(source, path, error, false);
}

namespace {

std::string cannotMove(std::string const& source, std::string const& path, std::string const& why)
{
    return stringFormat(translate("\"%s\" cannot be moved to \"%s\": %s."), source.c_str(), path.c_str(), why.c_str());
}

std::string stillWritten()
{
    return translate("another program is still writing it");
}

// Puts the file at path aside under a new name of its own in the same folder, in one rename;
// 0 when done, else the system's cause. The new name ends in the file's own, so that a start
// after a run cut before the move ended can put it back (removeAbandonedTemporaries); where the
// file system takes no name that long, it has the number alone.
int renameAside(std::string const& path, std::string& aside)
{
    std::string const folder = folderOf(path) + "/";
    std::string const name = path.substr(path.rfind('/') + 1);
    bool named = true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        aside = std::string(movingPrefix) + std::to_string(::getpid()) + "-" +
                std::to_string(temporaryCounter.fetch_add(1));
        if (named)
            aside += "-" + name;
        aside.insert(0, folder);
        int const failure = renameNoReplace(path, aside);
        if (failure == ENAMETOOLONG && named) {
            named = false;
            continue;
        }
        if (failure != EEXIST)
            return failure;
    }
    return EEXIST;
}

// The last step of a move across file systems, once the copy is on disk: the source goes only
// while its name still holds the file that was copied, unchanged. It is first put aside in one
// rename and looked at under that name, where nobody puts another file: a file put at its name
// meanwhile is never the one removed. The file copied is told by its device and inode number,
// which no other file can have while the copy holds the source open. That other file is left
// alone, and the copy stays as the moved file's one place; a source written to meanwhile stays,
// and the stale copy goes. So does a source that a process has open for writing: its writer
// would go on writing into a removed file. A read lease on the held source spans the decision, so
// that a writer that opens the source meanwhile waits until it is made, and is seen.
bool removeMovedSource(std::string const& source, std::string const& path, CopiedSource const& copied,
                       std::string& error)
{
    VXReadLease lease(copied.held);
    if (lease.writers() == VXWriters::Some) {
        // Only while its name still holds the file copied: another file put there leaves the
        // copy as the moved file's one place, as below.
        struct stat still {};
        if (::lstat(source.c_str(), &still) == 0 && still.st_dev == copied.opened.st_dev &&
            still.st_ino == copied.opened.st_ino) {
            lease.release();
            ::unlink(path.c_str());
            (void)syncFolderOf(path);
            error = cannotMove(source, path, stillWritten());
            return false;
        }
    }
    std::string aside;
    int const failure = renameAside(source, aside);
    if (failure != 0) {
        lease.release();
        struct stat still {};
        bool const looked = failure != ENOENT && ::lstat(source.c_str(), &still) == 0;
        if (failure == ENOENT || (!looked && errno == ENOENT) ||
            (looked && (still.st_dev != copied.opened.st_dev || still.st_ino != copied.opened.st_ino))) {
            // Removed or replaced meanwhile by the person or another program: the copy is the
            // moved file's one place now.
            (void)syncFolderOf(source);
            return true;
        }
        // The source is still there: it alone stays, rather than two files where one was moved.
        // A source that cannot even be looked at keeps its copy, which may then be the only one.
        if (looked)
            ::unlink(path.c_str());
        error = cannotMove(source, path, systemMessage(failure));
        return false;
    }
    struct stat put {};
    bool const looked = ::lstat(aside.c_str(), &put) == 0;
    bool const writerWaits = lease.broken();
    if (looked && !copied.changed && !writerWaits && sameUnchangedFile(put, copied.opened) &&
        ::unlink(aside.c_str()) == 0) {
        lease.release();
        // The removal reaches the disk too; were it lost, the file would only be found twice.
        (void)syncFolderOf(source);
        return true;
    }
    int const back = renameNoReplace(aside, source);
    lease.release();
    (void)syncFolderOf(source);
    if (looked && (put.st_dev != copied.opened.st_dev || put.st_ino != copied.opened.st_ino)) {
        // Another file took the name before the source went aside: it is back where it was put.
        if (back != 0) {
            error = cannotMove(aside, source, systemMessage(back));
            return false;
        }
        return true;
    }
    if (back != 0) {
        // A file took the name again meanwhile: both stay, the source under the name it has now.
        error = cannotMove(aside, source, systemMessage(back));
        return false;
    }
    ::unlink(path.c_str());
    (void)syncFolderOf(path);
    error = cannotMove(source, path, writerWaits ? stillWritten() : translate("it was changed while it was copied"));
    return false;
}

} // namespace

bool moveToNewPath(std::string const& source, std::string const& path, std::string& error)
{
    error.clear();
    int failure = renameNoReplace(source, path);
    if (failure == 0) {
        // The rename lives in both folders: until each is on disk a power cut can bring the item
        // back to where it was, or leave it in both places. The move is made either way.
        (void)syncFolderOf(path);
        if (folderOf(path) != folderOf(source))
            (void)syncFolderOf(source);
        return true;
    }
    if (failure == EEXIST) {
        error = alreadyExists(path);
        return false;
    }
    struct stat info {};
    if (failure != EXDEV || ::lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        // Across file systems only a file is copied: a folder or a link stays where it is.
        error = cannotMove(source, path, systemMessage(failure));
        return false;
    }
    // Across file systems: the copy is on disk, and its name in its folder, before the source
    // goes, so that a power cut between the two leaves the file in both places, never in none.
    CopiedSource copied;
    if (!copyThroughWriter(source, path, error, false, &copied))
        return false;
    return removeMovedSource(source, path, copied, error);
}

bool recursiveCopy(std::string const& source, std::string const& destination, std::string& error)
{
    error.clear();
    VXPlatform const* app = theVXPlatform();
    if (!app)
        return false;

    // Every depth, files and folders; a folder is listed before what it holds, so each
    // destination folder exists before its contents arrive.
    constexpr unsigned int allDepths = 0xFFFFFFFFu;
    constexpr unsigned int filesAndFolders = 1 | 2;
    VXFileList list;
    if (!app->contentsOfDirectory(source, "", allDepths, filesAndFolders, list))
        return false;
    if (!app->createDirectory(destination, error))
        return false;

    for (VXFileAttributes const& entry : list) {
        std::string const to = app->appendToPath(destination, entry.path());
        if (entry.fileType() == VXFileAttributes::Directory) {
            if (!app->createDirectory(to, error))
                return false;
        } else if (entry.fileType() == VXFileAttributes::RegularFile) {
            if (!app->copyFile(app->appendToPath(source, entry.path()), to, error))
                return false;
        }
    }
    return true;
}

std::string md5format(std::string const& digest)
{
    static char const digits[] = "0123456789abcdef";
    std::size_t const count = std::min<std::size_t>(digest.size(), 16);
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        auto const byte = static_cast<unsigned char>(digest[i]);
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

namespace {
// Fixed for good: stored account texts were scrambled with it. Only its low five bits count.
constexpr std::uint32_t kScrambleStep = 29;
} // namespace

std::string encodeDecode(std::string const& text)
{
    std::string result(text);
    auto const length = static_cast<std::uint32_t>(text.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
        auto const mask = static_cast<unsigned char>((length + static_cast<std::uint32_t>(i) * kScrambleStep) & 0x1F);
        result[i] = static_cast<char>(static_cast<unsigned char>(result[i]) ^ mask);
    }
    return result;
}
