/*
 * Encodes and decodes Base64 in blocks of any length, so a long text can be passed in pieces. The
 * state carries the position within a group and the bits not yet written from one call to the
 * next. Encoding runs init, any number of blocks, then blockend, which flushes the rest and pads;
 * decoding needs only init and blocks. The functions return the number of characters written and
 * add no terminator.
 */
#include "service/Base64.h"

namespace {

char const alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

void base64_init_encodestate(base64_encodestate* state)
{
    state->step = 0;
    state->result = 0;
}

char base64_encode_value(char value)
{
    unsigned char const v = static_cast<unsigned char>(value);
    // Values above 63 have no letter and give the padding sign.
    return v > 63 ? '=' : alphabet[v];
}

std::size_t base64_encode_block(char const* input, std::size_t length, char* output, base64_encodestate* state)
{
    char* out = output;
    unsigned char result = static_cast<unsigned char>(state->result);
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char const c = static_cast<unsigned char>(input[i]);
        switch (state->step) {
        case 0:
            *out++ = base64_encode_value(char(c >> 2));
            // The low two bits wait for the next byte. "Man" gives 19, 16 | 6 = 22, 4 | 1 = 5 and
            // 46, which is "TWFu".
            result = (c & 0x03) << 4;
            state->step = 1;
            break;
        case 1:
            *out++ = base64_encode_value(char(result | (c >> 4)));
            result = (c & 0x0f) << 2;
            state->step = 2;
            break;
        default:
            *out++ = base64_encode_value(char(result | (c >> 6)));
            *out++ = base64_encode_value(char(c & 0x3f));
            result = 0;
            state->step = 0;
            break;
        }
    }
    state->result = char(result);
    return std::size_t(out - output);
}

std::size_t base64_encode_blockend(char* output, base64_encodestate* state)
{
    char* out = output;
    switch (state->step) {
    // One byte is pending: after "M" the state holds 16, so "Q==" completes "TQ==".
    case 1:
        *out++ = base64_encode_value(state->result);
        *out++ = '=';
        *out++ = '=';
        break;
    case 2:
        *out++ = base64_encode_value(state->result);
        *out++ = '=';
        break;
    default:
        break;
    }
    // Leaves the state ready for a new text without another init.
    state->step = 0;
    state->result = 0;
    return std::size_t(out - output);
}

void base64_init_decodestate(base64_decodestate* state)
{
    // Needed before each new text, since padding does not reset the step: after "TQ==" it is still
    // 2.
    state->step = 0;
    state->plainchar = 0;
}

int base64_decode_value(char value)
{
    unsigned char const c = static_cast<unsigned char>(value);
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

std::size_t base64_decode_block(char const* input, std::size_t length, char* output, base64_decodestate* state)
{
    char* out = output;
    unsigned char partial = static_cast<unsigned char>(state->plainchar);
    for (std::size_t i = 0; i < length; ++i) {
        int const v = base64_decode_value(input[i]);
        // Characters outside the alphabet, such as line breaks and '=', are skipped without
        // changing the step.
        if (v < 0)
            continue;
        unsigned char const bits = static_cast<unsigned char>(v);
        switch (state->step) {
        case 0:
            // The first letter yields no byte yet. In "TQ==" T leaves 19 << 2 = 76, and Q (16)
            // then completes 76 | 1 = 77, the letter M.
            partial = bits << 2;
            state->step = 1;
            break;
        case 1:
            *out++ = char(partial | (bits >> 4));
            partial = (bits & 0x0f) << 4;
            state->step = 2;
            break;
        case 2:
            *out++ = char(partial | (bits >> 2));
            partial = (bits & 0x03) << 6;
            state->step = 3;
            break;
        default:
            *out++ = char(partial | bits);
            partial = 0;
            state->step = 0;
            break;
        }
    }
    // Bits of an unfinished group are kept for the next block and are not written out.
    state->plainchar = char(partial);
    return std::size_t(out - output);
}
