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

    // The most bytes that can still be read from the position, so that a length field read
    // from the data can be refused before anything is allocated for it. A source that cannot
    // tell (a pipe) answers 0xFFFFFFFF; the count readBytes returns is what really arrived.
    virtual unsigned int remaining() const;

    // Moves the position on by up to count bytes without handing them over; returns how many it
    // passed. Sources that can seek do so; this one reads through a small buffer.
    virtual unsigned int skip(unsigned int count);
};
