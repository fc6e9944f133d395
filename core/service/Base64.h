#pragma once

#include <cstddef>

// Block coder of standard base64 (RFC 4648, section 4), resumable across pieces through its
// states. The encoder writes no line breaks; the decoder skips every character outside the
// alphabet, padding and white space included.
struct base64_encodestate {
    int step = 0;
    char result = 0;
};

struct base64_decodestate {
    int step = 0;
    char plainchar = 0;
};

void base64_init_encodestate(base64_encodestate* state);
char base64_encode_value(char value);
// Returns the characters written: 4 per completed group of 3 bytes.
std::size_t base64_encode_block(char const* input, std::size_t length, char* output, base64_encodestate* state);
// Returns the characters written for the pending bytes, padding included.
std::size_t base64_encode_blockend(char* output, base64_encodestate* state);

void base64_init_decodestate(base64_decodestate* state);
int base64_decode_value(char value);
// Returns the complete bytes written.
std::size_t base64_decode_block(char const* input, std::size_t length, char* output, base64_decodestate* state);
