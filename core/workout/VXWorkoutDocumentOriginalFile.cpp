#include "workout/VXWorkoutDocument.h"

#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXHelperThreads.h"

#include <exception>
#include <future>

namespace {

bool isGzipStream(std::string const& bytes)
{
    return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// Below this a file is compressed in less time than handing it to a helper thread takes.
constexpr std::size_t compressBesideFrom = 16 * 1024;

} // namespace

struct VXWorkoutDocument::PendingOriginalFile {
    std::string type;
    std::future<std::string> stream;
};

void VXWorkoutDocument::settleOriginalFile() const
{
    std::lock_guard<std::mutex> const lock(_originalFileMutex);
    if (!_pendingOriginalFile)
        return;
    std::shared_ptr<PendingOriginalFile> const pending = std::move(_pendingOriginalFile);
    _pendingOriginalFile.reset();
    std::string stream;
    try {
        stream = pending->stream.get();
    } catch (std::exception const&) {
        stream.clear();
    }
    // As setOriginalFile: the type only with the bytes.
    if (!stream.empty()) {
        _originalFile = std::move(stream);
        _originalFileType = pending->type;
    }
}

void VXWorkoutDocument::keepOriginalFileBeside(std::string const& type, std::shared_ptr<std::string const> const& bytes)
{
    settleOriginalFile();
    _originalFile.clear();
    _originalFileType.clear();
    if (type.empty() || !bytes || bytes->empty())
        return;
    if (bytes->size() < compressBesideFrom) {
        setOriginalFile(type, *bytes);
        return;
    }
    auto pending = std::make_shared<PendingOriginalFile>();
    pending->type = type;
    auto promise = std::make_shared<std::promise<std::string>>();
    pending->stream = promise->get_future();
    // The job holds the bytes itself: the caller may let go of them before it ends.
    bool const posted = VXHelperThreads::compression().post([promise, bytes] {
        std::string stream;
        try {
            stream = originalFileStream(*bytes);
        } catch (std::exception const&) {
            stream.clear();
        }
        promise->set_value(std::move(stream));
    });
    if (!posted) {
        // No thread to spare: compressed here, as setOriginalFile does.
        setOriginalFile(type, *bytes);
        return;
    }
    std::lock_guard<std::mutex> const lock(_originalFileMutex);
    _pendingOriginalFile = std::move(pending);
}

std::string VXWorkoutDocument::originalFileStream(std::string const& bytes)
{
    if (bytes.empty() || isGzipStream(bytes))
        return bytes;
    // Every import keeps its device file: the fastest level costs a third of the default's time
    // for a few per cent more bytes.
    // In pieces only on cores that would otherwise idle: on a busy machine the pieces cost more
    // processor time and end no sooner.
    std::string stream;
    if (!gzcompressParallel(bytes, stream, 1, VXHelperThreads::spareCores()))
        stream.clear();
    return stream;
}

void VXWorkoutDocument::setOriginalFile(std::string const& type, std::string const& bytes)
{
    settleOriginalFile();
    _originalFile.clear();
    _originalFileType.clear();
    if (type.empty() || bytes.empty())
        return;
    if (isGzipStream(bytes)) {
        _originalFile = bytes;
        _originalFileType = type;
        return;
    }
    _originalFile = originalFileStream(bytes);
    if (!_originalFile.empty())
        _originalFileType = type;
}

void VXWorkoutDocument::setOriginalFileFrom(VXWorkoutDocument const& source)
{
    if (&source == this)
        return;
    // The compressed stream itself: its bytes are the file's once uncompressed.
    source.settleOriginalFile();
    std::string stream = source._originalFile;
    std::string type = source._originalFileType;
    settleOriginalFile();
    _originalFile = std::move(stream);
    _originalFileType = _originalFile.empty() ? std::string() : std::move(type);
}

std::string VXWorkoutDocument::originalFileContents() const
{
    settleOriginalFile();
    std::string contents;
    if (_originalFile.empty() || !gzuncompress(_originalFile, contents))
        return std::string();
    return contents;
}
