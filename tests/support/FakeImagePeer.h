/*
 * Keeps the arguments of the latest gravatar request and the latest resource name in public fields
 * for tests to read; no picture is fetched or decoded here.
 */
#pragma once

#include "FakePeer.h"

#include "widgets/VXNativeImageWidget.h"

#include <string>

class FakeImagePeer : public FakePeer<VXNativeImageWidget> {
public:
    std::string gravatar;
    unsigned int gravatarSize = 0;
    std::string resource;
    void setImageUsingGravatar(std::string const& address, unsigned int size) override
    {
        gravatar = address;
        gravatarSize = size;
    }
    // Found when the application has the resource.
    bool setImageUsingResource(std::string const& name, unsigned int width, unsigned int height) override;
};
