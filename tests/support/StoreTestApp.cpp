/*
 * Serves the core's document calls from real files in a temporary store folder. An open first
 * looks for the path among the documents already open; otherwise the file is checked, read by the
 * reader its extension selects, and attached to the application, the home document or an athlete.
 * The host must be installed before anything opens a document, and it must outlive the workers,
 * which may still open some. Settings and home documents it made itself are withdrawn from the
 * application before they are deleted.
 */
#include "StoreTestApp.h"

#include "PlainDocument.h"

#include "runtime/VXFileAttributes.h"
#include "runtime/VXLock.h"
#include "runtime/VXStringHelpers.h"

#include <filesystem>

namespace fs = std::filesystem;

bool StoreSettings::isInDataStore(std::string const& path) const
{
    std::string const folder = dataDirectory();
    // With the folder "/t/Store" (8 bytes), "/t/Store/a" passes; "/t/Store/" is too short to name
    // anything below the folder, and "/t/Store2/a" fails because byte 8 is '2', not a slash.
    return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

StoreDocuments::StoreDocuments(DocumentTestApp& app, std::string const& folder) : _app(app), _store(folder)
{
    fs::create_directories(_store);
    if (!app.settingsDocument()) {
        _settings = new StoreSettings;
        _settings->setDataDirectory(_store);
        app.setSettingsDocument(_settings);
    }
    if (!app.homeDocument()) {
        _home = new FileHome(app.appendToPath(_store, "ZYL4.zyl4home"));
        _home->incrementReference();
        std::string error;
        _home->saveDocument(error);
        app.setHomeDocument(_home);
    }
}

StoreDocuments::~StoreDocuments()
{
    // _home is null when the application already had a home document, and the application may have
    // been given another since; only the host's own is withdrawn, so no pointer to a deleted
    // document stays behind.
    if (_home && _app.homeDocument() == _home)
        _app.setHomeDocument(nullptr);
    delete _home;
    if (_settings && _app.settingsDocument() == _settings)
        _app.setSettingsDocument(nullptr);
    delete _settings;
}

std::string StoreDocuments::importFolder() const
{
    std::string error;
    return _app.homeDocument()->importDirectory(error);
}

void StoreDocuments::addAthlete(std::string const& folder, std::string const& lastName, std::string const& firstName)
{
    writeAthleteFile(_store, folder, folder, lastName, firstName);
    _app.homeDocument()->updateDocument();
}

StoreTestApp::StoreTestApp() : _documents(new StoreDocuments(*this, tempFolder() + "/Store"))
{
    setApplicationVersion("812");
    setDocumentHost(_documents);
}

StoreTestApp::~StoreTestApp()
{
    // Workers can still call the document host, so they end before it is detached and deleted.
    joinWorkers();
    setDocumentHost(nullptr);
    delete _documents;
}

void StoreTestApp::refuseOpen(std::string const& path)
{
    // An open on another thread reads the refused paths under this same mutex.
    VXLock lock("refuse", documentMutex());
    _documents->refuseOpen(path);
}

bool StoreTestApp::placeInImport(std::string const& source, std::string const& name) const
{
    std::error_code ec;
    fs::copy_file(source, fs::path(importFolder()) / name, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

VXDocumentBase* StoreTestApp::open(std::string const& path)
{
    std::string error;
    return safeOpenDocument(path, error);
}

bool StoreTestApp::logContains(std::string const& text) const
{
    for (std::string const& line : logLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}


VXDocumentBase* StoreDocuments::findOpen(std::string const& path) const
{
    // A chart may have been closed since it was listed, so its pointer is checked before
    // absolutePath() reads through it.
    for (VXDocumentBase* chart : _charts)
        if (_app.unsafeIsValidDocument(chart) && chart->absolutePath() == path)
            return chart;
    VXHomeDocument* home = _app.homeDocument();
    if (!home)
        return nullptr;
    // The explorer of a window opens the home document by its path too.
    if (home->absolutePath() == path)
        return home;
    if (VXDocumentBase* athlete = home->findChildDocument(path))
        return athlete;
    for (VXDocumentBase* athlete : home->children())
        if (VXDocumentBase* workout = athlete->findChildDocument(path))
            return workout;
    return nullptr;
}

VXDocumentBase* StoreDocuments::open(std::string const& path, std::string& error)
{
    if (VXDocumentBase* open = findOpen(path))
        return DocumentTestApp::reopenDocument(open);
    VXFileAttributes attributes;
    VXHomeDocument* home = _app.homeDocument();
    // A refused path, a missing file and a folder all end in the same error, so the caller cannot
    // tell a refusal from a real absence.
    if (!home || _refused.count(path) || !_app.fileAttributes(path, attributes) ||
        attributes.fileType() != VXFileAttributes::RegularFile) {
        error = "The file could not be found.";
        return nullptr;
    }
    std::string const extension = lowercase(_app.pathExtension(path));
    if (extension == VXChartDocument::defaultExtension()) {
        // Charts stand alone, as the platform opens them.
        std::erase_if(_charts, [this](VXDocumentBase* chart) { return !_app.unsafeIsValidDocument(chart); });
        auto* chart = loadFileDocument<FileChart>(path, extension, error);
        if (chart) {
            chart->incrementReference();
            _app.openDocument(chart);
            _charts.push_back(chart);
        }
        return chart;
    }
    if (extension == VXAthleteDocument::defaultExtension()) {
        auto* athlete = loadFileDocument<FileAthlete>(path, extension, error);
        if (athlete)
            _app.openChildDocument(home, athlete);
        return athlete;
    }

    VXAthleteDocument* parent = _app.openAthleteParent(path);
    if (!parent) {
        error = "The file is not in an athlete's folder.";
        return nullptr;
    }
    VXDocumentBase* workout = extension == VXExprCacheDocument::defaultExtension()
                                  ? static_cast<VXDocumentBase*>(loadFileDocument<FileExprCache>(path, extension, error))
                                  : loadFileDocument<FileWorkout>(path, extension, error);
    if (!workout) {
        // No workout came of it, so the reference that openAthleteParent took on its behalf is
        // given back; otherwise the athlete would stay open.
        parent->unsafeCloseDocument();
        return nullptr;
    }
    // The hook sees the workout before it is attached to its athlete; a document that is no
    // workout fails the cast and passes by.
    if (auto* read = dynamic_cast<VXWorkoutDocument*>(workout); read && _readHook)
        _readHook(*read, path);
    // openAthleteParent took the parent's reference for the workout.
    _app.openChildDocument(parent, workout, false);
    return workout;
}
