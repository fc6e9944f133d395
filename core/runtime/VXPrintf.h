#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstddef>

// The framework's own bounded printf engine. It never writes more than the size it is given,
// always terminates what it writes into a buffer, and returns the length of the complete text,
// also when the text was cut. Any thread may call it.
//
// Conversions: %d %u %x %X (with l, ll and z), %c, %s, %p, %f and %%. Flags (one only): '-' left
// aligns, '+' signs positive numbers, '\'' groups thousands in "%f"; any number of '0' pads with
// zeros. Width and precision may be '*'. Without a precision "%f" shows six decimals with the
// trailing zeros blanked: they vanish without a width and keep the decimal point's column with
// one. Decimal point and grouping separator come from the calling thread's numeric locale.
// Widths, precisions and lengths count bytes.

#if defined(__GNUC__)
#define VX_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define VX_PRINTF_FORMAT(fmt, args)
#endif

// To standard output.
int safe_printf(char const* format, ...) VX_PRINTF_FORMAT(1, 2);
int safe_vprintf(char const* format, va_list args) VX_PRINTF_FORMAT(1, 0);

// Into a buffer the caller guarantees to be large enough (no bound, like sprintf).
int safe_sprintf(char* buffer, char const* format, ...) VX_PRINTF_FORMAT(2, 3);
int safe_vsprintf(char* buffer, char const* format, va_list args) VX_PRINTF_FORMAT(2, 0);

// Into a buffer of size bytes: at most size - 1 characters and the terminator. A size below 1
// writes nothing and returns 0. A null buffer sends the text to standard output.
int safe_snprintf(char* buffer, int size, char const* format, ...) VX_PRINTF_FORMAT(3, 4);
int safe_vsnprintf(char* buffer, int size, char const* format, va_list args) VX_PRINTF_FORMAT(3, 0);

// The text of a double as "%f" shows it: precision 0 to 15 decimals, magnitudes from 1e12 up
// (and infinities) in "%g" form with precision significant digits. Writes at most size - 1
// bytes and a terminator; kDoubleTextSize bytes always hold the complete text. Returns buffer.
constexpr size_t kDoubleTextSize = 256;
char* dbl2str(char* buffer, size_t size, double x, int precision, bool plus, bool grouping, bool blank);

// The decimal digits of value followed by a terminator; buffer needs 21 bytes.
void writedigits(char* buffer, uint64_t value);

// Diagnostic print of a float to standard output, exact for magnitudes from 2^-5 to below 2^24.
void flt2str(float x);
