#pragma once

#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"

#include <atomic>
#include <string>
#include <utility>

// A document of the tests with the platform operations over plain fields: saving succeeds
// without writing anything, and closing leaves it alone, since the test owns it.
template <class Base>
class PlainDocument : public Base {
public:
    explicit PlainDocument(std::string path = std::string()) : _path(std::move(path)) {}

    void setPath(std::string const& path) { _path = path; }

    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return true; }
    bool saveDocument(std::string&) override { return true; }
    void unsafeCloseDocument() override {}
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override { _modified = modified; }
    std::string absolutePath() const override { return _path; }

private:
    std::string _path;
    // Atomic as the platform's flag: a worker marks a document the main thread reads.
    std::atomic<bool> _modified{false};
};

// A home document that makes no athletes and installs no library.
class PlainHome : public PlainDocument<VXHomeDocument> {
public:
    using PlainDocument::PlainDocument;
    VXAthleteDocument* newAthlete() override { return nullptr; }
    using VXHomeDocument::newAthlete;
    void installDefaultLibrary() override {}
};

// Settings whose data store holds no path.
class PlainSettings : public PlainDocument<VXSettingsDocument> {
public:
    using PlainDocument::PlainDocument;
    bool isInDataStore(std::string const&) const override { return false; }
};
