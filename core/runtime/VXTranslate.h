#pragma once

#include "runtime/VXPrintf.h"

#include <string>
#include <string_view>

// The localisation hook of every user-visible text. Returns the text itself, interned in a
// process-wide table: the pointer stays valid and unchanged until the program ends, and equal
// texts give the same pointer. Safe to call from any thread. A null text counts as empty.
char const* translate(char const* text);
char const* translate(std::string const& text);

// printf-style formatting into a string through the bounded printf engine (safe_vsnprintf).
std::string stringFormat(char const* format, ...) VX_PRINTF_FORMAT(1, 2);

// Byte-wise prefix test; an empty text or prefix never matches.
bool startsWith(std::string const& text, std::string const& prefix);

// Character-aware helpers. They forward to the application object; without one (tools, tests,
// early start-up) a built-in fallback counts code points and folds case for Latin, Greek and
// Cyrillic letters.
int utf8Strlen(std::string const& text);
// count characters from character position start; a negative count means to the end.
std::string utf8Substr(std::string const& text, int start, int count);
// -1, 0 or 1 as a sorts before, equal to or after b without regard to case.
int utf8CompareNoCase(std::string const& a, std::string const& b);
// True when the text begins with the prefix without regard to case; the empty prefix always matches.
bool utf8StartsWithNoCase(std::string const& text, std::string const& prefix);

// The built-in UTF-8 decoding behind the fallback: decodes the character at pos (which must be
// below the text's size) and advances pos. A malformed byte is taken alone and mapped above the Unicode range (0x110000 + byte), so it
// stays distinct from every real character.
char32_t utf8DecodeNext(std::string_view text, size_t& pos);
// Simple case folding to lower case: ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic.
char32_t utf8FoldCase(char32_t c);
