/*
 * Merges date, title, description, coach comments and sport between a workout and the service's
 * record. The steps follow one pattern: equal values need nothing; a service value that differs
 * from its shadow, the value last taken, replaces the local one if downloading is allowed;
 * otherwise the local value goes into the upload body if uploading is allowed and the workout is
 * not blank. When both sides have changed, the service therefore wins where downloading is
 * allowed. Changes to the workout set pass.localChange.
 */
#include "setup/VXQuenlorThread.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDateTime.h"
#include "sync/VXSyncValues.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

using namespace syncvalues;

namespace {

// The date of an ISO date-time text; 1901-01-01 (the default) when it does not read.
VXDate isoDate(std::string const& text, bool* reads = nullptr)
{
    VXDateTime value;
    bool const ok = !text.empty() && value.setDateTimeFromISOString(text);
    // Lets the caller tell a text that does not read from one that really names the default date.
    if (reads)
        *reads = ok;
    return ok ? value.date() : VXDateTime().date();
}

// Numbers 2 and 6 share one sport, and mergeSportType keeps them apart with a tag. Unlisted
// numbers, and the -1 used for a missing one, give sportOTHER.
std::string sportForServiceNumber(int number)
{
    switch (number) {
    case 1: return sportSWIM;
    case 2:
    case 6: return sportROADBIKE;
    case 3: return sportRUN;
    case 7: return sportDAYOFF;
    case 8: return sportMOUNTAINBIKE;
    case 9: return sportSTRENGTH;
    case 11: return sportXCSKI;
    case 12: return sportROW;
    case 13: return sportWALK;
    default: return sportOTHER;
    }
}

// 0 for a sport the service has no number for.
int serviceNumberForSport(std::string const& sport)
{
    // The reverse of the mapping above, except that road bike gives 2, never 6. sportOTHER gives
    // 100, which the mapping above turns back into sportOTHER through its default.
    struct Entry {
        std::string const& sport;
        int number;
    } const table[] = {{sportSWIM, 1},  {sportROADBIKE, 2}, {sportRUN, 3},   {sportDAYOFF, 7},
                       {sportMOUNTAINBIKE, 8}, {sportSTRENGTH, 9}, {sportXCSKI, 11}, {sportROW, 12},
                       {sportWALK, 13}, {sportOTHER, 100}};
    for (Entry const& entry : table)
        if (entry.sport == sport)
            return entry.number;
    return 0;
}

// The last occurrence of the coach comments that starts the text or follows a line feed: the
// comments always come last, after the separator, and a short comment may also occur inside the
// description.
size_t findCoachComments(std::string const& stored, std::string const& coach)
{
    // In "Go easy\n\neasy" the comment "easy" is found at 9, after a line feed; the one at 3
    // follows a space and would not count. The loop ends at position 0, so at - 1 cannot wrap
    // around. The caller must not pass an empty comment.
    size_t at = stored.rfind(coach);
    while (at != std::string::npos && at != 0 && stored[at - 1] != '\n')
        at = stored.rfind(coach, at - 1);
    return at;
}

} // namespace

void VXQuenlorThread::mergeDateTime(MetaDataPass& pass)
{
    VXWorkoutDocument* workout = pass.workout;
    VXPlatform* app = theVXPlatform();
    bool reads = false;
    VXDate const service = isoDate(text(*pass.remote, "workoutDay"), &reads);
    // Only the days are compared; a different time of day alone causes no change in either
    // direction.
    if (!(workout->dateTime().date() != service))
        return;
    char const* line;
    // With shadow and local on day 1 and the service on day 3, day 3 is taken and the local time
    // of day is kept. With shadow and service on day 1 and the local date on day 2, the local day
    // is sent. A service day that does not read is never taken over.
    if (downloadAllowed && reads && service != isoDate(workout->qlDateTime())) {
        workout->setDateTimeX(VXDateTime(service, workout->dateTime().time()));
        pass.localChange = true;
        line = "[SYNC]                Set ZYL4 date/time for %s to %s";
    } else if (uploadAllowed && !pass.blank) {
        json::Object& body = pass.upload();
        VXDateTime const& local = workout->dateTime();
        // The day is sent without a time. startTime is added only when the workout has one;
        // otherwise the copied body keeps what the service had.
        body["workoutDay"] = VXDateTime(local.date(), nullTime).displayISO();
        if (local.time() != nullTime)
            body["startTime"] = local.displayISO();
        line = "[SYNC]                Set Quenlor date/time for %s to %s";
    } else {
        line = "[SYNC]                Skip ZYL4 date/time for %s to %s";
    }
    app->log(line, forLog(workout->relativePath()).c_str(), workout->dateTime().displayDateTime().c_str());
}

void VXQuenlorThread::mergeTitle(MetaDataPass& pass)
{
    VXWorkoutDocument* workout = pass.workout;
    std::string const service = text(*pass.remote, "title");
    if (service == workout->workoutTitleNoDefault())
        return;
    char const* line;
    // With shadow and service both "Run A" and the local title "Run B", the local one is uploaded.
    // If the service now says "Run C", that is taken even though the local title was edited too.
    if (downloadAllowed && isText(*pass.remote, "title") && service != workout->qlWorkoutTitle()) {
        workout->setWorkoutTitle(service);
        workout->setQlWorkoutTitle(service);
        pass.localChange = true;
        line = "[SYNC]                Set ZYL4 title for %s to %s";
    } else if (uploadAllowed && !pass.blank) {
        pass.upload()["title"] = workout->workoutTitleNoDefault();
        line = "[SYNC]                Set QUENLOR title for %s to %s";
    } else {
        line = "[SYNC]                Skip ZYL4 title for %s to %s";
    }
    theVXPlatform()->log(line, workout->dateTime().displayDateTime().c_str(),
                    forLog(workout->workoutTitleNoDefault()).c_str());
}

// The workout keeps description and coach comments in one text, the service in two fields. The
// text is split with the help of the shadows, each part is merged by itself, and the parts are
// joined again. An empty text on either side never erases the other side's text.
void VXQuenlorThread::mergeDescription(MetaDataPass& pass)
{
    VXWorkoutDocument* workout = pass.workout;
    VXPlatform* app = theVXPlatform();
    std::string const when = workout->dateTime().displayDateTime();
    std::string const stored = workout->description();
    std::string const coachShadow = trimmed(workout->qlCoachComments());
    std::string const descriptionShadow = trimmed(workout->qlDescription());

    std::string description = stored;
    std::string coach;
    size_t at = std::string::npos;
    // The coach shadow is tried first: "Hills\n\nGood" with shadow "Good" splits at 7, and the
    // leftover line feed is trimmed below. Words added after the comments count as part of them.
    // If the comments were edited so that the shadow no longer occurs, what follows the known
    // description is taken as the comments. With neither shadow found, the whole text is
    // description.
    if (!coachShadow.empty() && (at = findCoachComments(stored, coachShadow)) != std::string::npos) {
        description = at == 0 ? std::string() : stored.substr(0, at - 1);
        coach = stored.substr(at);
    } else if (!descriptionShadow.empty() && (at = stored.find(descriptionShadow)) != std::string::npos) {
        description = stored.substr(0, at + descriptionShadow.size());
        coach = stored.substr(at + descriptionShadow.size());
    }

    std::string const serviceDescription = trimmed(text(*pass.remote, "description"));
    description = trimmed(description);
    if (serviceDescription != description) {
        char const* line;
        if (downloadAllowed && !serviceDescription.empty() && serviceDescription != workout->qlDescription()) {
            workout->setQlDescription(serviceDescription);
            // The local variable has to follow the shadow, because the joined text at the end is
            // built from it.
            description = serviceDescription;
            pass.localChange = true;
            line = "[SYNC]                Set ZYL4 description for %s to %s";
        } else if (uploadAllowed && !pass.blank && !description.empty()) {
            pass.upload()["description"] = description;
            line = "[SYNC]                Set QUENLOR description for %s to %s";
        } else {
            line = "[SYNC]                Skip ZYL4 description for %s to %s";
        }
        app->log(line, when.c_str(), forLog(stored).c_str());
    }

    std::string const serviceCoach = trimmed(text(*pass.remote, "coachComments"));
    coach = trimmed(coach);
    if (serviceCoach != coach) {
        if (downloadAllowed && !serviceCoach.empty() && serviceCoach != workout->qlCoachComments()) {
            workout->setQlCoachComments(serviceCoach);
            coach = serviceCoach;
            pass.localChange = true;
            app->log("[SYNC]                Set ZYL4 coachComments for %s to %s", when.c_str(),
                     forLog(serviceCoach).c_str());
        } else if (uploadAllowed && !pass.blank && !coach.empty()) {
            pass.upload()["coachComments"] = coach;
            app->log("[SYNC]                Set QUENLOR coachComments for %s to %s", when.c_str(),
                     forLog(coach).c_str());
        } else {
            app->log("[SYNC]                Skip ZYL4 coachComments for %s to %s", when.c_str(),
                     forLog(serviceCoach).c_str());
        }
    }

    std::string joined = description;
    if (!coach.empty()) {
        // The comments must follow a line feed for findCoachComments to find them on the next
        // pass; the separator is left out when there is no description.
        if (!joined.empty())
            joined += "\n\n";
        joined += coach;
    }
    // Also true when only the spacing differs, since both parts were trimmed: "Hills " is
    // rewritten as "Hills" and counts as a local change.
    if (joined != stored) {
        workout->setDescription(joined);
        pass.localChange = true;
    }
}

void VXQuenlorThread::mergeSportType(MetaDataPass& pass)
{
    VXWorkoutDocument* workout = pass.workout;
    int const number = integer(*pass.remote, "workoutTypeValueId", -1);
    std::string const service = sportForServiceNumber(number);
    if (service == workout->sportType())
        return;
    char const* line;
    if (downloadAllowed && isInteger(*pass.remote, "workoutTypeValueId") && number != workout->qlSportType()) {
        workout->setSportType(service);
        workout->setQlSportType(number);
        // Number 6 gives the same sport as 2, so the tag is what records the difference in the
        // workout.
        if (number == 6)
            workout->addTag("Race");
        pass.localChange = true;
        line = "[SYNC]                Set ZYL4 sporttype for %s to %s";
    } else if (uploadAllowed && !pass.blank) {
        json::Object& body = pass.upload();
        // A sport without a service number gives 0, and the body then keeps the type copied from
        // the service's record.
        if (int const local = serviceNumberForSport(workout->sportType()))
            body["workoutTypeValueId"] = local;
        line = "[SYNC]                Set QUENLOR sporttype for %s to %s";
    } else {
        line = "[SYNC]                Skip ZYL4 sporttype for %s to %s";
    }
    theVXPlatform()->log(line, workout->dateTime().displayDateTime().c_str(), forLog(workout->sportType()).c_str());
}
