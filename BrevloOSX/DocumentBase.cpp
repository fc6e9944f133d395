/*
 * Carries one open document between its file and its core document, and on to its end. Opening
 * reads the whole file into memory and hands the bytes to the core's loader. Saving goes the other
 * way, from dataOfType through writeToFile, and clears the edited marks once the write has
 * succeeded. Path and type sit behind _fileMutex and the edited flag is atomic, while the core
 * pointer, views and windows have no lock of their own here. Closing counts references down; the
 * last one deletes the core document, detaches views and windows and takes this object off the
 * controller.
 */
#include "DocumentBase.h"

#include "BVApp.h"
#include "BVContentView.h"
#include "BVConvert.h"
#include "BVDocumentController.h"
#include "BVMainWindow.h"
#include "BVPlatformDocument.h"
#include "BVQuitWatch.h"
#include "BVRootView.h"

#include "home/VXSettingsDocument.h"
#include "runtime/VXLock.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXSaveTelling.h"

#include <QFile>

#include <limits>

DocumentBase::DocumentBase() = default;

DocumentBase::~DocumentBase()
{
    // A core document is left here only if neither finalClose nor discardCoreDocument has run, as
    // both null the pointer. That keeps the closing hook from running a second time.
    if (_vxdoc) {
        VXDocumentBase::ClosingScope const closing;
        documentClosing();
        delete _vxdoc;
        _vxdoc = nullptr;
    }
}

void DocumentBase::discardCoreDocument()
{
    delete _vxdoc;
    _vxdoc = nullptr;
}

std::string DocumentBase::defaultExtension() const
{
    return extensionFromUTI(preferredDocumentType());
}

bool DocumentBase::initWithType(std::string const& type, std::string& error)
{
    if (type != preferredDocumentType()) {
        error = translate("Unable to make a document of that type.");
        return false;
    }
    setFileType(type);
    _vxdoc = makeCoreDocument();
    return _vxdoc != nullptr;
}

bool DocumentBase::initWithContentsOfFile(std::string const& path, std::string const& type, std::string& error)
{
    QFile file(QString::fromUtf8(path.data(), qsizetype(path.size())));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.exists() ? translate("The file could not be read.") : translate("The file could not be found.");
        return false;
    }
    // The core's readers count bytes in 32 bits: a larger file would be read cut short.
    if (file.size() > qint64(std::numeric_limits<unsigned int>::max())) {
        error = translate("The file is too large to open.");
        return false;
    }
    QByteArray const bytes = file.readAll();
    // readAll has no error result of its own, so a failed or short read shows only as a size that
    // differs from the file's.
    if (bytes.size() != file.size()) {
        error = translate("The file could not be read.");
        return false;
    }
    // Path and type are set before the read because readFromData hands filePath() to the reader.
    // They stay set when the load fails.
    setFilePath(path);
    setFileType(type);
    return readFromData(std::string(bytes.constData(), size_t(bytes.size())), type, error);
}

std::string DocumentBase::loaderExtension(std::string const& type) const
{
    // The part after the last dot: "com.harrowfen.zyl4home" gives "zyl4home". A type without a dot
    // is returned whole.
    size_t const dot = type.rfind('.');
    return dot == std::string::npos ? type : type.substr(dot + 1);
}

bool DocumentBase::readFromData(std::string const& bytes, std::string const& type, std::string& error)
{
    // Checked again for callers that bring their own bytes: the cast to unsigned int below would
    // turn 4294967296 bytes into 0.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = translate("The file is too large to open.");
        return false;
    }
    std::string const extension = loaderExtension(type);
    if (reusesCoreDocumentOnRead() && _vxdoc) {
        _vxdoc->clearDocument();
    } else {
        // The new core document is made before the old one is deleted, so a failure here leaves
        // the old one in place.
        VXDocumentBase* made = makeCoreDocument();
        if (!made) {
            error = translate("Unable to make the document.");
            return false;
        }
        delete _vxdoc;
        _vxdoc = made;
    }
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          filePath());
    // Emptied so that text found after a failed load is the loader's own; the general message
    // fills in only when there is none. The core document stays in _vxdoc after a failure, until
    // it is discarded or replaced.
    error.clear();
    if (_vxdoc->loadDocument(&reader, extension, error))
        return true;
    if (error.empty())
        error = translate("The file could not be read.");
    return false;
}

bool DocumentBase::dataOfType(std::string const& type, std::string& bytes, std::string& error)
{
    // Emptied first, so a caller gets no stale bytes on failure. A missing core document, a
    // foreign type and a failed writer all end in the same error below.
    bytes.clear();
    if (_vxdoc && type == preferredDocumentType()) {
        // The document's path lets a kind keep its file's permissions (the home file holds the
        // service passwords and stays its owner's).
        VXMemoryWriter writer(filePath());
        if (_vxdoc->writeDocument(&writer)) {
            bytes.assign(reinterpret_cast<char const*>(writer.data()), writer.size());
            return true;
        }
    }
    if (logsFailedWrites())
        theApp()->log("ERROR: dataOfType pTypeName=%s", type.c_str());
    error = translate("The document could not be written.");
    return false;
}

bool DocumentBase::writeToFile(std::string const& path, std::string& error)
{
    std::string bytes;
    if (!dataOfType(fileType(), bytes, error))
        return false;
    // The cause reaches the core document after a successful write too. When dataOfType fails, the
    // method has already returned and the core document's earlier cause stands.
    int cause = 0;
    bool const written = stringToFile(path, bytes, error, cause);
    if (_vxdoc)
        _vxdoc->setWriteFailure(cause);
    // A later failure of the file is news again.
    if (written)
        VXSaveTelling::saved(path);
    return written;
}

bool DocumentBase::saveInPlace(std::string& error)
{
    // Whose changes the write carries: those made later are not in it.
    return saveInPlace(error, _vxdoc ? _vxdoc->whoseChanges() : VXDocumentBase::Whose::Nobody);
}

bool DocumentBase::saveInPlace(std::string& error, VXDocumentBase::Whose whose)
{
    // Copied once, so the write and the fileWritten notice name the same path even if another
    // thread changes it meanwhile.
    std::string const path = filePath();
    if (path.empty()) {
        error = translate("The document has no file.");
        return false;
    }
    error.clear();
    // A quit's bound waits for a save under way.
    BVQuitWatch::SaveUnderWay const saving;
    // A failed write returns before any mark is cleared, so the document still counts as edited.
    if (!writeToFile(path, error)) {
        if (error.empty())
            error = translate("The document could not be written.");
        return false;
    }
    theApp()->fileWritten(path, whose);
    // Saved: no change waits, whoever made it.
    if (_vxdoc)
        _vxdoc->noteDocumentModified(false);
    updateChangeCount(false);
    return true;
}

std::string DocumentBase::title() const
{
    return "<unknown>";
}

// --- File and edited state ---

std::string DocumentBase::filePath() const
{
    std::lock_guard<std::mutex> guard(_fileMutex);
    return _filePath;
}

void DocumentBase::setFilePath(std::string const& path)
{
    {
        std::lock_guard<std::mutex> guard(_fileMutex);
        _filePath = path;
    }
    // Called after the lock has ended: the mutex is not recursive, so a handler calling filePath()
    // on this thread would otherwise lock it twice.
    theApp()->documentStateChanged(this);
}

std::string DocumentBase::fileType() const
{
    std::lock_guard<std::mutex> guard(_fileMutex);
    return _fileType;
}

void DocumentBase::setFileType(std::string const& type)
{
    std::lock_guard<std::mutex> guard(_fileMutex);
    _fileType = type;
}

void DocumentBase::updateChangeCount(bool done)
{
    // The exchange sets the flag and yields the old value in one step, so only a real change is
    // announced: a second true in a row tells nobody.
    if (_edited.exchange(done) != done)
        theApp()->documentStateChanged(this);
}

// --- Closing ---

void DocumentBase::close()
{
    VXLock lock("document", theApp()->documentMutex());
    unsafeClose();
}

void DocumentBase::unsafeClose()
{
    VXDocumentBase* const core = _vxdoc;
    if (!core)
        return;
    BVApp* app = theApp();
    // The last close always finishes on the main thread, where the windows and the save are.
    if (core->referenceCount() <= 1 && !app->isMainThread()) {
        // Nothing has been counted down yet, so the last reference is still there for the main
        // thread's close.
        app->handOverClose(this);
        return;
    }
    // Read now, because finalClose deletes the core document. The parent is told on each close
    // that gets this far, not just the last: a count of 2 drops to 1, this document stays, and the
    // parent's close still runs.
    VXDocumentBase* const parent = core->parentDocument();
    if (core->decrementReference() == 0) {
        VXDocumentBase::ClosingScope const closing;
        core->documentClosing();
        finalClose();
    }
    // This object may be gone now: only the parent is touched.
    if (parent)
        parent->unsafeCloseDocument();
}

void DocumentBase::documentClosing()
{
    if (_vxdoc)
        _vxdoc->documentClosing();
}

void DocumentBase::finalClose()
{
    // Deleted and nulled first, so views and windows that ask for vxdoc() while being told get
    // null. The views are walked over a copy, since one may call removeView meanwhile and change
    // the set.
    delete _vxdoc;
    _vxdoc = nullptr;
    // The views forget the document; the windows of this document close.
    for (BVRootView* view : std::set<BVRootView*>(_views))
        view->documentClosed(this);
    _views.clear();
    for (QPointer<BVMainWindow> const& window : _windows)
        if (window)
            window->documentClosed(this);
    _windows.clear();
    // Must stay last, as the controller deletes closed documents and no member may be used
    // afterwards.
    theApp()->documentController().removeDocument(this);
}

// --- Windows ---

BVMainWindow* DocumentBase::createWindow()
{
    auto* window = new BVMainWindow(this);
    // Held as a QPointer, which turns null when the window is destroyed; the loops over _windows
    // skip such entries.
    _windows.emplace_back(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

BVRootView* DocumentBase::createView(QRect const& frame)
{
    return new BVRootView(frame);
}

void DocumentBase::makeWindowControllers()
{
    BVApp* app = theApp();
    BVMainWindow* window = app->mainWindow();
    if (!window)
        window = createWindow();
    if (!window)
        return;
    BVRootView* view = window->activeView();
    if (!view) {
        view = createView(window->contentView()->rect());
        window->contentView()->addRootView(view);
    }
    view->setActiveView(true);
    // A window that shows nothing yet shows this document, unless its explorer has already
    // chosen what it shows (the athlete or workout selected at start).
    if (!view->document() && !view->navigationPending() && _vxdoc)
        view->postNavigateMessage(filePath());
}

void DocumentBase::showWindows()
{
    for (QPointer<BVMainWindow> const& window : _windows)
        if (window) {
            window->show();
            window->raise();
        }
    // The application's main window may not be in this document's list, so it is shown separately,
    // without being raised.
    if (BVMainWindow* window = theApp()->mainWindow())
        window->show();
}

bool DocumentBase::containsWindow(BVMainWindow* window) const
{
    // Pass a live window: null would match an entry whose window has been destroyed.
    for (QPointer<BVMainWindow> const& held : _windows)
        if (held == window)
            return true;
    return false;
}

void DocumentBase::windowClosed(BVMainWindow* window)
{
    // Entries whose windows were destroyed earlier are dropped in the same pass.
    std::erase_if(_windows, [window](QPointer<BVMainWindow> const& held) { return !held || held == window; });
}
