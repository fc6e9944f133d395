#pragma once

#include "widgets/VXNativeImageWidget.h"
#include "widgets/VXWidgetBase.h"

#include <string>

// An image view over "BVNativeImageWidget".
class VXImageWidget : public VXWidgetBase {
public:
    explicit VXImageWidget(VXWidgetBase* parent);
    ~VXImageWidget() override;

    VXNativeImageWidget* nativeWidget() const override;

    void setImageUsingGravatar(std::string const& address, unsigned int size);
    // False without a peer or when the resource was not found.
    bool setImageUsingResource(std::string const& name, unsigned int width, unsigned int height);
};
