#include "setup/VXImportFilesThread.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXHints.h"
#include "setup/VXImportCommits.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXReadLease.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

std::atomic<double> defaultSettleWait{VXImportFilesThread::settleSeconds};

} // namespace

void VXImportFilesThread::setDefaultSettleWait(double seconds)
{
    defaultSettleWait = seconds;
}

// A side file is the device file's name with ".meta" added, letter case and all: the import reads
// it under that name only, so any other name is a file of its own and goes where every other
// file goes (stored, or to "fail"), never left in the folder for ever.
bool VXImportFilesThread::isSideFile(std::string const& name)
{
    static std::string const suffix = ".meta";
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The numbered names still parse as import names.
std::string VXImportFilesThread::freeFailTarget(std::string const& name) const
{
    VXDocumentHost* app = theDocumentHost();
    VXFileAttributes existing;
    std::string target = app->appendToPath(_failDirectory, name);
    if (!app->fileAttributes(target, existing) && !app->fileAttributes(target + ".meta", existing))
        return target;
    std::string const extension = app->pathExtension(name);
    std::string const stem = extension.empty() ? name : app->removePathExtension(name);
    for (unsigned int n = 2; n <= 1000; ++n) {
        std::string candidate = stringFormat("%s (%u)", stem.c_str(), n);
        if (!extension.empty())
            candidate += "." + extension;
        target = app->appendToPath(_failDirectory, candidate);
        if (!app->fileAttributes(target, existing) && !app->fileAttributes(target + ".meta", existing))
            return target;
    }
    return "";
}

VXImportFilesThread::VXImportFilesThread() : VXThread("importfiles"), _settleWait(defaultSettleWait.load()) {}

VXImportFilesThread::~VXImportFilesThread()
{
    // The work uses this object's members, which the base destructor would wait too late for.
    wait();
}

bool VXImportFilesThread::listCandidates(VXFileList& list) const
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || _importDirectory.empty() || !app->contentsOfDirectory(_importDirectory, "", 0, 1, list))
        return false;
    list.remove_if([&](VXFileAttributes const& entry) {
        std::string const& name = entry.path();
        return entry.fileType() != VXFileAttributes::RegularFile || name.empty() || name[0] == '.' ||
               name.find('/') != std::string::npos || isSideFile(name) || _tried.count(name) > 0;
    });
    return true;
}

void VXImportFilesThread::postProgress()
{
    theDocumentHost()->postUpdateWidgets(HINT_PROGRESS, new VXProgressHint(_progress));
}

unsigned int VXImportFilesThread::thread()
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return 0;
    app->enableSleep(false, "ZYL4 is importing files.");
    _progress.title = "Importing Files";
    _progress.low = 0;
    _progress.high = 0;
    _progress.position = 0;
    _tried.clear();
    _storedThisRun.clear();
    _outcome.clear();
    _settle.start(_settleWait);

    VXHomeDocument* home = app->homeDocument();
    std::string error;
    _importDirectory = home ? home->importDirectory(error) : std::string();
    VXFileAttributes folder;
    if (!_importDirectory.empty()) {
        _failDirectory = app->appendToPath(_importDirectory, "fail");
        if (app->fileAttributes(_importDirectory, folder)) {
            VXFileList list;
            listCandidates(list);
            _progress.high = roundToUnsigned(static_cast<double>(list.size()));
            // Every file there now is seen at once: its settle wait runs while the others import.
            std::vector<std::string> names;
            for (VXFileAttributes const& file : list)
                names.push_back(file.path());
            _settle.see(_importDirectory, names);
            app->log("IMPORT: Starting import.");
            while (!isQuit() && importBatch()) {
            }
            if (!isQuit())
                failLoneSideFiles();
            if (std::size_t const waiting = _outcome.waitingCount())
                app->log("IMPORT: %u files are still being written and wait for the next import.",
                         static_cast<unsigned int>(waiting));
            app->log("IMPORT: Finished import.");
        }
    }

    _outcome.takeRefused();
    // The outcome takes the run's place in the status area: as an error when a file failed,
    // else as the run's last word; the whole list opens from it.
    std::string const told = _outcome.text();
    if (told.empty()) {
        app->postUpdateWidgets(HINT_PROGRESS, nullptr);
    } else {
        auto* report = new VXProgressHint();
        report->title = translate("Importing Files");
        if (_outcome.failedCount() > 0)
            report->error = told;
        else
            report->message = told;
        report->details = _outcome.fullText();
        app->postUpdateWidgets(HINT_PROGRESS, report);
    }
    app->dispatchGuiAction(tag(), mCOMPLETED, told);
    app->enableSleep(true, "");
    return 0;
}

bool VXImportFilesThread::importBatch()
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    VXFileList list;
    if (!home || !listCandidates(list) || list.empty())
        return false;
    // Only files ready to read form a batch. The run waits for the files still settling only when
    // no other is left to take, so the wait is once per run, not once per file or batch.
    std::vector<std::string> names;
    for (VXFileAttributes const& file : list)
        names.push_back(file.path());
    _settle.see(_importDirectory, names);
    _settle.settle(_importDirectory, false, [] { return false; });
    if (std::none_of(names.begin(), names.end(),
                     [this](std::string const& name) { return _settle.state(name) != VXImportSettle::State::Settling; }))
        _settle.settle(_importDirectory, true, [this] { return isQuit(); });
    list.remove_if([this](VXFileAttributes const& file) { return !settled(file.path()); });
    if (list.empty())
        return true;
    list.sortDescendingByWorkoutDate();

    // The newest file that matches an athlete starts the batch; that athlete's files within a
    // year of it join. Files that match no athlete fail on the way.
    std::vector<std::string> batch;
    std::string athleteName;
    VXDate firstDate;
    for (VXFileAttributes const& file : list) {
        std::string const& name = file.path();
        std::string uniqueName;
        VXDateTime start;
        bool const parsed = parseFilename(name, uniqueName, start);
        if (!batch.empty()) {
            if (parsed && uniqueName == athleteName && firstDate - start.date() <= 365)
                batch.push_back(name);
            continue;
        }
        if (!parsed || home->athletePathForImportName(uniqueName).empty()) {
            _tried.insert(name);
            if (stillBeingWritten(name))
                continue;
            failedWorkoutFile(app->appendToPath(_importDirectory, name),
                              stringFormat(translate("Unable to match %s to an existing athlete."), name.c_str()));
            continue;
        }
        batch.push_back(name);
        athleteName = uniqueName;
        firstDate = start.date();
    }
    if (batch.empty())
        return true;
    // Whatever happens to these files now, this run does not take them again.
    _tried.insert(batch.begin(), batch.end());

    std::string error;
    std::string const athletePath = home->athletePathForImportName(athleteName);
    VXDocumentBase* document = athletePath.empty() ? nullptr : app->safeOpenDocument(athletePath, error);
    auto* athlete = dynamic_cast<VXAthleteDocument*>(document);
    if (!athlete) {
        if (document)
            document->safeCloseDocument();
        app->log("IMPORT: Unable to open the athlete %s; %u files stay in the import folder.", athleteName.c_str(),
                 static_cast<unsigned int>(batch.size()));
        for (std::string const& name : batch)
            _outcome.failed(name, stringFormat(translate("The athlete %s could not be opened."), athleteName.c_str()));
        return true;
    }

    // Each stored workout's file waits for the disk while the next file is read; all are in
    // place, and their import files gone, before the athlete is brought up to date.
    _commits = std::make_unique<VXImportCommits>(
        [this](VXUnsyncedFile& file, std::string& commitError) { return commitStoredWorkout(file, commitError); });
    _failedCommits = 0;
    _leftCommits = 0;
    _leftAfterRead = 0;
    unsigned int attempted = 0;
    unsigned int imported = 0;
    for (std::string const& name : batch) {
        if (isQuit())
            break;
        unsigned int const high = roundToUnsigned(_progress.high);
        _progress.position = std::min(roundToUnsigned(_progress.position + 1), high);
        _progress.message = stringFormat("(%u / %u)\n%s", roundToUnsigned(_progress.position), high,
                                         app->lastPathComponent(name).c_str());
        postProgress();
        if (stillBeingWritten(name))
            continue;
        ++attempted;
        if (importWorkoutFile(athlete, name))
            ++imported;
    }
    finishCommits(true);
    _commits.reset();
    imported -= std::min(imported, _failedCommits + _leftCommits);
    attempted -= std::min(attempted, _leftAfterRead + _leftCommits);
    if (attempted > 0)
        app->log("IMPORT:     Imported %u of %u files for %s", imported, attempted, athlete->formattedName().c_str());
    _outcome.imported(imported);
    if (!isQuit())
        athlete->updateDocument();
    athlete->saveDocument(error);
    athlete->safeCloseDocument();

    if (!isQuit())
        home->updateDocument();
    if (!isQuit())
        app->postUpdateWidgets(HINT_ATHLETECHANGED, nullptr);
    return true;
}

bool VXImportFilesThread::stillBeingWritten(std::string const& name)
{
    // Read now, the file would be cut; moved, its writer would go on writing into a file that
    // nobody imports, or into one removed. It is asked just before it is read, and this run does
    // not come back to it.
    VXDocumentHost* app = theDocumentHost();
    if (VXReadLease::writersOf(app->appendToPath(_importDirectory, name)) != VXWriters::Some)
        return false;
    leaveForNextImport(name, "is still being written; it waits for the next import.");
    return true;
}

bool VXImportFilesThread::settled(std::string const& name)
{
    switch (_settle.state(name)) {
    case VXImportSettle::State::Ready:
        return true;
    case VXImportSettle::State::Settling:
        return false;
    case VXImportSettle::State::Written:
        break;
    }
    // Open for writing, or changing at every look: this run does not come back to it.
    _tried.insert(name);
    leaveForNextImport(name, "is still being written; it waits for the next import.");
    return false;
}

void VXImportFilesThread::leaveForNextImport(std::string const& path, char const* why)
{
    _outcome.waiting(path);
    theDocumentHost()->log("IMPORT:         %s %s", path.c_str(), why);
}

void VXImportFilesThread::failLoneSideFiles()
{
    VXDocumentHost* app = theDocumentHost();
    VXFileList list;
    if (!app->contentsOfDirectory(_importDirectory, "", 0, 1, list))
        return;
    for (VXFileAttributes const& entry : list) {
        std::string const& name = entry.path();
        if (entry.fileType() != VXFileAttributes::RegularFile || name.empty() || name[0] == '.' ||
            name.find('/') != std::string::npos || !isSideFile(name))
            continue;
        // A copy into the folder writes the side file first: one that is new may have its
        // workout file still on the way.
        if ((VXDateTime::currentDateTime().serial() - entry.lastModified().serial()) * 86400.0 < loneSideFileAge)
            continue;
        std::string const path = app->appendToPath(_importDirectory, name);
        VXFileAttributes device;
        if (app->fileAttributes(path.substr(0, path.size() - 5), device))
            continue;
        failedWorkoutFile(path, stringFormat(translate("No workout file goes with the side file %s."), name.c_str()));
    }
}

void VXImportFilesThread::failedWorkoutFile(std::string const& path, std::string const& message)
{
    VXDocumentHost* app = theDocumentHost();
    if (app)
        _outcome.failed(app->lastPathComponent(path), message);
    moveToFail(path, message);
}

void VXImportFilesThread::moveToFail(std::string const& path, std::string const& message)
{
    VXDocumentHost* app = theDocumentHost();
    std::string error;
    if (!app || _failDirectory.empty())
        return;
    app->log("IMPORT: Error importing %s: %s", path.c_str(), message.c_str());
    // A file that cannot go to "fail" stays in the import folder, where a later run finds it.
    if (!app->createDirectory(_failDirectory, error)) {
        app->log("IMPORT:         Error moving %s to %s: %s", path.c_str(), _failDirectory.c_str(), error.c_str());
        return;
    }

    // An earlier failed file of the same name stays: the new one takes a free name beside it.
    std::string const target = freeFailTarget(app->lastPathComponent(path));
    if (target.empty()) {
        app->log("IMPORT:         Error moving %s to %s: no free name is left there.", path.c_str(),
                 _failDirectory.c_str());
        return;
    }
    if (!app->moveFile(path, target, error)) {
        app->log("IMPORT:         Error moving %s to %s: %s", path.c_str(), target.c_str(), error.c_str());
        return;
    }
    VXFileAttributes side;
    if (app->fileAttributes(path + ".meta", side) && !app->moveFile(path + ".meta", target + ".meta", error))
        app->log("IMPORT:         Error moving %s to %s: %s", (path + ".meta").c_str(), (target + ".meta").c_str(),
                 error.c_str());
}
