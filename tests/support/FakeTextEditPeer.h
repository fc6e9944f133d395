#pragma once

#include "FakePeer.h"

#include "runtime/VXColor.h"
#include "ui/VXNativeTextEditWidget.h"

#include <string>

class FakeTextEditPeer : public FakePeer<VXNativeTextEditWidget> {
public:
    bool editable = true;
    VXColor background, alternate, textColour;
    std::string html;
    bool remoteAllowed = false;
    void setEditable(bool e) override { editable = e; }
    void setBackgroundColor(VXColor const& c) override { background = c; }
    void setAlternateBackgroundColor(VXColor const& c) override { alternate = c; }
    void setTextColor(VXColor const& c) override { textColour = c; }
    void appendHtml(std::string const& page, bool remote) override
    {
        html += page;
        remoteAllowed = remoteAllowed || remote;
    }
};
