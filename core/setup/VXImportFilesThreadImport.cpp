#include "setup/VXImportFilesThread.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "import/VXFitDeviceClock.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXJSON.h"
#include "runtime/VXLock.h"
#include "setup/VXImportCommits.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXReadLease.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace {

// Closes a workout that the import leaves behind without storing it. Its file is the import
// file (or a planned workout that must not keep a merge that failed): the close must not write it.
void discardAndClose(VXWorkoutDocument* workout)
{
    workout->setDocumentModified(false);
    workout->safeCloseDocument();
}

// The relative paths of the cached workouts of the workout's day and sport that have no actual
// data yet, in the cache's order. The cache cannot tell a workout planned in the program from one
// stored from a file whose reading held no data: the workout itself tells, by its original file.
std::vector<std::string> plannedCandidates(VXAthleteDocument* athlete, VXWorkoutDocument const* workout)
{
    std::vector<std::string> paths;
    VXDate const day = workout->dateTime().date();
    std::string const sport = workout->sportType();
    VXLock lock("import", athlete->workoutCacheMutex());
    for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it) {
        VXWorkoutCacheItem const* item = *it;
        if (item->dateTime().date() == day && item->sportType() == sport && !item->isCompleted())
            paths.push_back(item->relativePath());
    }
    return paths;
}

// The names directly in a folder, read once: the places a stored workout may take are a hundred
// names, and looking each up costs more than listing a year of workouts. Empty with `listed`
// false when the folder cannot be read; the caller then looks the names up one by one.
std::unordered_set<std::string> namesIn(std::string const& folder, bool& listed)
{
    std::unordered_set<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (std::filesystem::directory_iterator const end; !ec && it != end; it.increment(ec)) {
        // A link counts as its target does: one that leads nowhere is a free place, as when the
        // name is looked up on its own.
        std::error_code linkError;
        if (it->is_symlink(linkError) && !std::filesystem::exists(it->path(), linkError))
            continue;
        names.insert(it->path().filename().string());
    }
    listed = !ec;
    if (ec)
        names.clear();
    return names;
}

// The keys of a side file (a null value when it holds none); false when it was not read: it is
// missing, no regular file, or too large to be one.
bool readSideFile(std::string const& sidePath, json::Value& root)
{
    VXDocumentHost* app = theDocumentHost();
    VXFileAttributes side;
    if (!app->fileAttributes(sidePath, side) || side.fileType() != VXFileAttributes::RegularFile)
        return false;
    // One too large to be a side file is not read, so not deleted: once its workout file is
    // gone it moves to "fail" with the other lone side files.
    if (side.size() > VXImportFilesThread::maxSideFileSize) {
        app->log("IMPORT:         Side file %s is larger than %u bytes and was not read.", sidePath.c_str(),
                 VXImportFilesThread::maxSideFileSize);
        return false;
    }
    std::FILE* file = std::fopen(sidePath.c_str(), "rb");
    if (!file)
        return false;
    std::string bytes(static_cast<size_t>(side.size()), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) {
        bytes.resize(std::strlen(bytes.c_str()));
        root = json::Deserialize(bytes);
    }
    std::fclose(file);
    return true;
}

// The start a side file gives; false when it gives none.
bool sideFileStart(std::string const& fullPath, VXDateTime& dateTime)
{
    json::Value root;
    if (!readSideFile(fullPath + ".meta", root) || root.GetType() != json::ObjectVal)
        return false;
    json::Value const& start = root.ToObject()["dateTime"];
    return start.GetType() == json::StringVal && dateTime.setDateTimeFromISOString(start.ToString());
}

} // namespace

std::string VXImportFilesThread::storedWorkoutPath(std::string const& yearFolder, std::string const& fullPath,
                                                   unsigned int attempt) const
{
    VXDocumentHost* app = theDocumentHost();
    std::string base = app->removePathExtension(app->lastPathComponent(fullPath));
    if (attempt == 0)
        return app->appendToPath(yearFolder, base + "." + VXWorkoutDocument::defaultExtension());
    // The family of the name: without the import name's clash suffix, then with "#2" on.
    size_t const hash = base.rfind('#');
    if (hash != std::string::npos && hash + 1 < base.size() &&
        base.find_first_not_of("0123456789", hash + 1) == std::string::npos)
        base.erase(hash);
    if (attempt > 1)
        base += stringFormat("#%u", attempt);
    return app->appendToPath(yearFolder, base + "." + VXWorkoutDocument::defaultExtension());
}

bool VXImportFilesThread::isAlreadyStored(std::string const& storedPath, VXWorkoutDocument const* workout) const
{
    std::string const original = workout->originalFileContents();
    if (original.empty())
        return false;
    std::string error;
    VXDocumentBase* document = theDocumentHost()->safeOpenDocument(storedPath, error);
    if (!document)
        return false;
    auto const* stored = dynamic_cast<VXWorkoutDocument*>(document);
    bool const same = stored && stored->originalFileContents() == original;
    document->safeCloseDocument();
    return same;
}

bool VXImportFilesThread::applySideFile(VXWorkoutDocument* workout, std::string const& fullPath)
{
    json::Value root;
    if (!readSideFile(fullPath + ".meta", root))
        return false;
    if (root.GetType() == json::ObjectVal) {
        json::Object const& keys = root.ToObject();
        json::Value const& start = keys["dateTime"];
        VXDateTime dateTime;
        if (start.GetType() == json::StringVal && dateTime.setDateTimeFromISOString(start.ToString()))
            workout->setDateTimeX(dateTime);
        json::Value const& workoutId = keys["quenlorId"];
        if (workoutId.GetType() == json::IntVal)
            workout->setQlWorkoutId(workoutId.ToInt());
        json::Value const& athleteId = keys["quenlorAthleteId"];
        if (athleteId.GetType() == json::IntVal)
            workout->setQlAthleteId(athleteId.ToInt());
        json::Value const& tss = keys["tssOverride"];
        // A number too large for a double reads as infinite: no score.
        if (tss.GetType() == json::DoubleVal && std::isfinite(tss.ToDouble()) && workout->overrideTss() == vxunits::kNA)
            workout->setOverrideTss(tss.ToDouble());
    }
    return true;
}

bool VXImportFilesThread::importWorkoutFile(VXAthleteDocument* athlete, std::string const& path)
{
    VXDocumentHost* app = theDocumentHost();
    std::string const athleteFolder = app->removeLastPathComponent(athlete->absolutePath());
    std::string const fullPath = app->appendToPath(_importDirectory, path);
    std::string error;
    bool success = true;
    // The side file goes once its values are stored, or with the file to "fail"; a file that
    // stays for the next run keeps it.
    bool sideRead = false;
    auto dropSideFile = [&] {
        std::string ignored;
        if (sideRead)
            app->deleteFile(fullPath + ".meta", ignored);
        sideRead = false;
    };

    // Looked at before it is read: a file that another program writes on into afterwards stays.
    VXFileAttributes asRead;
    app->fileAttributes(fullPath, asRead);
    VXDocumentBase* opened = app->safeOpenDocument(fullPath, error);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(opened);
    if (!opened) {
        success = false;
    } else if (!workout) {
        opened->safeCloseDocument();
        error = stringFormat(translate("%s is not a recognized workout file."), app->lastPathComponent(fullPath).c_str());
        success = false;
    }
    // Written to while it was read: what was read may be a part of the file, and a part that does
    // not read is no failure of the file. It stays, whole, for the next import.
    if (!_settle.unchanged(_importDirectory, path)) {
        if (workout)
            discardAndClose(workout);
        ++_leftAfterRead;
        leaveForNextImport(path, "was written to while it was imported; it stays in the import folder.");
        return false;
    }
    // Taken before a planned workout may stand in for the one read.
    std::string const note = workout ? workout->importNote() : std::string();

    // A file that does not date its start is dated as the date probe dates a file: the copy named
    // it by that probe (the file, then its own name) or wrote its start into the side file; else
    // nothing dates it, and a workout dated at the import is no workout of that day.
    if (success && workout->startUndated()) {
        VXDateTime start;
        std::string uniqueName;
        if (sideFileStart(fullPath, start) ||
            (parseFilename(path, uniqueName, start) && !VXFitDeviceClock::isClockReadAsDate(start))) {
            workout->setDateTimeX(start);
        } else {
            error = translate("The file's start date and time could not be read.");
            success = false;
        }
    }

    if (success) {
        for (std::string const& relative : plannedCandidates(athlete, workout)) {
            std::string openError;
            VXDocumentBase* document = app->safeOpenDocument(app->appendToPath(athleteFolder, relative), openError);
            if (!document)
                continue;
            auto* planned = dynamic_cast<VXWorkoutDocument*>(document);
            // Only a workout made without a file takes a ride: one stored from a file is that
            // file's, whatever its reading held, and another file of its day is stored apart.
            if (!planned || planned == workout || !planned->originalFileType().empty()) {
                document->safeCloseDocument();
                continue;
            }
            planned->updateSensorDataFrom(workout);
            // The ride's file stays with it, as with a workout stored from the file.
            planned->setOriginalFileFrom(*workout);
            planned->setDateTimeX(workout->dateTime());
            planned->setDocumentModified(true);
            discardAndClose(workout);
            workout = planned;
            break;
        }
        sideRead = applySideFile(workout, fullPath);
    }

    std::string yearFolder;
    if (success) {
        VXDate const date = workout->dateTime().date();
        VXDate const latest = VXDate::currentDate() + 90;
        if (date < firstValidWorkoutDate || date > latest) {
            // Told which end it lies beyond: one in the future points at a clock set ahead or a damaged stamp.
            std::string const name = app->lastPathComponent(workout->absolutePath());
            error = date < firstValidWorkoutDate
                        ? stringFormat(translate("Invalid date %s for %s: it lies before %s, the earliest date taken."),
                                       date.displayDate().c_str(), name.c_str(),
                                       firstValidWorkoutDate.displayDate().c_str())
                        : stringFormat(translate("Invalid date %s for %s: it lies in the future, after %s, the latest "
                                                 "date taken."),
                                       date.displayDate().c_str(), name.c_str(), latest.displayDate().c_str());
            success = false;
        } else {
            yearFolder = app->appendToPath(athleteFolder, stringFormat("%04u", date.year()));
            success = app->createDirectory(yearFolder, error);
        }
    }

    bool stored = false;
    // Where the workout was stored as a new file of its own, which is taken back should the
    // import file have changed meanwhile.
    std::string storedAt;
    // Stored, with its file still on its way to the disk: the import file goes once it is there.
    bool handedOver = false;
    // Not stored because the store holds the same bytes: told (or not) as no failure.
    bool alreadyStored = false;
    // Left for the next import, changed while it was imported: no failure either.
    bool left = false;
    if (!success) {
        dropSideFile();
        failedWorkoutFile(fullPath, error);
    } else {
        workout->fastUpdateDocument();
        if (app->isFileInSubdirectory(workout->absolutePath(), athleteFolder)) {
            stored = workout->saveDocument(error);
        } else {
            // Never over a stored workout. The same device file stored under this name or one
            // of its clash names is a duplicate and fails; another file of the same name (the
            // same start in another format) takes the first free name.
            std::string newPath;
            std::string firstFree;
            bool duplicate = false;
            bool listed = false;
            // A workout of this batch on its way to one of these names must be in place before
            // the names are looked at.
            if (_commits && !_commits->empty())
                for (unsigned int attempt = 0; attempt <= maxStoredNames; ++attempt)
                    if (_commits->storesAt(storedWorkoutPath(yearFolder, fullPath, attempt))) {
                        finishCommits(true);
                        break;
                    }
            std::unordered_set<std::string> const names = namesIn(yearFolder, listed);
            auto const taken = [&](std::string const& candidate) {
                VXFileAttributes existing;
                return listed ? names.count(app->lastPathComponent(candidate)) > 0
                              : app->fileAttributes(candidate, existing);
            };
            std::string storedCopy;
            // Every clash name is looked at: a stored copy may lie beyond a free one (a workout
            // deleted since, or a file of the same start that failed).
            for (unsigned int attempt = 1; attempt <= maxStoredNames && !duplicate; ++attempt) {
                std::string const candidate = storedWorkoutPath(yearFolder, fullPath, attempt);
                if (!taken(candidate)) {
                    if (firstFree.empty())
                        firstFree = candidate;
                } else {
                    duplicate = isAlreadyStored(candidate, workout);
                    if (duplicate)
                        storedCopy = candidate;
                }
            }
            std::string const ownName = storedWorkoutPath(yearFolder, fullPath, 0);
            if (!duplicate && !taken(ownName))
                newPath = ownName;
            else if (!duplicate)
                newPath = firstFree;
            if (duplicate) {
                // Its side file goes with it, or moves with it to "fail", or stays with it.
                if (leaveStoredDuplicate(fullPath, path, storedCopy, workout))
                    dropSideFile();
                alreadyStored = true;
            } else if (newPath.empty()) {
                error = stringFormat(translate("Unable to generate a unique filename for %s."), fullPath.c_str());
            } else {
                if (_commits)
                    deferSyncOf(newPath);
                stored = workout->saveDocumentAs(newPath, error);
                if (stored) {
                    _storedThisRun.insert(newPath);
                    storedAt = newPath;
                }
                if (_commits)
                    handedOver = commitBeside(stored, newPath, fullPath, path, asRead, sideRead, note);
            }
        }
        success = stored;
        if (stored && !handedOver) {
            std::string deleteError;
            Removal const removal = removeImportFile(fullPath, path, asRead, deleteError);
            if (removal == Removal::Left) {
                // The side file stays with it; the workout holds a part of it and goes.
                sideRead = false;
                left = true;
                success = false;
                ++_leftAfterRead;
                if (!storedAt.empty()) {
                    takeBack(storedAt);
                    stored = false;
                }
            }
            dropSideFile();
            if (removal == Removal::Failed) {
                app->log("IMPORT:         Error deleting file from import directory: %s", deleteError.c_str());
                error = deleteError;
                success = false;
            } else if (removal == Removal::Removed) {
                tellNote(path, note);
            }
        }
    }

    if (workout) {
        if (stored)
            workout->safeCloseDocument();
        else
            discardAndClose(workout);
    }
    if (!success && !alreadyStored && !left) {
        _outcome.failed(path, error);
        if (error.empty())
            app->log("IMPORT:        FAILED TO IMPORT: %s (Unspecified error.)", path.c_str());
        else
            app->log("IMPORT:        FAILED TO IMPORT: %s (%s)", path.c_str(), error.c_str());
    }
    return success;
}

bool VXImportFilesThread::commitBeside(bool stored, std::string const& storedPath, std::string const& fullPath,
                                       std::string const& path, VXFileAttributes const& asRead, bool sideRead,
                                       std::string const& note)
{
    std::unique_ptr<VXUnsyncedFile> file = takeUnsyncedFile(storedPath);
    if (!stored || !file || !_commits)
        return false;
    VXImportCommits::Outcome outcome;
    outcome.importPath = fullPath;
    outcome.relativePath = path;
    outcome.storedPath = storedPath;
    outcome.asRead = asRead;
    outcome.sideRead = sideRead;
    outcome.note = note;
    _commits->add(std::move(file), std::move(outcome));
    finishCommits(_commits->waiting() > maxWaitingCommits);
    return true;
}

bool VXImportFilesThread::commitStoredWorkout(VXUnsyncedFile& file, std::string& error)
{
    return commitFile(file, error);
}

void VXImportFilesThread::finishCommits(bool wait)
{
    if (!_commits)
        return;
    VXDocumentHost* app = theDocumentHost();
    for (VXImportCommits::Outcome const& outcome : _commits->collect(wait)) {
        std::string error = outcome.error;
        bool success = outcome.stored;
        if (success) {
            Removal const removal = removeImportFile(outcome.importPath, outcome.relativePath, outcome.asRead, error);
            if (removal == Removal::Left) {
                // Its side file stays with it.
                takeBack(outcome.storedPath);
                ++_leftCommits;
                continue;
            }
            std::string ignored;
            if (outcome.sideRead)
                app->deleteFile(outcome.importPath + ".meta", ignored);
            if (removal == Removal::Failed) {
                app->log("IMPORT:         Error deleting file from import directory: %s", error.c_str());
                success = false;
            }
        }
        if (success) {
            tellNote(outcome.relativePath, outcome.note);
            continue;
        }
        ++_failedCommits;
        _outcome.failed(outcome.relativePath, error);
        if (error.empty())
            app->log("IMPORT:        FAILED TO IMPORT: %s (Unspecified error.)", outcome.relativePath.c_str());
        else
            app->log("IMPORT:        FAILED TO IMPORT: %s (%s)", outcome.relativePath.c_str(), error.c_str());
    }
}

VXImportFilesThread::Removal VXImportFilesThread::removeImportFile(std::string const& fullPath,
                                                                   std::string const& path,
                                                                   VXFileAttributes const& asRead, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    VXFileAttributes now;
    if (!app->fileAttributes(fullPath, now))
        return app->deleteFile(fullPath, error) ? Removal::Removed : Removal::Failed;
    // The mark as the file settled, fetched from a network file system's server: its client's
    // cached times may not show another machine's write yet.
    bool const same = now.size() == asRead.size() && now.lastModified() == asRead.lastModified() &&
                      now.subMillisecondNanoseconds() == asRead.subMillisecondNanoseconds() &&
                      _settle.unchanged(_importDirectory, path);
    if (same && VXReadLease::writersOf(fullPath) != VXWriters::Some)
        return app->deleteFile(fullPath, error) ? Removal::Removed : Removal::Failed;
    leaveForNextImport(path, "was written to while it was imported; it stays in the import folder.");
    return Removal::Left;
}

void VXImportFilesThread::takeBack(std::string const& storedPath)
{
    VXDocumentHost* app = theDocumentHost();
    std::string error;
    _storedThisRun.erase(storedPath);
    if (app->deleteFile(storedPath, error))
        app->log("IMPORT:         The workout stored from it as %s was taken back.", storedPath.c_str());
    else
        app->log("IMPORT:         Error taking back the workout stored as %s: %s", storedPath.c_str(), error.c_str());
}

void VXImportFilesThread::tellNote(std::string const& path, std::string const& note)
{
    if (note.empty())
        return;
    _outcome.noted(path, note);
    theDocumentHost()->log("IMPORT:         %s: %s", path.c_str(), note.c_str());
}

bool VXImportFilesThread::isLeftOver(std::string const& fullPath, std::string const& storedPath) const
{
    if (_storedThisRun.count(storedPath) > 0)
        return false;
    VXDocumentHost* app = theDocumentHost();
    VXFileAttributes importFile;
    VXFileAttributes storedFile;
    return app->fileAttributes(fullPath, importFile) && app->fileAttributes(storedPath, storedFile) &&
           storedFile.lastModified() >= importFile.lastModified();
}

bool VXImportFilesThread::leaveStoredDuplicate(std::string const& fullPath, std::string const& path,
                                               std::string const& storedPath, VXWorkoutDocument const* workout)
{
    VXDocumentHost* app = theDocumentHost();
    // Written on into since it was read: it may be more than the ride stored, and no duplicate.
    if (!_settle.unchanged(_importDirectory, path)) {
        ++_leftAfterRead;
        leaveForNextImport(path, "was written to while it was imported; it stays in the import folder.");
        return false;
    }
    std::string const told = stringFormat(translate("%s has already been imported."), path.c_str());
    // A run that ended between storing a workout and removing its import file leaves that file
    // behind: it lay there before the workout was written, by a run other than this one. That
    // file was imported; the person handed nothing in twice.
    if (isLeftOver(fullPath, storedPath)) {
        app->log("IMPORT:         %s is stored as %s already; its import file was left over.", path.c_str(),
                 storedPath.c_str());
    } else {
        _outcome.alreadyStored(path, told);
        app->log("IMPORT:         %s", told.c_str());
    }
    // The import file goes only when the stored workout keeps its very bytes: the duplicate was
    // found by what the readers kept, so the file itself is read again.
    std::string bytes;
    VXFileAttributes attributes;
    bool same = app->fileAttributes(fullPath, attributes) && attributes.fileType() == VXFileAttributes::RegularFile;
    if (same) {
        std::FILE* file = std::fopen(fullPath.c_str(), "rb");
        same = file != nullptr;
        if (file) {
            std::string const kept = workout->originalFileContents();
            // One byte more than the kept file shows a longer file without reading all of it.
            bytes.resize(kept.size() + 1);
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
            same = std::ferror(file) == 0 && bytes == kept;
            std::fclose(file);
        }
    }
    if (!same) {
        moveToFail(fullPath, told);
        return false;
    }
    std::string error;
    if (app->deleteFile(fullPath, error))
        return true;
    app->log("IMPORT:         Error deleting file from import directory: %s", error.c_str());
    return false;
}
