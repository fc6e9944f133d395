/*
 * Holds one requested data store location until the background threads have stopped, then saves it
 * in the settings and posts a reload of the home document. request() tries at once and otherwise
 * starts the poll timer; onPoll() tries again and cancels the timer when nothing is left to wait
 * for. An empty _location means that no request is pending.
 */
#include "homepages/VXDataStoreSwitch.h"

#include "home/VXSettingsDocument.h"
#include "mainwindow/VXAppHost.h"

VX_BEGIN_ACTIONMAP(VXDataStoreSwitch, VXActionTarget)
    VX_ACTION("", "datastoreswitch", onPoll)
VX_END_ACTIONMAP()

VXDataStoreSwitch::VXDataStoreSwitch()
{
    setTag("datastoreswitch");
}

VXDataStoreSwitch::~VXDataStoreSwitch()
{
    if (VXAppHost* app = theAppHost())
        app->cancelTimer("datastoreswitch", this);
}

VXDataStoreSwitch& VXDataStoreSwitch::shared()
{
    static VXDataStoreSwitch instance;
    return instance;
}

void VXDataStoreSwitch::request(std::string const& location)
{
    VXAppHost* app = theAppHost();
    if (!app || location.empty())
        return;
    _location = location;
    _app = app;
    // After an immediate success a timer from an earlier request may still run; its next poll
    // finds nothing pending and cancels it.
    if (!tryApply())
        app->scheduleTimer("datastoreswitch", this, kPollSeconds, true);
}

bool VXDataStoreSwitch::pending() const
{
    // A request counts only in the application it was made in; under another one, onPoll() just
    // drops the timer.
    return !_location.empty() && _app && _app == theAppHost();
}

void VXDataStoreSwitch::onPoll(std::string const&)
{
    VXAppHost* app = theAppHost();
    if (!app)
        return;
    if (!pending() || tryApply())
        app->cancelTimer("datastoreswitch", this);
}

bool VXDataStoreSwitch::tryApply()
{
    VXAppHost* app = theAppHost();
    VXSettingsDocument* settings = app ? app->settingsDocument() : nullptr;
    if (!settings)
        return true;
    // Asks again on every poll: a thread may have been started meanwhile.
    if (!app->stopBackgroundThreads())
        return false;
    settings->setDataDirectory(_location);
    settings->setDocumentModified(true);
    std::string error;
    settings->saveDocument(error);
    _location.clear();
    app->postReloadHomeDocument();
    return true;
}
