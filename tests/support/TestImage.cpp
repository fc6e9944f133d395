/*
 * Stands in for a real image with a size and the opening bytes of a PNG file; no pixels are ever
 * made or decoded. pngBytes builds those bytes for setPicture and writePng, and setImageUsingPath
 * and decode read the size back from the same offsets. The bytes are also what encode stores and
 * what compareObjects compares, so they act as the identity of a picture. A process-wide atomic
 * counts the live objects.
 */
#include "TestImage.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>

VXClass TestImage::classTestImage("BVImage", &TestImage::createObject);

namespace {

std::atomic<int> gLiveImages{0};

// The array also holds a terminating zero, so its users pass the length 8 explicitly.
char const kSignature[] = "\x89PNG\r\n\x1a\n";

// Most significant byte first, as PNG stores its numbers: 300 is appended as 0, 0, 1, 44.
void putBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t getBigEndian(std::string const& in, size_t at)
{
    std::uint32_t value = 0;
    // Without the unsigned cast, a byte of 128 or more could be sign-extended and overwrite the
    // higher bits.
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[at + i]);
    return value;
}

// The result is 33 bytes: signature at 0, chunk length at 8, IHDR at 12, width at 16, height at
// 20, then five more header bytes and the checksum. The length 13 covers width, height and those
// five.
std::string pngBytes(unsigned width, unsigned height)
{
    std::string bytes(kSignature, 8);
    putBigEndian(bytes, 13);
    bytes += "IHDR";
    putBigEndian(bytes, width);
    putBigEndian(bytes, height);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    bytes += std::string("\x08\x06\x00\x00\x00", 5);
    putBigEndian(bytes, 0); // checksum, not checked here
    return bytes;
}

} // namespace

TestImage::TestImage() : _tint(colorClear)
{
    ++gLiveImages;
}

// Delegating to the default constructor raises the live count exactly once.
TestImage::TestImage(float width, float height) : TestImage()
{
    setPicture(width, height);
}

TestImage::~TestImage()
{
    --gLiveImages;
}

int TestImage::liveCount()
{
    return gLiveImages.load();
}

void TestImage::setPicture(float width, float height)
{
    _width = width;
    _height = height;
    // The header holds whole numbers: a width of 10.5 is kept in _width but written as 10, which
    // is what decoding the bytes gives back.
    _bytes = pngBytes(static_cast<unsigned>(width), static_cast<unsigned>(height));
}

bool TestImage::writePng(std::string const& path, unsigned width, unsigned height)
{
    std::ofstream out(path, std::ios::binary);
    std::string const bytes = pngBytes(width, height);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

VXImage* TestImage::clone() const
{
    auto* copy = new TestImage;
    copy->_width = _width;
    copy->_height = _height;
    copy->_bytes = _bytes;
    copy->_path = _path;
    copy->_request = _request;
    copy->_tint = _tint;
    return copy;
}

void TestImage::setImageUsingGravatar(std::string const& address, unsigned int size)
{
    _request = avatarRequest(address, size);
}

void TestImage::setImageUsingUrl(std::string const& url)
{
    _request = url;
}

bool TestImage::setImageUsingPath(std::string const& path, VXColor const& tint)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The height ends at byte 24, so shorter input cannot hold both sizes. The fields are set only
    // after these checks, so a refused file leaves the earlier picture in place.
    if (bytes.size() < 24 || bytes.compare(0, 8, std::string(kSignature, 8)) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    _width = static_cast<float>(getBigEndian(bytes, 16));
    _height = static_cast<float>(getBigEndian(bytes, 20));
    _bytes = bytes;
    _path = path;
    _tint = tint;
    return true;
}

VXImage* TestImage::scaleImage(VXSize const& size) const
{
    // An image without bytes gives null here, while cropImageToOval makes a picture even from an
    // empty one.
    if (empty())
        return nullptr;
    return new TestImage(size.width(), size.height());
}

VXImage* TestImage::cropImageToOval(VXSize const& size) const
{
    return new TestImage(size.width(), size.height());
}

void TestImage::encode(VXEncoder* encoder) const
{
    if (encoder)
        encoder->encode(fieldPicture, _bytes);
}

bool TestImage::decode(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != fieldPicture)
            continue;
        std::string const bytes = decoder.stringValue();
        // Checks the length and chunk name but not the signature. A picture field that does not
        // pass is skipped, the current picture stays, and decode still returns true.
        if (bytes.size() >= 24 && bytes.compare(12, 4, "IHDR") == 0) {
            _bytes = bytes;
            _width = static_cast<float>(getBigEndian(bytes, 16));
            _height = static_cast<float>(getBigEndian(bytes, 20));
        }
    }
    return true;
}

// Path, tint and request do not count, and an object of another type is unequal. Widths 10.2 and
// 10.5 with the same height compare equal, since their bytes are the same.
bool TestImage::compareObjects(VXObject const& other) const
{
    auto const* image = dynamic_cast<TestImage const*>(&other);
    return image && image->_bytes == _bytes;
}
