/*
 * Takes the athlete's profile from the service into the document and carries the result on to the
 * home document's athlete cache. syncAthleteInfo fetches the settings, compares them with their
 * shadows, the service values last taken, and changes what the service has changed since. A new
 * photo address goes through fetchProfilePhoto before the save, so the photo's name is stored with
 * the rest. refreshCacheItem comes after the save because it stamps the cache item with the file's
 * time. The metrics and equipment steps check the connection and post progress.
 */
#include "setup/VXQuenlorThread.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXLock.h"
#include "service/Quenlor.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

namespace {

// True when the service's text for a key differs from the shadow; the text in changed.
bool changedText(json::Object const& settings, char const* key, std::string const& shadow, std::string& changed,
                 std::string const& prefix = "")
{
    // A key that is missing or not a string counts as unchanged, so it cannot clear a shadow. The
    // comparison is with the shadow, not with the document's own field: if shadow and service both
    // say "f" and the user has set male, nothing is reported and the local choice stays. The text
    // in changed is also overwritten when the result is false, so use it only after true.
    json::Value const& value = settings[key];
    if (value.GetType() != json::StringVal)
        return false;
    changed = prefix + value.ToString();
    return changed != shadow;
}

} // namespace

// Numbers without an entry, such as 11, give an empty text, which a caller must take as no
// variable.
std::string metricToVariable(int type)
{
    switch (type) {
    case 1: return "bloodpressure";
    case 2: return "percentfat";
    case 3: return "fatigue";
    case 4: return "overallfeeling";
    case 5: return "pulserate";
    case 6: return "sleephours";
    case 7: return "soreness";
    case 8: return "stress";
    case 9: return "weight";
    case 10: return "sleepquality";
    case 12: return "metricnote";
    case 19: return "urinecolor";
    case 44: return "bloodglucose";
    case 45: return "insulin";
    case 54: return "restwise";
    case 58: return "steps";
    default: return "";
    }
}

// False keeps syncAthlete from running the later steps. It comes from a missing connection, a
// failed request or passSaves.refused. A failed save fills error but does not by itself decide the
// result.
bool VXQuenlorThread::syncAthleteInfo(VXAthleteDocument* athlete, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !app->isInternetReachable()) {
        error = Quenlor::connectionFailureMessage();
        return false;
    }
    app->log("[SYNC]    Syncing info for athlete %s (%s)", athlete->documentTitle().c_str(),
             athlete->qlLinkedAthleteUserName().c_str());
    progress.message = stringFormat("%s...info", athlete->formattedName().c_str());
    postProgress();
    json::Object settings;
    if (!service || !service->getAthlete(athlete->qlLinkedAthleteId(), settings, error))
        return false;

    json::Value const& userType = settings["userType"];
    // A reply without an integer type leaves the stored one alone, and the log line below reads
    // the stored value, so it works in both cases.
    if (userType.GetType() == json::IntVal && userType.ToInt() != athlete->qlLinkedAthleteUserType())
        athlete->setQlLinkedAthleteUserType(userType.ToInt());
    int const stored = athlete->qlLinkedAthleteUserType();
    app->log("[SYNC]        Athlete is %s type.", stored == 1 || stored == 4 ? "premium" : "basic");

    // Shadows and fields change together: a save on the main thread in between would store the
    // new shadow with the old value, and were it the last save, the change would never be taken.
    VXAthleteDocument::ServiceProfile changes;
    std::string text;
    if (changedText(settings, "firstName", athlete->qlFirstName(), text))
        changes.qlFirstName = text;
    if (changedText(settings, "lastName", athlete->qlLastName(), text))
        changes.qlLastName = text;
    if (changedText(settings, "gender", athlete->qlGender(), text)) {
        changes.qlGender = text;
        // Any text other than "f" becomes male, an empty one included.
        changes.gender = text == "f" ? xFEMALE : xMALE;
    }
    if (changedText(settings, "birthday", athlete->qlDateOfBirth(), text)) {
        // The shadow takes the text even when it does not read as a date. The date of birth then
        // stays as it was, and the same text is not tried again on the next pass.
        changes.qlDateOfBirth = text;
        VXDateTime birthday;
        if (birthday.setDateTimeFromISOString(text))
            changes.dateOfBirth = birthday.date();
    }
    athlete->applyServiceProfile(changes);
    // The shadow holds the full address, so the site is put in front before comparing. An empty
    // value from the service becomes the bare site, which fetchProfilePhoto turns down because no
    // slash follows it.
    if (changedText(settings, "profilePhotoUrl", athlete->qlProfilePhotoUrl(), text, "https://" + Quenlor::webDomain())) {
        athlete->setQlProfilePhotoUrl(text);
        fetchProfilePhoto(athlete, text);
    }
    std::string saveError;
    int cause = 0;
    if (!athlete->saveDocumentNotingCause(saveError, cause) && !saveError.empty()) {
        error = saveError;
        saveFailed(saveError, cause, athlete->absolutePath(), false);
    }
    // Has to follow the save: the item is stamped with the modification time of the file on disk.
    refreshCacheItem(athlete);
    // Where the store takes no save of the athlete, no workout brought later could be saved either.
    return !passSaves.refused;
}

// Replaces the athlete's photo, or leaves the photo path as it is when a check, the download or
// the write fails. service must not be null here; syncAthleteInfo has tested it before calling.
void VXQuenlorThread::fetchProfilePhoto(VXAthleteDocument* athlete, std::string const& address)
{
    VXDocumentHost* app = theDocumentHost();
    // The service's value is appended to the site's address unchecked, so "@other.example/x"
    // would name another host: fetch only from the service's own site.
    std::string const site = "https://" + Quenlor::webDomain();
    // Both tests must hold. The slash ends the host name, so an address whose host merely begins
    // with the site's name does not pass.
    if (Quenlor::hostOfAddress(address) != Quenlor::hostOfAddress(site) || !address.starts_with(site + "/")) {
        app->log("[SYNC]        Skipped the profile photo at %s: it is not on %s.", address.c_str(),
                 Quenlor::webDomain().c_str());
        return;
    }
    std::string bytes;
    if (!service->fetchBinaryData(address, bytes) || bytes.empty())
        return;
    // The name is fixed except for the extension, so a new photo of the same type goes to the same
    // path. The document stores the bare name, relative to its own folder.
    std::string const name = "Profile Photo." + app->pathExtension(address);
    std::string const path = app->appendToPath(athlete->absoluteDirectory(), name);
    std::string failure;
    if (stringToFile(path, bytes, failure))
        athlete->setPhotoPath(name);
}

void VXQuenlorThread::refreshCacheItem(VXAthleteDocument* athlete)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    {
        // The lock covers the lookup, the refill and the sort together, because item points into
        // the shared cache and must stay valid until the last use.
        VXLock lock("athlete cache", home->athleteCacheMutex());
        VXAthleteCacheItem* item = home->findAthleteByAbsolutePath(athlete->absolutePath());
        VXFileAttributes attributes;
        if (!item || !app->fileAttributes(athlete->absolutePath(), attributes))
            return;
        // The window may be writing the home file meanwhile: the item changes in one step.
        home->refillItem(item, athlete, VXFileStamp(attributes.lastModified()));
        // The refill may have changed the name that the list is ordered by.
        home->sortAthletesByName();
    }
    // The home document is marked and saved by the main thread when the pass completes.
}

bool VXQuenlorThread::syncAthleteMetrics(VXAthleteDocument* athlete, bool, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !app->isInternetReachable()) {
        error = Quenlor::connectionFailureMessage();
        return false;
    }
    app->log("[SYNC]    Syncing metrics for athlete %s", athlete->documentTitle().c_str());
    progress.message = stringFormat("%s metrics...checking", athlete->formattedName().c_str());
    progress.low = 0;
    progress.high = 100;
    progress.position = 0;
    postProgress();
    return true;
}

// A false result, given only without a connection, keeps syncAthlete from the workouts only when
// the service's stopOnError is set.
bool VXQuenlorThread::syncAthleteEquipment(VXAthleteDocument* athlete, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !app->isInternetReachable()) {
        error = Quenlor::connectionFailureMessage();
        return false;
    }
    app->log("[SYNC]    Syncing equipment for athlete %s", athlete->documentTitle().c_str());
    progress.message = stringFormat("%s equipment...", athlete->formattedName().c_str());
    postProgress();
    return true;
}
