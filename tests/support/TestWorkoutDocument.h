#pragma once

#include "workout/VXWorkoutDocument.h"

#include <string>

// A workout document of the test host: the platform operations over plain fields. The workout's
// file, update and load operations answer as an empty, up-to-date document would.
class TestWorkoutDocument : public VXWorkoutDocument {
public:
    explicit TestWorkoutDocument(std::string const& path = std::string()) : _path(path) {}

    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const& path, std::string& error) override
    {
        _path = path;
        return saveDocument(error);
    }
    bool saveDocument(std::string&) override
    {
        _modified = false;
        return true;
    }
    void unsafeCloseDocument() override
    {
        unsafeReleaseDocument([this] { delete this; });
    }
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override { _modified = modified; }
    std::string absolutePath() const override { return _path; }
    bool needsUpdateDocument() override { return false; }
    void updateDocument() override {}
    bool loadDocument(VXReader*, std::string const&, std::string&) override { return false; }
    bool writeDocument(VXWriter*) override { return false; }

private:
    std::string _path;
    bool _modified = false;
};
