/*
 * Opens, creates, saves and closes the application's documents, and replaces the home document
 * with a freshly opened one. A successful open gives the caller a reference, and a document
 * already open at the path is shared instead of read again. Children are opened with their parents
 * referenced first, so that a failure can give the parent back. Saves and closes from other
 * threads go to the main thread, which checks the pointer against the open documents before using
 * it. Opening and lookup take no document lock themselves, while creating, saving and closing hold
 * documentMutex().
 */
#include "BVApp.h"

#include "BVAthleteDocument.h"
#include "BVChartDocument.h"
#include "BVConvert.h"
#include "BVDispatcher.h"
#include "BVDocumentController.h"
#include "BVExprCacheDocument.h"
#include "BVHomeDocument.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVSettingsDocument.h"
#include "BVStoreLock.h"
#include "BVWorkoutDocument.h"
#include "DocumentBase.h"

#include "mainwindow/VXRootWidget.h"
#include "runtime/VXLock.h"
#include "runtime/VXMutex.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXFileHelpers.h"

#include <QDir>
#include <QTimer>

#include <future>
#include <system_error>
#include <vector>

namespace {

// "~" expanded, "." and ".." and repeated separators removed.
std::string standardizePath(std::string const& path)
{
    if (path.empty())
        return path;
    QString text = QString::fromUtf8(path.data(), qsizetype(path.size()));
    // "~/a/../b//c" becomes "b/c" under the home folder. A form such as "~name" is not expanded,
    // and symbolic links are not resolved.
    if (text == "~" || text.startsWith("~/"))
        text = QDir::homePath() + text.mid(1);
    return QDir::cleanPath(text).toStdString();
}

// The lock of the store whose home document that is; a second program on the store is refused.
bool lockDataStoreOf(BVApp& app, std::string const& homePath, std::string& error)
{
    // A previous edition's index, opened to be read or converted, is no store of ours.
    VXSettingsDocument* settings = app.settingsDocument();
    if (!settings || !settings->isInDataStore(homePath))
        return true;
    std::string const folder = app.removeLastPathComponent(homePath);
    // Read before acquire, which may change the held folder. It limits the clean-up below to the
    // call that newly takes the store; opening again in a store already held must not touch
    // temporaries that this run may be writing.
    bool const taken = BVStoreLock::heldFolder() != folder;
    if (BVStoreLock::acquire(folder, error)) {
        // What saves of a killed run left beside their targets goes once the store is ours, and
        // what its moves put aside goes back to its name.
        if (taken) {
            std::vector<VXCutMove> cutMoves;
            if (std::size_t const removed = removeAbandonedTemporaries(folder, &cutMoves))
                app.log("Removed %lu temporary files that ended runs left in the data store.",
                        static_cast<unsigned long>(removed));
            // Each cut move ends in one of three ways: put back under its name, left because the
            // name is unknown, or left because the renaming failed, with the system's reason
            // logged.
            for (VXCutMove const& move : cutMoves) {
                if (move.putBack)
                    app.log("Put %s back as %s: a move that an ended run had begun left it there.",
                            move.aside.c_str(), move.name.c_str());
                else if (move.name.empty())
                    app.log("A move that an ended run had begun left %s, whose name before the move is not known: "
                            "it stays there.",
                            move.aside.c_str());
                else
                    app.log("A move that an ended run had begun left %s, which stays there: it cannot go back to %s: %s.",
                            move.aside.c_str(), move.name.c_str(),
                            std::system_category().message(move.failure).c_str());
            }
        }
        return true;
    }
    // The caller gets the same text in error and must not open or create the home document.
    app.log("%s", error.c_str());
    return false;
}

} // namespace

// --- Opening ---

template <class Core, class Platform>
Core* BVApp::openDocumentOfKind(std::string const& path, std::string const& type, VXDocumentBase* parent,
                                std::string& error)
{
    // Sharing the open document keeps one copy of the file in memory, so two holders cannot save
    // different versions over each other. The new holder gets a reference of its own.
    if (auto* open = dynamic_cast<Core*>(unsafeFindOpenDocument(path))) {
        open->incrementReference();
        if (auto* platform = static_cast<DocumentBase*>(open->handle()); platform && isMainThread())
            platform->noteHeldByMainThread();
        return open;
    }
    auto* document = new Platform();
    // Until addDocument below, only this function knows the document, so both failure paths must
    // discard its core and delete it here.
    if (!document->initWithContentsOfFile(path, type, error)) {
        document->discardCoreDocument();
        delete document;
        return nullptr;
    }
    // Reading can succeed and still yield a core of another kind than the caller asked for; that
    // counts as unreadable.
    auto* core = dynamic_cast<Core*>(document->vxdoc());
    if (!core) {
        document->discardCoreDocument();
        delete document;
        error = translate("The file could not be read.");
        return nullptr;
    }
    // Registered only after reading and the kind check, so a lookup by path does not find a
    // document that failed to load.
    _documents->addDocument(document);
    if (parent)
        parent->addChildDocument(core);
    core->incrementReference();
    return core;
}

VXSettingsDocument* BVApp::openSettingsDocument(std::string const& path, std::string& error)
{
    return openDocumentOfKind<VXSettingsDocument, SettingsDocument>(path, SettingsDocument::documentType(), nullptr,
                                                                    error);
}

VXHomeDocument* BVApp::openHomeDocument(std::string const& path, std::string& error)
{
    // The store lock comes before any reading, so a refused store's home document is not opened at
    // all.
    if (!lockDataStoreOf(*this, path, error))
        return nullptr;
    return openDocumentOfKind<VXHomeDocument, HomeDocument>(path, HomeDocument::documentType(), nullptr, error);
}

VXChartDocument* BVApp::openChartDocument(std::string const& path, std::string& error)
{
    return openDocumentOfKind<VXChartDocument, ChartDocument>(path, ChartDocument::documentType(), nullptr, error);
}

VXAthleteDocument* BVApp::openAthleteDocument(std::string const& path, VXHomeDocument* parent, std::string& error)
{
    return openDocumentOfKind<VXAthleteDocument, AthleteDocument>(path, AthleteDocument::documentType(), parent,
                                                                  error);
}

VXExprCacheDocument* BVApp::openExprCacheDocument(std::string const& path, VXAthleteDocument* parent,
                                                  std::string& error)
{
    return openDocumentOfKind<VXExprCacheDocument, ExprCacheDocument>(path, ExprCacheDocument::documentType(),
                                                                      parent, error);
}

VXWorkoutDocument* BVApp::openWorkoutDocument(std::string const& path, VXAthleteDocument* parent, std::string& error)
{
    // The type comes from the file's extension here, where the other openers pass the one fixed
    // type of their kind.
    return openDocumentOfKind<VXWorkoutDocument, WorkoutDocument>(path, typeForExtension(pathExtension(path)), parent,
                                                                  error);
}

// Opens a path by its type and applies the rules on which documents may be open together. Several
// refusals return null without touching error, so callers must test the result and not the text.
VXDocumentBase* BVApp::unsafeOpenDocument(std::string const& path, std::string& error)
{
    std::string const standard = standardizePath(path);
    if (standard.empty())
        return nullptr;
    // The call repeats for each parent: for an open cache document below an athlete below the home
    // document, one call adds a reference to all three.
    if (VXDocumentBase* open = unsafeFindOpenDocument(standard)) {
        open->incrementReference();
        // Every opener of a child also holds its ancestors.
        if (VXDocumentBase* parent = open->parentDocument())
            unsafeOpenDocument(parent->absolutePath(), error);
        return open;
    }

    std::string const type = typeForExtension(pathExtension(standard));
    VXDocumentBase* result = nullptr;
    if (type == SettingsDocument::documentType()) {
        // One settings document at a time: the one in use was found by its path above, so this is
        // a different file.
        if (_settingsDocument)
            return nullptr;
        result = openSettingsDocument(standard, error);
    } else {
        // The settings decide what lies in the store. Without them nothing does, and home, athlete
        // and cache documents are refused.
        bool const inStore = _settingsDocument && _settingsDocument->isInDataStore(standard);
        if (type == HomeDocument::documentType()) {
            // A second home document is refused, as is one outside the store.
            if (_homeDocument || !inStore)
                return nullptr;
            result = openHomeDocument(standard, error);
        } else if (type == ChartDocument::documentType()) {
            result = openChartDocument(standard, error);
        } else if (type == ExprCacheDocument::documentType()) {
            if (!inStore)
                return nullptr;
            VXAthleteDocument* athlete = openAthleteParent(standard);
            if (!athlete)
                return nullptr;
            result = openExprCacheDocument(standard, athlete, error);
            // The athlete was referenced on behalf of the child; with no child to hold it, that
            // reference is given back. The athlete and workout branches do the same with their
            // parents.
            if (!result)
                athlete->unsafeCloseDocument();
        } else if (type == AthleteDocument::documentType()) {
            if (!inStore)
                return nullptr;
            if (!_homeDocument) {
                error = translate("No data store is open.");
                return nullptr;
            }
            std::string ignored;
            // Goes through the opener by path although the home document is at hand, because that
            // takes the reference the new athlete needs on its parent.
            auto* home = dynamic_cast<VXHomeDocument*>(unsafeOpenDocument(_homeDocument->absolutePath(), ignored));
            if (!home)
                return nullptr;
            result = openAthleteDocument(standard, home, error);
            if (!result)
                home->unsafeCloseDocument();
        } else {
            VXAthleteDocument* athlete = openAthleteParent(standard);
            // A workout file outside the store may open without an athlete; inside the store it
            // must have one.
            if (!athlete && inStore)
                return nullptr;
            result = openWorkoutDocument(standard, athlete, error);
            if (!result && athlete)
                athlete->unsafeCloseDocument();
        }
    }
    // Runs after the parent link and references are in place, and only for a newly opened
    // document; one that was already open returned earlier.
    if (result)
        result->postOpenDocument();
    return result;
}

bool BVApp::unsafeIsValidDocument(VXDocumentBase const* document) const
{
    if (!document)
        return false;
    // The argument is compared and never dereferenced, so a pointer to a document deleted
    // meanwhile may be passed.
    for (DocumentBase* open : _documents->documents())
        if (open->vxdoc() == document)
            return true;
    return false;
}

VXDocumentBase* BVApp::unsafeFindOpenDocument(std::string const& path) const
{
    std::string const standard = standardizePath(path);
    if (standard.empty())
        return nullptr;
    for (DocumentBase* open : _documents->documents()) {
        // Only the requested path is standardised here. A document stored under another spelling
        // of its path would not match, which is why unsafeOpenDocument opens with the standardised
        // form.
        VXDocumentBase* core = open->vxdoc();
        if (core && core->absolutePath() == standard)
            return core;
    }
    return nullptr;
}

// --- New documents ---

template <class Core, class Platform>
Core* BVApp::newDocumentOfKind(char const* lockName, std::string const& path, std::string& error,
                               bool keepOnFailedSave)
{
    // Held from making the document to postOpenDocument, so other threads that take the lock do
    // not meet it untitled or unsaved.
    VXLock lock(lockName, documentMutex());
    DocumentBase* document = _documents->makeUntitledDocumentOfType(Platform::documentType(), error);
    if (!document) {
        log("Error: %s", error.c_str());
        return nullptr;
    }
    _documents->addDocument(document);
    auto* core = dynamic_cast<Core*>(document->vxdoc());
    if (!core) {
        error = translate("Unable to make the document.");
        return nullptr;
    }
    // Taken before the save, so that the close after a failed save has a reference to give up.
    core->incrementReference();
    std::string saveError;
    if (!core->saveDocumentAs(path, saveError)) {
        log("Unable to save the new document %s: %s", path.c_str(), saveError.c_str());
        // With keepOnFailedSave the failure is only logged: the caller gets the document and error
        // stays as it was. Otherwise the document is closed, and the caller gets null and the
        // reason.
        if (!keepOnFailedSave) {
            error = saveError;
            core->unsafeCloseDocument();
            return nullptr;
        }
    }
    core->postOpenDocument();
    return core;
}

VXSettingsDocument* BVApp::newSettingsDocument(std::string const& path, std::string& error)
{
    // Start-up goes on without a written settings file; it is written again at shut-down.
    return newDocumentOfKind<VXSettingsDocument, SettingsDocument>("newSettingsDocument", path, error, true);
}

VXHomeDocument* BVApp::newHomeDocument(std::string const& path, std::string& error)
{
    if (!lockDataStoreOf(*this, path, error))
        return nullptr;
    return newDocumentOfKind<VXHomeDocument, HomeDocument>("newHomeDocument", path, error, false);
}

// --- Saves and closes from worker threads ---

bool BVApp::handOverSave(DocumentBase* document, bool wait, std::string* error)
{
    // Without waiting, true means only that the save was handed over; a later failure is reported
    // from the main thread.
    if (!wait || !_dispatcher) {
        postToMainThread([this, document] { performSaveDocument(document); });
        return true;
    }
    struct Outcome {
        bool saved = false;
        std::string error;
    };
    // The promise cannot be copied but std::function needs a copyable lambda, so both sides share
    // it through a pointer.
    auto done = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> finished = done->get_future();
    // A batch of saves (a refresh, a sync pass) tells of its failures once, not one alert each.
    bool const shown = !VXDocumentBase::callerTellsOfFailure();
    {
        std::lock_guard<std::mutex> guard(_waitedSavesMutex);
        _waitedSaves.push_back([this, document, done, shown] {
            Outcome outcome;
            outcome.saved = performSaveDocument(document, &outcome.error, shown);
            done->set_value(std::move(outcome));
        });
    }
    // The run loop serves it, or the main thread while it waits for the workers.
    postToMainThread([this] { serveWaitedSaves(); });
    // Blocks until the main thread has run the save. A waiting call must therefore not come from
    // the main thread, which would wait for itself.
    Outcome const outcome = finished.get();
    if (error)
        *error = outcome.error;
    return outcome.saved;
}

// Reached from the posted call and from joinWorkerThreads. Whichever comes first empties the
// queue, and the other finds nothing and returns.
void BVApp::serveWaitedSaves()
{
    for (;;) {
        std::function<void()> save;
        {
            std::lock_guard<std::mutex> guard(_waitedSavesMutex);
            if (_waitedSaves.empty())
                return;
            save = std::move(_waitedSaves.front());
            _waitedSaves.pop_front();
        }
        // Runs with the queue unlocked, so other workers can add their saves while this one is
        // being written.
        save();
    }
}

void BVApp::handOverClose(DocumentBase* document)
{
    // Nothing waits for the close. The document may be closed by another route before this runs,
    // which performCloseDocument checks.
    postToMainThread([this, document] { performCloseDocument(document); });
}

// Saves under the document lock and reports after releasing it. A document closed in the meantime
// gives false with a text in failure, but it is neither reported nor entered in failedSave.
bool BVApp::performSaveDocument(DocumentBase* document, std::string* failure, bool shown,
                                VXSaveTelling::Failed* failedSave)
{
    std::string error;
    VXSaveTelling::Failed failed;
    bool saved = true;
    {
        VXLock lock("performSaveDocument", documentMutex());
        // The pointer is only compared until the document is known to be open.
        if (!_documents->containsDocument(document) || !document->vxdoc()) {
            if (failure)
                *failure = translate("The document was closed before it could be saved.");
            return false;
        }
        saved = document->vxdoc()->saveDocument(error);
        // Gathered while the lock keeps the document open, because the report below runs when it
        // may already be gone.
        if (!saved)
            failed = VXSaveTelling::of(*document->vxdoc(), error);
    }
    // The failure is logged either way; only a shown one is also told through VXSaveTelling.
    if (!saved && shown)
        reportFailedSave(failed);
    else if (!saved)
        log("[DOCUMENT] Saving %s failed: %s", failed.file.c_str(), error.c_str());
    if (failure)
        *failure = error;
    if (failedSave && !saved)
        *failedSave = failed;
    return saved;
}

void BVApp::performCloseDocument(DocumentBase* document)
{
    // The lock spans the check and the close, so no other thread holding to it can close the
    // document in between.
    VXLock lock("performCloseDocument", documentMutex());
    if (_documents->containsDocument(document) && document->vxdoc())
        document->vxdoc()->unsafeCloseDocument();
}

void BVApp::reportFailedSave(VXSaveTelling::Failed const& failed)
{
    log("[DOCUMENT] Saving %s failed: %s", failed.file.c_str(), failed.error.c_str());
    VXSaveTelling::tell(failed, false);
}

void BVApp::documentStateChanged(DocumentBase* document)
{
    // Titles are changed on the main thread only. The document may be closed before this runs, so
    // its pointer is looked up before it is matched with the windows.
    postToMainThread([this, document] {
        if (!_documents->containsDocument(document))
            return;
        for (BVMainWindow* window : mainWindows())
            if (window->document() == document)
                window->updateTitle();
    });
}

// --- Reloading the home document ---

void BVApp::reloadHomeDocument()
{
    // The flag stays set through all the polling in continueReloadHomeDocument, so requests that
    // arrive during a reload are absorbed by it.
    if (_reloadingHome)
        return;
    _reloadingHome = true;
    // Cancelled whoever its target is, so it cannot fire between the polls while the document is
    // being replaced.
    cancelTimer("synctimer", nullptr);
    continueReloadHomeDocument();
}

void BVApp::continueReloadHomeDocument()
{
    // A worker may be waiting for the main thread (a save it hands over): the threads are asked to
    // stop and polled from the event loop, never waited for here.
    if (!stopBackgroundThreads()) {
        // Returns to the event loop between tries, four times a second, so a save that a worker
        // waits for can be served and the worker can end.
        QTimer::singleShot(250, _dispatcher, [this] { continueReloadHomeDocument(); });
        return;
    }
    finishBackgroundThreads();
    // The root lets go of the document and its window closes before the document does, so the
    // widgets are not left showing a closed one.
    if (VXRootWidget* root = activeRoot()) {
        root->setDocumentX(nullptr);
        if (auto* peer = dynamic_cast<BVNativeRootWidget*>(root->nativeWidget()))
            peer->close();
    }
    if (VXHomeDocument* home = _homeDocument) {
        // Cleared before the close, so _homeDocument does not point at a closing document. It also
        // has to be null for the reopening, as unsafeOpenDocument refuses a home document while
        // one is set.
        setHomeDocument(nullptr);
        home->safeCloseDocument();
    }
    if (VXHomeDocument* home = VXApp::openHomeDocument())
        if (auto* platform = static_cast<DocumentBase*>(home->handle())) {
            platform->makeWindowControllers();
            platform->showWindows();
        }
    // Reached also when no home document could be opened, so a later request can try again.
    _reloadingHome = false;
}
