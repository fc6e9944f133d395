#include "StoreTestApp.h"

#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXLock.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXStringHelpers.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool writeThrough(VXDocumentBase& document, std::string const& path, std::string& error)
{
    VXMemoryWriter writer(path);
    if (!document.writeDocument(&writer)) {
        error = "write failed";
        return false;
    }
    return stringToFile(path, std::string(reinterpret_cast<char const*>(writer.data()), writer.size()), error);
}

void forget(VXDocumentBase* document)
{
    if (auto* app = dynamic_cast<DocumentTestApp*>(theVXApp()))
        app->forgetDocument(document);
}

class StoreSettings : public VXSettingsDocument {
public:
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return true; }
    bool saveDocument(std::string&) override { return true; }
    void unsafeCloseDocument() override {}
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}
    std::string absolutePath() const override { return ""; }
    bool isInDataStore(std::string const& path) const override
    {
        std::string const folder = dataDirectory();
        return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
               path[folder.size()] == '/';
    }
};

class StoreHome : public VXHomeDocument {
public:
    explicit StoreHome(std::string const& path) : _path(path) {}
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const& path, std::string& error) override
    {
        _path = path;
        return saveDocument(error);
    }
    bool saveDocument(std::string& error) override
    {
        if (!writeThrough(*this, _path, error))
            return false;
        _modified = false;
        return true;
    }
    void unsafeCloseDocument() override { decrementReference(); }
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override { _modified = modified; }
    std::string absolutePath() const override { return _path; }
    void installDefaultLibrary() override {}
    VXAthleteDocument* newAthlete() override { return nullptr; }
    using VXHomeDocument::newAthlete;

private:
    std::string _path;
    bool _modified = false;
};

} // namespace

bool StoreAthlete::saveDocumentAs(std::string const& path, std::string& error)
{
    _path = path;
    return saveDocument(error);
}

bool StoreAthlete::saveDocument(std::string& error)
{
    if (!writeThrough(*this, _path, error))
        return false;
    _modified = false;
    return true;
}

void StoreAthlete::unsafeCloseDocument()
{
    unsafeReleaseDocument([this] {
        forget(this);
        delete this;
    });
}

bool StoreWorkout::saveDocumentAs(std::string const& path, std::string& error)
{
    _path = path;
    return saveDocument(error);
}

bool StoreWorkout::saveDocument(std::string& error)
{
    if (!writeDocumentToFile(_path, error))
        return false;
    _modified = false;
    return true;
}

void StoreWorkout::unsafeCloseDocument()
{
    unsafeReleaseDocument([this] {
        forget(this);
        delete this;
    });
}

StoreTestApp::StoreTestApp()
{
    _store = tempFolder() + "/Store";
    fs::create_directories(_store);
    auto* settings = new StoreSettings;
    settings->setDataDirectory(_store);
    setSettingsDocument(settings);
    auto* home = new StoreHome(appendToPath(_store, "ZYL4.zyl4home"));
    home->incrementReference();
    std::string error;
    home->saveDocument(error);
    setHomeDocument(home);
}

StoreTestApp::~StoreTestApp()
{
    finishBackgroundThreads();
    VXHomeDocument* home = homeDocument();
    setHomeDocument(nullptr);
    delete home;
    VXSettingsDocument* settings = settingsDocument();
    setSettingsDocument(nullptr);
    delete settings;
}

std::string StoreTestApp::importFolder() const
{
    std::string error;
    return homeDocument()->importDirectory(error);
}

void StoreTestApp::addAthlete(std::string const& folder, std::string const& lastName, std::string const& firstName)
{
    fs::path const dir = fs::path(_store) / folder;
    fs::create_directories(dir);
    StoreAthlete athlete((dir / (folder + ".zyl4athlete")).string());
    athlete.setLastName(lastName);
    athlete.setFirstName(firstName);
    std::string error;
    athlete.saveDocument(error);
    homeDocument()->updateDocument();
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

std::vector<std::string> StoreTestApp::logLines() const
{
    std::vector<std::string> lines;
    std::ifstream in((fs::path(logsPath()) / "zyl4.log").string());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool StoreTestApp::logContains(std::string const& text) const
{
    for (std::string const& line : logLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

void StoreTestApp::refuseOpen(std::string const& path)
{
    VXLock lock("refuse", documentMutex());
    _refused.insert(path);
}

VXDocumentBase* StoreTestApp::unsafeFindOpenDocument(std::string const& path) const
{
    VXHomeDocument* home = homeDocument();
    if (!home)
        return nullptr;
    if (VXDocumentBase* athlete = home->findChildDocument(path))
        return athlete;
    for (VXDocumentBase* athlete : home->children())
        if (VXDocumentBase* workout = athlete->findChildDocument(path))
            return workout;
    return nullptr;
}

VXDocumentBase* StoreTestApp::unsafeOpenDocument(std::string const& path, std::string& error)
{
    if (VXDocumentBase* open = unsafeFindOpenDocument(path)) {
        open->incrementReference();
        if (VXDocumentBase* parent = open->parentDocument())
            parent->incrementReference();
        return open;
    }
    VXFileAttributes attributes;
    VXHomeDocument* home = homeDocument();
    if (!home || _refused.count(path) || !fileAttributes(path, attributes) ||
        attributes.fileType() != VXFileAttributes::RegularFile) {
        error = "The file could not be found.";
        return nullptr;
    }
    std::string const extension = lowercase(pathExtension(path));
    VXFileReader reader(path);
    if (extension == VXAthleteDocument::defaultExtension()) {
        auto* athlete = new StoreAthlete(path);
        if (!athlete->loadDocument(&reader, extension, error)) {
            delete athlete;
            return nullptr;
        }
        home->addChildDocument(athlete);
        home->incrementReference();
        athlete->incrementReference();
        openDocument(athlete);
        return athlete;
    }

    VXAthleteDocument* parent = openAthleteParent(path);
    if (!parent) {
        error = "The file is not in an athlete's folder.";
        return nullptr;
    }
    auto* workout = new StoreWorkout(path);
    ++workoutLoads;
    if (!workout->loadDocument(&reader, extension, error)) {
        delete workout;
        parent->unsafeCloseDocument();
        return nullptr;
    }
    parent->addChildDocument(workout);
    workout->incrementReference();
    openDocument(workout);
    return workout;
}
