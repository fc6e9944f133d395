#include "runtime/VXJSON.h"

#include "runtime/VXStringHelpers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// The reader is lenient on purpose: it finds where a nested object or array ends by pairing
// brackets, reads that stretch on its own, and takes each member's value from the front of what
// is left. A nested container that cannot be read is null in its parent, which goes on after it.
// Everything works on views of the caller's text; only names and strings are copied out.
namespace {

using Text = std::string_view;
constexpr size_t npos = Text::npos;

// Deeper text is read like a container that failed; real documents nest a handful of levels,
// and the limit keeps the recursion well inside a worker thread's stack.
constexpr int kMaxDepth = 256;

// The white space of the reader: the six bytes that isspace classifies in the C locale.
inline bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline Text TrimFront(Text text)
{
    size_t begin = 0;
    while (begin < text.size() && isSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    return text.substr(begin);
}

inline Text TrimBack(Text text)
{
    size_t end = text.size();
    while (end > 0 && isSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(0, end);
}

Text Trim(Text text) { return TrimBack(TrimFront(text)); }

// The next double quote at or after start that no backslash escapes; a backslash escapes exactly
// the byte after it, whatever precedes start.
size_t GetQuotePos(Text text, size_t start)
{
    for (size_t i = start; i < text.size(); ++i) {
        char const c = text[i];
        if (c == '"')
            return i;
        if (c == '\\')
            ++i;
    }
    return npos;
}

// Four hexadecimal digits, or -1.
long hex4(char const* p)
{
    long code = 0;
    for (int i = 0; i < 4; ++i) {
        int const digit = hexDigitValue(static_cast<unsigned char>(p[i]));
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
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

constexpr uint32_t kReplacement = 0xFFFD;

// The text between a string's quotes with its escapes resolved. A \u escape becomes the UTF-8 of
// its code point (a surrogate pair one code point); a lone surrogate, or an escape without four
// hexadecimal digits, becomes U+FFFD. String values are trimmed, names are not.
std::string UnescapeJSONString(Text text, bool trim)
{
    std::string out;
    out.reserve(text.size());
    size_t const n = text.size();
    size_t i = 0;
    while (i < n) {
        size_t const backslash = text.find('\\', i);
        if (backslash == npos) {
            out.append(text.data() + i, n - i);
            break;
        }
        out.append(text.data() + i, backslash - i);
        i = backslash;
        if (i + 1 == n) {
            out += '\\';
            break;
        }
        char const c = text[i + 1];
        i += 2;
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
        case 'u': {
            if (n - i < 4) {
                // Cut short by the end of the string: the walk ends here.
                appendUTF8(out, kReplacement);
                i = n;
                break;
            }
            long code = hex4(text.data() + i);
            i += 4;
            if (code >= 0xD800 && code <= 0xDBFF) {
                long const low = n - i >= 6 && text[i] == '\\' && text[i + 1] == 'u' ? hex4(text.data() + i + 2) : -1;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                } else {
                    code = kReplacement;
                }
            } else if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
                code = kReplacement;
            }
            appendUTF8(out, static_cast<uint32_t>(code));
            break;
        }
        default:
            // An unknown escape is dropped with its letter.
            break;
        }
    }
    if (trim) {
        size_t end = out.size();
        while (end > 0 && isSpace(static_cast<unsigned char>(out[end - 1])))
            --end;
        size_t begin = 0;
        while (begin < end && isSpace(static_cast<unsigned char>(out[begin])))
            ++begin;
        if (begin > 0 || end < out.size())
            out = out.substr(begin, end - begin);
    }
    return out;
}

// The word is in lower case.
bool equalsIgnoringCase(Text text, Text word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// A number: an optional sign, digits, an optional point with optional digits, an optional
// exponent with digits. A whole number within the int is an int, any other a double (also a
// whole one beyond the int: serial numbers and millisecond times must not be lost). Forms that
// strtod would also take (hexadecimal, inf, nan, blanks inside, a leading point) are refused.
// The power of ten of a well-formed number's first significant digit (digits from the first digit
// to the end), saturating; a number of only zeros gives a very negative order.
long decimalOrder(char const* p, char const* const end)
{
    constexpr long kLimit = 1000000;
    long integerDigits = 0, leadingZeros = 0;
    bool significant = false;
    for (; p != end && isDigit(static_cast<unsigned char>(*p)); ++p) {
        significant = significant || *p != '0';
        if (significant && integerDigits < kLimit)
            ++integerDigits;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && isDigit(static_cast<unsigned char>(*p)); ++p) {
            if (significant)
                continue;
            if (*p != '0')
                significant = true;
            else if (leadingZeros < kLimit)
                ++leadingZeros;
        }
    }
    if (!significant)
        return -kLimit;
    long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool const negative = p != end && *p == '-';
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        for (; p != end && isDigit(static_cast<unsigned char>(*p)); ++p) {
            if (exponent < kLimit)
                exponent = exponent * 10 + (*p - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    return (integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1)) + exponent;
}

bool readNumber(Text text, json::Value& result)
{
    // Powers of ten that a double holds exactly.
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    char const* p = text.data();
    char const* const end = p + text.size();
    bool const negative = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    // from_chars takes no plus sign.
    char const* const start = negative ? p - 1 : p;

    // Counts of digits stop here; a number counted that far goes to from_chars.
    constexpr int kCountLimit = 100000;
    uint64_t mantissa = 0; // the first 19 significant digits
    int significant = 0;
    auto addDigit = [&](char c) {
        if (significant == 0 && c == '0')
            return;
        if (significant < 19)
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        ++significant;
    };
    char const* const digits = p;
    for (; p != end && isDigit(static_cast<unsigned char>(*p)); ++p)
        addDigit(*p);
    if (p == digits)
        return false;
    bool whole = true;
    int fractionDigits = 0;
    if (p != end && *p == '.') {
        whole = false;
        for (++p; p != end && isDigit(static_cast<unsigned char>(*p)); ++p) {
            addDigit(*p);
            if (fractionDigits < kCountLimit)
                ++fractionDigits;
        }
    }
    int exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        whole = false;
        ++p;
        bool const negativeExponent = p != end && *p == '-';
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        char const* const exponentDigits = p;
        for (; p != end && isDigit(static_cast<unsigned char>(*p)); ++p) {
            if (exponent < kCountLimit)
                exponent = exponent * 10 + (*p - '0');
        }
        if (p == exponentDigits)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (p != end)
        return false;

    if (whole && significant <= 18) {
        int64_t const n = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
        if (n >= INT32_MIN && n <= INT32_MAX)
            result = json::Value(static_cast<int>(n));
        else
            result = json::Value(static_cast<double>(n));
        return true;
    }
    // Up to 15 digits times an exact power of ten: one rounding, so the nearest double, as
    // from_chars gives it.
    int const power = exponent - fractionDigits;
    bool const counted = fractionDigits < kCountLimit && exponent < kCountLimit && exponent > -kCountLimit;
    if (counted && significant <= 15 && power >= -22 && power <= 22) {
        double const m = static_cast<double>(mantissa);
        double const x = power < 0 ? m / kExact[-power] : m * kExact[power];
        result = json::Value(negative ? -x : x);
        return true;
    }
    double x = 0;
    auto const [stop, error] = std::from_chars(start, end, x);
    if (error == std::errc::result_out_of_range && stop == end) {
        // Beyond the double's range the number still stands in its container: too small reads as
        // 0, too large as the not-available value.
        result = json::Value(decimalOrder(digits, end) < 0 ? 0.0 : DBL_MAX);
        return true;
    }
    if (error != std::errc() || stop != end)
        return false;
    result = json::Value(x);
    return true;
}

// The scalar at the front of the text: it ends at the first comma or at the end. True, false and
// null in any letter case, or a number; nothing at all is the int 0. False for anything else.
bool readScalar(Text& text, json::Value& result)
{
    size_t const comma = text.find(',');
    Text const kept = TrimBack(text.substr(0, comma));
    if (kept.empty()) {
        result = json::Value(0);
    } else {
        switch (kept[0]) {
        case 't':
        case 'T':
            if (!equalsIgnoringCase(kept, "true"))
                return false;
            result = json::Value(true);
            break;
        case 'f':
        case 'F':
            if (!equalsIgnoringCase(kept, "false"))
                return false;
            result = json::Value(false);
            break;
        case 'n':
        case 'N':
            if (!equalsIgnoringCase(kept, "null"))
                return false;
            result = json::Value();
            break;
        default:
            // Brackets and blanks inside are refused with everything else a number cannot hold.
            if (!readNumber(kept, result))
                return false;
            break;
        }
    }
    text = comma == npos ? Text() : text.substr(comma);
    return true;
}

// Bytes that the scans below stop at; all others are passed over in bulk.
struct ByteSet {
    constexpr explicit ByteSet(char const* bytes) : member{}
    {
        for (; *bytes; ++bytes)
            member[static_cast<unsigned char>(*bytes)] = true;
    }
    bool operator()(char c) const { return member[static_cast<unsigned char>(c)]; }
    bool member[256];
};

constexpr ByteSet kElementStops(",]\"[{");
constexpr ByteSet kStructural("\"\\[]{}");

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

class Reader {
public:
    // The value of the whole text: one object or array, else null.
    json::Value Deserialize(Text text)
    {
        Text const t = Trim(text);
        if (t.size() >= 2) {
            mBody = t.substr(1, t.size() - 2);
            mScanned = false;
        }
        return DeserializeInternal(t, 1);
    }

private:
    // The value of a text that is one whole object or array, else null.
    json::Value DeserializeInternal(Text text, int depth)
    {
        Text const t = Trim(text);
        if (t.size() >= 2 && t.front() == '{' && t.back() == '}')
            return DeserializeObj(t, depth);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
            return DeserializeArray(t, depth);
        return json::Value();
    }

    enum class EndKind : uint32_t { Closed, WrongBracket, Open };
    // Where a container opened in the outermost body ends: the kind of end in the top two bits,
    // the distance from the opening bracket in the others. Bodies of 1 GiB and more are scanned
    // container by container instead.
    struct End {
        uint32_t open;
        uint32_t end;
        static constexpr uint32_t kDistance = (uint32_t(1) << 30) - 1;
        EndKind kind() const { return static_cast<EndKind>(end >> 30); }
        size_t distance() const { return end & kDistance; }
        void set(EndKind kind, size_t at) { end = static_cast<uint32_t>(kind) << 30 | static_cast<uint32_t>(at - open); }
    };

    // Index of the bracket that closes the container opened at index 0; npos at a closing
    // bracket of the wrong kind; the text's length when nothing closes it.
    size_t GetEndOfArrayOrObj(Text text)
    {
        // Pairing the brackets of every nested container anew would pass over each byte once per
        // level that holds it; one pass over the outermost body answers for every container in
        // it. The answer holds for any container that the pass met outside a string, since from
        // its bracket on that pass and a scan of its own see the same bytes in the same state.
        if (mBody.size() <= End::kDistance && text.data() >= mBody.data() &&
            text.data() < mBody.data() + mBody.size()) {
            if (!mScanned)
                pairBrackets();
            auto const open = static_cast<uint32_t>(text.data() - mBody.data());
            // Containers are mostly asked for in the order of the text.
            auto from = mEnds.begin() + static_cast<std::ptrdiff_t>(mNextEnd);
            if (from == mEnds.end() || from->open > open)
                from = mEnds.begin();
            auto const found =
                std::lower_bound(from, mEnds.end(), open, [](End const& end, uint32_t at) { return end.open < at; });
            if (found != mEnds.end() && found->open == open) {
                mNextEnd = static_cast<size_t>(found - mEnds.begin()) + 1;
                if (found->kind() != EndKind::Open && found->distance() < text.size())
                    return found->kind() == EndKind::Closed ? found->distance() : npos;
                return text.size();
            }
        }
        return scanForEnd(text);
    }

    size_t scanForEnd(Text text)
    {
        mCloseStack.clear();
        Pairing const result = pairFrom(text, false);
        return result.kind == EndKind::Closed ? result.at : result.kind == EndKind::WrongBracket ? npos : text.size();
    }

    // One pass over the outermost body, noting where each container down to the depth that is
    // read ends.
    void pairBrackets()
    {
        mScanned = true;
        mEnds.clear();
        mNextEnd = 0;
        mCloseStack.clear();
        pairFrom(mBody, true);
    }

    struct Pairing {
        EndKind kind;
        size_t at;
    };

    // Pairs the brackets of the text outside strings; a backslash escapes the byte after it,
    // which matters for quotes only. Without noting, the scan stops where the bracket at index 0
    // closes (or at a closing bracket of the wrong kind). While noting, it passes over the whole
    // text and notes in mEnds where each container down to the depth that is read ends; after a
    // bracket of the wrong kind, the containers open there end at it and the pass goes on with
    // those that open later.
    Pairing pairFrom(Text text, bool note)
    {
        std::vector<size_t>& noted = mNoted; // index in mEnds of each open level that is noted
        noted.clear();
        size_t const n = text.size();
        size_t i = 0;
        while (i < n) {
            while (i < n && !kStructural(text[i]))
                ++i;
            if (i == n)
                break;
            char const c = text[i];
            if (c == '\\') {
                // An escaped quote or backslash does nothing here.
                i += i + 1 < n && (text[i + 1] == '"' || text[i + 1] == '\\') ? 2 : 1;
                continue;
            }
            if (c == '"') {
                // Inside a string: to its closing quote.
                for (++i; i < n && text[i] != '"'; ++i) {
                    if (text[i] == '\\')
                        ++i;
                }
                ++i;
                continue;
            }
            if (c == '[' || c == '{') {
                mCloseStack += c == '[' ? ']' : '}';
                if (note && mCloseStack.size() <= static_cast<size_t>(kMaxDepth)) {
                    noted.push_back(mEnds.size());
                    mEnds.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(EndKind::Open) << 30});
                }
            } else if (!mCloseStack.empty()) {
                if (mCloseStack.back() != c) {
                    if (!note)
                        return {EndKind::WrongBracket, i};
                    for (size_t index : noted)
                        mEnds[index].set(EndKind::WrongBracket, i);
                    noted.clear();
                    mCloseStack.clear();
                } else {
                    if (note && mCloseStack.size() <= static_cast<size_t>(kMaxDepth)) {
                        mEnds[noted.back()].set(EndKind::Closed, i);
                        noted.pop_back();
                    }
                    mCloseStack.pop_back();
                    if (!note && mCloseStack.empty())
                        return {EndKind::Closed, i};
                }
            }
            ++i;
        }
        return {EndKind::Open, n};
    }

    // The text begins with "{" and ends with "}".
    json::Value DeserializeObj(Text text, int depth)
    {
        Text body = text.substr(1, text.size() - 2);
        json::Object object;
        for (;;) {
            if (TrimFront(body).empty())
                return json::Value(std::move(object));
            // Whatever stands before the name's opening quote is passed over.
            size_t const q1 = GetQuotePos(body, 0);
            if (q1 == npos)
                return json::Value();
            size_t const q2 = GetQuotePos(body, q1 + 1);
            if (q2 == npos)
                return json::Value();
            // The colon is the next one after the name; when another quote comes first, that
            // colon belongs to a later name, and taking it would file the value under the wrong
            // name and lose that one.
            size_t const colon = body.find_first_of(":\"", q2 + 1);
            if (colon == npos || body[colon] != ':')
                return json::Value();
            std::string name = UnescapeJSONString(body.substr(q1 + 1, q2 - q1 - 1), false);
            if (name.empty())
                return json::Value();
            body = body.substr(colon + 1);
            bool hadError = false;
            json::Value value = DeserializeValue(body, hadError, depth);
            if (hadError)
                return json::Value();
            // A name that occurs again replaces the earlier value.
            object[name] = std::move(value);
        }
    }

    json::Value DeserializeArray(Text text, int depth)
    {
        text = Trim(text);
        if (text.size() < 2 || text.front() != '[' || text.back() != ']')
            return json::Value();
        Text body = text.substr(1, text.size() - 2);
        // Elements gather on a stack shared by all arrays of the text, so that each array is
        // allocated once at its final size.
        size_t const base = mPending.size();
        while (!body.empty()) {
            size_t const n = body.size();
            size_t i = 0;
            size_t elementEnd = n;
            size_t next = n;
            bool nested = false;
            for (;;) {
                while (i < n && !kElementStops(body[i]))
                    ++i;
                if (i == n)
                    break; // the element ends with the body
                char const c = body[i];
                if (c == '[' || c == '{') {
                    nested = true;
                    break;
                }
                if (c == ',' || c == ']') {
                    // A stray closing bracket ends an element like a comma.
                    elementEnd = i;
                    next = i + 1;
                    break;
                }
                // A comma or bracket inside quotes neither ends the element nor nests; a quote
                // that is not closed runs to the end.
                size_t const quote = GetQuotePos(body, i + 1);
                if (quote == npos)
                    break;
                i = quote + 1;
            }

            bool hadError = false;
            if (nested) {
                // The value at the front of the rest, which ends with the nested container when
                // only blanks stand before its bracket.
                size_t const before = body.size();
                json::Value value = DeserializeValue(body, hadError, depth);
                if (hadError || body.size() == before) {
                    mPending.resize(base);
                    return json::Value();
                }
                // A nested container that failed stays as null, so that sample arrays keep
                // their positions.
                mPending.push_back(std::move(value));
                continue;
            }

            Text element = TrimFront(body.substr(0, elementEnd));
            body = body.substr(next);
            if (element.empty())
                continue; // nothing between two commas, or after the last one
            // A string or a scalar: the brackets have been taken above. A null element stays at
            // its position.
            json::Value& value = mPending.emplace_back();
            if (element[0] == '"') {
                value = DeserializeValue(element, hadError, depth);
                // Anything left after the string would be lost unread: the array fails instead.
                hadError = hadError || !TrimFront(element).empty();
            } else {
                // The element holds no comma outside quotes, so a scalar takes all of it.
                hadError = !readScalar(element, value);
            }
            if (hadError) {
                mPending.resize(base);
                return json::Value();
            }
        }
        ArrayBuilder array;
        array.take(mPending, base);
        return json::Value(std::move(static_cast<json::Array&>(array)));
    }

    // The value at the front of the text, whose text is then removed from it. A nested object or
    // array that fails is null without an error, so that its parent goes on.
    json::Value DeserializeValue(Text& text, bool& hadError, int depth)
    {
        hadError = false;
        // Trailing blanks are left alone: every path below passes over them anyway.
        text = TrimFront(text);
        if (text.empty())
            return json::Value();
        char const first = text[0];
        if (first == '[' || first == '{') {
            size_t const e = GetEndOfArrayOrObj(text);
            if (e == npos) {
                hadError = true;
                return json::Value();
            }
            Text const inner = e == text.size() ? text : text.substr(0, e + 1);
            text = e == text.size() ? Text() : text.substr(e + 1);
            if (depth >= kMaxDepth)
                return json::Value();
            return first == '[' ? DeserializeArray(inner, depth + 1) : DeserializeInternal(inner, depth + 1);
        }
        if (first == '"') {
            size_t const q = GetQuotePos(text, 1);
            if (q == npos) {
                hadError = true;
                return json::Value();
            }
            json::Value value(UnescapeJSONString(text.substr(1, q - 1), true));
            text = text.substr(q + 1);
            return value;
        }
        json::Value value;
        if (!readScalar(text, value)) {
            hadError = true;
            return json::Value();
        }
        return value;
    }

    Text mBody; // the outermost container's text between its brackets
    bool mScanned = false;
    std::vector<End> mEnds;
    size_t mNextEnd = 0;
    std::vector<size_t> mNoted;
    std::vector<json::Value> mPending;
    std::string mCloseStack;
};

} // namespace

namespace json {

Value Deserialize(std::string const& text)
{
    Reader reader;
    return reader.Deserialize(text);
}

} // namespace json
