// The import step of the device page: the device's new files go into the import folder.

#include "setup/VXGarminPage.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXJSON.h"
#include "runtime/VXLock.h"
#include "setup/VXImportFilesThread.h"
#include "vocabulary/VXFileHelpers.h"

#include <cstdlib>

namespace {

constexpr unsigned int kRegularFiles = 1;
constexpr long kSameWorkoutMilliseconds = 60000;

} // namespace

bool VXGarminPage::alreadyImported(std::vector<VXDateTime> const& cached, VXDateTime const& start)
{
    for (VXDateTime const& workout : cached) {
        if (workout.date() != start.date())
            continue;
        long const apart = std::labs(static_cast<long>(workout.time().serial()) - static_cast<long>(start.time().serial()));
        if (apart < kSameWorkoutMilliseconds)
            return true;
    }
    return false;
}

bool VXGarminPage::newFiles(std::string const& folder, std::string const& extension,
                           std::vector<VXDateTime> const& cached, std::vector<DeviceFile>& files)
{
    VXDocumentHost* app = theDocumentHost();
    VXFileList listing;
    if (!app || !app->contentsOfDirectory(folder, extension, 0, kRegularFiles, listing))
        return false;
    for (VXFileAttributes const& file : listing) {
        // Hidden files (the platform's resource forks on device volumes among them) are not workouts.
        if (app->lastPathComponent(file.path()).starts_with("."))
            continue;
        DeviceFile candidate{app->appendToPath(folder, file.path()), VXDateTime()};
        if (!app->workoutDateTimeFromFile(candidate.path, candidate.start))
            continue;
        if (!alreadyImported(cached, candidate.start))
            files.push_back(std::move(candidate));
    }
    return true;
}

void VXGarminPage::copyNewFiles(std::string const& folder, std::string const& extension, VXAthleteDocument& athlete,
                                std::string const& uniqueName)
{
    // The starts of the athlete's workouts, taken under the cache's lock: a sync may be
    // changing the cache while the page runs.
    std::vector<VXDateTime> cached;
    {
        VXLock lock("workout cache", athlete.workoutCacheMutex());
        for (auto it = athlete.beginWorkout(); it != athlete.endWorkout(); ++it)
            cached.push_back((*it)->dateTime());
    }

    std::vector<DeviceFile> files;
    newFiles(folder, extension, cached, files);
    for (DeviceFile const& file : files) {
        // Named after the athlete and the file's start; a file that cannot be copied is left out.
        json::Object meta;
        meta["dateTime"] = file.start.displayISO();
        std::string copy, error;
        VXImportFilesThread::copyFileToImportDirectory(file.path, uniqueName, copy, error, json::Serialize(meta));
    }
}
