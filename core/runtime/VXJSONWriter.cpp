#include "runtime/VXJSON.h"

#include <charconv>
#include <cmath>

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

// Six decimals with a full stop whatever the locale. Infinities and NaN have no JSON form: null.
void appendDouble(std::string& out, double x)
{
    if (!std::isfinite(x)) {
        out += "null";
        return;
    }
    // The longest fixed text, that of -DBL_MAX, has 317 characters.
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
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
