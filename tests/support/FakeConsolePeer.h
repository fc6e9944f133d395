/*
 * Collects console output in one string, with the last colours set, for tests to read back; clear
 * empties the text but leaves the colours and the ready flag.
 */
#pragma once

#include "FakePeer.h"

#include "runtime/VXColor.h"
#include "widgets/VXNativeConsoleWidget.h"

#include <string>

class FakeConsolePeer : public FakePeer<VXNativeConsoleWidget> {
public:
    std::string text;
    bool isReady = false;
    VXColor textColour, backgroundColour;
    void setTextColor(VXColor const& c) override { textColour = c; }
    void setBackgroundColor(VXColor const& c) override { backgroundColour = c; }
    void addString(std::string const& s) override { text += s; }
    void clear() override { text.clear(); }
    void ready() override { isReady = true; }
};
