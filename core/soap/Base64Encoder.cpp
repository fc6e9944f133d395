/*
 * Turns bytes into padded Base64 text and back through two tables that mirror each other. The
 * forward table is written out, while the reverse one is computed at compile time from the same
 * character ranges. Encoding takes three bytes to four characters and handles a short tail apart.
 * Decoding reverses whole groups and then takes the padding off the reported length, not off the
 * buffer.
 */
#include "soap/Base64Encoder.h"

#include <array>

char const Base64Encoder::lookupTable[64] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V',
    'W', 'X', 'Y', 'Z', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r',
    's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '/'};

namespace {

constexpr std::array<unsigned char, 256> makeLookdown()
{
    // Zero-filled first, so a character outside the alphabet, '=' included, reads as 0 and the
    // decoder needs no branch for it.
    std::array<unsigned char, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<size_t>(c)] = static_cast<unsigned char>(c - 'A');
    for (int c = 'a'; c <= 'z'; ++c)
        table[static_cast<size_t>(c)] = static_cast<unsigned char>(c - 'a' + 26);
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<size_t>(c)] = static_cast<unsigned char>(c - '0' + 52);
    table['+'] = 62;
    table['/'] = 63;
    return table;
}

constexpr std::array<unsigned char, 256> kLookdown = makeLookdown();

} // namespace

// The macro spells out eight entries at a time because a plain array cannot be initialised from a
// std::array.
unsigned char const Base64Encoder::lookdownTable[256] = {
#define ROW(i) kLookdown[i], kLookdown[i + 1], kLookdown[i + 2], kLookdown[i + 3], kLookdown[i + 4], kLookdown[i + 5], \
               kLookdown[i + 6], kLookdown[i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),  ROW(64),  ROW(72),  ROW(80),
    ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120), ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168),
    ROW(176), ROW(184), ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248)
#undef ROW
};

Base64Encoder::~Base64Encoder() = default;

std::string Base64Encoder::encodeValue(unsigned char const* bytes, uint64_t count)
{
    std::string text;
    if (count == 0 || !bytes)
        return text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve(static_cast<size_t>((count + 2) / 3 * 4));
    uint64_t i = 0;
    for (; i + 3 <= count; i += 3) {
        unsigned const b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        text += lookupTable[b0 >> 2];
        text += lookupTable[((b0 & 0x03) << 4) | (b1 >> 4)];
        text += lookupTable[((b1 & 0x0F) << 2) | (b2 >> 6)];
        text += lookupTable[b2 & 0x3F];
    }
    // One byte left fills two characters, the second with four zero bits at its end: 0x4D gives 19
    // and 16, hence "TQ==".
    if (count - i == 1) {
        unsigned const b0 = bytes[i];
        text += lookupTable[b0 >> 2];
        text += lookupTable[(b0 & 0x03) << 4];
        text += "==";
    } else if (count - i == 2) {
        unsigned const b0 = bytes[i], b1 = bytes[i + 1];
        text += lookupTable[b0 >> 2];
        text += lookupTable[((b0 & 0x03) << 4) | (b1 >> 4)];
        text += lookupTable[(b1 & 0x0F) << 2];
        text += '=';
    }
    return text;
}

unsigned char* Base64Encoder::decodeValue(std::string const& text, uint64_t& length)
{
    size_t const groups = text.size() / 4;
    // Never a zero-sized array, so the caller always gets something it may release.
    auto* bytes = new unsigned char[text.size() > 0 ? text.size() : 1]();
    size_t out = 0;
    for (size_t g = 0; g < groups; ++g) {
        uint32_t accumulator = 0;
        for (size_t k = 0; k < 4; ++k)
            accumulator = (accumulator << 6) | lookdownTable[static_cast<unsigned char>(text[g * 4 + k])];
        // Each group writes three bytes, padded or not, which fits because the buffer is as long
        // as the text. "TQ==" writes 0x4D, 0, 0, and its two pads bring length down to 1.
        bytes[out++] = static_cast<unsigned char>(accumulator >> 16);
        bytes[out++] = static_cast<unsigned char>(accumulator >> 8);
        bytes[out++] = static_cast<unsigned char>(accumulator);
    }
    // Pads count only where they close the last complete group, two at most.
    size_t pads = 0;
    if (groups > 0) {
        size_t const end = groups * 4;
        if (text[end - 1] == '=') {
            pads = 1;
            if (text[end - 2] == '=')
                pads = 2;
        }
    }
    length = out - pads;
    return bytes;
}
