/*
 * Saves the settings document to its own file and tells whether a path lies in its data folder.
 * Off the main thread the save is handed to the application.
 */
#include "BVSettingsDocument.h"

#include "BVApp.h"

#include "runtime/VXTranslate.h"

VXDocumentBase* SettingsDocument::makeCoreDocument()
{
    return new BVSettingsDocument(this);
}

bool BVSettingsDocument::isInDataStore(std::string const& path) const
{
    std::string const folder = dataDirectory();
    return !folder.empty() && !path.empty() && theApp()->isFileInSubdirectory(path, folder);
}

bool BVSettingsDocument::saveDocument(std::string& error)
{
    DocumentBase* handle = platformDocument();
    if (!handle)
        return false;
    if (isReadOnly()) {
        error = translate("Document is flagged read-only.");
        return false;
    }
    BVApp* app = theApp();
    if (!app->isMainThread()) {
        // True here says only that the save was handed over; the caller does not learn its
        // outcome.
        app->handOverSave(handle, false);
        return true;
    }
    if (handle->fileType() != SettingsDocument::documentType())
        return false;
    // The mark is cleared before the write, so a change made during it marks the file again.
    Whose const whose = whoseChanges();
    setDocumentModified(false);
    std::string failure;
    if (!handle->saveInPlace(failure, whose)) {
        app->log("[DOCUMENT] The settings file %s could not be written: %s", absolutePath().c_str(), failure.c_str());
        // A failed write still returns true with the error text left alone: the reason goes to the
        // log alone.
        setDocumentModified(true);
    }
    return true;
}
