#pragma once

#include "BVControlPeer.h"

#include "widgets/VXNativeImageWidget.h"

class BVImageView;

// The peer of the image widget: avatars and pictures from resources or files.
class BVNativeImageWidget : public BVControlPeer<VXNativeImageWidget> {
public:
    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void setImageUsingGravatar(std::string const& address, unsigned int size) override;
    bool setImageUsingResource(std::string const& name, unsigned int width, unsigned int height) override;
    void setImageUsingUrl(std::string const& url);
    // The picture of a file; false, and the picture unchanged, when it is none.
    bool setImageUsingPath(std::string const& path, unsigned int width, unsigned int height);

    BVImageView* view() const;
};
