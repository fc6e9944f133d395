#include "app/VXApp.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXDateTime.h"
#include "setup/VXImportFilesThread.h"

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
        // A file waiting for import names its athlete at the front of its file name; a name that
        // does not parse (or could lead out of the store) has no athlete.
        VXDateTime start;
        if (!VXImportFilesThread::parseFilename(path, name, start))
            return nullptr;
        // A name her folder had before start-up moved it to her new one is still hers.
        std::string const moved = _homeDocument->folderForImportName(name);
        if (!moved.empty())
            name = moved;
        folder = appendToPath(store, name);
    }
    // A name from the store's layout is one folder below the store, never a way out of it.
    if (!VXImportFilesThread::isSafeUniqueName(name))
        return nullptr;

    std::string const athletePath = appendToPath(folder, name + "." + VXAthleteDocument::defaultExtension());
    return dynamic_cast<VXAthleteDocument*>(unsafeOpenDocument(athletePath, error));
}
