/*
 * Trims, splits, replaces, wraps and formats byte strings, with ASCII character tests of its own.
 * The in-place trims are the building blocks for the name, blank-line and suffix functions, while
 * extractLine works on views to avoid copying. replaceall builds its result aside and swaps it in,
 * and unEscapeQuenlorString depends on the order of its replaceall calls. Tag ordering alone goes
 * to the Unicode comparison.
 */
#include "runtime/VXStringHelpers.h"

#include "runtime/VXTranslate.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

bool isWhiteSpace(char c)
{
    // Spelled out instead of using isspace, which depends on the locale and is undefined for
    // negative char values such as UTF-8 bytes where char is signed.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char toUpper(char c)
{
    // ASCII lower and upper case lie 32 apart. Other bytes pass unchanged, so UTF-8 sequences stay
    // intact.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

char toLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The result points into the caller's bytes and is valid only as long as they are.
std::string_view trimmedView(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size() && isWhiteSpace(text[begin]))
        ++begin;
    size_t end = text.size();
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

std::string& trimLeft(std::string& text)
{
    size_t n = 0;
    while (n < text.size() && isWhiteSpace(text[n]))
        ++n;
    text.erase(0, n);
    return text;
}

std::string& trimRight(std::string& text)
{
    size_t n = text.size();
    while (n > 0 && isWhiteSpace(text[n - 1]))
        --n;
    text.erase(n);
    return text;
}

std::string& trim(std::string& text)
{
    return trimRight(trimLeft(text));
}

unsigned int splitString(std::string const& text, char separator, std::vector<std::string>& pieces,
                         unsigned int maximum)
{
    // Clearing first means text must not be an element of pieces.
    pieces.clear();
    char const* const data = text.data();
    size_t const size = text.size();
    size_t start = 0;
    while (start < size) {
        auto const* hit = static_cast<char const*>(std::memchr(data + start, separator, size - start));
        if (!hit) {
            // The last piece only when it is not empty.
            pieces.emplace_back(data + start, size - start);
            break;
        }
        // "a,,b," gives "a", "" and "b": after the final comma start equals size and the loop
        // ends.
        size_t const end = static_cast<size_t>(hit - data);
        pieces.emplace_back(data + start, end - start);
        start = end + 1;
        // Tested after a piece is added, so a maximum of 0 still yields one piece from a non-empty
        // text. What follows the last piece is dropped, not joined to it.
        if (pieces.size() >= maximum)
            break;
    }
    return static_cast<unsigned int>(pieces.size());
}

bool asciiEqualNoCase(std::string const& a, std::string const& b)
{
    // Also keeps b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (toUpper(a[i]) != toUpper(b[i]))
            return false;
    return true;
}

std::string lowercase(std::string const& text)
{
    std::string result = text;
    for (char& c : result)
        c = toLower(c);
    return result;
}

std::string uppercase(std::string const& text)
{
    std::string result = text;
    for (char& c : result)
        c = toUpper(c);
    return result;
}

void replaceall(std::string& text, std::string const& search, std::string const& replacement)
{
    // An empty search matches at every position without advancing, so the loop below would never
    // end.
    if (search.empty())
        return;
    size_t pos = text.find(search);
    if (pos == std::string::npos)
        return;
    // Built into a new text: replacing in place moves the tail once per occurrence.
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    do {
        result.append(text, start, pos - start);
        result += replacement;
        // Searching resumes behind the match, so matches never overlap: replacing "aa" by "b" in
        // "aaa" gives "ba".
        start = pos + search.size();
        pos = text.find(search, start);
    } while (pos != std::string::npos);
    result.append(text, start, std::string::npos);
    // text stays untouched until here, so search and replacement may refer to the same string as
    // text.
    text.swap(result);
}

void splitNameString(std::string const& fullName, std::string& lastName, std::string& firstName)
{
    std::string name = fullName; // the outputs may alias the input
    trim(name);
    firstName.clear();
    // Only the first ", " divides: "A, B, C" gives last name "A" and first name "B, C".
    size_t comma = name.find(", ");
    if (comma == std::string::npos) {
        lastName = name;
        return;
    }
    std::string first = name.substr(comma + 2);
    name.erase(comma);
    firstName = trim(first);
    lastName = trim(name);
}

std::string unEscapeQuenlorString(std::string const& text)
{
    // No replacement holds a backslash, so searching on after it finds what searching on from
    // its start would.
    std::string result = text;
    // The longest pattern must go first. Were \r or \n replaced before it, one escaped break would
    // turn into two.
    replaceall(result, "\\r\\n", "\r\n");
    replaceall(result, "\\r", "\r\n");
    replaceall(result, "\\n", "\r\n");
    replaceall(result, "\\\"", "\"");
    return result;
}

bool isValidEmail(std::string const& text)
{
    if (text.size() < 3)
        return false;
    size_t first = text.find('@');
    // The length check above keeps size() - 2 from wrapping. In "ab@" the '@' is at 2, above 3 -
    // 2, and is refused; in "a@b" it is at 1 and passes.
    if (first == std::string::npos || first == 0 || first > text.size() - 2)
        return false;
    return text.rfind('@') == first;
}

std::string removeBlankLines(std::string text)
{
    std::string result;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        // Trimming also removes the CR of a CR LF ending, so kept lines end in LF alone. Leading
        // blanks stay: "a \r\n\r\n b\n" becomes "a\n b".
        if (!trimRight(line).empty()) {
            result += line;
            result += '\n';
        }
    }
    if (start < text.size())
        result.append(text, start, std::string::npos);
    // Trims the last line, which was added as it stood, and drops the final line break.
    trimRight(result);
    return result;
}

std::string removeCountSuffix(std::string text)
{
    size_t last = text.find_last_not_of("0123456789");
    // "Tag #12" finds the '#' before the digits and leaves "Tag " for trim. A text of digits only
    // gives npos and is kept.
    if (last != std::string::npos && text[last] == '#')
        text.erase(last);
    trim(text);
    return text;
}

std::string extractLine(std::string text, int width, int n)
{
    // Tested before the cast, which would turn a negative width into a huge one.
    size_t const limitWidth = width < 1 ? 1 : static_cast<size_t>(width);
    // Views into text: cutting a line off the front costs nothing, so one call stays linear.
    std::string_view rest = trimmedView(text);
    std::string_view line;
    // Every pass consumes at least one byte of the (trimmed) rest, so the loop ends.
    while (n >= 0 && (!rest.empty() || !line.empty())) {
        size_t const length = rest.size();
        size_t const limit = std::min(limitWidth, length);
        size_t breakPos = std::string_view::npos;
        size_t i = 0;
        for (; i < limit && !isLineEnd(rest[i]); ++i) {
            size_t k = i + 1;
            // Remembers the last word end that fits. k may equal the limit, so a word that exactly
            // fills the line stays whole.
            if (k < length && isBlank(rest[k]) && !isBlank(rest[i]))
                breakPos = k;
        }
        size_t cut = length;
        if (i < length && isLineEnd(rest[i]))
            cut = i;
        else if (i < length)
            cut = breakPos != std::string_view::npos ? breakPos : limitWidth;
        line = trimmedView(rest.substr(0, cut));
        // Trimming removes runs of line breaks as well, so blank lines are never numbered.
        rest = trimmedView(rest.substr(cut));
        // The line is empty only on the pass after the text ran out. The loop then stops with n
        // not reached and the result is empty.
        if (!line.empty())
            --n;
    }
    return std::string(line);
}

std::string trimTrailingZeros(std::string const& text)
{
    // Without this check "100" would shrink to "1".
    if (text.find('.') == std::string::npos)
        return text;
    std::string result = text;
    while (!result.empty() && result.back() == '0')
        result.pop_back();
    // The '.' stops the loop above, so "120.00" reaches this as "120." and becomes "120".
    if (!result.empty() && !isDigit(result.back()))
        result.pop_back();
    return result;
}

bool InsensitiveCompare::operator()(std::string const& a, std::string const& b) const
{
    // Must be strictly less: the set treats two texts as one element when neither sorts before the
    // other.
    return utf8CompareNoCase(a, b) < 0;
}

std::string decimalText(double x)
{
    // The largest double has 309 integer digits.
    char buffer[400];
    // Sign, 309 digits, point and six decimals make 317 characters at most, so the call cannot run
    // out of room. It writes no terminating zero, hence the explicit end below.
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}
