#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXContent.h"

#include <string>

class VXImage;

// A node that shows one picture inside its padding. It owns its picture unless it was given a
// shared one with setImageNoOwnership; loading never writes into a shared picture (the node
// makes a picture of its own first).
class VXImageContent : public VXContent {
public:
    explicit VXImageContent(VXContent* parent);
    ~VXImageContent() override;

    void layoutContent() override;
    void draw(VXDrawingContext* context) override;
    VXRect contentRect() override;

    void setImageUsingGravatar(std::string const& address, unsigned int size);
    void setImageUsingUrl(std::string const& url);
    bool setImageUsingResource(std::string const& name, VXColor const& tint);
    bool setImageUsingPath(std::string const& path);
    // Replaces the picture by an owned oval crop of the size.
    void cropImageToOval(VXSize const& size);
    // Shows a picture the caller keeps alive and deletes.
    void setImageNoOwnership(VXImage* image);
    VXSize imageSize() const;
    VXImage* image() const { return _image; }
    bool ownsImage() const { return _ownsImage; }

private:
    // The picture to load into: the node's own, made afresh when the current one is shared.
    VXImage* ownImageForLoading();

    bool _ownsImage = true;
    VXImage* _image = nullptr;
};
