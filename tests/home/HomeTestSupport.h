#pragma once

#include "TestDocument.h"
#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

// An athlete document of the home tests: plain fields, saved through writeDocument into its file.
class HomeTestAthlete : public VXAthleteDocument {
public:
    explicit HomeTestAthlete(std::string const& path = std::string()) : _path(path) {}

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

// The home document of the tests: its file at a path of the test, saved through writeDocument;
// the shell's new athlete is a HomeTestAthlete child.
class TestHome : public VXHomeDocument {
public:
    explicit TestHome(std::string const& path = std::string()) : _path(path) {}

    void setPath(std::string const& path) { _path = path; }
    int libraryInstalls() const { return _installs; }
    void setRefuseNewAthlete(bool refuse) { _refuseNewAthlete = refuse; }

    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const& path, std::string& error) override;
    bool saveDocument(std::string& error) override;
    void unsafeCloseDocument() override { decrementReference(); }
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override { _modified = modified; }
    std::string absolutePath() const override { return _path; }
    VXAthleteDocument* newAthlete() override;
    void installDefaultLibrary() override { ++_installs; }
    using VXHomeDocument::newAthlete;

private:
    std::string _path;
    bool _modified = false;
    int _installs = 0;
    bool _refuseNewAthlete = false;
};

class TestSettings : public VXSettingsDocument {
public:
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return true; }
    bool saveDocument(std::string&) override { return true; }
    void unsafeCloseDocument() override {}
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override { _modified = modified; }
    std::string absolutePath() const override { return ""; }
    bool isInDataStore(std::string const&) const override { return false; }

private:
    bool _modified = false;
};

// A test host that reports a supported build and opens athlete files as children of the
// registered home document, counting the opens.
class HomeTestApp : public DocumentTestApp {
public:
    std::string applicationVersion() const override { return "412"; }
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override;
    VXDocumentBase* unsafeFindOpenDocument(std::string const& path) const override;

    std::atomic<int> opens{0};
    // Paths that open although the file cannot be read (for the tests of open athletes).
    std::map<std::string, VXDocumentBase*> extraOpen;

    // The lines of the application log.
    std::vector<std::string> logLines() const;
};

// Writes a saved athlete of that name into data/<folder>/<file>.zyl4athlete.
void writeAthleteFile(std::string const& dataFolder, std::string const& folder, std::string const& file,
                      std::string const& lastName, std::string const& firstName);
