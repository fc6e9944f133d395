#include "workout/VXDocumentHost.h"

#include "workout/VXSaveTelling.h"

#include "runtime/VXClass.h"
#include "runtime/VXLock.h"
#include "runtime/VXMutex.h"
#include "runtime/VXStringHelpers.h"
#include "vocabulary/VXAllUnits.h"
#include "vocabulary/VXUnits.h"

namespace {

VXDocumentHost* gDocumentHost = nullptr;

} // namespace

VXDocumentHost* theDocumentHost()
{
    return gDocumentHost;
}

VXDocumentHost::VXDocumentHost()
{
    if (!gDocumentHost)
        gDocumentHost = this;

    VXObject* mutex = VXClass::createObject("BVMutex");
    _documentMutex = dynamic_cast<VXMutex*>(mutex);
    if (!_documentMutex)
        delete mutex;
    // Without a registered mutex class the application is unusable, but construction must not crash.
    if (_documentMutex)
        _documentMutex->setTag("document");

    _allUnits = new VXAllUnits();
}

VXDocumentHost::~VXDocumentHost()
{
    // The application's own destructor has ended the threads that use the mutex and the units.
    delete _documentMutex;
    _documentMutex = nullptr;
    delete _allUnits;
    _allUnits = nullptr;
    if (gDocumentHost == this)
        gDocumentHost = nullptr;
}

VXDocumentBase* VXDocumentHost::safeOpenDocument(std::string const& path, std::string& error)
{
    VXLock lock("open " + path, _documentMutex);
    return unsafeOpenDocument(path, error);
}

void VXDocumentHost::setSettingsDocument(VXSettingsDocument* document)
{
    if (!document || !_settingsDocument)
        _settingsDocument = document;
}

void VXDocumentHost::setHomeDocument(VXHomeDocument* document)
{
    if (!document || !_homeDocument) {
        // A data store opened: what was told of the files of another tells nothing of its own.
        if (document && document != _homeDocument)
            VXSaveTelling::storeOpened();
        _homeDocument = document;
    }
}

VXUnits const* VXDocumentHost::unitsWithTag(std::string const& tag)
{
    return _allUnits ? _allUnits->unitsWithTag(tag) : &nullUnits;
}

VXUnits const* VXDocumentHost::unitsForVariable(std::string const& key, UnitsSystem system)
{
    return _allUnits ? _allUnits->unitsForVariable(key, system) : &nullUnits;
}

VXUnits const* VXDocumentHost::unitsWithName(std::string const& name, bool registerCustom)
{
    if (!_allUnits)
        return registerCustom ? &nullUnits : nullptr;
    if (registerCustom)
        return _allUnits->unitsWithName(name);
    std::string trimmed = name;
    trim(trimmed);
    for (auto const& [tag, units] : _allUnits->allUnits())
        if (!tag.empty() && utf8CompareNoCase(units->name(), trimmed) == 0)
            return units;
    return nullptr;
}

