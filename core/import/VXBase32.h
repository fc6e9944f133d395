#pragma once

// Base32 of RFC 4648 ("A" to "Z", "2" to "7") without "=" padding, over caller-supplied buffers.

// Writes the characters of the first `length` bytes, at most bufSize of them, and a terminating
// zero when room is left. Returns the characters written, or -1 (nothing written) when length is
// negative or above 2^28.
int base32_encode(unsigned char const* data, int length, unsigned char* result, int bufSize);

// Decodes a zero-terminated text into at most bufSize bytes, then a terminating zero when room is
// left. Blanks, tabs, line ends and "-" are skipped; "0", "1" and "8" are read as "O", "L" and "B";
// letters of either case are accepted. Returns the bytes decoded, or -1 at the first other
// character (the bytes before it stay, no terminator is written).
int base32_decode(unsigned char const* encoded, unsigned char* result, int bufSize);
