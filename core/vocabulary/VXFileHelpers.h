#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Largest output gzuncompress accepts unless the caller asks for another bound. Compressed
// data come from the network and from documents, so inflating is always bounded.
inline constexpr std::size_t gzDefaultMaxOutput = std::size_t(256) << 20;

// Compresses the bytes into one gzip stream (RFC 1952) at level 1 (fastest) to 9 (smallest), as
// zlib counts them, or the default level (-1). On failure the output is empty and the result false.
bool gzcompress(std::string const& input, std::string& output, int level = -1);
// The same stream format, written sooner for large inputs where cores are free: the input is cut
// into up to mostPieces pieces (at most 4) compressed at once on the shared helper threads, each
// primed with the bytes before it, and joined into one deflate stream. The bytes differ from
// gzcompress's; what they inflate to does not. The pieces take more processor time in all than
// gzcompress does.
bool gzcompressParallel(std::string const& input, std::string& output, int level = -1, unsigned int mostPieces = 4);

// The ten header bytes zlib writes before a gzip stream at the level: no name, comment or time
// stamp, zlib's extra flags for the level and Unix as the system. Both writers above use it.
std::array<char, 10> gzipHeader(int level);

// Inflates the first gzip member of the input (the gzip wrapper only; zlib-wrapped and raw
// deflate data are refused); bytes after it are ignored. Refuses a stream that would inflate to
// more than maxOutput bytes. On failure the output is empty and the result false.
bool gzuncompress(std::string const& input, std::string& output, std::size_t maxOutput = gzDefaultMaxOutput);

// Replaces the file's contents with the bytes given (binary), or creates it. The bytes go to a
// temporary file beside it first, which then takes its place, so the file holds its old contents
// or all of the new ones whatever stops the write; in a folder that takes no new files the write
// fails. True only once the new file and its folder are on disk, so that what a power cut leaves
// is the new file. On failure the result is false and error holds a message for the user; error
// is emptied first. When only the folder could not be synced, the new file is in place already.
bool stringToFile(std::string const& path, std::string_view contents, std::string& error);
// The same, giving the system's cause of a failure (an errno value; 0 when it succeeded or failed
// for another reason), so that a caller can tell a failure of this file from one of its volume.
bool stringToFile(std::string const& path, std::string_view contents, std::string& error, int& cause);

// The same for a file that must be new, as an export writes one: nothing of that name may exist
// (a link included), and a file of the name made meanwhile is kept; the refusal names the path.
// A file whose folder could not be synced is removed again: on failure nothing new is left.
bool stringToNewFile(std::string const& path, std::string_view contents, std::string& error);

// A write failure that every other file of the volume would meet as well: no space, a quota
// used up, a file system mounted read-only. Any other (permissions, an immutable file, a file
// size limit) belongs to the one file.
bool writeFailureOfVolume(int cause);

// A file written beside its target and not yet in its place: stringToFile in two steps, so that
// the wait for the disk can overlap other work. Dropping it removes what was written.
struct VXUnsyncedFile {
    int fd = -1;
    std::string temporary;
    std::string target;
    // Bytes a deferred write handed over without writing them: the commit writes them first.
    std::string unwritten;
    bool hasUnwritten = false;
    // As the writer named it, for messages.
    std::string path;
    // The system's cause of the last failure of a step (errno), 0 when none or another.
    int failure = 0;

    VXUnsyncedFile() = default;
    VXUnsyncedFile(VXUnsyncedFile const&) = delete;
    VXUnsyncedFile& operator=(VXUnsyncedFile const&) = delete;
    ~VXUnsyncedFile();
};

// The first step of stringToFile: the bytes are written into a new file beside the target, and
// nothing waits for the disk. False, with error set, as stringToFile fails.
bool writeFileUnsynced(std::string const& path, std::string_view contents, VXUnsyncedFile& file, std::string& error);
// The second step: waits until the bytes are on disk, then puts the file in place of its target
// (bytes not written yet are written first) and waits until its folder is on disk. On failure the
// target keeps what it held and what was written is removed, except when only the folder could
// not be synced: the file is then in place, but not known to outlive a power cut.
bool commitFile(VXUnsyncedFile& file, std::string& error);
// Removes what was written; the target keeps what it held.
void abandonFile(VXUnsyncedFile& file);

// Replaces the file at path with a copy of the source file, through the steps of stringToFile
// and failing as it does; a source that is no regular file is refused before a byte is read.
bool copyToFile(std::string const& source, std::string const& path, std::string& error);
// The same for a file that must be new: nothing of that name may exist, and a file of the name
// made meanwhile is kept. The copy takes the source's permissions. A copy whose folder could not
// be synced is removed again: on failure nothing new is left.
bool copyToNewFile(std::string const& source, std::string const& path, std::string& error);
// Moves the file or folder to a path where nothing of that name exists, never replacing one.
// Within a file system it is one rename, after which the folder it left and the folder it reached
// are synced. Across file systems a file is copied (copyToNewFile: the copy and its folder on
// disk) before the source is removed, and a failed copy leaves the source where it was. Only the
// file copied is removed, unchanged, told by the source held open until the move decides: a
// source removed or replaced meanwhile by another leaves the copy, the move counts as made, and a
// file put at the source's name stays, whatever its size and time; a source that stays,
// was written to meanwhile, or that a process has open for writing as the move decides (its
// writer would write on into a removed file), takes the copy back and is not moved. A folder or
// a link is not moved there. The
// source is put aside under a hidden name while it is looked at: a run cut there leaves it so
// until removeAbandonedTemporaries puts it back.
bool moveToNewPath(std::string const& source, std::string const& path, std::string& error);

// A source that a move across file systems put aside under a hidden name in its folder
// (".zyl4-moving-<pid>-<n>-<name>") and that a run cut before the move ended left there.
struct VXCutMove {
    // The path it was found under.
    std::string aside;
    // The path of its own name; empty where the hidden name does not hold it (a name too long).
    std::string name;
    // Back under its name; else it stays where it was found.
    bool putBack = false;
    // Why it could not go back (an errno value, EEXIST for a name taken meanwhile); 0 when it
    // went back or its name is not known.
    int failure = 0;
};

// Removes the temporary files that writers of processes no longer running left in the folder
// and in its folders below, as a run killed in the middle of a save or a copy leaves them
// (".zyl4-<pid>-<n>.tmp", ".zyl4-copy-<pid>-XXXXXX"). Files of a
// running process stay (it may still put them in place), as does every other name. Links are
// not followed and the walk is bounded in depth and entries. Returns how many were removed.
// With cutMoves, the sources that moves of processes no longer running put aside go back to
// their names where those are free and otherwise stay; each is added to cutMoves. None is ever
// removed: it may be the only copy of its bytes.
std::size_t removeAbandonedTemporaries(std::string const& folder, std::vector<VXCutMove>* cutMoves = nullptr);

// Asks that the next stringToFile to exactly this path only keep its bytes for the asker,
// whichever thread writes it (a document's save may run on another thread): the asker takes them
// with takeUnsyncedFile, which also ends the request, and commitFile writes, syncs and places
// them, failing as stringToFile would. Null when nothing was written there since.
void deferSyncOf(std::string const& path);
std::unique_ptr<VXUnsyncedFile> takeUnsyncedFile(std::string const& path);

// Copies the tree of the source folder into the destination folder (created when missing)
// through the application object. False when the source cannot be listed (error empty) or when
// a folder creation or copy fails (error from that step); what was copied stays.
bool recursiveCopy(std::string const& source, std::string const& destination, std::string& error);

// The first 16 bytes of a digest as 32 lower-case hexadecimal digits.
std::string md5format(std::string const& digest);

// Keyless scramble of stored account texts; applying it twice gives the text back. It hides a
// text from a casual look only: it is not encryption.
std::string encodeDecode(std::string const& text);
