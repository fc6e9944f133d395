#include "runtime/VXJSON.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

void appendValue(std::string& out, json::Value const& value);

// JSON escapes of a string's bytes, without the quotes. Control bytes are always escaped so that
// the text stays valid JSON; bytes from 128 up pass through, so UTF-8 text is unchanged. Names
// keep their solidus raw.
void appendEscaped(std::string& out, std::string const& text, bool escapeSolidus)
{
    static char const hex[] = "0123456789abcdef";
    for (unsigned char c : text) {
        switch (c) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '/':
            if (escapeSolidus)
                out += '\\';
            out += '/';
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c < 0x20) {
                char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(escape, sizeof escape);
            } else {
                out += static_cast<char>(c);
            }
            break;
        }
    }
}

void appendQuoted(std::string& out, std::string const& text, bool escapeSolidus = true)
{
    out += '"';
    appendEscaped(out, text, escapeSolidus);
    out += '"';
}

__extension__ typedef unsigned __int128 Wide;

// The text of x with six decimals, for |x| below 1e12: x is a whole number times a power of two,
// so a million times x is rounded exactly (halves to even, as printf does) in 128 bits.
char* fixedSix(char* p, double x)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    int const biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t const mantissa = biased ? (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52)
                                     : bits & ((uint64_t(1) << 52) - 1);
    // Below 1e12 the power of two is negative.
    int const shift = 1075 - (biased ? biased : 1);
    Wide const scaled = static_cast<Wide>(mantissa) * 1000000u;
    uint64_t millionths = 0;
    if (shift < 128) {
        Wide quotient = scaled >> shift;
        Wide const remainder = scaled - (quotient << shift);
        Wide const half = static_cast<Wide>(1) << (shift - 1);
        if (remainder > half || (remainder == half && (quotient & 1)))
            ++quotient;
        millionths = static_cast<uint64_t>(quotient);
    }
    if (bits >> 63)
        *p++ = '-';
    p = std::to_chars(p, p + 20, millionths / 1000000).ptr;
    *p++ = '.';
    uint64_t fraction = millionths % 1000000;
    for (int i = 5; i >= 0; --i) {
        p[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return p + 6;
}

// Six decimals with a full stop whatever the locale. Infinities and NaN have no JSON form: null.
void appendDouble(std::string& out, double x)
{
    if (!std::isfinite(x)) {
        out += "null";
        return;
    }
    // The longest fixed text, that of -DBL_MAX, has 317 characters.
    char buffer[512];
    char* const end = std::fabs(x) < 1e12
                          ? fixedSix(buffer, x)
                          : std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6).ptr;
    out.append(buffer, end);
}

void appendInt(std::string& out, int n)
{
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, result.ptr);
}

void appendObject(std::string& out, json::Object const& object)
{
    out += '{';
    bool first = true;
    for (auto const& member : object) {
        if (!first)
            out += ',';
        first = false;
        // Names are escaped like strings, so that the reader gives back any name unchanged.
        appendQuoted(out, member.first, false);
        out += ':';
        appendValue(out, member.second);
    }
    out += '}';
}

void appendArray(std::string& out, json::Array const& array)
{
    out += '[';
    bool first = true;
    for (auto const& element : array) {
        if (!first)
            out += ',';
        first = false;
        appendValue(out, element);
    }
    out += ']';
}

void appendValue(std::string& out, json::Value const& value)
{
    switch (value.GetType()) {
    case json::NullVal:
        out += "null";
        break;
    case json::StringVal:
        appendQuoted(out, value.ToString());
        break;
    case json::IntVal:
        appendInt(out, value.ToInt());
        break;
    case json::FloatVal:
        appendDouble(out, static_cast<double>(value.ToFloat()));
        break;
    case json::DoubleVal:
        appendDouble(out, value.ToDouble());
        break;
    case json::ObjectVal:
        appendObject(out, value.ToObject());
        break;
    case json::ArrayVal:
        appendArray(out, value.ToArray());
        break;
    case json::BoolVal:
        out += value.ToBool() ? "true" : "false";
        break;
    }
}

} // namespace

namespace json {

std::string Serialize(Value const& value)
{
    std::string out;
    if (value.GetType() == ObjectVal)
        appendObject(out, value.ToObject());
    else if (value.GetType() == ArrayVal)
        appendArray(out, value.ToArray());
    return out;
}

} // namespace json

std::string SerializeValue(json::Value const& value)
{
    std::string out;
    appendValue(out, value);
    return out;
}

std::string SerializeArray(json::Array const& array)
{
    std::string out;
    appendArray(out, array);
    return out;
}
