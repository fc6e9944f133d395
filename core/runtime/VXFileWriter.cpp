/*
 * Opens a binary file on construction, passes bytes to it and closes it once, gathering every
 * open, write and close error in _failed so that close can report the whole outcome.
 */
#include "runtime/VXFileWriter.h"

VXFileWriter::VXFileWriter(std::string const& path) : _path(path)
{
    _file = std::fopen(path.c_str(), "wb");
    _failed = !_file;
}

VXFileWriter::~VXFileWriter()
{
    close();
}

bool VXFileWriter::writeBytes(unsigned char const* bytes, unsigned int length)
{
    if (!_file || _failed)
        return false;
    if (length == 0)
        return true;
    // A short write (full disk, I/O error) must not pass for a saved file.
    if (std::fwrite(bytes, 1, length, _file) != length)
        _failed = true;
    return !_failed;
}

bool VXFileWriter::writeBytes(std::string const& bytes)
{
    if (bytes.size() > 0xFFFFFFFFu)
        return false;
    return writeBytes(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
}

std::string VXFileWriter::path() const
{
    return _path;
}

bool VXFileWriter::close()
{
    if (!_file)
        return !_failed;
    if (std::fclose(_file) != 0)
        _failed = true;
    // fclose ends the stream even when it fails, so the pointer must go: the destructor calls
    // close again.
    _file = nullptr;
    return !_failed;
}
