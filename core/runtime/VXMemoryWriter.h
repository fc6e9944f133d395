#pragma once

#include "runtime/VXWriter.h"

#include <string>

// Collects written bytes in a growing array that can be handed over with consume.
class VXMemoryWriter : public VXWriter {
public:
    explicit VXMemoryWriter(std::string const& path);
    ~VXMemoryWriter() override;

    VXMemoryWriter(VXMemoryWriter const&) = delete;
    VXMemoryWriter& operator=(VXMemoryWriter const&) = delete;

    // Fails only when the content would pass 4 GiB (the 32-bit limit of the sizes) or memory
    // runs out; nothing is written then.
    bool writeBytes(unsigned char const* bytes, unsigned int length) override;
    bool writeBytes(std::string const& bytes) override;
    std::string path() const override;

    unsigned char* data() { return _buffer; }
    unsigned int size() const { return _used; }

    // Hands the buffer to the caller, who frees it with delete[]; the writer starts afresh.
    unsigned char* consume();

    // Makes room for n more bytes, growing by the golden ratio; false when that is impossible.
    bool checkSize(unsigned int n);

    unsigned int capacity() const { return _capacity; }

private:
    unsigned char* _buffer = nullptr;
    unsigned int _used = 0;
    unsigned int _capacity = 0;
    std::string _path;
};
