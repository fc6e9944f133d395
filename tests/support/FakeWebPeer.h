/*
 * Keeps the last address set and hands it back, without loading any page.
 */
#pragma once

#include "FakePeer.h"

#include "widgets/VXNativeWebWidget.h"

#include <string>

class FakeWebPeer : public FakePeer<VXNativeWebWidget> {
public:
    std::string address;
    std::string url() const override { return address; }
    void setUrl(std::string const& u) override { address = u; }
};
