/*
 * Converts between bytes and Base32 text by shifting bits through a small accumulator: encoding
 * takes in 8 bits and gives out 5, decoding the reverse. Both directions stop at bufSize and add a
 * terminator only when a place is left, so a result equal to bufSize means unterminated output.
 */
#include "import/VXBase32.h"

#include <cstdint>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr int kMaxLength = 1 << 28;
} // namespace

int base32_encode(unsigned char const* data, int length, unsigned char* result, int bufSize)
{
    if (length < 0 || length > kMaxLength)
        return -1;
    int count = 0;
    if (length > 0 && data) {
        // Only the pending bits are kept in the accumulator, so it never overflows.
        uint32_t buffer = data[0];
        int next = 1;
        int bitsLeft = 8;
        while (count < bufSize && (bitsLeft > 0 || next < length)) {
            if (bitsLeft < 5) {
                if (next < length) {
                    buffer = (buffer << 8) | data[next++];
                    bitsLeft += 8;
                } else {
                    // The last character is filled with zero bits on the right: the single byte
                    // 0x66 gives 01100 and 110, padded to 11000, so "MY".
                    int const pad = 5 - bitsLeft;
                    buffer <<= pad;
                    bitsLeft += pad;
                }
            }
            unsigned const index = (buffer >> (bitsLeft - 5)) & 0x1F;
            bitsLeft -= 5;
            buffer &= (uint32_t(1) << bitsLeft) - 1;
            result[count++] = static_cast<unsigned char>(kAlphabet[index]);
        }
    }
    if (count < bufSize)
        result[count] = 0;
    return count;
}

int base32_decode(unsigned char const* encoded, unsigned char* result, int bufSize)
{
    uint32_t buffer = 0;
    int bitsLeft = 0;
    int count = 0;
    for (unsigned char const* p = encoded; p && count < bufSize && *p; ++p) {
        unsigned char ch = *p;
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '-')
            continue;
        if (ch == '0')
            ch = 'O';
        else if (ch == '1')
            ch = 'L';
        else if (ch == '8')
            ch = 'B';
        unsigned value;
        // The low five bits of a letter are 1 to 26 in either case.
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
            value = (ch & 0x1F) - 1u;
        else if (ch >= '2' && ch <= '7')
            value = ch - '2' + 26u;
        else
            return -1;
        buffer = (buffer << 5) | value;
        bitsLeft += 5;
        // Bits left at the end are dropped: "MY" gives ten bits, of which eight form 0x66 and two
        // are padding.
        if (bitsLeft >= 8) {
            result[count++] = static_cast<unsigned char>(buffer >> (bitsLeft - 8));
            bitsLeft -= 8;
            buffer &= (uint32_t(1) << bitsLeft) - 1;
        }
    }
    if (count < bufSize)
        result[count] = 0;
    return count;
}
