#pragma once

#include "runtime/VXWriter.h"

#include <cstdio>
#include <string>

// Writes a file from the start (created or truncated). When the file does not open, every
// write fails.
class VXFileWriter : public VXWriter {
public:
    explicit VXFileWriter(std::string const& path);
    // Closes the file if close was not called; a failure there goes unnoticed.
    ~VXFileWriter() override;

    VXFileWriter(VXFileWriter const&) = delete;
    VXFileWriter& operator=(VXFileWriter const&) = delete;

    // False when the file is not open or the bytes did not all reach the stream. After one
    // failure every later write fails too: the file has a hole.
    bool writeBytes(unsigned char const* bytes, unsigned int length) override;
    bool writeBytes(std::string const& bytes) override;
    std::string path() const override;

    // Flushes and closes. The last bytes written may sit in the stream's buffer until here, so
    // a full disk may show only now: true when everything written reached the file. A second
    // call gives the same answer; writes after close fail.
    bool close();

private:
    std::FILE* _file = nullptr;
    std::string _path;
    bool _failed = false;
};
