#pragma once

#include "setup/VXImportSource.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DocumentBase;

// The list of open platform documents, which it owns, and the makers of the six kinds by type
// identifier. Made once by the application object. The list has a lock of its own: documents
// open on the import thread while the main thread looks for its windows' documents.
class BVDocumentController {
public:
    BVDocumentController();
    ~BVDocumentController();

    BVDocumentController(BVDocumentController const&) = delete;
    BVDocumentController& operator=(BVDocumentController const&) = delete;

    // The open documents in the order they were added (a copy).
    std::vector<DocumentBase*> documents() const;
    bool containsDocument(DocumentBase const* document) const;
    // The open document whose file is at the path (compared as given); null when none.
    DocumentBase* documentForPath(std::string const& path) const;

    // Takes ownership.
    void addDocument(DocumentBase* document);
    // Takes the document off the list; it is deleted once the caller's stack has unwound
    // (main thread), or at the latest with the controller.
    void removeDocument(DocumentBase* document);
    // Deletes the documents taken off the list (main thread).
    void deleteRemoved();
    // Deletes every document, open or not, children before their parents (main thread, at the end).
    void discardAll();

    // A platform document of the kind the type names; null for a type no kind declares.
    static DocumentBase* makeDocumentOfClass(std::string const& type);
    // A new document of the type without a file; null with an error on failure.
    DocumentBase* makeUntitledDocumentOfType(std::string const& type, std::string& error);

    // A file handed to the application (on its command line): chart files and packs go to the
    // chart library, workout files to the import; a file inside the data store, or any file
    // while no data store is open, is left alone. False with the reason for anything else: "Unable
    // to recognize the contents of that file.", or that it is no regular file (a pipe or a device,
    // which is never opened).
    bool openDocumentWithContentsOfFile(std::string const& path, std::string& error);
    // The files handed over together, each as above, with one import page for all their workout
    // files; the files refused go with that page, which tells them in the import's outcome.
    // Returns those files with their reasons when no page took them.
    std::vector<VXImportSource::Refused> openDocumentsWithContentsOfFiles(std::vector<std::string> const& paths);
    // Whether the file's name is one of a workout file that the import reads (a drop on the window
    // and a hand-over take these as workouts, whatever the import then finds in them).
    static bool hasWorkoutFileName(std::string const& path);

    // At the quit's start, before anything waits (main thread): the person's unsaved edits of each
    // document the main thread holds are kept for the next start, until their save or the close
    // that tells of them, so that a quit cut before its save pass reached them still tells them.
    void keepUnsavedEdits();
    // Before the application ends: every modified document is saved; a failure is only logged,
    // and told once, as the document closes. While workers still run, only the documents the main thread
    // holds, each under the document mutex as a window's save: a workout a worker alone opened,
    // or the sync claimed, is still being changed there.
    enum class Review { All, WhileWorkersRun };
    void reviewUnsavedDocuments(Review review = Review::All);

private:
    mutable std::mutex _mutex;
    std::vector<std::unique_ptr<DocumentBase>> _documents;
    std::vector<std::unique_ptr<DocumentBase>> _removed;
};
