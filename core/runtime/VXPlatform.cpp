#include "runtime/VXPlatform.h"

#include <cstdlib>
#include <mutex>

namespace {

VXPlatform* gPlatform = nullptr;

} // namespace

VXPlatform* theVXPlatform()
{
    return gPlatform;
}

VXPlatform::VXPlatform()
{
    if (!gPlatform)
        gPlatform = this;
}

VXPlatform::~VXPlatform()
{
    if (gPlatform == this)
        gPlatform = nullptr;
}

namespace {

// Walks the components of a folder path in place: "/" first for an absolute path, then each
// name between separators. Gives false at the end.
class ComponentWalker {
public:
    explicit ComponentWalker(std::string const& path) : _path(path), _rootPending(!path.empty() && path[0] == '/') {}

    bool next(std::string& component)
    {
        if (_rootPending) {
            _rootPending = false;
            component.assign(1, '/');
            return true;
        }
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

int VXPlatform::comparePaths(std::string const& a, std::string const& b) const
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
            if (moreA != moreB)
                return moreA ? 1 : -1;
            break;
        }
        if (int result = utf8CompareNoCase(componentA, componentB))
            return result;
    }

    if (int result = utf8CompareNoCase(removePathExtension(a), removePathExtension(b)))
        return result;
    return utf8CompareNoCase(pathExtension(a), pathExtension(b));
}

std::string VXPlatform::searchForTessendorfiaDat()
{
    return "";
}

std::string VXPlatform::platformPathToUniformPath(std::string const& path)
{
    return path;
}

std::string VXPlatform::uniformPathToPlatformPath(std::string const& path)
{
    return path;
}

VXColor VXPlatform::color(ColorEnum index) const
{
    std::shared_lock<std::shared_mutex> guard(_colorsMutex);
    if (index < 0 || static_cast<size_t>(index) >= _colors.size())
        return colorBlack;
    return _colors[static_cast<size_t>(index)];
}

bool VXPlatform::isDeveloperMachine() const
{
    // Developer mode is switched on from the environment: ZYL4_DEVELOPER set to anything but "" or "0".
    char const* value = std::getenv("ZYL4_DEVELOPER");
    return value && *value && std::string(value) != "0";
}

int VXPlatform::testHandler() const
{
    return 0;
}
