#include "legacy/VXReaderZYL.h"

#include "runtime/VXReader.h"
#include "runtime/VXStringHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

// Windows-1252 code points of the bytes 0x80 to 0x9F; the five unassigned bytes keep their own
// value, as Windows maps them.
char16_t const windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr unsigned int chunkSize = 1u << 16;

} // namespace

VXReaderZYL::VXReaderZYL(VXReader* source) : _source(source), _buffer(16) {}

unsigned int VXReaderZYL::remaining() const
{
    return _source ? _source->remaining() : 0;
}

bool VXReaderZYL::fits(std::uint64_t count, unsigned int minimumSize) const
{
    return count * minimumSize <= remaining();
}

bool VXReaderZYL::readFixed(unsigned int length)
{
    _bitPosition = 0;
    if (!_source)
        return false;
    if (_buffer.size() < length)
        _buffer.resize(length);
    // A field cut short by the end of the data is not there.
    return _source->readBytes(_buffer.data(), length, false) == length;
}

bool VXReaderZYL::readBytes(unsigned char* destination, unsigned int length)
{
    if (length == 0)
        return true;
    _bitPosition = 0;
    return _source && _source->readBytes(destination, length, false) == length;
}

bool VXReaderZYL::readTag(void const* expected, unsigned int length)
{
    if (length > remaining()) {
        _bitPosition = 0;
        return false;
    }
    return readFixed(length) && std::memcmp(_buffer.data(), expected, length) == 0;
}

bool VXReaderZYL::readUnsigned(unsigned int& value)
{
    if (!readFixed(4))
        return false;
    value = static_cast<unsigned int>(_buffer[0]) | static_cast<unsigned int>(_buffer[1]) << 8 |
            static_cast<unsigned int>(_buffer[2]) << 16 | static_cast<unsigned int>(_buffer[3]) << 24;
    return true;
}

bool VXReaderZYL::readUnsignedShort(unsigned short& value)
{
    if (!readFixed(2))
        return false;
    value = static_cast<unsigned short>(_buffer[0] | _buffer[1] << 8);
    return true;
}

bool VXReaderZYL::readInt(int& value)
{
    unsigned int raw = 0;
    if (!readUnsigned(raw))
        return false;
    value = static_cast<int>(raw);
    return true;
}

bool VXReaderZYL::readDouble(double& value)
{
    if (!readFixed(8))
        return false;
    std::uint64_t raw = 0;
    for (int i = 7; i >= 0; --i)
        raw = raw << 8 | _buffer[static_cast<unsigned int>(i)];
    std::memcpy(&value, &raw, sizeof value);
    return true;
}

bool VXReaderZYL::readListCount(unsigned int& value)
{
    unsigned short shortCount = 0;
    if (!readUnsignedShort(shortCount))
        return false;
    if (shortCount != 0xFFFF) {
        value = shortCount;
        return true;
    }
    return readUnsigned(value);
}

bool VXReaderZYL::readDate(VXDate& value)
{
    int serial = 0;
    if (!readInt(serial))
        return false;
    VXDate date;
    if (!date.setDate(static_cast<unsigned int>(serial)))
        return false;
    value = date;
    return true;
}

bool VXReaderZYL::readTime(VXTime& value)
{
    int hundredths = 0;
    if (!readInt(hundredths))
        return false;
    VXTime time;
    if (!time.setTime(static_cast<unsigned int>(hundredths) * 10u))
        return false;
    value = time;
    return true;
}

bool VXReaderZYL::readText(std::string& text, unsigned int length)
{
    text.clear();
    // Refuse a length the data cannot hold; a source that cannot tell is read in chunks so that
    // the text grows only by the bytes that arrive.
    if (length > remaining())
        return false;
    while (text.size() < length) {
        unsigned int const part = std::min<unsigned int>(chunkSize, length - static_cast<unsigned int>(text.size()));
        std::size_t const at = text.size();
        text.resize(at + part);
        if (_source->readBytes(reinterpret_cast<unsigned char*>(&text[at]), part, false) != part)
            return false;
    }
    return true;
}

bool VXReaderZYL::readStringRaw(std::string& value)
{
    _bitPosition = 0;
    unsigned char lead = 0;
    if (!_source || _source->readBytes(&lead, 1, false) != 1)
        return false;
    unsigned int length = lead;
    if (lead == 0xFF) {
        unsigned short wide = 0;
        if (!readUnsignedShort(wide))
            return false;
        if (wide == 0xFFFE)
            return false; // wide-character text is not supported
        length = wide;
        if (wide == 0xFFFF && !readUnsigned(length))
            return false;
    }
    if (length == 0) {
        value.clear();
        return true;
    }
    std::string bytes;
    if (!readText(bytes, length))
        return false;
    value = decodeText(bytes.data(), bytes.size());
    return true;
}

bool VXReaderZYL::readString(std::string& value)
{
    std::string text;
    if (!readStringRaw(text))
        return false;
    value = trim(text);
    return true;
}

bool VXReaderZYL::readInt64(std::int64_t& value, int width)
{
    if (width == 0) {
        value = 0;
        return true;
    }
    unsigned int const n = std::min(64u, static_cast<unsigned int>(width < 0 ? -static_cast<long>(width) : width));
    std::uint64_t bits = 0;
    for (unsigned int i = 0; i < n; ++i) {
        if (_bitPosition == 0 || _bitPosition > 7) {
            if (!_source || _source->readBytes(&_bitByte, 1, false) != 1)
                return false;
            _bitPosition = 0;
        }
        if (_bitByte >> _bitPosition & 1u)
            bits |= std::uint64_t{1} << i;
        ++_bitPosition;
    }
    if (width < 0 && n < 64 && (bits >> (n - 1) & 1u))
        bits |= ~std::uint64_t{0} << n;
    value = static_cast<std::int64_t>(bits);
    return true;
}

bool VXReaderZYL::readInt(int& value, int width)
{
    std::int64_t wide = 0;
    if (!readInt64(wide, width))
        return false;
    value = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
    return true;
}

bool VXReaderZYL::readClass(std::string& name)
{
    unsigned short shortTag = 0;
    if (!readUnsignedShort(shortTag))
        return false;
    unsigned int tag = 0;
    if (shortTag == 0x7FFF) {
        if (!readUnsigned(tag))
            return false;
    } else {
        tag = (static_cast<unsigned int>(shortTag & 0x8000u) << 16) | (shortTag & 0x7FFFu);
    }
    if (!(tag & 0x80000000u))
        return false; // a null tag or an object reference
    if (shortTag == 0xFFFF) {
        ++_classCount;
        unsigned short schema = 0, length = 0;
        if (!readUnsignedShort(schema) || !readUnsignedShort(length))
            return false;
        std::string className;
        if (!readText(className, length))
            return false;
        _classNames[_classCount] = className;
        ++_classCount;
        name = className;
        return true;
    }
    auto const it = _classNames.find(tag & 0x7FFFFFFFu);
    if (it == _classNames.end())
        return false;
    name = it->second;
    ++_classCount;
    return true;
}

std::string VXReaderZYL::decodeText(char const* bytes, std::size_t length)
{
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length && bytes[i] != 0; ++i) {
        auto const byte = static_cast<unsigned char>(bytes[i]);
        char32_t const code = byte < 0x80 ? byte : byte < 0xA0 ? windows1252High[byte - 0x80] : byte;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}
