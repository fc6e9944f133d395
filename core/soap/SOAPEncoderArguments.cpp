/*
 * Turns argument values into text fragments, each ending in a newline. Scalars are converted to
 * text and go through typedArgument, which adds the type attribute, while arrays build their own
 * element with a length and one item per entry. Every writer both appends its fragment to _buffer
 * and returns it, so a method's encode only has to call the writers in the order its arguments
 * should appear.
 */
#include "soap/SOAPEncoder.h"

#include "soap/Base64Encoder.h"

#include <locale>

namespace {

// What a default output stream writes for a floating-point value, in every locale.
template <typename T> std::string streamText(T value)
{
    std::ostringstream stream;
    // The global locale could otherwise bring in a decimal comma or digit grouping, so that 1234.5
    // might come out as "1.234,5".
    stream.imbue(std::locale::classic());
    // Default formatting keeps six significant digits: 3.14159265 becomes "3.14159" and 1234567.0
    // becomes "1.23457e+06".
    stream << value;
    return stream.str();
}

} // namespace

// The name appears in both the opening and the closing tag, so it must be a plain element name
// without attributes.
std::string SOAPEncoder::typedArgument(std::string const& name, char const* type, std::string const& value)
{
    std::string fragment = "<" + name + " xsi:type=\"" + type + "\">" + value + "</" + name + ">\n";
    _buffer += fragment;
    return fragment;
}

// Writes the text with no element around it, which suits fragments that are already formatted.
std::string SOAPEncoder::encodeArgument(std::string const& text)
{
    std::string fragment = text + "\n";
    _buffer += fragment;
    return fragment;
}

std::string SOAPEncoder::encodeArgument(std::string const& name, std::string const& value)
{
    return typedArgument(name, "xsd:string", value);
}

std::string SOAPEncoder::encodeArgument(std::string const& name, int value)
{
    return typedArgument(name, "xsd:int", std::to_string(value));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, long long value)
{
    return typedArgument(name, "xsd:long", std::to_string(value));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, short value)
{
    return typedArgument(name, "xsd:short", std::to_string(value));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, char value)
{
    // Writes the numeric value, so 'A' gives "65". Going through signed char makes the byte 0xFF
    // give "-1" even on platforms where plain char is unsigned.
    return typedArgument(name, "xsd:byte", std::to_string(static_cast<int>(static_cast<signed char>(value))));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, unsigned int value)
{
    // Uses the unsigned form of to_string, so 4000000000 stays positive.
    return typedArgument(name, "xsd:unsignedInt", std::to_string(value));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, unsigned long long value)
{
    return typedArgument(name, "xsd:unsignedLong", std::to_string(value));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, unsigned short value)
{
    return typedArgument(name, "xsd:unsignedShort", std::to_string(value));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, unsigned char value)
{
    // The byte is written as a number from 0 to 255, not as a character.
    return typedArgument(name, "xsd:unsignedByte", std::to_string(static_cast<unsigned>(value)));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, float value)
{
    return typedArgument(name, "xsd:float", streamText(value));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, double value)
{
    return typedArgument(name, "xsd:double", streamText(value));
}

std::string SOAPEncoder::encodeArgument(std::string const& name, bool value)
{
    // Both digits are valid forms of xsd:boolean.
    return typedArgument(name, "xsd:boolean", value ? "1" : "0");
}

std::string SOAPEncoder::encodeArgument(std::string const& name, std::vector<long>& values)
{
    // The length in the type attribute comes from the vector itself: three values give
    // "xsd:int[3]", and an empty vector gives "xsd:int[0]" with no items.
    std::string fragment =
        "<" + name + " SOAP-ENC:arrayType=\"xsd:int[" + std::to_string(values.size()) + "]\">\n";
    for (long value : values)
        fragment += "<SOAP-ENC:int>" + std::to_string(value) + "</SOAP-ENC:int>\n";
    fragment += "</" + name + ">\n";
    _buffer += fragment;
    return fragment;
}

std::string SOAPEncoder::encodeArgument(std::string const& name, std::vector<std::string>& values)
{
    std::string fragment =
        "<" + name + " SOAP-ENC:arrayType=\"xsd:string[" + std::to_string(values.size()) + "]\">\n";
    // Each string becomes one item, including empty ones, so the number of items agrees with the
    // declared length.
    for (std::string const& value : values)
        fragment += "<SOAP-ENC:string>" + value + "</SOAP-ENC:string>\n";
    fragment += "</" + name + ">\n";
    _buffer += fragment;
    return fragment;
}

std::string SOAPEncoder::encodeBase64(std::string const& name, unsigned char const* bytes, uint64_t count)
{
    return typedArgument(name, "xsd:binary", Base64Encoder::encodeValue(bytes, count));
}

// Opens an element around the arguments written next. The encoder does not track open tags, so the
// caller must close them with addEndTag in reverse order.
std::string SOAPEncoder::addBeginTag(std::string const& name)
{
    std::string fragment = "<" + name + ">\n";
    _buffer += fragment;
    return fragment;
}

std::string SOAPEncoder::addEndTag(std::string const& name)
{
    std::string fragment = "</" + name + ">\n";
    _buffer += fragment;
    return fragment;
}
