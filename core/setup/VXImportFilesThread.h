#pragma once

#include "runtime/VXFileAttributes.h"
#include "runtime/VXProgressHint.h"
#include "runtime/VXThread.h"
#include "setup/VXImportOutcome.h"
#include "setup/VXImportSettle.h"

#include <memory>
#include <set>
#include <string>

class VXAthleteDocument;
class VXDateTime;
class VXImportCommits;
struct VXUnsyncedFile;
class VXFileList;
class VXWorkoutDocument;

// Empties the data store's "Import" folder in the background. Files are named after their
// athlete's unique name and their start ("Smith_John_2015_03_01_10_00_00.fit", see parseFilename);
// they are taken newest first in batches of one athlete, each batch opening, updating and saving
// its athlete once. A name an athlete's folder had before start-up moved it to her new name is
// still hers (VXHomeDocument::athletePathForImportName). Files that match no athlete or fail to
// import move to the subfolder "fail", together with their ".meta" side files. A file that another
// program is still writing stays untouched until the next import; one that no lease can answer
// for, or written a short while ago, is taken only once it has settled (VXImportSettle), and one
// that changed while it was read stores nothing.
//
// Nothing starts in the constructor: whoever makes the thread (the application object, by the
// class name "BVImportFilesThread" so that the platform can wrap each unit of work) calls run()
// once the whole object, subclass included, exists.
class VXImportFilesThread : public VXThread {
public:
    // The highest clash suffix of an import name ("#2" to "#30").
    static constexpr unsigned int maxClashSuffix = 30;
    // The most places tried for a stored workout before the import gives up.
    static constexpr unsigned int maxStoredNames = 100;
    // Side files hold a few keys; anything much larger is not read.
    static constexpr unsigned int maxSideFileSize = 1u << 20;
    // Seconds a side file must have lain without its workout file before it counts as left over.
    static constexpr double loneSideFileAge = 60;
    // Seconds a file that may still grow must lie unchanged before it is read, once per run: above
    // the pause between two pieces of a program that opens the file anew for each (device
    // managers and copies write on at once), and above the 1 s file times of older servers.
    static constexpr double settleSeconds = 2;
    // The settle wait of the threads made from now on (tests shorten it).
    static void setDefaultSettleWait(double seconds);

    VXImportFilesThread();
    ~VXImportFilesThread() override;

    unsigned int thread() override;

    // One file of the import folder (its name, relative to the folder) into a stored workout of
    // the open athlete. False when it was not stored: it failed, and then normally lies in
    // "fail", or the store holds its very bytes already, and then it is gone (no failure).
    virtual bool importWorkoutFile(VXAthleteDocument* athlete, std::string const& path);
    // One athlete's waiting files; false when the folder holds no file left to try.
    virtual bool importBatch();

    // Moves a failed file (full path) and its side file into the fail folder and logs why.
    void failedWorkoutFile(std::string const& path, std::string const& message);
    // The same without counting the file as failed.
    void moveToFail(std::string const& path, std::string const& message);

    // The athlete's unique name and the start from an import file name (a full path or a bare
    // name). False, with the outputs untouched, when the name has fewer than seven "_" pieces,
    // when its date-time is not valid, or when the name could not be one folder of the data store.
    static bool parseFilename(std::string const& path, std::string& uniqueName, VXDateTime& dateTime);
    // Whether a unique name names exactly one folder directly in the data store: not empty, not
    // "." or "..", no "..", no path separator and no control character.
    static bool isSafeUniqueName(std::string const& name);
    // Copies a workout file into the import folder under its import name, with a clash suffix
    // when that name is taken; the source stays. newPath is the copy's full path. A side file's
    // text, when given, is written as the copy's ".meta" file before the copy appears.
    static bool copyFileToImportDirectory(std::string const& source, std::string const& uniqueName,
                                          std::string& newPath, std::string& error,
                                          std::string const& sideFile = std::string());

    // After a copy failed: a source whose start cannot be read is told as refused with the next
    // import's outcome, as at the drop; true when it was.
    static bool refuseUndated(std::string const& source);

    std::string const& importDirectory() const { return _importDirectory; }
    // What the last run stored and refused; its text is the extra of the "completed" action.
    VXImportOutcome const& outcome() const { return _outcome; }
    std::string const& failDirectory() const { return _failDirectory; }
    // The settle wait of this thread's runs, in seconds.
    void setSettleWait(double seconds) { _settleWait = seconds; }

protected:
    // Whether the name is that of a side file (a device file's name with ".meta" added).
    static bool isSideFile(std::string const& name);
    // A path in the fail folder that nothing holds yet, nor its side file: the name itself, else
    // "name (2).ext" and so on. Empty when none is free.
    std::string freeFailTarget(std::string const& name) const;
    // The candidate files directly in the import folder (no side files, no hidden files, no
    // folders), by name; false when the folder cannot be listed.
    bool listCandidates(VXFileList& list) const;
    // Applies the keys of the file's ".meta" side file to the workout; true when the side file
    // was read (the caller deletes it once it is no longer needed).
    bool applySideFile(VXWorkoutDocument* workout, std::string const& fullPath);
    // Side files left without their workout file (never read, or whose file went) for a minute
    // move to "fail", as other files that cannot be imported do.
    void failLoneSideFiles();
    // A place for the workout of that import file in the year folder: for attempt 0 the import
    // name without its extension; from 1 on the names of its family, that is the name without
    // a clash suffix and then with "#2", "#3" and so on.
    std::string storedWorkoutPath(std::string const& yearFolder, std::string const& fullPath,
                                  unsigned int attempt) const;
    // Whether the file already stored at the path holds the same device file as the workout.
    bool isAlreadyStored(std::string const& storedPath, VXWorkoutDocument const* workout) const;

    // Syncs a stored workout's file and puts it in place, on a helper thread while the batch
    // goes on with its next file. False, with error set, when the workout could not be stored.
    virtual bool commitStoredWorkout(VXUnsyncedFile& file, std::string& error);

private:
    void postProgress();
    // Whether another program still has the import file (its name) open for writing, as a
    // device manager or a copy under way has; such a file is logged and left for the next import.
    bool stillBeingWritten(std::string const& name);
    // Waits for the stored workouts still on their way to the disk (all of them, or those
    // finished by now), removes the import files of those stored and counts those that failed.
    void finishCommits(bool wait);
    // Hands the workout's file, just saved at the path, over to be synced when the save left it
    // unsynced; false when it was stored at once or not at all.
    bool commitBeside(bool stored, std::string const& storedPath, std::string const& fullPath, std::string const& path,
                      VXFileAttributes const& asRead, bool sideRead, std::string const& note);
    enum class Removal { Removed, Left, Failed };
    // Removes the import file of a stored workout, unless it is no longer the file that was read
    // (its size or time changed since) or a process has it open for writing: another program wrote
    // on into it, and its bytes would be lost with it. Such a file is Left, logged and counted as
    // waiting; its workout, which holds a part of it, is the caller's to take back. Failed, with
    // error set, when the file could not be removed.
    Removal removeImportFile(std::string const& fullPath, std::string const& path, VXFileAttributes const& asRead,
                             std::string& error);
    // Takes back the workout just stored at the path from an import file that changed meanwhile.
    void takeBack(std::string const& storedPath);
    // Logs a file (its name in the import folder) left there for the next import and counts it as
    // waiting.
    void leaveForNextImport(std::string const& path, char const* why);
    // Whether the settle has left the file ready to read; one that will not settle this run
    // waits for the next import, told.
    bool settled(std::string const& name);
    // Tells and logs what the reading of a stored file left out (nothing for an empty note).
    void tellNote(std::string const& path, std::string const& note);
    // Whether an import file whose workout is stored at the path was left behind by an earlier
    // run: not stored by this run, and the stored file written after the import file.
    bool isLeftOver(std::string const& fullPath, std::string const& storedPath) const;
    // An import file whose workout is stored at the path already: told (unless left over) as a
    // notice, and removed when the file is the very bytes the workout keeps, else moved to "fail"
    // with its side file; one written on into since it was read stays, waiting. True when it was
    // removed.
    bool leaveStoredDuplicate(std::string const& fullPath, std::string const& path, std::string const& storedPath,
                              VXWorkoutDocument const* workout);

    std::string _importDirectory;
    std::string _failDirectory;
    VXProgressHint _progress;
    // Names handed to the import or failed in this run. A file that could be neither removed
    // nor moved is not taken again, so no batch repeats without end.
    std::set<std::string> _tried;
    // The workouts this run stored, by full path: a copy of one of them in the import folder was
    // handed in again, never left over.
    std::set<std::string> _storedThisRun;
    // While a batch runs: its stored workouts still waiting for the disk.
    std::unique_ptr<VXImportCommits> _commits;
    // Workouts handed over in this batch that were not stored after all, or taken back.
    unsigned int _failedCommits = 0;
    unsigned int _leftCommits = 0;
    // Files of this batch read and then left in the import folder, changed meanwhile.
    unsigned int _leftAfterRead = 0;
    VXImportSettle _settle;
    double _settleWait;
    VXImportOutcome _outcome;
    static constexpr std::size_t maxWaitingCommits = 8;
};
