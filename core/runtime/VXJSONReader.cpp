#include "runtime/VXJSON.h"

#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Deeper text fails like any other malformed container; real documents nest a handful of
// levels, and the limit keeps the recursion well inside a worker thread's stack.
constexpr int kMaxDepth = 256;

// The white space of the reader: the six bytes that isspace classifies in the C locale.
inline bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline int hexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUTF8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void trimInPlace(std::string& text)
{
    size_t end = text.size();
    while (end > 0 && isSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    size_t begin = 0;
    while (begin < end && isSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    if (begin > 0 || end < text.size())
        text = text.substr(begin, end - begin);
}

class ArrayBuilder : public json::Array {
public:
    // Moves the values from index first on out of pending, which shrinks back to first.
    void take(std::vector<json::Value>& pending, size_t first)
    {
        mValues.reserve(pending.size() - first);
        for (size_t i = first; i < pending.size(); ++i)
            mValues.push_back(std::move(pending[i]));
        pending.resize(first);
    }
};

// One pass over the text, reading in place: no part of it is copied except the bytes of
// strings. A malformed stretch fails the innermost object or array that holds it; that container
// becomes null in its parent, which goes on after the container's closing bracket. Only a
// failure of the outermost container, or brackets that do not pair up, fail the whole text.
class Parser {
public:
    Parser(char const* begin, char const* end) : mPos(begin), mEnd(end) {}

    bool parseDocument(json::Value& result)
    {
        skipSpace();
        if (mPos == mEnd)
            return false;
        bool parsed = false;
        if (*mPos == '{')
            parsed = parseObject(result, 1);
        else if (*mPos == '[')
            parsed = parseArray(result, 1);
        if (!parsed)
            return false;
        skipSpace();
        return mPos == mEnd;
    }

private:
    void skipSpace()
    {
        while (mPos != mEnd && isSpace(static_cast<unsigned char>(*mPos)))
            ++mPos;
    }

    // False when the value fails, which fails the container that holds it. A nested container
    // that fails is not such a failure: it gives null.
    bool parseValue(json::Value& result, int depth)
    {
        if (mPos == mEnd)
            return false;
        switch (*mPos) {
        case '{':
        case '[':
            return parseNested(result, depth + 1);
        case '"': {
            std::string text;
            if (!parseString(text))
                return false;
            // String values never begin or end with white space, escaped or not.
            trimInPlace(text);
            result = json::Value(std::move(text));
            return true;
        }
        default:
            return parseScalar(result);
        }
    }

    // A nested object or array; null when it fails or nests too deep. False only when its
    // brackets do not pair up, which nothing around it can recover from either.
    bool parseNested(json::Value& result, int depth)
    {
        char const open = *mPos;
        if (depth <= kMaxDepth) {
            if (open == '{' ? parseObject(result, depth) : parseArray(result, depth))
                return true;
            if (mBroken)
                return false;
        } else {
            ++mPos;
        }
        if (!skipToClose(open == '{' ? '}' : ']')) {
            mBroken = true;
            return false;
        }
        result = json::Value();
        return true;
    }

    // After a failure inside a container, moves past the bracket that closes it. The scan goes
    // on from the failure, inside the string that failed if it was one, so that every byte of
    // the text is passed once. False at a bracket of the wrong kind or at the end of the text.
    bool skipToClose(char close)
    {
        mCloseStack.assign(1, close);
        bool inString = mFailedInString;
        mFailedInString = false;
        while (mPos != mEnd) {
            char const c = *mPos++;
            if (inString) {
                if (c == '\\') {
                    if (mPos == mEnd)
                        return false;
                    ++mPos;
                } else if (c == '"') {
                    inString = false;
                }
                continue;
            }
            switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
                mCloseStack += ']';
                break;
            case '{':
                mCloseStack += '}';
                break;
            case ']':
            case '}':
                if (mCloseStack.back() != c)
                    return false;
                mCloseStack.pop_back();
                if (mCloseStack.empty())
                    return true;
                break;
            default:
                break;
            }
        }
        return false;
    }

    bool parseObject(json::Value& result, int depth)
    {
        ++mPos; // '{'
        json::Object object;
        skipSpace();
        if (mPos != mEnd && *mPos == '}') {
            ++mPos;
            result = json::Value(std::move(object));
            return true;
        }
        for (;;) {
            if (mPos == mEnd || *mPos != '"')
                return false;
            std::string name;
            // An object with an empty name fails, like any other malformed member.
            if (!parseString(name) || name.empty())
                return false;
            skipSpace();
            if (mPos == mEnd || *mPos != ':')
                return false;
            ++mPos;
            skipSpace();
            json::Value member;
            if (!parseValue(member, depth))
                return false;
            // A name that occurs again replaces the earlier value.
            object[name] = std::move(member);
            skipSpace();
            if (mPos == mEnd)
                return false;
            if (*mPos == '}') {
                ++mPos;
                result = json::Value(std::move(object));
                return true;
            }
            if (*mPos != ',')
                return false;
            ++mPos;
            skipSpace();
        }
    }

    bool parseArray(json::Value& result, int depth)
    {
        // Elements gather on a stack shared by all arrays of the text, so that each array is
        // allocated once at its final size.
        size_t const base = mPending.size();
        if (!parseElements(depth)) {
            mPending.resize(base);
            return false;
        }
        ArrayBuilder array;
        array.take(mPending, base);
        result = json::Value(std::move(static_cast<json::Array&>(array)));
        return true;
    }

    bool parseElements(int depth)
    {
        ++mPos; // '['
        skipSpace();
        if (mPos != mEnd && *mPos == ']') {
            ++mPos;
            return true;
        }
        for (;;) {
            json::Value element;
            if (!parseValue(element, depth))
                return false;
            // Null elements stay, also those of nested containers that failed, so that sample
            // arrays keep their positions.
            mPending.push_back(std::move(element));
            skipSpace();
            if (mPos == mEnd)
                return false;
            if (*mPos == ']') {
                ++mPos;
                return true;
            }
            if (*mPos != ',')
                return false;
            ++mPos;
            skipSpace();
        }
    }

    // Four hexadecimal digits at the position; -1 when any is missing.
    long readHex4()
    {
        if (mEnd - mPos < 4)
            return -1;
        long code = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = hexDigit(static_cast<unsigned char>(mPos[i]));
            if (digit < 0)
                return -1;
            code = code * 16 + digit;
        }
        mPos += 4;
        return code;
    }

    // The string at the position (an opening quote), its escapes resolved. Raw control bytes are
    // taken as they stand: older side files were written with them.
    bool parseString(std::string& out)
    {
        ++mPos; // '"'
        for (;;) {
            char const* run = mPos;
            while (mPos != mEnd && *mPos != '"' && *mPos != '\\')
                ++mPos;
            out.append(run, mPos);
            if (mPos == mEnd) {
                mFailedInString = true;
                return false;
            }
            if (*mPos == '"') {
                ++mPos;
                return true;
            }
            ++mPos; // '\\'
            if (mPos == mEnd) {
                mFailedInString = true;
                return false;
            }
            char c = *mPos++;
            switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!parseUnicodeEscape(out)) {
                    mFailedInString = true;
                    return false;
                }
                break;
            default:
                // An unknown escape is dropped with its letter.
                break;
            }
        }
    }

    // The code point of a \u escape (the position is after the u) as UTF-8. A surrogate pair
    // makes one code point; a surrogate without its partner becomes U+FFFD.
    bool parseUnicodeEscape(std::string& out)
    {
        long code = readHex4();
        if (code < 0)
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (mEnd - mPos >= 6 && mPos[0] == '\\' && mPos[1] == 'u') {
                char const* save = mPos;
                mPos += 2;
                long low = readHex4();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    appendUTF8(out, 0x10000 + ((static_cast<uint32_t>(code) - 0xD800) << 10) +
                                        (static_cast<uint32_t>(low) - 0xDC00));
                    return true;
                }
                // Not a low surrogate: read that escape on its own.
                mPos = save;
            }
            code = 0xFFFD;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        appendUTF8(out, static_cast<uint32_t>(code));
        return true;
    }

    static bool equalsIgnoringCase(char const* text, char const* word, size_t length)
    {
        for (size_t i = 0; i < length; ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i])
                return false;
        }
        return true;
    }

    bool parseLiteral(char const* word, size_t length)
    {
        if (static_cast<size_t>(mEnd - mPos) < length || !equalsIgnoringCase(mPos, word, length))
            return false;
        mPos += length;
        return true;
    }

    // true, false and null in any letter case, or a number: an optional sign (+ or -), digits,
    // an optional point with optional digits, an optional exponent. A number with a point or an
    // exponent is a double; one without is an int, or a double when it is beyond the int.
    bool parseScalar(json::Value& result)
    {
        switch (*mPos) {
        case 't':
        case 'T':
            if (!parseLiteral("true", 4))
                return false;
            result = json::Value(true);
            return true;
        case 'f':
        case 'F':
            if (!parseLiteral("false", 5))
                return false;
            result = json::Value(false);
            return true;
        case 'n':
        case 'N':
            if (!parseLiteral("null", 4))
                return false;
            result = json::Value();
            return true;
        default:
            return parseNumber(result);
        }
    }

    bool parseNumber(json::Value& result)
    {
        char const* start = mPos;
        if (*mPos == '+')
            start = ++mPos; // from_chars takes no plus sign
        else if (*mPos == '-')
            ++mPos;
        char const* digits = mPos;
        while (mPos != mEnd && isDigit(static_cast<unsigned char>(*mPos)))
            ++mPos;
        if (mPos == digits)
            return false;
        bool isDouble = false;
        if (mPos != mEnd && *mPos == '.') {
            isDouble = true;
            ++mPos;
            while (mPos != mEnd && isDigit(static_cast<unsigned char>(*mPos)))
                ++mPos;
        }
        if (mPos != mEnd && (*mPos == 'e' || *mPos == 'E')) {
            isDouble = true;
            ++mPos;
            if (mPos != mEnd && (*mPos == '+' || *mPos == '-'))
                ++mPos;
            char const* exponent = mPos;
            while (mPos != mEnd && isDigit(static_cast<unsigned char>(*mPos)))
                ++mPos;
            if (mPos == exponent)
                return false;
        }
        if (!isDouble) {
            int64_t n = 0;
            auto [end, error] = std::from_chars(start, mPos, n);
            if (error == std::errc() && end == mPos && n >= INT32_MIN && n <= INT32_MAX) {
                result = json::Value(static_cast<int>(n));
                return true;
            }
            // Whole numbers beyond the int (serial numbers, millisecond times) are kept as doubles
            // rather than failing their container.
            if (error != std::errc() && error != std::errc::result_out_of_range)
                return false;
        }
        double x = 0;
        auto [end, error] = std::from_chars(start, mPos, x);
        if (error != std::errc() || end != mPos)
            return false;
        result = json::Value(x);
        return true;
    }

    char const* mPos;
    char const* mEnd;
    std::vector<json::Value> mPending;
    std::string mCloseStack;
    bool mFailedInString = false;
    bool mBroken = false;
};

} // namespace

namespace json {

Value Deserialize(std::string const& text)
{
    Value result;
    Parser parser(text.data(), text.data() + text.size());
    if (!parser.parseDocument(result))
        return Value();
    return result;
}

} // namespace json
