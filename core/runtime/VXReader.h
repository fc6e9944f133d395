#pragma once

#include "runtime/VXObject.h"

#include <string>

// Abstract byte source. Lengths, counts and positions are 32-bit throughout.
class VXReader : public VXObject {
public:
    VXReader();
    ~VXReader() override;

    // Copies up to length bytes; with peek set the position does not move. Returns the count.
    virtual unsigned int readBytes(unsigned char* destination, unsigned int length, bool peek) = 0;
    virtual unsigned int readAll(std::string& content) = 0;
    virtual std::string path() const = 0;
    virtual unsigned int length() const = 0;
    virtual void rewind() = 0;

    // Bytes left between the position and the end, so that a length field read from the
    // data can be checked against what is really there before anything is allocated for it.
    virtual unsigned int remaining() const = 0;
};
