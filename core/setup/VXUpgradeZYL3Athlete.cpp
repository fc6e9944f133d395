#include "setup/VXUpgradeZYL3.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <map>

void VXUpgradeZYL3::linkAccount(VXAthleteDocument* athlete, std::string const& userName)
{
    VXHomeDocument* home = theDocumentHost()->homeDocument();
    if (!athlete->qlAccountUserName().empty()) {
        // The old athlete file named its own account: the service athlete is found at the next sync.
        athlete->setQlLinkedAthleteId(-1);
        athlete->setQlLinkedAthleteFirstName("");
        athlete->setQlLinkedAthleteLastName("");
        athlete->setQlLinkedAthleteUserType(4);
    } else if (!userName.empty()) {
        std::string const previous =
            home ? home->zyl3ToQl(stringFormat("%s, %s", athlete->lastName().c_str(), athlete->firstName().c_str()))
                 : std::string();
        if (!previous.empty()) {
            std::string last, first;
            splitNameString(previous, last, first);
            athlete->setQlAccountUserName(userName);
            athlete->setQlLinkedAthleteId(-1);
            athlete->setQlLinkedAthleteFirstName(first);
            athlete->setQlLinkedAthleteLastName(last);
            athlete->setQlLinkedAthleteUserType(4);
        }
    } else {
        athlete->setQlAccountUserName("");
        athlete->setQlLinkedAthleteId(0);
        athlete->setQlLinkedAthleteFirstName("");
        athlete->setQlLinkedAthleteLastName("");
        athlete->setQlLinkedAthleteUserType(0);
    }
}

void VXUpgradeZYL3::applyWeights(VXAthleteDocument* athlete, std::map<VXDate, double> const& weights)
{
    if (weights.empty())
        return;
    // The earliest weight holds from the first workout date on; later ones only where it changed.
    auto it = weights.begin();
    double previous = it->second;
    athlete->setVariable(vWEIGHT, firstValidWorkoutDate, previous);
    VXDate const today = VXDate::currentDate();
    for (++it; it != weights.end(); ++it) {
        if (!almostEqual(previous, it->second) && it->first <= today) {
            athlete->setVariable(vWEIGHT, it->first, it->second);
            previous = it->second;
        }
    }
}

bool VXUpgradeZYL3::doUpgradeAthlete(std::string const& athleteFilePath, VXAthleteCacheItem* item,
                                     std::string& errorText)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home || !item)
        return false;

    // Errors of the steps go to the caller's text only when a step fails, so that a later
    // success does not wipe out an earlier failure.
    std::string error;
    VXAthleteDocument* athlete = nullptr;
    {
        // The athlete's close gives back a reference of its parent, which this open of a child
        // does not take: without this one the first close would free the home under the upgrade.
        VXLock lock("doUpgradeAthlete", app->documentMutex());
        home->incrementReference();
        athlete = app->openAthleteDocument(athleteFilePath, home, error);
        if (!athlete)
            home->unsafeCloseDocument();
    }
    if (!athlete) {
        errorText = error.empty() ? stringFormat(translate("Unable to open %s."), athleteFilePath.c_str()) : error;
        return false;
    }

    linkAccount(athlete, accountUserName());
    athlete->removeAllTags();
    for (auto tag = item->beginTag(); tag != item->endTag(); ++tag)
        athlete->addTag(*tag);

    // Until it is saved under its new path the document still stands for the old file, which
    // must never be written: it is closed unmodified on every way out before that.
    auto closeUnchanged = [athlete] {
        athlete->setDocumentModified(false);
        athlete->safeCloseDocument();
    };

    // The same rule names every athlete folder, and it keeps a hostile old name inside the store.
    std::string const dir =
        home->createUniqueAthleteDirectory(VXAthleteDocument::folderNameForAthlete(item->lastName(), item->firstName()));
    if (dir.empty()) {
        errorText = stringFormat(translate("Unable to create a unique athlete name for %s\n"),
                                 item->formattedName().c_str());
        closeUnchanged();
        return false;
    }

    std::string const file =
        app->appendToPath(dir, app->lastPathComponent(dir) + "." + VXAthleteDocument::defaultExtension());
    if (!athlete->saveDocumentAs(file, error)) {
        // Workouts copied for an athlete without a file could never be imported.
        errorText = error.empty() ? stringFormat(translate("Unable to save the athlete file %s."), file.c_str()) : error;
        closeUnchanged();
        app->deleteFile(dir, error);
        return false;
    }
    VXFileAttributes attributes;
    item->updateFromDocument(athlete, app->fileAttributes(file, attributes) ? attributes.lastModified() : VXDateTime());

    Calendar calendar;
    std::string const workoutFolder = app->removePathExtension(athleteFilePath);
    readCalendar(app->appendToPath(workoutFolder, "calendar.dat"), calendar);

    bool ok = true;
    VXFileList files;
    if (!app->contentsOfDirectory(workoutFolder, ".zyl", 0, 1, files)) {
        errorText = stringFormat(translate("Unable to get listing of directory %s."), workoutFolder.c_str());
        ok = false;
    } else {
        std::map<VXDate, double> weights;
        copyWorkouts(workoutFolder, files, item->uniqueName(), calendar, weights, errorText);
        applyWeights(athlete, weights);
        athlete->initializeMissingVariables();
        athlete->checkoutDefaultCharts("");
        athlete->setDocumentModified(true);
    }
    // A modified athlete is written again by its close.
    athlete->safeCloseDocument();
    return ok;
}
