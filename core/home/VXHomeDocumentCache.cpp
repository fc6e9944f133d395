#include "home/VXHomeDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXAthleteCacheMutex.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXHints.h"
#include "runtime/VXLock.h"
#include "runtime/VXMutex.h"

#include <map>
#include <string>
#include <vector>

// --- The lock ---

VXMutex* VXHomeDocument::athleteCacheMutex() const
{
    return _athleteCacheMutex.get();
}

void VXHomeDocument::lockAthleteCache()
{
    _athleteCacheMutex->lock();
}

void VXHomeDocument::unlockAthleteCache()
{
    _athleteCacheMutex->unlock();
}

// --- Order ---

bool VXHomeDocument::sortAthletesByNamePredicate(VXAthleteCacheItem const* a, VXAthleteCacheItem const* b)
{
    int const last = a->lastName().compare(b->lastName());
    if (last != 0)
        return last < 0;
    return a->firstName() < b->firstName();
}

void VXHomeDocument::sortAthletesByName()
{
    // std::list::sort is stable: equal names keep their order.
    std::lock_guard<std::mutex> guard(_listMutex);
    _athletes.sort(&VXHomeDocument::sortAthletesByNamePredicate);
}

void VXHomeDocument::athletesChanged()
{
    std::lock_guard<std::mutex> guard(_listMutex);
    _athleteCount = static_cast<unsigned int>(_athletes.size());
}

void VXHomeDocument::deleteAthletes()
{
    std::lock_guard<std::mutex> guard(_listMutex);
    for (VXAthleteCacheItem* item : _athletes)
        delete item;
    _athletes.clear();
    _athleteCount = 0;
}

void VXHomeDocument::refillItem(VXAthleteCacheItem* item, VXAthleteDocument* athlete, VXFileStamp const& file)
{
    VXAthleteCacheItem fresh(*item);
    fresh.updateFromDocument(athlete, file.time);
    fresh.setFileStamp(file);
    std::lock_guard<std::mutex> guard(_listMutex);
    *item = fresh;
}

// --- Items ---

void VXHomeDocument::addAthleteToCache(VXAthleteDocument* athlete)
{
    VXDocumentHost* app = theDocumentHost();
    if (!athlete || !app)
        return;
    VXFileAttributes file;
    VXFileStamp stamp{VXDateTime()};
    if (app->fileAttributes(athlete->absolutePath(), file))
        stamp = VXFileStamp(file);
    auto* item = new VXAthleteCacheItem;
    item->updateFromDocument(athlete, stamp.time);
    item->setFileStamp(stamp);
    {
        std::lock_guard<std::mutex> guard(_listMutex);
        _athletes.push_back(item);
    }
    athletesChanged();
    sortAthletesByName();
    // The entry is made again from the athlete's file.
    setModifiedByProgram();
}

VXTagSet VXHomeDocument::athleteTags() const
{
    VXLock lock("athlete cache", athleteCacheMutex());
    VXTagSet tags;
    for (VXAthleteCacheItem const* item : _athletes)
        for (auto it = item->beginTag(); it != item->endTag(); ++it)
            tags.insert(*it);
    return tags;
}

bool VXHomeDocument::holdsAthleteCache() const
{
    return _athleteCacheMutex->heldByThisThread();
}

void VXHomeDocument::refreshChildItem(VXAthleteDocument* athlete)
{
    if (VXAthleteCacheItem* item = findAthleteByUniqueName(athlete->uniqueName()))
        refillItem(item, athlete, item->fileStamp());
    sortAthletesByName();
}

void VXHomeDocument::safeUpdateFromChildDocument(VXDocumentBase* child)
{
    VXLock lock("athlete cache", athleteCacheMutex());
    unsafeUpdateFromChildDocument(child);
}

void VXHomeDocument::unsafeUpdateFromChildDocument(VXDocumentBase* child)
{
    if (child && child->parentDocument() == this) {
        if (VXAthleteDocument* athlete = child->asAthleteDocument()) {
            if (holdsAthleteCache()) {
                refreshChildItem(athlete);
            } else {
                // Reached from an athlete's handling of a changed workout, which holds that
                // athlete's workout-cache lock: taking the athlete cache here would invert the
                // lock order. The main thread refreshes the item under the athlete cache lock.
                std::string const name = athlete->uniqueName();
                {
                    std::lock_guard<std::mutex> guard(_deferredMutex);
                    _deferredRefreshes.insert(name);
                }
                postUpdateWidgets(HINT_ATHLETECHANGED, nullptr);
            }
        }
    }
    VXDocumentBase::unsafeUpdateFromChildDocument(child);
}

void VXHomeDocument::runDeferredRefreshes()
{
    std::set<std::string> names;
    {
        std::lock_guard<std::mutex> guard(_deferredMutex);
        names.swap(_deferredRefreshes);
    }
    if (names.empty())
        return;
    VXLock lock("athlete cache", holdsAthleteCache() ? nullptr : athleteCacheMutex());
    for (VXDocumentBase* child : children()) {
        VXAthleteDocument* athlete = child->asAthleteDocument();
        if (athlete && names.count(athlete->uniqueName()))
            refreshChildItem(athlete);
    }
}

// --- Refresh from the data folder ---

VXDocumentBase* VXHomeDocument::openDocumentFile(std::string const& path)
{
    VXDocumentHost* app = theDocumentHost();
    VXLock lock("open " + path, app->documentMutex());
    std::string error;
    return app->unsafeOpenDocument(path, error);
}

bool VXHomeDocument::updateAthleteCache()
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return false;
    VXLock lock("athlete cache", athleteCacheMutex());
    std::string const folder = dataFolder();

    VXFileList listing;
    if (folder.empty() || !app->contentsOfDirectory(folder, VXAthleteDocument::defaultExtension(), 1, 1, listing)) {
        // An unreachable data folder (an unmounted volume) says nothing about the athletes:
        // the cache stays as it is rather than being emptied and saved empty.
        app->log("The data folder %s cannot be read; the athlete cache is left as it is.", folder.c_str());
        return false;
    }
    listing.sortByName();

    bool changed = false;
    auto const pathLess = [app](std::string const& a, std::string const& b) { return app->comparePaths(a, b) < 0; };
    std::map<std::string, AthleteList::iterator, decltype(pathLess)> index(pathLess);
    for (auto it = _athletes.begin(); it != _athletes.end();) {
        std::string const relative = (*it)->relativePath();
        if (relative.empty()) {
            std::lock_guard<std::mutex> guard(_listMutex);
            delete *it;
            it = _athletes.erase(it);
            changed = true;
            continue;
        }
        index[relative] = it;
        ++it;
    }

    std::string trashError;
    std::string const trash = trashDirectory(trashError);
    auto const openAthlete = [&](VXFileAttributes const& file) -> VXDocumentBase* {
        return openDocumentFile(app->appendToPath(folder, file.path()));
    };

    // The listing and the index are in the same path order, and the walk compares in it too,
    // so every listed file meets the entry of its own path.
    auto file = listing.begin();
    auto entry = index.begin();
    std::vector<std::string> newFolders;
    while (file != listing.end() || entry != index.end()) {
        int const order = file == listing.end()   ? 1
                          : entry == index.end() ? -1
                                                 : app->comparePaths(file->path(), entry->first);
        if (order > 0) {
            // The athlete file is gone.
            {
                std::lock_guard<std::mutex> guard(_listMutex);
                delete *entry->second;
                _athletes.erase(entry->second);
            }
            changed = true;
            ++entry;
        } else if (order < 0) {
            // A file without an item.
            std::string const absolute = app->appendToPath(folder, file->path());
            std::string const name = app->removePathExtension(app->lastPathComponent(file->path()));
            std::string const folderName = app->removeLastPathComponent(file->path());
            if (!trash.empty() && app->isFileInSubdirectory(absolute, trash)) {
                // Discarded athletes stay out of the cache.
            } else if (bool const finished = name != folderName && finishCutMove(file->path());
                       finished || name == folderName) {
                // An athlete new to the cache, or one whose move to her new name a kill cut short
                // (finished now): the names her folder had before stay hers.
                changed = true;
                std::string const path =
                    finished ? app->appendToPath(app->appendToPath(folder, folderName),
                                                 folderName + "." + VXAthleteDocument::defaultExtension())
                             : absolute;
                VXDocumentBase* document = openDocumentFile(path);
                if (VXAthleteDocument* athlete = document ? document->asAthleteDocument() : nullptr) {
                    addAthleteToCache(athlete);
                    newFolders.push_back(folderName);
                }
                if (document)
                    document->safeCloseDocument();
            } else {
                app->log("Ignoring athlete: %s", file->path().c_str());
            }
            ++file;
        } else {
            // A known file: opened only when its time differs from the item's.
            VXAthleteCacheItem* item = *entry->second;
            if (!item->fileStamp().matches(VXFileStamp(*file))) {
                changed = true;
                VXDocumentBase* document = openAthlete(*file);
                if (VXAthleteDocument* athlete = document ? document->asAthleteDocument() : nullptr) {
                    if (athlete->needsUpdateDocument())
                        athlete->updateDocument();
                    refillItem(item, athlete, VXFileStamp(*file));
                }
                if (document)
                    document->safeCloseDocument();
            }
            ++file;
            ++entry;
        }
    }
    athletesChanged();
    // Once the walk is done: the item of a folder's former name, whose file is gone, is gone too.
    for (std::string const& name : newFolders)
        if (VXAthleteCacheItem* item = findAthleteByUniqueName(name))
            adoptFormerNames(item);

    if (fixAthletePaths())
        changed = true;
    if (changed) {
        sortAthletesByName();
        setModifiedByProgram();
    }
    return changed;
}
