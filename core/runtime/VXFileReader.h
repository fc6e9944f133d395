#pragma once

#include "runtime/VXReader.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Reads a file from disk. A file that fails to open reads as empty: length 0, no bytes. A
// directory counts as a file that failed to open.
class VXFileReader : public VXReader {
public:
    explicit VXFileReader(std::string const& path);
    ~VXFileReader() override;

    VXFileReader(VXFileReader const&) = delete;
    VXFileReader& operator=(VXFileReader const&) = delete;

    // A file cannot peek: a peek returns 0 and does not move.
    unsigned int readBytes(unsigned char* destination, unsigned int length, bool peek) override;
    unsigned int readAll(std::string& content) override;
    std::string path() const override;
    // Measured at open; reads are not limited to it.
    unsigned int length() const override;
    void rewind() override;
    // Asks the file system for the present size, so that a file that grew or shrank since it
    // was opened answers truly; a pipe or device cannot tell.
    unsigned int remaining() const override;
    // Seeks within a regular file, never past its present end; reads through anything else.
    unsigned int skip(unsigned int count) override;

private:
    std::FILE* _file = nullptr;
    std::string _path;
    unsigned int _length = 0;
    bool _regular = false;
    // Bytes read since the last rewind; only this reader moves the stream.
    std::uint64_t _position = 0;
};
