#include "mainwindow/VXRootWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "explorer/VXExplorerWidget.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXLock.h"
#include "workout/VXSyncClaims.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

namespace {

// The store's Trash folder, or empty with a message when there is none to move into.
std::string storeTrash(VXDocumentHost* app, VXHomeDocument* home)
{
    std::string error;
    std::string const trash = home->trashDirectory(error);
    VXFileAttributes attributes;
    bool const folder = !trash.empty() && app->fileAttributes(trash, attributes) &&
                        attributes.fileType() == VXFileAttributes::Directory;
    if (folder)
        return trash;
    app->alert(error.empty() ? std::string(translate("The Trash folder could not be made.")) : error);
    return std::string();
}

// Whether the document or one of its open children lies inside the folder.
bool openInside(VXDocumentHost* app, VXDocumentBase const* document, std::string const& folder, std::string& path)
{
    std::string const own = document->absolutePath();
    if (!own.empty() && app->isFileInSubdirectory(own, folder)) {
        path = own;
        return true;
    }
    for (VXDocumentBase const* child : document->children())
        if (openInside(app, child, folder, path))
            return true;
    return false;
}

// Moves the left explorer's selection off the row about to go (to the next row, else the one
// before, else none), so the window lets go of the document before the delete runs.
void selectAnotherRow(VXExplorerWidget* explorer)
{
    if (!explorer)
        return;
    auto const index = static_cast<unsigned int>(explorer->selection());
    unsigned int const count = explorer->count();
    if (index + 1 < count)
        explorer->selectByIndex(index + 1);
    else if (explorer->selection() > 0)
        explorer->selectByIndex(index - 1);
    else
        explorer->selectByIndex(static_cast<unsigned int>(-1));
}

} // namespace

void VXRootWidget::onDeleteAthlete(std::string const&)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    auto* athlete = dynamic_cast<VXAthleteDocument*>(_document);
    if (!home || !athlete)
        return;
    std::string const trash = storeTrash(app, home);
    if (trash.empty())
        return;
    std::string const name = athlete->formattedName();
    int const answer = app->messageBox(
        stringFormat("Delete %s?", name.c_str()),
        stringFormat("This action will move %s, including all workouts and associated data, to %s.\n\nAre you sure "
                     "you want to delete %s?",
                     name.c_str(), trash.c_str(), name.c_str()),
        "Delete|Cancel");
    if (answer != 0)
        return;
    std::string const path = athlete->absolutePath();
    selectAnotherRow(_leftExplorer);
    postAction(tag(), "deleteathlete", path);
}

void VXRootWidget::doDeleteAthlete(std::string const& extra)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home || extra.empty())
        return;
    // Without the store's Trash there is nowhere safe to move to.
    std::string const trash = storeTrash(app, home);
    if (trash.empty())
        return;
    std::string error;
    std::string const folder = app->removeLastPathComponent(extra);
    std::string const name = app->lastPathComponent(folder);
    if (folder.empty() || name.empty() || !app->isFileInSubdirectory(folder, app->removeLastPathComponent(trash)))
        return;
    bool moved = false;
    std::string openPath;
    {
        VXLock lock("VXRootWidget::doDeleteAthlete", app->documentMutex());
        // A document still open inside the folder would be saved back into the store later.
        if (openInside(app, home, folder, openPath)) {
            error = stringFormat(translate("Cannot delete a file while it is open %s"), openPath.c_str());
        } else {
            for (int j = 0; j <= 20 && !moved; ++j) {
                std::string const target =
                    app->appendToPath(trash, j == 0 ? name : stringFormat("%s-%d", name.c_str(), j));
                moved = app->moveFile(folder, target, error);
            }
        }
    }
    if (!openPath.empty())
        app->alert(error);
    home->updateDocument();
}

void VXRootWidget::onDeleteWorkout(std::string const&)
{
    VXDocumentHost* app = theDocumentHost();
    auto* workout = dynamic_cast<VXWorkoutDocument*>(_document);
    auto* athlete = workout ? dynamic_cast<VXAthleteDocument*>(workout->parentDocument()) : nullptr;
    if (!app || !athlete)
        return;
    std::string error;
    std::string const trash = athlete->trashDirectory(error);
    if (trash.empty()) {
        app->alert(error);
        return;
    }
    std::string const title = workout->documentTitle();
    int const answer = app->messageBox(
        stringFormat("Delete %s?", title.c_str()),
        stringFormat("This action will move the workout %s to %s.\n\nAre you sure you want to delete %s?",
                     title.c_str(), trash.c_str(), title.c_str()),
        "Delete|Cancel");
    if (answer != 0)
        return;
    app->log("User wants to delete workout %d (%s)", workout->qlWorkoutId(),
             workout->dateTime().displayDateTime().c_str());
    std::string const path = workout->absolutePath();
    selectAnotherRow(_leftExplorer);
    postAction(tag(), "deleteworkout", path);
}

void VXRootWidget::doDeleteWorkout(std::string const& extra)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    std::string athletePath;
    {
        // The import thread sorts the list and frees its entries under this lock; only the path
        // leaves it, and the athlete opens after it is let go (the lock comes before the document
        // lock).
        VXLock lock("athlete cache", home->athleteCacheMutex());
        if (VXAthleteCacheItem* entry = home->findAthleteByAbsolutePath(extra))
            athletePath = entry->absolutePath();
    }
    if (athletePath.empty())
        return;
    std::string error;
    auto* athlete = dynamic_cast<VXAthleteDocument*>(app->safeOpenDocument(athletePath, error));
    if (!athlete)
        return;
    // A workout the sync is changing on its worker is neither read nor moved: its service id may
    // be about to change, and the sync saves it back before it lets go.
    bool synced = false;
    VXDocumentBase* document = VXSyncClaims::openUnlessClaimed(extra, error, synced);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    if (!workout) {
        if (document)
            document->safeCloseDocument();
        if (synced)
            app->alert(stringFormat(translate("%s is being synced. Delete it again once the sync has finished with it."),
                                    app->lastPathComponent(extra).c_str()));
        athlete->safeCloseDocument();
        return;
    }
    std::string const when = workout->dateTime().displayDateTime();
    std::string const relative = app->removeDirectoryFromPath(extra, athlete->absoluteDirectory());
    // Closed and moved under one lock: a sync that took the workout between the two would link
    // and save it, and the id recorded below would be the old one.
    int id = 0;
    if (athlete->closeAndMoveWorkoutToTrash(relative, workout, id, error)) {
        std::string const name = athlete->formattedName();
        app->log("Moved workout to trash %d (%s on %s)", id, name.c_str(), when.c_str());
        if (id != 0) {
            app->log("Marking workout to be deleted from Quenlor %d (%s on %s)", id, name.c_str(), when.c_str());
            athlete->setDeletedQuenlorWorkoutId(id);
            athlete->setDocumentModified(true);
        }
        athlete->updateDocument();
    } else {
        app->alert(error);
    }
    // The deleted id must reach the file before the last reference goes, or the next sync
    // brings the workout back.
    if (athlete->referenceCount() <= 1 && athlete->documentModified() && !athlete->saveDocument(error))
        app->alert(stringFormat(translate("Unable to save %s. %s"), athlete->documentTitle().c_str(), error.c_str()));
    athlete->safeCloseDocument();
}
