#pragma once

#include "FakePeer.h"

#include "runtime/VXColor.h"
#include "ui/VXNativeButtonWidget.h"

#include <string>

class FakeButtonPeer : public FakePeer<VXNativeButtonWidget> {
public:
    unsigned int borderMask = 0;
    std::string image;
    VXColor plain, pushed, disabled, mouseover;
    int colourSets = 0;
    void setBorderMask(unsigned int mask) override { borderMask = mask; }
    bool setImageUsingResource(std::string const& name) override
    {
        image = name;
        return true;
    }
    void setColors(VXColor const& p, VXColor const& pu, VXColor const& d, VXColor const& m) override
    {
        plain = p;
        pushed = pu;
        disabled = d;
        mouseover = m;
        ++colourSets;
    }
    // (owner tag, "clicked", "") through action, as a real button does.
    void userClicks();
};
