#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXObject.h"
#include "runtime/VXSize.h"

#include <string>

// A picture, implemented by the host and registered as "BVImage". Its archive form (encode,
// decode) is one byte-string field, fieldPicture, holding the picture as PNG.
class VXImage : public VXObject {
public:
    static constexpr unsigned int fieldPicture = 4800;

    VXImage();
    ~VXImage() override;

    // Points.
    virtual float width() const = 0;
    virtual float height() const = 0;
    // A new copy, owned by the caller.
    virtual VXImage* clone() const = 0;
    // Asks the avatar service for the address's picture (see avatarRequest); the picture
    // arrives later, on the main thread.
    virtual void setImageUsingGravatar(std::string const& address, unsigned int size) = 0;
    virtual void setImageUsingUrl(std::string const& url) = 0;
    // setImageUsingPath with the resource's path (theVXPlatform()->resourcePath).
    virtual bool setImageUsingResource(std::string const& name, VXColor const& tint);
    // True when the file was read; unchanged otherwise. A tint other than colorClear paints
    // every opaque pixel in the tint.
    virtual bool setImageUsingPath(std::string const& path, VXColor const& tint) = 0;
    // A new picture of the size with this one fitted inside, aspect kept and centred; null when
    // this picture is empty.
    virtual VXImage* scaleImage(VXSize const& size) const = 0;
    // A new picture of the size with this one drawn into the inscribed oval.
    virtual VXImage* cropImageToOval(VXSize const& size) const = 0;

    // A new "BVImage" holding the resource, or null (no such class, or the file unreadable).
    static VXImage* imageUsingResource(std::string const& name, VXColor const& tint);
    // Path and query of an avatar request: "/avatar/" + MD5 of the trimmed, lower-cased
    // address in lower-case hex, "?s=" + size + "&d=identicon".
    static std::string avatarRequest(std::string const& address, unsigned int size);
};
