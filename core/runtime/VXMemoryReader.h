#pragma once

#include "runtime/VXReader.h"

#include <string>

// Reads the caller's bytes in place; they are neither copied nor freed and must outlive it.
class VXMemoryReader : public VXReader {
public:
    VXMemoryReader(unsigned char const* bytes, unsigned int size, std::string const& path);
    ~VXMemoryReader() override;

    VXMemoryReader(VXMemoryReader const&) = delete;
    VXMemoryReader& operator=(VXMemoryReader const&) = delete;

    unsigned int readBytes(unsigned char* destination, unsigned int length, bool peek) override;
    unsigned int readAll(std::string& content) override;
    std::string path() const override;
    unsigned int length() const override;
    void rewind() override;
    unsigned int remaining() const override;
    unsigned int skip(unsigned int count) override;

private:
    // The decoder parses straight from the bytes instead of one virtual call per byte.
    friend class VXDecoder;

    unsigned char const* _bytes;
    unsigned int _size;
    unsigned int _position = 0;
    std::string _path;
};
