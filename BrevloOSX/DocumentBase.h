#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <QPointer>

#include "workout/VXDocumentBase.h"

class BVMainWindow;
class BVRootView;
class QRect;

// The platform side of one open document: owns the core document, reads and writes its file,
// keeps its file path, file type and edited state, and knows the root views and windows that
// show it. Listed by the document controller, which deletes it once it is closed.
//
// Made, read, saved and closed on the main thread or under the application's document mutex
// (the import thread opens workouts); the edited flag and the file path may be read anywhere.
class DocumentBase {
public:
    DocumentBase();
    virtual ~DocumentBase();

    DocumentBase(DocumentBase const&) = delete;
    DocumentBase& operator=(DocumentBase const&) = delete;

    VXDocumentBase* vxdoc() const { return _vxdoc; }
    // Deletes a core document that never opened (its read failed), without its closing hook.
    void discardCoreDocument();

    // The type identifier of the kind (for instance "com.harrowfen.zyl4home").
    virtual std::string preferredDocumentType() const = 0;
    // The writable types of the kind, its own identifier first.
    std::vector<std::string> writableTypes() const { return {preferredDocumentType()}; }
    // The file-name extension of the kind's type; "" when it has none.
    std::string defaultExtension() const;

    // A new, untitled document: the core document is made at once.
    bool initWithType(std::string const& type, std::string& error);
    // A document read from the file at the path under the type.
    bool initWithContentsOfFile(std::string const& path, std::string const& type, std::string& error);

    // Reads the bytes into the core document (made fresh or cleared, by kind).
    virtual bool readFromData(std::string const& bytes, std::string const& type, std::string& error);
    // The file's bytes in the type; false with an error for a foreign type or a failed write.
    virtual bool dataOfType(std::string const& type, std::string& bytes, std::string& error);
    // Saves in place: the bytes go to a temporary file and replace the file by a rename.
    bool saveInPlace(std::string& error);
    // The same, for a caller that cleared the edited mark before the write: whose changes it carries.
    bool saveInPlace(std::string& error, VXDocumentBase::Whose whose);

    // The window title's document part; "<unknown>" for the base.
    virtual std::string title() const;

    // --- File and edited state (any thread) ---
    std::string filePath() const;
    void setFilePath(std::string const& path);
    std::string fileType() const;
    void setFileType(std::string const& type);
    bool isDocumentEdited() const { return _edited.load(); }
    // Done (true) or cleared (false); the windows showing it update their edited mark later on
    // the main thread.
    void updateChangeCount(bool done);

    // Whether the main thread opened it at some time (a window, the home, the person's edits),
    // not only a worker (the import's or the sync's workouts).
    bool heldByMainThread() const { return _heldByMainThread.load(); }
    void noteHeldByMainThread() { _heldByMainThread.store(true); }

    // --- Closing ---
    // Under the document mutex (taken here).
    void close();
    // The caller holds the document mutex.
    void unsafeClose();
    // Saves a modified document before it goes and tells the user when that fails.
    void documentClosing();

    // --- Views and windows (main thread) ---
    void addView(BVRootView* view) { _views.insert(view); }
    void removeView(BVRootView* view) { _views.erase(view); }
    bool containsView(BVRootView* view) const { return _views.count(view) != 0; }
    std::set<BVRootView*> const& views() const { return _views; }
    // A new main window of this document, in front.
    BVMainWindow* createWindow();
    // A new root view with that frame.
    BVRootView* createView(QRect const& frame);
    // Shows the document in the application's main window, making one when there is none.
    void makeWindowControllers();
    void showWindows();
    bool containsWindow(BVMainWindow* window) const;
    void windowClosed(BVMainWindow* window);

protected:
    // The core document of the kind over this platform document.
    virtual VXDocumentBase* makeCoreDocument() = 0;
    // The extension handed to the core loader.
    virtual std::string loaderExtension(std::string const& type) const;
    // Whether a read clears and reuses the core document rather than making a new one.
    virtual bool reusesCoreDocumentOnRead() const { return false; }
    // Whether a failed or foreign-type write is logged.
    virtual bool logsFailedWrites() const { return false; }
    // Writes the file at the path as a whole; the workout writes through its own writer.
    virtual bool writeToFile(std::string const& path, std::string& error);

    VXDocumentBase* _vxdoc = nullptr;

private:
    // Deletes the core document and takes this document off the controller.
    void finalClose();

    mutable std::mutex _fileMutex;
    std::string _filePath;
    std::string _fileType;
    std::atomic<bool> _edited{false};
    std::atomic<bool> _heldByMainThread{false};
    std::set<BVRootView*> _views;
    std::vector<QPointer<BVMainWindow>> _windows;
};
