/*
 * Owns the open documents and sorts the files handed to the application. Documents enter through
 * addDocument and leave through removeDocument, which parks them in _removed until deleteRemoved
 * runs from the main thread's queue; discardAll empties both lists. _mutex guards the two lists,
 * not the documents themselves, so longer passes work on a copy of the pointers. At a quit,
 * keepUnsavedEdits records what could be lost, and reviewUnsavedDocuments tries to save it.
 */
#include "BVDocumentController.h"

#include "BVApp.h"
#include "BVAthleteDocument.h"
#include "BVChartDocument.h"
#include "BVExprCacheDocument.h"
#include "BVHomeDocument.h"
#include "BVSettingsDocument.h"
#include "BVWorkoutDocument.h"
#include "DocumentBase.h"

#include "charts/VXChartDocument.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXLock.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXSaveTelling.h"
#include "workout/VXSyncClaims.h"

#include <algorithm>
#include <array>

BVDocumentController::BVDocumentController() = default;

BVDocumentController::~BVDocumentController()
{
    discardAll();
}

void BVDocumentController::discardAll()
{
    std::vector<std::unique_ptr<DocumentBase>> documents;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Swapped out so that the open documents are destroyed without the lock: std::mutex is not
        // recursive, and a destructor that asked this controller for its list would deadlock.
        documents.swap(_documents);
        _removed.clear();
    }
    // Children first: a child's close reaches its parent.
    while (!documents.empty()) {
        documents.back().reset();
        documents.pop_back();
    }
}

// The pointers carry no ownership and can go stale once the lock is released; a caller that does
// not control the documents' lifetime must ask containsDocument again before using one.
std::vector<DocumentBase*> BVDocumentController::documents() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    std::vector<DocumentBase*> list;
    list.reserve(_documents.size());
    for (auto const& document : _documents)
        list.push_back(document.get());
    return list;
}

bool BVDocumentController::containsDocument(DocumentBase const* document) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    // Compares addresses without dereferencing the argument, so a pointer to a document already
    // deleted may be asked about.
    return std::any_of(_documents.begin(), _documents.end(),
                       [document](auto const& held) { return held.get() == document; });
}

DocumentBase* BVDocumentController::documentForPath(std::string const& path) const
{
    // Without this, an empty path would match the first document that has no file.
    if (path.empty())
        return nullptr;
    std::lock_guard<std::mutex> guard(_mutex);
    for (auto const& document : _documents)
        if (document->filePath() == path)
            return document.get();
    return nullptr;
}

void BVDocumentController::addDocument(DocumentBase* document)
{
    if (!document)
        return;
    // Marked before it joins the list, so a pass over the list does not find a document of the
    // main thread still unmarked.
    if (theApp()->isMainThread())
        document->noteHeldByMainThread();
    std::lock_guard<std::mutex> guard(_mutex);
    // A second unique_ptr to the same document would delete it twice, so adding a held document
    // again does nothing.
    if (std::none_of(_documents.begin(), _documents.end(), [document](auto const& held) { return held.get() == document; }))
        _documents.emplace_back(document);
}

void BVDocumentController::removeDocument(DocumentBase* document)
{
    {
        std::lock_guard<std::mutex> guard(_mutex);
        auto it = std::find_if(_documents.begin(), _documents.end(),
                               [document](auto const& held) { return held.get() == document; });
        if (it == _documents.end())
            return;
        // Ownership moves to _removed in the same locked step that takes the document off the
        // list, so it is no longer found but stays alive. A document not on the list returns above
        // and posts nothing.
        _removed.push_back(std::move(*it));
        _documents.erase(it);
    }
    // The closing document's own frames are still on the stack.
    theApp()->postToMainThread([this] { deleteRemoved(); });
}

void BVDocumentController::deleteRemoved()
{
    std::vector<std::unique_ptr<DocumentBase>> removed;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // The guard ends with the inner block, and the documents are destroyed after it, as the
        // local vector goes. After two quick removals the first posted call may delete both; the
        // second then finds an empty list.
        removed.swap(_removed);
    }
}

DocumentBase* BVDocumentController::makeDocumentOfClass(std::string const& type)
{
    if (type == SettingsDocument::documentType())
        return new SettingsDocument();
    if (type == HomeDocument::documentType())
        return new HomeDocument();
    if (type == ChartDocument::documentType())
        return new ChartDocument();
    if (type == ExprCacheDocument::documentType())
        return new ExprCacheDocument();
    if (type == AthleteDocument::documentType())
        return new AthleteDocument();
    if (type == WorkoutDocument::documentType())
        return new WorkoutDocument();
    return nullptr;
}

// The caller owns the result: it is not added to the list here. A reason given by initWithType is
// kept, and the general message fills in only when that left the error empty.
DocumentBase* BVDocumentController::makeUntitledDocumentOfType(std::string const& type, std::string& error)
{
    DocumentBase* document = makeDocumentOfClass(type);
    if (!document) {
        error = translate("No document kind has that type.");
        return nullptr;
    }
    if (!document->initWithType(type, error)) {
        delete document;
        if (error.empty())
            error = translate("Unable to make the document.");
        return nullptr;
    }
    return document;
}

bool BVDocumentController::openDocumentWithContentsOfFile(std::string const& path, std::string& error)
{
    // One path yields at most one refusal, and a refused path is not also a workout, so its reason
    // does come back here rather than going to an import page.
    std::vector<VXImportSource::Refused> const refused = openDocumentsWithContentsOfFiles({path});
    if (refused.empty())
        return true;
    error = refused.front().reason;
    return false;
}

std::vector<VXImportSource::Refused>
BVDocumentController::openDocumentsWithContentsOfFiles(std::vector<std::string> const& paths)
{
    BVApp* app = theApp();
    VXSettingsDocument* settings = app->settingsDocument();
    if (!app->homeDocument())
        return {};
    std::vector<std::string> packs, charts, workouts;
    std::vector<VXImportSource::Refused> refused;
    for (std::string const& path : paths) {
        // Files inside the data store are passed over silently: they are neither imported nor
        // counted as refused.
        if (settings && settings->isInDataStore(path))
            continue;
        // By its type, before anything opens it: the open of a pipe would hold the window until
        // something wrote to it.
        std::string const refusal = VXImportSource::refusal(path);
        if (!refusal.empty())
            refused.push_back({path, refusal});
        else if (app->utf8CompareNoCase(app->pathExtension(path), VXChartDocument::defaultExtension()) == 0)
            charts.push_back(path);
        else if (VXChartDocument::isChartPack(path))
            packs.push_back(path);
        // A device file whose start cannot be read goes to the page too, which tells why.
        else if (hasWorkoutFileName(path))
            workouts.push_back(path);
        else
            refused.push_back({path, translate("Unable to recognize the contents of that file.")});
    }
    // Only workouts bring up a page that can tell the refusals. One refused file alone is returned
    // to the caller; the same file beside a workout goes to the page, and the returned list is
    // empty.
    if (workouts.empty()) {
        app->importDroppedFiles(packs, charts, {});
        return refused;
    }
    app->importDroppedFiles(packs, charts, workouts, refused);
    return {};
}

bool BVDocumentController::hasWorkoutFileName(std::string const& path)
{
    static std::array<char const*, 7> const workoutExtensions = {"zyl4", "fit", "json", "log", "zrm", "srm", "zyl"};
    std::string const extension = theApp()->pathExtension(path);
    // Case is ignored, so FIT matches fit. Only the name is looked at, never the contents.
    return std::any_of(workoutExtensions.begin(), workoutExtensions.end(),
                       [&extension](char const* known) { return asciiEqualNoCase(extension, known); });
}

void BVDocumentController::keepUnsavedEdits()
{
    // Read without the document lock, which a stuck worker may hold for good: a document the main
    // thread holds is changed on this thread alone and deleted here only; its edited mark and
    // whose the changes are are atomic, and its path has a lock of its own.
    BVApp* app = theApp();
    for (DocumentBase* document : documents()) {
        // heldByMainThread is asked first, so the core of a document only a worker holds is not
        // touched.
        VXDocumentBase* core = document->heldByMainThread() ? document->vxdoc() : nullptr;
        if (!core || !document->isDocumentEdited())
            continue;
        VXSaveTelling::Failed failed;
        failed.file = document->filePath();
        failed.error = translate("ZYL4 ended before it could save them.");
        failed.whose = core->whoseChanges();
        failed.cache = core->holdsOnlyWhatTheProgramMakes();
        app->keepLossUntilTold(failed);
    }
}

void BVDocumentController::reviewUnsavedDocuments(Review review)
{
    BVApp* app = theApp();
    for (DocumentBase* document : documents()) {
        if (review == Review::WhileWorkersRun) {
            {
                // The lock covers only this test and is released before performSaveDocument is
                // called. The list was copied earlier, so containsDocument checks that the
                // document is still open before vxdoc() is read.
                VXLock lock("reviewUnsavedDocuments", app->documentMutex());
                VXDocumentBase* core = containsDocument(document) ? document->vxdoc() : nullptr;
                if (!core || !core->documentModified() || !document->heldByMainThread() ||
                    VXSyncClaims::isClaimed(core))
                    continue;
            }
            // Only logged, as below: a box here and the close's would tell one loss twice. Kept
            // for the next start meanwhile: the quit may be cut before the close tells it.
            VXSaveTelling::Failed failed;
            if (!app->performSaveDocument(document, nullptr, false, &failed))
                app->keepLossUntilTold(failed);
            continue;
        }
        // This pass takes no document mutex and skips neither claimed documents nor those of
        // workers, so it must run only when no worker can still change them.
        VXDocumentBase* core = document->vxdoc();
        if (core && core->documentModified()) {
            std::string error;
            // Only logged: the document closes before the program ends, and its close tells what
            // goes with it.
            if (!core->saveDocument(error)) {
                theApp()->log("[DOCUMENT] Saving %s failed: %s", document->filePath().c_str(), error.c_str());
                app->keepLossUntilTold(VXSaveTelling::of(*core, error));
            }
        }
    }
}
