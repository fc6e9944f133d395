#include "BVImportFilesThread.h"

#include "runtime/VXClass.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXTranslate.h"
#include "setup/VXImportOutcome.h"
#include "setup/VXImportSource.h"
#include "workout/VXDocumentHost.h"

#include <QCoreApplication>
#include <QEvent>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

VXObject* makeImportFilesThread()
{
    return new BVImportFilesThread();
}

VXClass const registration("BVImportFilesThread", &makeImportFilesThread);

// Deletes what the unit of work handed to deleteLater on this thread.
void drainDeferredDeletes()
{
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The most entries one look at the folder moves; the rest wait for the next batch.
constexpr std::size_t maxRefusedPerLook = 1000;

} // namespace

bool BVImportFilesThread::importWorkoutFile(VXAthleteDocument* athlete, std::string const& path)
{
    // Listed as a regular file, it may have become a pipe since: its open would hold this worker
    // until something wrote to it.
    std::string const fullPath = theDocumentHost()->appendToPath(importDirectory(), path);
    std::string const refusal = VXImportSource::refusal(fullPath);
    if (!refusal.empty()) {
        failedWorkoutFile(fullPath, refusal);
        return false;
    }
    bool const result = VXImportFilesThread::importWorkoutFile(athlete, path);
    drainDeferredDeletes();
    return result;
}

bool BVImportFilesThread::importBatch()
{
    failWhatCannotBeTaken();
    bool const result = VXImportFilesThread::importBatch();
    drainDeferredDeletes();
    return result;
}

void BVImportFilesThread::failWhatCannotBeTaken()
{
    namespace fs = std::filesystem;
    VXDocumentHost* app = theDocumentHost();
    std::string const folder = importDirectory();
    if (!app || folder.empty())
        return;
    // The folder's own bytes: the platform's listing gives names as UTF-8 only, and never lists
    // what is not a regular file.
    std::vector<std::string> unnamed, irregular;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end;
         !ec && it != end && unnamed.size() + irregular.size() < maxRefusedPerLook; it.increment(ec)) {
        std::string const name = it->path().filename().native();
        if (name.empty() || name[0] == '.' || _refused.count(name))
            continue;
        if (!VXImportSource::isCarried(name)) {
            unnamed.push_back(name);
            continue;
        }
        // Links are followed as an open would; folders stay, as ever.
        std::error_code typeError;
        fs::file_status const status = it->status(typeError);
        if (!typeError && status.type() != fs::file_type::regular && status.type() != fs::file_type::directory &&
            status.type() != fs::file_type::not_found)
            irregular.push_back(name);
    }

    for (std::string const& name : irregular) {
        _refused.insert(name);
        std::string const path = app->appendToPath(folder, name);
        std::string const refusal = VXImportSource::refusal(path);
        if (!refusal.empty())
            failedWorkoutFile(path, refusal);
    }

    std::string error;
    if (unnamed.empty() || !app->createDirectory(failDirectory(), error))
        return;
    for (std::string const& name : unnamed) {
        _refused.insert(name);
        std::string const path = app->appendToPath(folder, name);
        VXFileAttributes side;
        // A side file goes with its own file, which may have taken it already.
        if (!app->fileAttributes(path, side) ||
            (isSideFile(name) && app->fileAttributes(path.substr(0, path.size() - 5), side)))
            continue;
        std::string const target = freeFailTarget(VXImportSource::carriedName(name));
        if (target.empty())
            continue;
        std::string const carried = app->lastPathComponent(target);
        if (!app->moveFile(path, target, error)) {
            app->log("IMPORT: %s could not be moved to the fail folder: %s", target.c_str(), error.c_str());
            continue;
        }
        app->log("IMPORT: A name that is not valid UTF-8 was moved to the fail folder as %s.", target.c_str());
        if (app->fileAttributes(path + ".meta", side))
            app->moveFile(path + ".meta", target + ".meta", error);
        VXImportOutcome::refusedBeforeImport(
            carried, translate("The file's name is not valid UTF-8: it was moved to the fail folder under this name."));
    }
}
