/*
 * Holds the path, size, time and kind of one file entry, copies them member by member, and orders
 * entries by path alone.
 */
#include "runtime/VXFileAttributes.h"

#include "runtime/VXPlatform.h"

VXFileAttributes::VXFileAttributes() = default;

VXFileAttributes::VXFileAttributes(std::string const& path, uint64_t size, VXDateTime const& lastModified,
                                   FileType type)
    : _path(path), _size(size), _lastModified(lastModified), _fileType(type)
{
}

VXFileAttributes::VXFileAttributes(VXFileAttributes const& other)
    : VXObject(other), _path(other._path), _size(other._size), _lastModified(other._lastModified),
      _fileType(other._fileType), _nanoseconds(other._nanoseconds)
{
}

VXFileAttributes& VXFileAttributes::operator=(VXFileAttributes const& other)
{
    // The members are listed by hand here and in the copy constructor, so a new one must be added
    // to both.
    if (this != &other) {
        VXObject::operator=(other);
        _path = other._path;
        _size = other._size;
        _lastModified = other._lastModified;
        _fileType = other._fileType;
        _nanoseconds = other._nanoseconds;
    }
    return *this;
}

VXFileAttributes::~VXFileAttributes() = default;

bool VXFileAttributes::operator<(VXFileAttributes const& other) const
{
    // Without a platform object the order falls back to plain byte comparison, which may differ
    // from the application's order.
    VXPlatform* app = theVXPlatform();
    int const order = app ? app->comparePaths(_path, other._path) : _path.compare(other._path);
    return order < 0;
}
