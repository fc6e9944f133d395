/*
 * Sets up the application object that the core reaches through theVXApp(), and tears it down
 * again. The constructor claims the global pointer first, then creates the tile queue, installs
 * the hooks through which the interface layer calls back, and creates the font factory by class
 * name. Font requests go to that factory and give null without it. In the destructor the
 * background threads end first and the pointer is cleared last.
 */
#include "app/VXApp.h"

#include "chartviews/VXAthleteGraphWidget.h"
#include "dialogs/VXDialogPageBase.h"
#include "drawing/VXTileQueue.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXClass.h"
#include "runtime/VXThread.h"
#include "widgets/VXActiveRoot.h"
#include "widgets/VXFont.h"
#include "widgets/VXFontFactory.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

VXApp* gApp = nullptr;

// Font styles share cached fonts; retagging one must not race with another thread's retagging.
std::mutex gFontTagMutex;

char const* const kTagsHelpVideo = "https://www.youtube.com/watch?v=Zq4tG7sHlp1";
char const* const kQuenlorHelpVideo = "https://www.youtube.com/watch?v=Qn7lKq2Hlp3";

template <class T>
void deleteAndClear(T*& pointer)
{
    // Cleared so that tileQueue() gives null, not a dangling pointer, while the rest of the
    // destruction runs.
    delete pointer;
    pointer = nullptr;
}

VXCustomWidget* activeWindowRoot()
{
    return gApp ? gApp->activeRoot() : nullptr;
}

VXWidgetBase* makeAthleteGraphWidget(VXCustomWidget* parent)
{
    return new VXAthleteGraphWidget(parent);
}

} // namespace

VXApp* theVXApp()
{
    return gApp;
}

VXApp::VXApp()
{
    // Only the first object claims the pointer; a further one leaves it, and the application's
    // tile queue, as they are.
    if (!gApp)
        gApp = this;
    _tileQueue = new VXTileQueue;
    // What the interface layer reaches of the application, its windows and its charts.
    if (gApp == this)
        VXTileQueue::setApplicationQueue(_tileQueue);
    VXActiveRoot::install(&activeWindowRoot);
    VXDialogPageBase::registerWidgetMaker("VXAthleteGraphWidget", &makeAthleteGraphWidget);

    VXObject* factory = VXClass::createObject("BVFontFactory");
    // An object of another type is deleted below and the member stays null, which both font()
    // overloads check.
    _fontFactory = dynamic_cast<VXFontFactory*>(factory);
    if (!_fontFactory)
        delete factory;
}

VXApp::~VXApp()
{
    // The threads use the mutex, fonts and units: they end before any of those goes (the mutex
    // and the units go with the document host, after this).
    finishBackgroundThreads();
    deleteAndClear(_tileQueue);
    deleteAndClear(_fontFactory);
    if (gApp == this)
        gApp = nullptr;
}

VX_BEGIN_ACTIONMAP(VXApp, VXActionTarget)
    VX_ACTION("tagshelp", "clicked", onTagHelpClicked)
    VX_ACTION("qlhelp", "clicked", onQuenlorHelpClicked)
    VX_ACTION("chartlink", "completed", onLinkDownloaded)
    VX_ACTION("chartlink", "givenup", onLinkGivenUp)
VX_END_ACTIONMAP()

void VXApp::onTagHelpClicked(std::string const&)
{
    launchBrowser(kTagsHelpVideo);
}

void VXApp::onQuenlorHelpClicked(std::string const&)
{
    launchBrowser(kQuenlorHelpVideo);
}

VXFont* VXApp::font(float size, bool bold, bool italic, bool fixedPitch)
{
    return _fontFactory ? _fontFactory->font(size, bold, italic, fixedPitch) : nullptr;
}

VXFont* VXApp::font(std::string const& style)
{
    if (!_fontFactory)
        return nullptr;

    // A style other than "h1" to "h6" keeps these defaults, 100 and regular. "h3" and "h5" differ
    // only in weight.
    float size = 100.0f;
    bool bold = false;
    if (style == "h1") {
        size = 108.33333f;
    } else if (style == "h2") {
        size = 108.33333f;
        bold = true;
    } else if (style == "h3") {
        size = 83.33333f;
    } else if (style == "h4") {
        size = 116.66667f;
    } else if (style == "h5") {
        size = 83.33333f;
        bold = true;
    } else if (style == "h6") {
        size = 91.66667f;
    }

    VXFont* result = _fontFactory->font(size, bold, false, false);
    if (result) {
        std::lock_guard<std::mutex> guard(gFontTagMutex);
        // Two styles that resolve to one shared font take turns with its tag: it names the style
        // asked for last.
        if (result->tag() != style)
            result->setTag(style);
    }
    return result;
}

