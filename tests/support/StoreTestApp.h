#pragma once

#include "TestDocument.h"
#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "workout/VXWorkoutDocument.h"

#include <atomic>
#include <set>
#include <string>
#include <vector>

// A data store in the host's temporary folder, with the platform side of the documents over real
// files: athlete files open as children of the home document, every other file opens as a
// workout (its reader chosen by the extension) under the athlete that openAthleteParent finds.
// Documents are saved into their files and closed by reference count, as the platform does.
class StoreTestApp : public DocumentTestApp {
public:
    StoreTestApp();
    ~StoreTestApp() override;

    std::string const& storeFolder() const { return _store; }
    std::string importFolder() const;
    VXHomeDocument* home() const { return homeDocument(); }

    // Writes the athlete file <store>/<folder>/<folder>.zyl4athlete and brings the home's athlete
    // cache up to date. Main thread. The folder is the one the names give ("Last_First"), or the
    // home document moves the athlete there.
    void addAthlete(std::string const& folder, std::string const& lastName, std::string const& firstName);
    // Copies a file into the import folder under that name; false when the source is missing.
    bool placeInImport(std::string const& source, std::string const& name) const;
    // Opens a document by path under the document mutex, as the core does; the caller closes it.
    VXDocumentBase* open(std::string const& path);
    // Lines of the application log.
    std::vector<std::string> logLines() const;
    bool logContains(std::string const& text) const;

    // Paths whose open fails as a missing file would.
    void refuseOpen(std::string const& path);
    std::atomic<int> workoutLoads{0};

    std::string applicationVersion() const override { return "812"; }
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override;
    VXDocumentBase* unsafeFindOpenDocument(std::string const& path) const override;

private:
    std::string _store;
    std::set<std::string> _refused;
};

// The athlete and workout documents of the store: plain platform fields over the native files.
class StoreAthlete : public VXAthleteDocument {
public:
    explicit StoreAthlete(std::string const& path) : _path(path) {}
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const& path, std::string& error) override;
    bool saveDocument(std::string& error) override;
    void unsafeCloseDocument() override;
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override { _modified = modified; }
    std::string absolutePath() const override { return _path; }

private:
    std::string _path;
    bool _modified = false;
};

class StoreWorkout : public VXWorkoutDocument {
public:
    explicit StoreWorkout(std::string const& path) : _path(path) {}
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const& path, std::string& error) override;
    bool saveDocument(std::string& error) override;
    void unsafeCloseDocument() override;
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override { _modified = modified; }
    std::string absolutePath() const override { return _path; }

private:
    std::string _path;
    bool _modified = false;
};
