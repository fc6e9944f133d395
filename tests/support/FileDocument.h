#pragma once

#include "FailingSaves.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "evaluators/VXExprCacheDocument.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXFileReader.h"
#include "workout/VXSaveTelling.h"
#include "workout/VXWorkoutDocument.h"

#include <atomic>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// Writes the document through writeDocument into the file at the path.
bool writeDocumentFile(VXDocumentBase& document, std::string const& path, std::string& error);
// Takes a document that is going away off the test host's list of open documents.
void forgetClosedDocument(VXDocumentBase* document);
// Runs before each save of a file document, with the path it goes to, on the thread that saves;
// set it while no document saves. A save the hook makes itself runs it again.
using SaveHook = std::function<void(VXDocumentBase& document, std::string const& path)>;
void setSaveHook(SaveHook hook);
void runSaveHook(VXDocumentBase& document, std::string const& path);

// Reads the file at the path into a new document of that kind; null, with the error, when it
// does not load.
template <class Document>
Document* loadFileDocument(std::string const& path, std::string const& extension, std::string& error)
{
    VXFileReader reader(path);
    auto* document = new Document(path);
    if (!document->loadDocument(&reader, extension, error)) {
        delete document;
        return nullptr;
    }
    return document;
}

// Writes a saved athlete of that name into data/<folder>/<file>.zyl4athlete.
void writeAthleteFile(std::string const& dataFolder, std::string const& folder, std::string const& file,
                      std::string const& lastName, std::string const& firstName);

// A document of the tests over a real file: saving writes it into its path, and closing works
// as the platform does, deleting the document when its last reference goes.
template <class Base>
class FileDocument : public Base {
public:
    explicit FileDocument(std::string path = std::string()) : _path(std::move(path)) {}

    void setPath(std::string const& path) { _path = path; }

    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const& path, std::string& error) override
    {
        _path = path;
        return saveDocument(error);
    }
    bool saveDocument(std::string& error) override
    {
        runSaveHook(*this, _path);
        if (FailingSaves::fails(*this, _path, error))
            return false;
        bool saved = false;
        // A workout saves through its own file writer, which refuses one that did not load completely.
        if constexpr (std::is_base_of_v<VXWorkoutDocument, Base>)
            saved = this->writeDocumentToFile(_path, error);
        else
            saved = writeDocumentFile(*this, _path, error);
        if (saved) {
            this->noteDocumentModified(false);
            _modified = false;
            VXSaveTelling::saved(_path);
        }
        return saved;
    }
    void unsafeCloseDocument() override
    {
        this->unsafeReleaseDocument([this] {
            forgetClosedDocument(this);
            released();
            delete this;
        });
    }
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override
    {
        this->noteDocumentModified(modified);
        _modified = modified;
    }
    std::string absolutePath() const override { return _path; }

protected:
    // Runs when the last reference has gone, just before the document is deleted.
    virtual void released() {}

private:
    std::string _path;
    // Atomic as the platform's flag: a worker marks a document the main thread reads.
    std::atomic<bool> _modified{false};
};

using FileChart = FileDocument<VXChartDocument>;

// An athlete whose new charts and workouts are file documents, open on the test host like
// every document (a new workout as the athlete's child).
class FileAthlete : public FileDocument<VXAthleteDocument> {
public:
    using FileDocument::FileDocument;
    VXChartDocument* newChartDocument() override;
    VXWorkoutDocument* newWorkoutDocument() override;
    // Expression-result caches as files in the athlete's "Cache" folder, as the platform makes
    // them (athlete expressions over workouts, "meanmax(power)" among them, need them); a test
    // can turn them off.
    VXExprCacheDocument* newExprCacheDocument() override;
    static inline bool makesExprCaches = true;
};
using FileWorkout = FileDocument<VXWorkoutDocument>;
using FileExprCache = FileDocument<VXExprCacheDocument>;

// The home document in its file. The test owns it, so closing only gives back a reference; its
// new athletes are file documents open on the test host, and it installs no library unless a
// test's own home does.
class FileHome : public FileDocument<VXHomeDocument> {
public:
    using FileDocument::FileDocument;
    void unsafeCloseDocument() override { decrementReference(); }
    VXAthleteDocument* newAthlete() override;
    using VXHomeDocument::newAthlete;
    void installDefaultLibrary() override {}
};
