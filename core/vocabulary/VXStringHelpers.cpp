/*
 * Edits, compares, splits and wraps text. The work is done byte by byte, and the character tests
 * and case changes know ASCII alone, so they do not depend on the locale; the ordering for tag
 * sets goes through utf8CompareNoCase instead. The trim functions change their argument and return
 * it, which lets the line and name functions chain them, while functions that return a new string
 * leave the caller's text as it was.
 */
#include "vocabulary/VXStringHelpers.h"

#include "vocabulary/VXTranslate.h"

#include <algorithm>

namespace {

bool isWhiteSpace(char c)
{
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
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

char toLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Replaces every occurrence of search, going on from the replacement's own position.
void replaceInPlace(std::string& text, std::string const& search, std::string const& replacement)
{
    // The search text must not be empty or occur in the replacement, or the loop never ends.
    size_t pos = 0;
    while ((pos = text.find(search, pos)) != std::string::npos)
        text.replace(pos, search.size(), replacement);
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
    // The text must not be an element of pieces, which is emptied first. Empty pieces inside are
    // kept but one at the end is dropped: split at ':', "a::b" gives three pieces and "a:" gives
    // one. Once the maximum is reached, the remaining text is discarded, not added to the last
    // piece.
    pieces.clear();
    std::string current;
    bool stopped = false;
    for (char c : text) {
        if (c != separator) {
            current += c;
            continue;
        }
        pieces.push_back(std::move(current));
        current.clear();
        if (pieces.size() >= maximum) {
            stopped = true;
            break;
        }
    }
    if (!stopped && !current.empty())
        pieces.push_back(std::move(current));
    return static_cast<unsigned int>(pieces.size());
}

bool asciiEqualNoCase(std::string const& a, std::string const& b)
{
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
    // An empty search text is found at every position, so the loop would not end.
    if (search.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(search, pos)) != std::string::npos) {
        text.replace(pos, search.size(), replacement);
        // Going on behind the replacement lets it contain the search text, as when "a" becomes
        // "aa".
        pos += replacement.size();
    }
}

void splitNameString(std::string const& fullName, std::string& lastName, std::string& firstName)
{
    std::string name = fullName; // the outputs may alias the input
    trim(name);
    firstName.clear();
    // Only the first comma followed by a space splits: "A, B, C" gives the last name "A" and the
    // first name "B, C".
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
    std::string result = text;
    // The pair goes first: taken singly, its two halves would become two line breaks.
    replaceInPlace(result, "\\r\\n", "\r\n");
    replaceInPlace(result, "\\r", "\r\n");
    replaceInPlace(result, "\\n", "\r\n");
    replaceInPlace(result, "\\\"", "\"");
    return result;
}

bool isValidEmail(std::string const& text)
{
    // This also keeps size() - 2 below from wrapping around.
    if (text.size() < 3)
        return false;
    size_t first = text.find('@');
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
        // Trimming takes a carriage return along, so CRLF becomes LF, but indentation stays.
        if (!trimRight(line).empty()) {
            result += line;
            result += '\n';
        }
    }
    if (start < text.size())
        result.append(text, start, std::string::npos);
    trimRight(result);
    return result;
}

std::string removeCountSuffix(std::string text)
{
    // Digits go only behind a '#': "Run #12" becomes "Run", while "Run 12" stays.
    size_t last = text.find_last_not_of("0123456789");
    if (last != std::string::npos && text[last] == '#')
        text.erase(last);
    trim(text);
    return text;
}

std::string extractLine(std::string text, int width, int n)
{
    size_t const limitWidth = width < 1 ? 1 : static_cast<size_t>(width);
    std::string line;
    trim(text);
    // Every pass consumes at least one byte of the (trimmed) text, so the loop ends.
    while (n >= 0 && (!text.empty() || !line.empty())) {
        size_t const length = text.size();
        size_t const limit = std::min(limitWidth, length);
        size_t breakPos = std::string::npos;
        size_t i = 0;
        for (; i < limit && !isLineEnd(text[i]); ++i) {
            size_t k = i + 1;
            if (k < length && isBlank(text[k]) && !isBlank(text[i]))
                breakPos = k;
        }
        if (i < length && isLineEnd(text[i])) {
            line = text.substr(0, i);
            text.erase(0, i);
        } else if (i < length) {
            // Width 8 cuts "hello world" at the blank in position 5; a word longer than the width
            // is cut at the width.
            size_t cut = breakPos != std::string::npos ? breakPos : limitWidth;
            line = text.substr(0, cut);
            text.erase(0, cut);
        } else {
            line = std::move(text);
            text.clear();
        }
        trim(text);
        // Empty lines do not count towards n. When n lies past the last line, one more pass with
        // empty text clears line, so the result is empty.
        if (!trim(line).empty())
            --n;
    }
    return line;
}

std::string trimTrailingZeros(std::string const& text)
{
    if (text.find('.') == std::string::npos)
        return text;
    std::string result = text;
    while (!result.empty() && result.back() == '0')
        result.pop_back();
    // The last character left may be the point: "2.00" is "2." here and becomes "2".
    if (!result.empty() && !isDigit(result.back()))
        result.pop_back();
    return result;
}

bool InsensitiveCompare::operator()(std::string const& a, std::string const& b) const
{
    // Texts that compare equal give false both ways, so a set keeps the spelling inserted first.
    return utf8CompareNoCase(a, b) < 0;
}
