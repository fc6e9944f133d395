/*
 * Reads a file through a C stream and keeps its own count of the position. The length is measured
 * once at opening, while remaining asks the system again, so it follows a file that grows or
 * shrinks. If the file cannot be opened, reads and skips return 0.
 */
#include "runtime/VXFileReader.h"

#include <sys/stat.h>

VXFileReader::VXFileReader(std::string const& path) : _path(path)
{
    _file = std::fopen(path.c_str(), "rb");
    if (!_file)
        return;
    struct stat info;
    if (::fstat(::fileno(_file), &info) == 0) {
        // A directory opens on some systems and seeks to a bogus end (2^63 - 1 on Linux),
        // which would pass for a 4 GiB file.
        if (S_ISDIR(info.st_mode)) {
            std::fclose(_file);
            _file = nullptr;
            return;
        }
        _regular = S_ISREG(info.st_mode);
    }
    if (std::fseek(_file, 0, SEEK_END) == 0) {
        long const end = std::ftell(_file);
        if (end > 0)
            _length = static_cast<unsigned int>(static_cast<unsigned long>(end));
    }
    std::rewind(_file);
}

VXFileReader::~VXFileReader()
{
    if (_file)
        std::fclose(_file);
}

unsigned int VXFileReader::readBytes(unsigned char* destination, unsigned int length, bool peek)
{
    // Peeking is not supported here: it yields 0 bytes and leaves the position alone.
    if (!_file || peek || length == 0)
        return 0;
    auto const n = static_cast<unsigned int>(std::fread(destination, 1, length, _file));
    _position += n;
    return n;
}

unsigned int VXFileReader::readAll(std::string& content)
{
    // A file that did not open leaves the caller's text untouched, whereas an empty one clears it.
    if (!_file)
        return 0;
    rewind();
    if (_length == 0) {
        content.clear();
        return 0;
    }
    std::string bytes(_length, '\0');
    unsigned int const n = readBytes(reinterpret_cast<unsigned char*>(bytes.data()), _length, false);
    bytes.resize(n);
    content.swap(bytes);
    return static_cast<unsigned int>(content.size());
}

std::string VXFileReader::path() const
{
    return _path;
}

unsigned int VXFileReader::length() const
{
    return _length;
}

void VXFileReader::rewind()
{
    if (!_file)
        return;
    std::rewind(_file);
    _position = 0;
}

unsigned int VXFileReader::remaining() const
{
    if (!_file)
        return 0;
    struct stat info;
    // The largest value means the amount is unknown; files with that much or more left report it
    // too.
    if (!_regular || ::fstat(::fileno(_file), &info) != 0)
        return 0xFFFFFFFFu;
    auto const size = static_cast<std::uint64_t>(info.st_size);
    if (size <= _position)
        return 0;
    std::uint64_t const left = size - _position;
    return left < 0xFFFFFFFFu ? static_cast<unsigned int>(left) : 0xFFFFFFFFu;
}

unsigned int VXFileReader::skip(unsigned int count)
{
    if (!_file || count == 0)
        return 0;
    if (!_regular)
        return VXReader::skip(count);
    // Seeking past the end succeeds, so the count is cut to what is left first: at position 8 of a
    // 10-byte file, skipping 5 moves 2 and returns 2.
    unsigned int const left = remaining();
    unsigned int const n = count < left ? count : left;
    if (n == 0 || std::fseek(_file, static_cast<long>(n), SEEK_CUR) != 0)
        return 0;
    _position += n;
    return n;
}
