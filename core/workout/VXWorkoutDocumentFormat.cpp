// Tells a workout file's format from its first bytes.

#include "workout/VXWorkoutDocument.h"

#include "import/VXFitConvert.h"
#include "runtime/VXStringHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Bytes from 0x80 up count as name characters, so UTF-8 names pass without being decoded. The cast
// comes first because std::isalnum is undefined for a negative char.
bool isNameChar(char c)
{
    auto const u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == ':' || c == '-' || c == '.' || u >= 0x80;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A small well-formedness check of an XML text: balanced elements, quoted attributes, comments,
// processing instructions, CDATA sections and a document type declaration. Gives the root
// element's name, or false when the text is not a well-formed document. Iterative, so deep
// nesting costs memory in proportion to the text, not stack.
bool xmlRootElement(std::string_view text, std::string& root)
{
    // The names in open are views into text, so nesting costs no string copies. The root argument
    // is written as soon as the first element's tag has been read, so it may be set even when the
    // result is false; check the result first.
    size_t i = 0;
    size_t const n = text.size();
    std::vector<std::string_view> open;
    bool seenRoot = false;
    // Leaves i just past the terminator, or untouched when the terminator is not found.
    auto const skipTo = [&](std::string_view end) {
        size_t const at = text.find(end, i);
        if (at == std::string_view::npos)
            return false;
        i = at + end.size();
        return true;
    };
    // Gives an empty view when no name character stands at i. The opening tag and attribute code
    // turn that into a failure.
    auto const name = [&]() -> std::string_view {
        size_t const from = i;
        while (i < n && isNameChar(text[i]))
            ++i;
        return text.substr(from, i - from);
    };
    // The UTF-8 byte order mark is stepped over here, since the loop would otherwise take it for
    // text outside the root element and refuse the document.
    if (n >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < n) {
        if (text[i] != '<') {
            if (open.empty() && !isBlank(text[i]))
                return false; // text outside the root element
            ++i;
            continue;
        }
        // The special openings are tested before the general case. Another "<!" construct falls
        // through to the last branch, where '!' is no name character, so the empty element name
        // refuses it.
        std::string_view const rest = text.substr(i);
        if (rest.substr(0, 4) == "<!--") {
            i += 4;
            if (!skipTo("-->"))
                return false;
        } else if (rest.substr(0, 2) == "<?") {
            i += 2;
            if (!skipTo("?>"))
                return false;
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            if (open.empty())
                return false;
            i += 9;
            if (!skipTo("]]>"))
                return false;
        } else if (rest.substr(0, 9) == "<!DOCTYPE") {
            if (seenRoot)
                return false;
            i += 9;
            // Brackets are counted so that a '>' inside the internal subset does not end the
            // declaration. In <!DOCTYPE a [<!ELEMENT a ANY>]> the depth is 1 at the first '>' and
            // back to 0 at the last one, which ends it.
            int depth = 0;
            while (i < n && !(text[i] == '>' && depth == 0)) {
                depth += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
                ++i;
            }
            if (i++ >= n)
                return false;
        } else if (rest.substr(0, 2) == "</") {
            i += 2;
            std::string_view const closing = name();
            while (i < n && isBlank(text[i]))
                ++i;
            // A closing tag must match the innermost open element: <a><b></a> fails because "a" is
            // compared with "b". Testing open.empty() first keeps back() from being called on an
            // empty vector.
            if (open.empty() || closing != open.back() || i >= n || text[i] != '>')
                return false;
            ++i;
            open.pop_back();
        } else {
            ++i;
            if (open.empty() && seenRoot)
                return false; // a second root element
            std::string_view const element = name();
            if (element.empty())
                return false;
            // Attributes: name="value" or name='value'.
            for (;;) {
                bool blank = false;
                while (i < n && isBlank(text[i])) {
                    ++i;
                    blank = true;
                }
                if (i >= n)
                    return false;
                if (text[i] == '>' || text.substr(i, 2) == "/>")
                    break;
                // Blank space is required before every attribute, so <a x="1"y="2"> is refused at
                // y.
                if (!blank || name().empty())
                    return false;
                while (i < n && isBlank(text[i]))
                    ++i;
                if (i >= n || text[i] != '=')
                    return false;
                ++i;
                while (i < n && isBlank(text[i]))
                    ++i;
                if (i >= n || (text[i] != '"' && text[i] != '\''))
                    return false;
                char const quote = text[i++];
                size_t const end = text.find(quote, i);
                // XML forbids a bare '<' inside an attribute value, so one there refuses the
                // document as an unclosed quote does.
                if (end == std::string_view::npos || text.substr(i, end - i).find('<') != std::string_view::npos)
                    return false;
                i = end + 1;
            }
            if (!seenRoot)
                root.assign(element);
            seenRoot = true;
            // The attribute loop is left only at '>' or "/>". A self-closing element is never
            // pushed, so <a/> alone leaves open empty and counts as a complete document.
            if (text[i] == '/') {
                i += 2;
            } else {
                ++i;
                open.push_back(element);
            }
        }
    }
    return seenRoot && open.empty();
}

// Feeds the converter at most 8 bytes at a time and stops at the first result other than
// "continue"; 20 bytes go in as 8, 8 and 4. The data counts as FIT when that result is a decoded
// message. With a count of 0 the loop never runs and the answer is false.
bool isFit(unsigned char const* bytes, uint32_t count)
{
    FitConvertState state;
    FitConvert_Init(&state, true);
    int last = FIT_CONVERT_CONTINUE;
    for (uint32_t pos = 0; pos < count && last == FIT_CONVERT_CONTINUE; pos += 8)
        last = FitConvert_Read(&state, bytes + pos, std::min<uint32_t>(8, count - pos));
    return last == FIT_CONVERT_MESSAGE_AVAILABLE;
}

} // namespace

// Tries the fixed signatures first, then the XML and FIT parsers, then the two remaining
// leading-byte tests. The first match wins, and an empty string means no format was recognised.
std::string VXWorkoutDocument::extensionFromContents(unsigned char const* bytes, uint32_t count)
{
    // A null pointer is treated as an empty file: with a count of 0 none of the tests below reads
    // a byte.
    if (!bytes)
        count = 0;
    if (count >= 4 && std::memcmp(bytes, "ZYL\x1A", 4) == 0)
        return "zyl";
    if (count >= 5 && std::memcmp(bytes, "zyl4\x1A", 5) == 0)
        return "zyl4";
    if (count >= 4 && std::memcmp(bytes, "SRM", 3) == 0)
        return "srm";
    if (count > 0) {
        // The text stops at the first zero byte, as an XML parser reading a C string would.
        auto const* chars = reinterpret_cast<char const*>(bytes);
        std::string_view const text(chars, std::find(chars, chars + count, '\0') - chars);
        std::string root;
        // Well-formed XML with another root element is not an answer yet; it goes on to the
        // remaining tests.
        if (xmlRootElement(text, root) && asciiEqualNoCase(root, "zrm"))
            return "zrm";
    }
    if (isFit(bytes, count))
        return "fit";
    if (count >= 4 && bytes[0] == 0x1C && bytes[1] == 0x62 && bytes[2] == 0x66 && bytes[3] == 0x31)
        return "log";
    // Just the first byte is looked at, so JSON that starts with blank space is not recognised.
    if (count >= 1 && bytes[0] == '{')
        return "json";
    return std::string();
}
