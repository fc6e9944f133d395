/*
 * Keeps a document's path and modified state in memory: saving here only clears that state, and
 * saving under a new path first takes the path over.
 */
#pragma once

#include "workout/VXWorkoutDocument.h"

#include <string>

// A workout document of the test host: the platform operations over plain fields.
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
        this->noteDocumentModified(false);
        _modified = false;
        return true;
    }
    // The release step deletes the object, so it has to come from new and must not be used once
    // that step has run.
    void unsafeCloseDocument() override
    {
        unsafeReleaseDocument([this] { delete this; });
    }
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override
    {
        // The base hears of the change while documentModified() still gives the old value.
        this->noteDocumentModified(modified);
        _modified = modified;
    }
    std::string absolutePath() const override { return _path; }

private:
    std::string _path;
    bool _modified = false;
};
