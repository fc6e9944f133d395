#pragma once

#include "runtime/VXWriter.h"

#include <cstdio>
#include <string>

// Writes a file from the start (created or truncated). When the file does not open, every
// write fails.
class VXFileWriter : public VXWriter {
public:
    explicit VXFileWriter(std::string const& path);
    ~VXFileWriter() override;

    VXFileWriter(VXFileWriter const&) = delete;
    VXFileWriter& operator=(VXFileWriter const&) = delete;

    bool writeBytes(unsigned char const* bytes, unsigned int length) override;
    bool writeBytes(std::string const& bytes) override;
    std::string path() const override;

private:
    std::FILE* _file = nullptr;
    std::string _path;
};
