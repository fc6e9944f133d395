#pragma once

#include "FileDocument.h"
#include "PlainDocument.h"
#include "TestDocument.h"

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Settings that name the store; a path is in it when it lies below the store's folder.
class StoreSettings : public PlainSettings {
public:
    bool isInDataStore(std::string const& path) const override;
};

// A data store in a folder, with the platform side of the documents over real files: athlete
// files open as children of the home document, chart files on their own, every other file
// opens as a workout (its reader chosen by the extension) under the athlete that
// openAthleteParent finds. Documents are saved into their files and closed by reference count,
// as the platform does. It gives the application its settings (naming the store) and its home
// document, unless it has them already.
class StoreDocuments : public TestApp::DocumentHost {
public:
    StoreDocuments(DocumentTestApp& app, std::string const& folder);
    ~StoreDocuments() override;

    std::string const& storeFolder() const { return _store; }
    std::string importFolder() const;
    // Writes the athlete file <store>/<folder>/<folder>.zyl4athlete and brings the home's athlete
    // cache up to date. Main thread. The folder is the one the names give ("Last_First"), or the
    // home document moves the athlete there.
    void addAthlete(std::string const& folder, std::string const& lastName, std::string const& firstName);
    // Paths whose open fails as a missing file would; under the document mutex.
    void refuseOpen(std::string const& path) { _refused.insert(path); }
    // Runs on every workout read from a file, before it is handed out (any thread that opens
    // one); set it while no document opens.
    using ReadHook = std::function<void(VXWorkoutDocument& workout, std::string const& path)>;
    void setReadHook(ReadHook hook) { _readHook = std::move(hook); }

    VXDocumentBase* open(std::string const& path, std::string& error) override;
    VXDocumentBase* findOpen(std::string const& path) const override;

private:
    DocumentTestApp& _app;
    std::string _store;
    std::set<std::string> _refused;
    ReadHook _readHook;
    std::vector<VXDocumentBase*> _charts; // open chart files; closed ones drop out on the next open
    VXSettingsDocument* _settings = nullptr;
    VXHomeDocument* _home = nullptr;
};

// A test host over a data store in its temporary folder.
class StoreTestApp : public DocumentTestApp {
public:
    StoreTestApp();
    ~StoreTestApp() override;

    std::string const& storeFolder() const { return _documents->storeFolder(); }
    std::string importFolder() const { return _documents->importFolder(); }
    VXHomeDocument* home() const { return homeDocument(); }
    void addAthlete(std::string const& folder, std::string const& lastName, std::string const& firstName)
    {
        _documents->addAthlete(folder, lastName, firstName);
    }
    void refuseOpen(std::string const& path);
    void setReadHook(StoreDocuments::ReadHook hook) { _documents->setReadHook(std::move(hook)); }

    // Copies a file into the import folder under that name; false when the source is missing.
    bool placeInImport(std::string const& source, std::string const& name) const;
    // Opens a document by path under the document mutex, as the core does; the caller closes it.
    VXDocumentBase* open(std::string const& path);
    bool logContains(std::string const& text) const;

private:
    StoreDocuments* _documents = nullptr;
};
