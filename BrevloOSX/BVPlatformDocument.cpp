/*
 * Saves a document through its platform handle, in place or under a new path. The in-place save
 * makes its checks in order and stops at the first that fails, with the reason in error. Saving
 * under a new path first repoints the handle and then calls the document's own save.
 */
#include "BVPlatformDocument.h"

#include "BVApp.h"

#include "home/VXSettingsDocument.h"
#include "runtime/VXTranslate.h"

bool saveHostedDocument(VXDocumentBase& core, DocumentBase* handle, SaveHandOver handOver,
                        std::string const& wrongTypeText, std::string& error)
{
    if (!handle) {
        error = translate("The document is not attached to a file.");
        return false;
    }
    if (core.isReadOnly()) {
        error = translate("Document is flagged read-only.");
        return false;
    }
    BVApp* app = theApp();
    // Off the main thread the call ends here, so the checks on settings, type and location below
    // are made only on the main thread.
    if (!app->isMainThread()) {
        // A queued save answers before its outcome is known; a failure is reported on the main
        // thread.
        error.clear();
        return app->handOverSave(handle, handOver == SaveHandOver::Waits, &error);
    }
    error.clear();
    VXSettingsDocument* settings = app->settingsDocument();
    if (!settings) {
        error = translate("Settings document not open.");
        return false;
    }
    if (handle->fileType() != handle->preferredDocumentType()) {
        error = translate(wrongTypeText);
        return false;
    }
    if (!settings->isInDataStore(core.absolutePath())) {
        error = translate("Save document outside the data store not permitted.");
        return false;
    }
    if (!handle->saveInPlace(error)) {
        error = translate(error);
        return false;
    }
    // Cleared only after a successful write, so a failed save leaves the document marked as
    // modified.
    core.setDocumentModified(false);
    return true;
}

bool saveHostedDocumentAs(VXDocumentBase& core, DocumentBase* handle, std::string const& path, std::string& error)
{
    if (!handle) {
        error = translate("The document is not attached to a file.");
        return false;
    }
    BVApp* app = theApp();
    std::string ignored;
    app->createDirectory(app->removeLastPathComponent(path), ignored);
    std::string const previousPath = handle->filePath();
    std::string const previousType = handle->fileType();
    // Type and path must be set before the save, which compares the handle's type with the
    // preferred one.
    handle->setFileType(handle->preferredDocumentType());
    handle->setFilePath(path);
    if (core.saveDocument(error))
        return true;
    // Nothing was written there: the document keeps pointing at its own file.
    handle->setFileType(previousType);
    handle->setFilePath(previousPath);
    return false;
}
