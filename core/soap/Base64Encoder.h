#pragma once

#include <cstdint>
#include <string>

// Standard Base64 (RFC 4648 alphabet, "=" as pad, no line breaks).
class Base64Encoder {
public:
    virtual ~Base64Encoder();

    static std::string encodeValue(unsigned char const* bytes, uint64_t count);
    // A new array (release with delete[]) as long as the text, at least one byte, holding the
    // bytes of the complete groups of four characters; characters outside the alphabet count
    // as 0 and characters after the last complete group are ignored. length receives the
    // number of decoded bytes: three per group, less the pad characters (at most two) that
    // close the last complete group.
    static unsigned char* decodeValue(std::string const& text, uint64_t& length);

    static char const lookupTable[64];
    static unsigned char const lookdownTable[256];
};
