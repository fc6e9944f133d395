#pragma once

#include "runtime/VXClass.h"
#include "widgets/VXImage.h"

#include <string>

// The test host's "BVImage". A picture is its size and its bytes: setImageUsingPath reads a
// PNG file's size from its header (writePng makes such files), encode stores the bytes in the
// picture field. Avatar and URL requests are recorded; the test delivers the picture with
// setPicture. Scaling and cropping give pictures of the requested size.
class TestImage : public VXImage {
public:
    TestImage();
    TestImage(float width, float height);
    ~TestImage() override;

    void setPicture(float width, float height);
    bool empty() const { return _bytes.empty(); }
    std::string const& bytes() const { return _bytes; }
    std::string const& path() const { return _path; }
    VXColor const& tint() const { return _tint; }
    // The avatar request path, or the URL, last asked for.
    std::string const& request() const { return _request; }

    // Writes a file with a PNG signature and an IHDR header of the given size.
    static bool writePng(std::string const& path, unsigned width, unsigned height);
    // How many TestImage objects exist now.
    static int liveCount();

    float width() const override { return _width; }
    float height() const override { return _height; }
    VXImage* clone() const override;
    void setImageUsingGravatar(std::string const& address, unsigned int size) override;
    void setImageUsingUrl(std::string const& url) override;
    bool setImageUsingPath(std::string const& path, VXColor const& tint) override;
    VXImage* scaleImage(VXSize const& size) const override;
    VXImage* cropImageToOval(VXSize const& size) const override;
    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;
    bool compareObjects(VXObject const& other) const override;

    static VXObject* createObject() { return new TestImage; }
    static VXClass classTestImage;

private:
    float _width = 0;
    float _height = 0;
    std::string _bytes;
    std::string _path;
    std::string _request;
    VXColor _tint;
};
