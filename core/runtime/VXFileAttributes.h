#pragma once

#include "runtime/VXDateTime.h"
#include "runtime/VXObject.h"

#include <cstdint>
#include <string>

// One entry of a folder listing or of a zip archive.
class VXFileAttributes : public VXObject {
public:
    enum FileType : int32_t { RegularFile = 0, Directory = 1, OtherFile = 2 };

    VXFileAttributes();
    VXFileAttributes(std::string const& path, uint64_t size, VXDateTime const& lastModified, FileType type);
    VXFileAttributes(VXFileAttributes const& other);
    VXFileAttributes& operator=(VXFileAttributes const& other);
    ~VXFileAttributes() override;

    std::string const& path() const { return _path; }
    uint64_t size() const { return _size; }
    VXDateTime const& lastModified() const { return _lastModified; }
    FileType fileType() const { return _fileType; }
    // The part of the file time below the millisecond, where the platform tells it (else 0).
    uint32_t subMillisecondNanoseconds() const { return _nanoseconds; }

    void setPath(std::string const& path) { _path = path; }
    void setSize(uint64_t size) { _size = size; }
    void setLastModified(VXDateTime const& lastModified) { _lastModified = lastModified; }
    void setFileType(FileType type) { _fileType = type; }
    void setSubMillisecondNanoseconds(uint32_t nanoseconds) { _nanoseconds = nanoseconds % 1000000u; }

    // The application's path order, so that entries can key an ordered set.
    bool operator<(VXFileAttributes const& other) const;

private:
    std::string _path;
    uint64_t _size = 0;
    VXDateTime _lastModified;
    FileType _fileType = OtherFile;
    uint32_t _nanoseconds = 0;
};
