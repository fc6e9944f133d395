/*
 * Interns user-visible texts in a process-wide map and provides string formatting and UTF-8
 * helpers. translate looks a text up under a shared lock and takes the exclusive lock only to
 * insert a new one. The character-aware helpers ask for the application object on each call and
 * otherwise use the fallbacks in the unnamed namespace, which step through the bytes with
 * utf8DecodeNext and compare through utf8FoldCase.
 */
#include "runtime/VXTranslate.h"

#include "runtime/VXPlatform.h"

#include <climits>
#include <cstdarg>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string_view>

namespace {

// ---- Translation table ------------------------------------------------------------------------

struct TranslationTable {
    // Lookups share it; an insertion needs it exclusively, since it relinks the map's nodes.
    std::shared_mutex mutex;
    // Node-based: an entry never moves, so pointers to its value stay valid.
    std::map<std::string, std::string, std::less<>> translations;
};

TranslationTable& translationTable()
{
    // Never destroyed: callers keep the returned pointers, and threads or static destructors
    // may still translate while the program exits.
    static TranslationTable* table = new TranslationTable;
    return *table;
}

// ---- Built-in UTF-8 fallback ------------------------------------------------------------------

int fallbackStrlen(std::string_view text)
{
    int count = 0;
    // Each decode moves pos by at least one byte, so malformed input also ends the loop; a
    // malformed byte counts as one character.
    for (size_t pos = 0; pos < text.size(); ++count)
        utf8DecodeNext(text, pos);
    return count;
}

std::string fallbackSubstr(std::string_view text, int start, int count)
{
    // start and count are characters, pos is a byte offset: for "añb" with start 1 and count 1,
    // begin is 1 and pos ends at 3, giving the two bytes of ñ. A start past the end gives an empty
    // string.
    size_t pos = 0;
    for (int i = 0; i < start && pos < text.size(); ++i)
        utf8DecodeNext(text, pos);
    size_t begin = pos;
    if (count < 0)
        return std::string(text.substr(begin));
    for (int i = 0; i < count && pos < text.size(); ++i)
        utf8DecodeNext(text, pos);
    return std::string(text.substr(begin, pos - begin));
}

int fallbackCompareNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = utf8FoldCase(utf8DecodeNext(a, i));
        char32_t cb = utf8FoldCase(utf8DecodeNext(b, j));
        // Malformed bytes decode above 0x10FFFF, so they sort after every real character.
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

char32_t utf8DecodeNext(std::string_view text, size_t& pos)
{
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    // Length 0 marks a byte that cannot start a character: a continuation byte, or 0xF8 and above.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 1) {
        ++pos;
        return lead;
    }
    if (length != 0 && pos + length <= text.size()) {
        // The mask keeps the lead's payload bits. For 0xC3 0xA9 the length is 2, the mask 0x1F
        // leaves 3, and (3 << 6) | 0x29 gives 0xE9.
        char32_t cp = lead & (0x7F >> length);
        bool valid = true;
        for (size_t i = 1; i < length && valid; ++i) {
            unsigned char c = static_cast<unsigned char>(text[pos + i]);
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Smallest value allowed per length. A lower one is an overlong form, such as 0xC0 0x80
        // for 0, and counts as malformed, as do surrogates.
        static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && cp >= kMinimum[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
            pos += length;
            return cp;
        }
    }
    // Only one byte is consumed, so a valid character right after a broken lead is still found.
    ++pos;
    return 0x110000 + lead;
}

char32_t utf8FoldCase(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 32;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149)
            return c;
        if (c == 0x178)
            return 0xFF;
        // Pairs are adjacent here, but the upper case is even below 0x138 and from 0x14A to 0x177,
        // and odd elsewhere: 0x141 becomes 0x142.
        bool evenUpper = (c < 0x138) || (c >= 0x14A && c <= 0x177);
        bool upper = evenUpper ? (c % 2 == 0) : (c % 2 == 1);
        return upper && c != 0x17F ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 32;
    // Final sigma folds to the ordinary small sigma, which the capital 0x3A3 also reaches by
    // adding 32.
    if (c == 0x3C2)
        return 0x3C3;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    return c;
}

char const* translate(char const* text)
{
    std::string_view key = text ? std::string_view(text) : std::string_view();
    TranslationTable& table = translationTable();
    {
        std::shared_lock lock(table.mutex);
        auto found = table.translations.find(key);
        if (found != table.translations.end())
            return found->second.c_str();
    }
    std::unique_lock lock(table.mutex);
    // Another thread may have inserted it meanwhile; emplace keeps the first entry.
    auto inserted = table.translations.emplace(std::string(key), std::string(key));
    return inserted.first->second.c_str();
}

char const* translate(std::string const& text)
{
    return translate(text.c_str());
}

std::string stringFormat(char const* format, ...)
{
    std::string result;
    int size = 100;
    for (;;) {
        result.assign(static_cast<size_t>(size), '\0');
        // The list is started anew for each try, because a va_list that was already consumed
        // cannot be read again.
        va_list args;
        va_start(args, format);
        int n = safe_vsnprintf(result.data(), size, format, args);
        va_end(args);
        // The text fitted with its terminator; a negative n gives an empty string. Otherwise n =
        // 250 leads to a second try with 251 bytes.
        if (n < size) {
            result.resize(static_cast<size_t>(n > 0 ? n : 0));
            return result;
        }
        if (size == INT_MAX) {
            // Beyond what one call can produce: keep what fitted.
            result.resize(static_cast<size_t>(size - 1));
            return result;
        }
        // Keeps n + 1 from overflowing int; INT_MAX is the last size tried.
        size = n >= INT_MAX - 1 ? INT_MAX : n + 1;
    }
}

bool startsWith(std::string const& text, std::string const& prefix)
{
    return !text.empty() && !prefix.empty() && text.size() >= prefix.size() &&
           text.compare(0, prefix.size(), prefix) == 0;
}

int utf8Strlen(std::string const& text)
{
    if (VXPlatform* app = theVXPlatform())
        return app->utf8Strlen(text);
    return fallbackStrlen(text);
}

std::string utf8Substr(std::string const& text, int start, int count)
{
    if (VXPlatform* app = theVXPlatform())
        return app->utf8Substr(text, start, count);
    return fallbackSubstr(text, start, count);
}

int utf8CompareNoCase(std::string const& a, std::string const& b)
{
    if (VXPlatform* app = theVXPlatform())
        return app->utf8CompareNoCase(a, b);
    return fallbackCompareNoCase(a, b);
}

bool utf8StartsWithNoCase(std::string const& text, std::string const& prefix)
{
    // Measured in characters, so the cut in text never splits a multi-byte character.
    int n = utf8Strlen(prefix);
    std::string head = utf8Substr(text, 0, n);
    return utf8CompareNoCase(head, prefix) == 0;
}
