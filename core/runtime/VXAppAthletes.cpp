#include "runtime/VXApp.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"

VXAthleteDocument* VXApp::openAthleteParent(std::string const& path)
{
    // The import folder comes from the home document: without one there is no athlete to find.
    if (!_settingsDocument || !_homeDocument || !_settingsDocument->isInDataStore(path))
        return nullptr;

    std::string const store = _settingsDocument->dataDirectory();
    std::string relative = removeDirectoryFromPath(path, store);
    if (relative == path)
        return nullptr;
    std::string name;
    while (!relative.empty()) {
        name = relative;
        std::string const parent = removeLastPathComponent(relative);
        if (parent == relative || parent == "/")
            break;
        relative = parent;
    }
    // A file directly in the store has no athlete folder.
    if (name.empty() || name == lastPathComponent(path))
        return nullptr;

    std::string error;
    std::string folder = appendToPath(store, name);
    std::string const importFolder = _homeDocument->importDirectory(error);
    if (!importFolder.empty() && compareExistingPaths(folder, importFolder)) {
        // TODO(file import): the athlete's name at the front of an import file name is parsed by
        // the import thread's parseFilename once it exists; until then such files have no parent.
        return nullptr;
    }
    // A name from the store's layout is one folder below the store, never a way out of it.
    if (name == "." || name == ".." || name.find('/') != std::string::npos)
        return nullptr;

    std::string const athletePath = appendToPath(folder, name + "." + VXAthleteDocument::defaultExtension());
    return dynamic_cast<VXAthleteDocument*>(unsafeOpenDocument(athletePath, error));
}
