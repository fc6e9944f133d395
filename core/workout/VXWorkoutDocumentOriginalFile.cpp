#include "workout/VXWorkoutDocument.h"

#include "vocabulary/VXFileHelpers.h"

void VXWorkoutDocument::setOriginalFile(std::string const& type, std::string const& bytes)
{
    _originalFile.clear();
    _originalFileType.clear();
    if (type.empty() || bytes.empty())
        return;
    if (bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0x1F && static_cast<unsigned char>(bytes[1]) == 0x8B) {
        _originalFile = bytes;
        _originalFileType = type;
        return;
    }
    // Every import keeps its device file: the fastest level costs a third of the default's time
    // for a few per cent more bytes.
    if (gzcompress(bytes, _originalFile, 1))
        _originalFileType = type;
    else
        _originalFile.clear();
}

std::string VXWorkoutDocument::originalFileContents() const
{
    std::string contents;
    if (_originalFile.empty() || !gzuncompress(_originalFile, contents))
        return std::string();
    return contents;
}
