/*
 * Builds and tears down the application's shared services and gives default answers that a host
 * subclass can override. The constructor creates the tile queue and units registry directly, but
 * the font factory and document mutex by class name, so those two can be null. Path comparison
 * relies on the host's own path and text operations. The settings and home documents are only
 * pointed to here: the destructor does not delete them. Colour reads take a shared lock, and font
 * tags have a lock of their own.
 */
#include "runtime/VXApp.h"

#include "drawing/VXTileQueue.h"
#include "runtime/VXClass.h"
#include "runtime/VXMutex.h"
#include "runtime/VXThread.h"
#include "vocabulary/VXAllUnits.h"
#include "vocabulary/VXStringHelpers.h"
#include "vocabulary/VXTranslate.h"
#include "vocabulary/VXUnits.h"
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
    // Clearing the pointer lets later teardown code see null instead of a dangling address.
    delete pointer;
    pointer = nullptr;
}

} // namespace

VXApp* theVXApp()
{
    return gApp;
}

VXApp::VXApp()
{
    // The first object constructed stays the global one; a later one does not replace it. Set
    // before the services are built, so theVXApp() already answers during their construction.
    if (!gApp)
        gApp = this;
    _tileQueue = new VXTileQueue;

    VXObject* factory = VXClass::createObject("BVFontFactory");
    // An object of the wrong type is deleted rather than leaked, and the field stays null; both
    // font lookups then return null.
    _fontFactory = dynamic_cast<VXFontFactory*>(factory);
    if (!_fontFactory)
        delete factory;

    VXObject* mutex = VXClass::createObject("BVMutex");
    _documentMutex = dynamic_cast<VXMutex*>(mutex);
    if (!_documentMutex)
        delete mutex;
    // Without a registered mutex class the application is unusable, but construction must not crash.
    if (_documentMutex)
        _documentMutex->setTag("document");

    _allUnits = new VXAllUnits();
}

VXApp::~VXApp()
{
    // The threads use the mutex, fonts and units: they end before any of those goes.
    finishBackgroundThreads();
    deleteAndClear(_tileQueue);
    deleteAndClear(_documentMutex);
    deleteAndClear(_fontFactory);
    deleteAndClear(_allUnits);
    // Cleared last, so theVXApp() still answers while the services are being deleted, and only by
    // the object that set it.
    if (gApp == this)
        gApp = nullptr;
}

// These rows are searched only while no target is set, because action passes everything on to a
// target first.
VX_BEGIN_ACTIONMAP(VXApp, VXActionTarget)
    VX_ACTION("tagshelp", "clicked", onTagHelpClicked)
    VX_ACTION("qlhelp", "clicked", onQuenlorHelpClicked)
VX_END_ACTIONMAP()

void VXApp::onTagHelpClicked(std::string const&)
{
    launchBrowser(kTagsHelpVideo);
}

void VXApp::onQuenlorHelpClicked(std::string const&)
{
    launchBrowser(kQuenlorHelpVideo);
}

namespace {

// Walks the components of a folder path in place: "/" first for an absolute path, then each
// name between separators. Gives false at the end.
class ComponentWalker {
public:
    // Keeps a reference, so the path must outlive the walker; comparePaths therefore holds both
    // folders in named locals.
    explicit ComponentWalker(std::string const& path) : _path(path), _rootPending(!path.empty() && path[0] == '/') {}

    bool next(std::string& component)
    {
        if (_rootPending) {
            _rootPending = false;
            component.assign(1, '/');
            return true;
        }
        // Skips runs of separators, so "/a//b/" yields "/", "a", "b" and then false, with no empty
        // component.
        while (_at < _path.size() && _path[_at] == '/')
            ++_at;
        if (_at >= _path.size())
            return false;
        size_t end = _path.find('/', _at);
        if (end == std::string::npos)
            end = _path.size();
        component.assign(_path, _at, end - _at);
        _at = end;
        return true;
    }

private:
    std::string const& _path;
    size_t _at = 0;
    bool _rootPending;
};

} // namespace

// Gives a negative, zero or positive order for sorting. Paths that differ only in case count as
// equal.
int VXApp::comparePaths(std::string const& a, std::string const& b) const
{
    if (utf8CompareNoCase(a, b) == 0)
        return 0;

    // Folders first, component by component, without building lists: this runs in every
    // comparison of a sort of long file lists.
    std::string const folderA = removeLastPathComponent(a);
    std::string const folderB = removeLastPathComponent(b);
    ComponentWalker walkA(folderA);
    ComponentWalker walkB(folderB);
    std::string componentA;
    std::string componentB;
    for (;;) {
        bool const moreA = walkA.next(componentA);
        bool const moreB = walkB.next(componentB);
        if (!moreA || !moreB) {
            // One folder contains the other, or one is empty: the shorter comes first, so files in
            // "/m" sort before files in "/m/x".
            if (moreA != moreB)
                return moreA ? 1 : -1;
            break;
        }
        if (int result = utf8CompareNoCase(componentA, componentB))
            return result;
    }

    // The extension decides only between files whose paths are otherwise equal.
    if (int result = utf8CompareNoCase(removePathExtension(a), removePathExtension(b)))
        return result;
    return utf8CompareNoCase(pathExtension(a), pathExtension(b));
}

std::string VXApp::searchForTessendorfiaDat()
{
    return "";
}

// Paths pass through unchanged in both directions unless the host overrides these.
std::string VXApp::platformPathToUniformPath(std::string const& path)
{
    return path;
}

std::string VXApp::uniformPathToPlatformPath(std::string const& path)
{
    return path;
}

VXFont* VXApp::font(float size, bool bold, bool italic, bool fixedPitch)
{
    return _fontFactory ? _fontFactory->font(size, bold, italic, fixedPitch) : nullptr;
}

VXFont* VXApp::font(std::string const& style)
{
    if (!_fontFactory)
        return nullptr;

    // A style not listed below keeps this size in regular weight.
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
        // The lock covers the comparison as well as the write, since another thread may be
        // changing the same tag. On a shared font the tag names the style requested last.
        std::lock_guard<std::mutex> guard(gFontTagMutex);
        if (result->tag() != style)
            result->setTag(style);
    }
    return result;
}

VXColor VXApp::color(ColorEnum index) const
{
    std::shared_lock<std::shared_mutex> guard(_colorsMutex);
    // The signed test comes first: a negative index would turn huge in the cast. An empty table
    // also gives black.
    if (index < 0 || static_cast<size_t>(index) >= _colors.size())
        return colorBlack;
    return _colors[static_cast<size_t>(index)];
}

void VXApp::setSettingsDocument(VXSettingsDocument* document)
{
    // The first document wins: a second is ignored until null has been passed to clear the field.
    if (!document || !_settingsDocument)
        _settingsDocument = document;
}

void VXApp::setHomeDocument(VXHomeDocument* document)
{
    if (!document || !_homeDocument)
        _homeDocument = document;
}

VXUnits const* VXApp::unitsWithTag(std::string const& tag)
{
    return _allUnits ? _allUnits->unitsWithTag(tag) : &nullUnits;
}

VXUnits const* VXApp::unitsForVariable(std::string const& key, UnitsSystem system)
{
    return _allUnits ? _allUnits->unitsForVariable(key, system) : &nullUnits;
}

VXUnits const* VXApp::unitsWithName(std::string const& name, bool registerCustom)
{
    // Without a registry, the caller who asked not to register still gets null, which means "no
    // such unit".
    if (!_allUnits)
        return registerCustom ? &nullUnits : nullptr;
    if (registerCustom)
        return _allUnits->unitsWithName(name);
    std::string trimmed = name;
    trim(trimmed);
    // A linear search that adds nothing. The entry with the empty tag is skipped, so it can never
    // match a name.
    for (auto const& [tag, units] : _allUnits->allUnits())
        if (!tag.empty() && utf8CompareNoCase(units->name(), trimmed) == 0)
            return units;
    return nullptr;
}

bool VXApp::isDeveloperMachine() const
{
    // Developer mode is switched on from the environment: ZYL4_DEVELOPER set to anything but "" or "0".
    char const* value = std::getenv("ZYL4_DEVELOPER");
    // Only the exact text "0" switches it off; "00" or "false" switches it on.
    return value && *value && std::string(value) != "0";
}

int VXApp::testHandler() const
{
    return 0;
}
