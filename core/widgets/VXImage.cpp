/*
 * Holds the parts of a picture that need no host drawing code: finding a resource's path, creating
 * a loaded picture through the class registry, and building avatar requests. Reading the file
 * itself is left to the host's setImageUsingPath.
 */
#include "widgets/VXImage.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"

#include <cctype>
#include <memory>

VXImage::VXImage() = default;

VXImage::~VXImage() = default;

bool VXImage::setImageUsingResource(std::string const& name, VXColor const& tint)
{
    VXPlatform* app = theVXPlatform();
    if (!app)
        return false;
    std::string const path = app->resourcePath(name);
    return !path.empty() && setImageUsingPath(path, tint);
}

VXImage* VXImage::imageUsingResource(std::string const& name, VXColor const& tint)
{
    // The unique_ptr deletes the new object on the early return, whether it is of the wrong class
    // or the resource did not load.
    std::unique_ptr<VXObject> made(VXClass::createObject("BVImage"));
    auto* image = dynamic_cast<VXImage*>(made.get());
    if (!image || !image->setImageUsingResource(name, tint))
        return nullptr;
    // Only a loaded picture leaves the unique_ptr; from here the caller must delete it.
    made.release();
    return image;
}

std::string VXImage::avatarRequest(std::string const& address, unsigned int size)
{
    size_t begin = 0;
    size_t end = address.size();
    auto const blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    // An address made only of blanks moves begin up to end, and the normalized text is then empty.
    while (begin < end && blank(address[begin]))
        ++begin;
    while (end > begin && blank(address[end - 1]))
        --end;
    std::string normalized = address.substr(begin, end - begin);
    // tolower is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char first.
    for (char& c : normalized)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    std::string digest;
    if (VXPlatform* app = theVXPlatform())
        digest = app->md5sum(normalized);
    // md5sum may answer raw bytes or hex; the request always carries lower-case hex.
    std::string hex;
    // A raw MD5 is 16 bytes, while its hex form has 32 characters, so the length tells them apart.
    // A raw byte 0x3F becomes "3" from the high four bits and "f" from the low four.
    if (digest.size() == 16) {
        static char const digits[] = "0123456789abcdef";
        for (unsigned char byte : digest) {
            hex += digits[byte >> 4];
            hex += digits[byte & 0x0F];
        }
    } else {
        for (char c : digest)
            hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "/avatar/" + hex + "?s=" + std::to_string(size) + "&d=identicon";
}
