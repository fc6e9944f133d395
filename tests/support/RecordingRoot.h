#pragma once

#include "TestApp.h"

#include "widgets/VXCustomWidget.h"

#include <ostream>
#include <string>
#include <vector>

// One action as a widget received it.
struct SeenAction {
    std::string sender, message, extra;
    bool operator==(SeenAction const&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, SeenAction const& a)
{
    return out << "(" << a.sender << ", " << a.message << ", " << a.extra << ")";
}

// A window root stand-in: a custom widget that is its own root and lists every action that
// reaches it.
class RecordingRoot : public VXCustomWidget {
public:
    RecordingRoot() : VXCustomWidget("BVNativeCustomWidget", nullptr) { setTag("root"); }
    VXWidgetBase* root() override { return this; }
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        seen.push_back({sender, message, extra});
        return VXCustomWidget::action(sender, message, extra);
    }
    std::vector<SeenAction> seen;
};

// The test host with a recognisable colour table: entry i is (i / 100, 0, 0, 1).
class ColourTableTestApp : public TestApp {
public:
    ColourTableTestApp()
    {
        _colors.clear();
        for (int i = 0; i < VXApp::ColorCount; ++i)
            _colors.push_back(VXColor::colorWithFloats(static_cast<float>(i) / 100.0f, 0, 0, 1));
    }
    ~ColourTableTestApp() override { joinWorkers(); }
    void setColour(VXApp::ColorEnum index, VXColor const& c) { _colors[static_cast<size_t>(index)] = c; }
};
