#pragma once

#include "runtime/VXReader.h"

#include <cstdio>
#include <string>

// Reads a file from disk. A file that fails to open reads as empty: length 0, no bytes.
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
    unsigned int length() const override;
    void rewind() override;
    unsigned int remaining() const override;

private:
    std::FILE* _file = nullptr;
    std::string _path;
    unsigned int _length = 0;
    // Bytes read since the last rewind; the stream's own position is not asked on every read.
    unsigned int _position = 0;
};
