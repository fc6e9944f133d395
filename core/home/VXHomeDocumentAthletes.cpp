/*
 * Ties the athletes in the cache to their folders below the data folder: it makes folders for new
 * athletes, renames them when a name changes, finishes renames that were cut short, and looks
 * athletes up. An athlete's file carries the name of its folder, and updateAthleteCache relies on
 * that. Former folder names are kept both in the folder and in the cache item, so that imports
 * under an old name still find the athlete. Items are changed here under _listMutex, while several
 * of the readers take the athlete cache lock instead.
 */
#include "home/VXHomeDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXFormerNames.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXLock.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <vector>

namespace {

// Both limits count the plain name as the first candidate, so the highest suffixes are "#10" for a
// new folder and "#100" for a moved one.
constexpr unsigned int uniqueFolderCandidates = 10;
constexpr unsigned int movedFolderCandidates = 100;

} // namespace

std::string VXHomeDocument::dataFolder() const
{
    // The data folder is the one that holds the home file itself. Without a host the result is
    // empty, and createUniqueAthleteDirectory and fixAthletePaths do nothing then.
    VXDocumentHost* app = theDocumentHost();
    return app ? app->removeLastPathComponent(absolutePath()) : std::string();
}

bool VXHomeDocument::nameTaken(std::string const& folder, std::string const& name) const
{
    // Needs a host, which createUniqueAthleteDirectory and fixAthletePaths test for before they
    // get here. With a folder "smith" present, the listing below makes "Smith" count as taken.
    VXDocumentHost* app = theDocumentHost();
    VXFileAttributes attributes;
    if (app->fileAttributes(app->appendToPath(folder, name), attributes))
        return true;
    // Paths are compared without regard to case elsewhere, so two folders must never differ
    // only in case.
    VXFileList entries;
    app->contentsOfDirectory(folder, "", 0, 3, entries);
    for (VXFileAttributes const& entry : entries)
        if (app->utf8CompareNoCase(app->lastPathComponent(entry.path()), name) == 0)
            return true;
    return false;
}

std::string VXHomeDocument::createUniqueAthleteDirectory(std::string const& name)
{
    VXDocumentHost* app = theDocumentHost();
    std::string const folder = dataFolder();
    std::string const base = removeCountSuffix(name);
    if (!app || folder.empty() || base.empty())
        return "";
    for (unsigned int n = 1; n <= uniqueFolderCandidates; ++n) {
        // With "Smith" and "Smith #2" taken, n = 3 gives "Smith #3". A directory that cannot be
        // created is passed over like a taken name, and after the last candidate the result is
        // empty.
        std::string const candidate = n == 1 ? base : stringFormat("%s #%u", base.c_str(), n);
        if (nameTaken(folder, candidate))
            continue;
        std::string const path = app->appendToPath(folder, candidate);
        std::string error;
        if (app->createDirectory(path, error))
            return path;
    }
    return "";
}

VXAthleteDocument* VXHomeDocument::newAthlete(std::string const& lastName, std::string const& firstName)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return nullptr;
    std::string last = lastName, first = firstName;
    trim(last);
    trim(first);
    std::string const name = VXAthleteDocument::folderNameForAthlete(last, first);
    // The folder is made through the host's home document if it has one, otherwise through this
    // one.
    VXHomeDocument* home = app->homeDocument() ? app->homeDocument() : this;

    std::string folder;
    if (!name.empty()) {
        folder = home->createUniqueAthleteDirectory(name);
        if (!folder.empty())
            app->log("newAthlete(%s,%s): created new athlete directory %s.", lastName.c_str(), firstName.c_str(),
                     folder.c_str());
    }
    // An empty name, no free folder and a failed newAthlete() all end here, with a log line and
    // nullptr.
    VXAthleteDocument* athlete = folder.empty() ? nullptr : newAthlete();
    if (!athlete) {
        app->log("newAthlete(%s,%s): Error creating new athlete document.", lastName.c_str(), firstName.c_str());
        return nullptr;
    }
    athlete->setFirstName(first);
    athlete->setLastName(last);
    athlete->initializeMissingVariables();
    // The file is named after the folder and not after the athlete, since the folder may have
    // gained a count: "Smith #2" holds a file "Smith #2" with the default extension.
    // updateAthleteCache ignores an unlisted file whose name differs from its folder's, unless
    // finishCutMove can put it right.
    std::string const path = app->appendToPath(folder, app->lastPathComponent(folder) + "." +
                                                           VXAthleteDocument::defaultExtension());
    std::string error;
    // The callers save again once they have filled in the profile.
    athlete->saveDocumentAs(path, error);
    app->log("Created a new athlete %s.", athlete->uniqueName().c_str());
    // After the first save: the checked-out charts go into the athlete's own folder.
    athlete->checkoutDefaultCharts("");
    return athlete;
}

// Picks a name but creates nothing; the folder appears there when fixAthletePaths moves it. With
// "Smith" taken, n = 2 gives "Smith #2", which the loop condition tests in turn.
std::string VXHomeDocument::fixedFolder(std::string const& name) const
{
    std::string const folder = dataFolder();
    std::string candidate = name;
    for (unsigned int n = 2; n <= movedFolderCandidates && nameTaken(folder, candidate); ++n)
        candidate = stringFormat("%s #%u", name.c_str(), n);
    return candidate;
}

// Works in a fixed order: former names written, folder moved, file moved, item changed. A step
// that fails ends the work on that athlete before her item is touched. updateAthleteCache calls
// this with the athlete cache lock held; _listMutex must be free, because it is taken here.
bool VXHomeDocument::fixAthletePaths()
{
    VXDocumentHost* app = theDocumentHost();
    std::string const folder = dataFolder();
    bool changed = false;
    if (app && !folder.empty()) {
        for (VXAthleteCacheItem* item : _athletes) {
            // The same rule that named the folder, so that no folder with a safe name moves.
            std::string const expected = VXAthleteDocument::folderNameForAthlete(item->lastName(), item->firstName());
            std::string const relative = item->relativePath();
            std::string const current = app->removePathExtension(app->lastPathComponent(relative));
            // A matching start is enough, so a folder with a count stays where it is: "Smith #2"
            // starts with "Smith".
            if (utf8StartsWithNoCase(current, expected))
                continue;
            std::string const oldFolderPart = app->removeLastPathComponent(relative);
            // A file directly in the data folder has no folder part, and going on would move the
            // data folder itself.
            if (oldFolderPart.empty())
                continue;
            // Held to the end of this turn, so that openDocumentFile, which takes the same lock,
            // cannot open the athlete between the test and the moves. An athlete already open is
            // skipped.
            VXLock lock("documentMutex (VXHomeDocument::fixAthletePaths)", app->documentMutex());
            if (app->unsafeFindOpenDocument(app->appendToPath(folder, relative)))
                continue;
            // Set as soon as a rename is due, so a true result does not tell whether the moves
            // worked.
            changed = true;
            std::string const newName = fixedFolder(expected);
            std::string const oldFolder = app->appendToPath(folder, oldFolderPart);
            std::string const newFolder = app->appendToPath(folder, newName);
            std::string error;
            // Her old folder's name goes with the folder before anything moves: a kill before the
            // home file is saved leaves it where the next start finds it.
            std::vector<std::string> former = item->previousNames();
            // The list must not name the folder's new name, and it holds the old one once, at the
            // end. For a folder going from A to B and back to A, {A} loses A and gains B, which
            // leaves {B}.
            std::erase(former, newName);
            std::erase(former, oldFolderPart);
            former.push_back(oldFolderPart);
            if (!VXFormerNames::write(oldFolder, former, error)) {
                app->log("The athlete folder %s is not moved to %s: %s", oldFolderPart.c_str(), newName.c_str(),
                         error.c_str());
                continue;
            }
            if (!app->moveFile(oldFolder, newFolder, error))
                continue;
            app->log("Renamed athlete folder from %s to %s.", current.c_str(), newName.c_str());
            // The file has travelled with its folder, so it is looked for in the new one under its
            // old name. A kill before this second move leaves the state that finishCutMove
            // repairs.
            std::string const from = app->appendToPath(newFolder, app->lastPathComponent(relative));
            std::string const to =
                app->appendToPath(newFolder, newName + "." + VXAthleteDocument::defaultExtension());
            if (!app->moveFile(from, to, error)) {
                app->log("Error renaming %s to %s", from.c_str(), to.c_str());
                // A folder whose file keeps the old name would drop the athlete from the cache.
                std::string undoError;
                if (app->moveFile(newFolder, oldFolder, undoError))
                    app->log("Moved athlete folder %s back to %s.", newName.c_str(), oldFolderPart.c_str());
                continue;
            }
            // The list shows the athlete from the item: it must name the file where it now lies.
            // Files waiting in the import folder under her old name stay hers.
            {
                std::lock_guard<std::mutex> guard(_listMutex);
                item->setRelativePath(app->appendToPath(newName, app->lastPathComponent(to)));
                // The loop runs over item too, so the old name has to be added after it or it
                // would be taken away again. Her new name is dropped because it is now her current
                // one.
                for (VXAthleteCacheItem* other : _athletes)
                    other->forgetPreviousName(oldFolderPart);
                item->forgetPreviousName(newName);
                item->addPreviousName(oldFolderPart);
            }
        }
    }
    sortAthletesByName();
    return changed;
}

// Gives a newly cached athlete the names listed in her folder and takes them from the other items,
// so that one former name leads to one athlete. It has to run after the walk in
// updateAthleteCache: an item still present under a former name would cause that name to be
// skipped.
void VXHomeDocument::adoptFormerNames(VXAthleteCacheItem* item)
{
    VXDocumentHost* app = theDocumentHost();
    std::string const own = item->uniqueName();
    if (!app || own.empty())
        return;
    // Her own name can be in this list: fixAthletePaths writes the old name into the folder before
    // moving it, and a failed move leaves both in place.
    for (std::string const& name : VXFormerNames::read(app->appendToPath(dataFolder(), own))) {
        // A folder of that name now is another athlete's, and its waiting files are hers.
        if (app->utf8CompareNoCase(name, own) == 0 || findAthleteByUniqueName(name))
            continue;
        std::lock_guard<std::mutex> guard(_listMutex);
        for (VXAthleteCacheItem* other : _athletes)
            if (other != item)
                other->forgetPreviousName(name);
        item->addPreviousName(name);
    }
}

// Completes a rename that moved the folder but not the file in it: in folder "Jones", a file
// "Smith" becomes "Jones" if Smith is among the folder's former names. On true, updateAthleteCache
// opens the file under its new path.
bool VXHomeDocument::finishCutMove(std::string const& relative)
{
    VXDocumentHost* app = theDocumentHost();
    std::string const folderName = app->removeLastPathComponent(relative);
    std::string const fileName = app->removePathExtension(app->lastPathComponent(relative));
    std::vector<std::string> const former = VXFormerNames::read(app->appendToPath(dataFolder(), folderName));
    // A file name that the folder never had is no sign of a cut move, so the file is left alone
    // and the caller ignores it.
    if (std::find(former.begin(), former.end(), fileName) == former.end())
        return false;
    std::string const from = app->appendToPath(dataFolder(), relative);
    std::string const to = app->appendToPath(
        app->appendToPath(dataFolder(), folderName), folderName + "." + VXAthleteDocument::defaultExtension());
    std::string error;
    if (!app->moveFile(from, to, error)) {
        app->log("The move of athlete folder %s to %s cannot be finished: %s", fileName.c_str(), folderName.c_str(),
                 error.c_str());
        return false;
    }
    app->log("Finished the move of athlete folder %s to %s.", fileName.c_str(), folderName.c_str());
    return true;
}

// Gives the first exact match in list order; findAthletesByName is needed to see several athletes
// of the same name. The item stays owned by the list, so the pointer ends with it, for instance in
// deleteAthletes.
VXAthleteCacheItem* VXHomeDocument::findAthleteByName(std::string const& lastName, std::string const& firstName)
{
    for (VXAthleteCacheItem* item : _athletes)
        if (item->lastName() == lastName && item->firstName() == firstName)
            return item;
    return nullptr;
}

std::vector<VXAthleteCacheItem*> VXHomeDocument::findAthletesByName(std::string const& lastName,
                                                                  std::string const& firstName)
{
    std::vector<VXAthleteCacheItem*> result;
    for (VXAthleteCacheItem* item : _athletes)
        if (item->lastName() == lastName && item->firstName() == firstName)
            result.push_back(item);
    return result;
}

// Takes no lock itself; athletePathFromUniqueName and updateAthleteCache hold the athlete cache
// lock around the call.
VXAthleteCacheItem* VXHomeDocument::findAthleteByUniqueName(std::string const& uniqueName)
{
    for (VXAthleteCacheItem* item : _athletes)
        if (item->uniqueName() == uniqueName)
            return item;
    return nullptr;
}

VXAthleteCacheItem* VXHomeDocument::findAthleteByAbsolutePath(std::string const& path)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return nullptr;
    std::string const fileFolder = app->removeLastPathComponent(path);
    std::string const dataDirectory = VXSettingsDocument::currentDataDirectory();
    for (VXAthleteCacheItem* item : _athletes) {
        std::string const folderPart = item->uniqueName();
        // An item without a folder would take the data folder itself for its own.
        if (folderPart.empty())
            continue;
        std::string const athleteFolder = app->appendToPath(dataDirectory, folderPart);
        // Taking the athlete's folder off changes the path only if the file lies below it, at any
        // depth. For "/data/Smith/in/a.fit" the folder is "/data/Smith/in", and removing
        // "/data/Smith" alters it.
        if (app->removeDirectoryFromPath(fileFolder, athleteFolder) != fileFolder)
            return item;
    }
    return nullptr;
}

// Returns a copy made under the lock, so the caller holds no pointer into the list. An unknown
// name gives an empty string.
std::string VXHomeDocument::athletePathFromUniqueName(std::string const& uniqueName)
{
    VXLock lock("athlete cache", athleteCacheMutex());
    VXAthleteCacheItem* item = findAthleteByUniqueName(uniqueName);
    return item ? item->absolutePath() : std::string();
}

// Two passes let a current name win over a former one. If Ann's folder was once "Smith" and
// another athlete has "Smith" now, the file goes to the other athlete, wherever the two stand in
// the list.
VXAthleteCacheItem* VXHomeDocument::findAthleteByImportName(std::string const& uniqueName) const
{
    for (VXAthleteCacheItem* item : _athletes)
        if (item->uniqueName() == uniqueName)
            return item;
    for (VXAthleteCacheItem* item : _athletes) {
        std::vector<std::string> const& names = item->previousNames();
        if (std::find(names.begin(), names.end(), uniqueName) != names.end())
            return item;
    }
    return nullptr;
}

std::string VXHomeDocument::athletePathForImportName(std::string const& uniqueName)
{
    VXLock lock("athlete cache", athleteCacheMutex());
    VXAthleteCacheItem const* item = findAthleteByImportName(uniqueName);
    return item ? item->absolutePath() : std::string();
}

// Takes _listMutex and not the athlete cache lock, which updateAthleteCache holds for its whole
// run, so a caller waits only for short changes to the list. The caller must not already hold
// _listMutex.
std::string VXHomeDocument::folderForImportName(std::string const& uniqueName) const
{
    std::lock_guard<std::mutex> guard(_listMutex);
    VXAthleteCacheItem const* item = findAthleteByImportName(uniqueName);
    return item ? item->uniqueName() : std::string();
}

// Waits for a running updateAthleteCache, which holds the same lock.
uint32_t VXHomeDocument::countAthletes()
{
    VXLock lock("athlete cache", athleteCacheMutex());
    return static_cast<uint32_t>(_athletes.size());
}

uint32_t VXHomeDocument::countAthletesWithTag(std::string const& tag)
{
    // Held over the whole loop, because updateAthleteCache deletes items under this lock and the
    // loop reads through their pointers.
    VXLock lock("athlete cache", athleteCacheMutex());
    uint32_t count = 0;
    for (VXAthleteCacheItem const* item : _athletes)
        if (item->hasTag(tag))
            ++count;
    return count;
}
