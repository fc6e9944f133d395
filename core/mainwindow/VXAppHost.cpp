/*
 * Keeps the global pointer to the application host: the first one constructed registers itself,
 * and its own destructor clears it.
 */
#include "mainwindow/VXAppHost.h"

namespace {

VXAppHost* gAppHost = nullptr;

} // namespace

VXAppHost* theAppHost()
{
    return gAppHost;
}

VXAppHost::VXAppHost()
{
    if (!gAppHost)
        gAppHost = this;
}

VXAppHost::~VXAppHost()
{
    if (gAppHost == this)
        gAppHost = nullptr;
}

bool VXAppHost::isQuitting() const
{
    return false;
}
