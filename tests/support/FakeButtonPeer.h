#pragma once

#include "FakePeer.h"

#include "runtime/VXColor.h"
#include "ui/VXNativeButtonWidget.h"

#include <string>

class FakeButtonPeer : public FakePeer<VXNativeButtonWidget> {
public:
    unsigned int borderMask = 15;
    std::string image;
    std::string title;
    bool on = false;
    static bool acceptImages;      // the answer of setImageUsingResource for new peers
    bool imageAccepted = acceptImages;
    VXSize fittedSize{60, 21};     // what sizeToContent gives the frame (origin kept)
    int sizeToContents = 0;

    void sizeToContent() override
    {
        ++sizeToContents;
        frame.setSize(fittedSize);
    }
    bool setImageUsingResource(std::string const& name) override
    {
        _imageResource = name;
        image = name;
        return imageAccepted;
    }
    void setFont(VXFont const* font) override { _font = font; }
    void setText(std::string const& text) override { title = text; }
    std::string text() const override { return title; }
    void setType(ButtonType type) override { _type = type; }
    void setSelected(bool selected) override { on = selected; }
    bool selected() const override { return on; }
    void setBorderMask(unsigned int mask) override
    {
        _borderMask = mask;
        borderMask = mask;
    }
    void setExteriorRect(VXRect rect) override
    {
        if (rect.height() == 0)
            rect.setHeight(theVXApp() ? theVXApp()->standardWidgetHeight() : 21);
        FakePeer<VXNativeButtonWidget>::setExteriorRect(rect);
    }
    // A user click: the control changes its own state by kind, then reports through
    // buttonClicked, as a real button does.
    void userClicks();
};
