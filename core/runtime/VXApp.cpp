#include "runtime/VXApp.h"

#include "runtime/VXClass.h"

namespace {
VXApp* gApp = nullptr;
}

VXApp* theVXApp()
{
    return gApp;
}

VXApp::VXApp()
{
    if (!gApp)
        gApp = this;
}

VXApp::~VXApp()
{
    if (gApp == this)
        gApp = nullptr;
}

VX_BEGIN_ACTIONMAP(VXApp, VXActionTarget)
VX_END_ACTIONMAP()

void VXApp::onReady() {}

bool VXApp::stopBackgroundThreads()
{
    return true;
}

int VXApp::comparePaths(std::string const& a, std::string const& b) const
{
    return a.compare(b);
}

std::string VXApp::searchForTessendorfiaDat()
{
    return "";
}

std::string VXApp::platformPathToUniformPath(std::string const& path)
{
    return path;
}

std::string VXApp::uniformPathToPlatformPath(std::string const& path)
{
    return path;
}

VXFont* VXApp::font(float, bool, bool, bool)
{
    return nullptr;
}

VXFont* VXApp::font(std::string const&)
{
    return nullptr;
}

VXColor VXApp::color(ColorEnum index) const
{
    if (index < 0 || static_cast<size_t>(index) >= _colors.size())
        return colorBlack;
    return _colors[static_cast<size_t>(index)];
}

int VXApp::testHandler() const
{
    return 0;
}
