#pragma once

#include "FileDocument.h"
#include "PlainDocument.h"
#include "TestDocument.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

// The home document of the tests: its file at a path of the test, saved through writeDocument;
// the shell's new athlete is a FileAthlete child.
class TestHome : public FileHome {
public:
    using FileHome::FileHome;

    int libraryInstalls() const { return _installs; }
    void setRefuseNewAthlete(bool refuse) { _refuseNewAthlete = refuse; }

    VXAthleteDocument* newAthlete() override;
    using VXHomeDocument::newAthlete;
    void installDefaultLibrary() override { ++_installs; }

private:
    int _installs = 0;
    bool _refuseNewAthlete = false;
};

// A test host that reports a supported build and opens athlete files as children of the
// registered home document, counting the opens.
class HomeTestApp : public DocumentTestApp {
public:
    HomeTestApp() { setApplicationVersion("412"); }
    ~HomeTestApp() override { joinWorkers(); }
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override;
    VXDocumentBase* unsafeFindOpenDocument(std::string const& path) const override;

    std::atomic<int> opens{0};
    // Paths that open although the file cannot be read (for the tests of open athletes).
    std::map<std::string, VXDocumentBase*> extraOpen;
};
