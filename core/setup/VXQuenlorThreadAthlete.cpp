/*
 * Runs one pass that brings a single athlete document in step with the Quenlor service.
 * syncAthlete leads it: it creates a service object, logs in, refreshes the stored account, opens
 * the document and lets findLink decide which of the account's athletes the document belongs to.
 * The account and link types then set uploadAllowed and downloadAllowed, which must stand before
 * the info, metrics, equipment and workout steps run. Up to the info step, a stage runs only while
 * success holds and no quit is asked for. The closing part saves and closes an opened document
 * after failures too, then clears the login, both permissions and the service object.
 */
#include "setup/VXQuenlorThread.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXQuenlorAccount.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXDateTime.h"
#include "service/Quenlor.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

namespace {

// Gives log calls a printable text: a field that is missing or not a string yields the fallback.
char const* textOr(json::Object const& object, char const* name, char const* fallback)
{
    json::Value const& value = object[name];
    return value.GetType() == json::StringVal ? value.ToString().c_str() : fallback;
}

// A name that is missing or not a string comes back empty, so findLink can compare it without
// testing its type again.
std::string trimmedText(json::Value const& element, char const* name)
{
    std::string text = element[name].GetType() == json::StringVal ? element[name].ToString() : std::string();
    return trim(text);
}

// Elements the linking can read: objects with an integer "athleteId". Others are passed over.
bool isUsableAthlete(json::Value const& element)
{
    return element.GetType() == json::ObjectVal && element["athleteId"].GetType() == json::IntVal;
}

void takeOptionalFields(VXAthleteDocument* athlete, json::Value const& element)
{
    if (element["userName"].GetType() == json::StringVal)
        athlete->setQlLinkedAthleteUserName(element["userName"].ToString());
    if (element["userType"].GetType() == json::IntVal)
        athlete->setQlLinkedAthleteUserType(element["userType"].ToInt());
}

} // namespace

// Leaves the user's record in activeUser and returns true only when that record carries no error.
// No connection, a refused login, a reply that is not an object and an object with an "error"
// field all end in false. The test before the return supplies a general text where none of them
// gave one, so a false result comes with a message.
bool VXQuenlorThread::authenticate(std::string const& userName, std::string const& password, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !app->isInternetReachable()) {
        error = Quenlor::connectionFailureMessage();
    } else if (service && service->authenticate(userName, password, error)) {
        json::Value const user = service->getUser();
        if (user.GetType() == json::ObjectVal) {
            activeUser = user.ToObject();
            // activeUser already holds the reply here, even one that reports an error; the true
            // result is what tells the caller that it describes a logged-in user.
            json::Value const& failure = activeUser["error"];
            if (failure.GetType() == json::NullVal)
                return true;
            if (failure.GetType() == json::StringVal)
                error = failure.ToString();
        }
    }
    if (error.empty())
        error = translate("Unexpected response.");
    return false;
}

// Ties the document to one of the service's athletes and refreshes the link fields from that
// entry; a false result leaves the document unchanged. With id -1 the names decide, ignoring case.
// Any other id decides alone: a document linked to 12 matches the entry with 12 even after the
// names there have changed.
bool VXQuenlorThread::findLink(VXAthleteDocument* athlete, int accountUserType, json::Array const& serviceAthletes)
{
    int const linkedId = athlete->qlLinkedAthleteId();
    // A document with neither id nor names takes the account's sole athlete without comparing
    // names. With two or more entries nothing would show which one is meant. Account types 0 and 2
    // go on to the comparison below even with a single entry.
    if (linkedId == -1 && athlete->qlLinkedAthleteLastName().empty() && athlete->qlLinkedAthleteFirstName().empty() &&
        accountUserType != 2 && accountUserType != 0 && serviceAthletes.size() == 1 &&
        isUsableAthlete(serviceAthletes[0])) {
        json::Value const& only = serviceAthletes[0];
        athlete->setQlLinkedAthleteId(only["athleteId"].ToInt());
        if (only["firstName"].GetType() == json::StringVal)
            athlete->setQlLinkedAthleteFirstName(only["firstName"].ToString());
        if (only["lastName"].GetType() == json::StringVal)
            athlete->setQlLinkedAthleteLastName(only["lastName"].ToString());
        takeOptionalFields(athlete, only);
        return true;
    }
    for (json::Value const& element : serviceAthletes) {
        if (!isUsableAthlete(element))
            continue;
        std::string const firstName = trimmedText(element, "firstName");
        std::string const lastName = trimmedText(element, "lastName");
        bool const match = linkedId == -1
                               ? utf8CompareNoCase(firstName, athlete->qlLinkedAthleteFirstName()) == 0 &&
                                     utf8CompareNoCase(lastName, athlete->qlLinkedAthleteLastName()) == 0
                               : element["athleteId"].ToInt() == linkedId;
        if (!match)
            continue;
        // After a match by name this stores the id, so the next pass compares ids and a later
        // change of name does not break the link.
        athlete->setQlLinkedAthleteId(element["athleteId"].ToInt());
        athlete->setQlLinkedAthleteFirstName(firstName);
        athlete->setQlLinkedAthleteLastName(lastName);
        takeOptionalFields(athlete, element);
        return true;
    }
    return false;
}

// Returns the outcome of the pass only when the service's stopOnError is set. Otherwise the result
// is true, and a failure shows in the log and, where a step gives a text, in error. Without a home
// document there is nothing to sync, which counts as success.
bool VXQuenlorThread::syncAthlete(VXSyncedAthlete const& record, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return true;
    bool success = true;
    bool fullSync = false;
    // Both permissions start closed, so a pass that stops before the link is found grants nothing.
    uploadAllowed = false;
    downloadAllowed = false;

    app->log("[SYNC]Syncing athlete %s", record.formattedName.c_str());
    progress.message = stringFormat("%s...", record.formattedName.c_str());
    progress.low = 0;
    progress.high = 100;
    progress.position = 0;
    postProgress();

    std::string const userName = record.qlAccountUserName;
    std::string password;
    VXQuenlorAccount account;
    json::Array serviceAthletes;
    VXAthleteDocument* athlete = nullptr;

    if (!isQuit() && success) {
        // The thread owns service: an object left over is deleted before the new one is made, and
        // the end of this method deletes that one too.
        delete service;
        service = new Quenlor;
    }
    if (!isQuit() && success) {
        if (home->quenlorAccountForUserName(userName, account))
            password = account.pass();
        if (userName.empty() || password.empty()) {
            app->log("[SYNC]Username or password is blank.");
            success = false;
        }
    }
    if (!isQuit() && success && !app->isInternetReachable()) {
        error = Quenlor::connectionFailureMessage();
        success = false;
    }
    if (!isQuit() && success) {
        progress.message = stringFormat("%s...authenticating", record.formattedName.c_str());
        postProgress();
        if (authenticate(userName, password, error)) {
            app->log("[SYNC]Authenticated user %s (%s %s)", textOr(activeUser, "userName", "<null>"),
                     textOr(activeUser, "firstName", "<null>"), textOr(activeUser, "lastName", "<null>"));
        } else {
            app->log("[SYNC]Unable to authenticate user %s (%s)", userName.c_str(), error.c_str());
            success = false;
        }
    }
    if (!isQuit() && success) {
        json::Object const user = getActiveUser();
        if (user["athletes"].GetType() == json::ArrayVal)
            serviceAthletes = user["athletes"].ToArray();
        // Built afresh from the user name and password that just worked. A field the reply lacks
        // keeps the default of a new account, not the value stored before. The link and the
        // permissions below are worked out from this copy.
        VXQuenlorAccount refreshed;
        refreshed.setUserName(userName);
        refreshed.setPass(password);
        if (user["userId"].GetType() == json::IntVal)
            refreshed.setUserId(user["userId"].ToInt());
        if (user["userType"].GetType() == json::IntVal)
            refreshed.setUserType(user["userType"].ToInt());
        if (user["firstName"].GetType() == json::StringVal)
            refreshed.setFirstName(user["firstName"].ToString());
        if (user["lastName"].GetType() == json::StringVal)
            refreshed.setLastName(user["lastName"].ToString());
        // Marked for saving by the main thread at the end of the pass.
        home->setQuenlorAccount(refreshed);
        account = refreshed;
    }
    if (!isQuit() && success) {
        // The record's path is relative to the folder that holds the home document.
        std::string const path =
            app->appendToPath(app->removeLastPathComponent(home->absolutePath()), record.relativePath);
        VXDocumentBase* document = app->safeOpenDocument(path, error);
        athlete = dynamic_cast<VXAthleteDocument*>(document);
        // The path may open as another kind of document. It has to be closed here, because the
        // closing part handles only athlete, which is null in that case.
        if (!athlete && document)
            document->safeCloseDocument();
        if (!athlete) {
            app->log("[SYNC]ERROR OPENING ATHLETE %s (%s)", path.c_str(), error.c_str());
            if (error.empty())
                error = stringFormat("Unable to open %s\n", path.c_str());
            success = false;
        } else if (findLink(athlete, account.userType(), serviceAthletes)) {
            int const linkedType = athlete->qlLinkedAthleteUserType();
            int const accountType = account.userType();
            // Linked types 1 and 4 or account type 2 open the download; account types other than 0
            // and 2 open the upload. So account type 2 only downloads, and account type 1 with
            // linked type 3 only uploads. Account type 0 with linked type 3 gets neither, yet the
            // pass goes on, so later steps must test the flags themselves.
            downloadAllowed = linkedType == 1 || linkedType == 4 || accountType == 2;
            uploadAllowed = accountType != 0 && accountType != 2;
            std::string const name = athlete->formattedName();
            if (uploadAllowed && downloadAllowed)
                app->log("[SYNC]Permissions for %s allows both upload and download.", name.c_str());
            else if (downloadAllowed)
                app->log("[SYNC]Permissions for %s allows only download.", name.c_str());
            else if (uploadAllowed)
                app->log("[SYNC]Permissions for %s allows only upload.", name.c_str());
        } else {
            std::string const formerUser = athlete->qlAccountUserName();
            athlete->setQlAccountUserName("");
            // The id becomes 0, not -1: a later findLink then compares ids, and neither adopts a
            // sole athlete nor matches by name.
            athlete->setQlLinkedAthleteId(0);
            athlete->setQlLinkedAthleteFirstName("");
            athlete->setQlLinkedAthleteLastName("");
            athlete->setQlLinkedAthleteUserName("");
            athlete->setQlLinkedAthleteUserType(0);
            app->log("[SYNC]User name %s does not have permission to access athlete %s.", formerUser.c_str(),
                     athlete->formattedName().c_str());
            success = false;
        }
    }
    if (!isQuit() && success) {
        app->log("[SYNC]Last full sync was %s", athlete->qlLastFullSync().displayDateTime().c_str());
        app->log("[SYNC]Last quick sync was %s", athlete->qlLastQuickSync().displayDateTime().c_str());
        if (athlete->qlLastFullSync() == nullDateTime) {
            fullSync = true;
            app->log("[SYNC]Performing a full sync.");
        } else {
            app->log("[SYNC]Performing a quick sync.");
        }
    }
    if (!isQuit() && success) {
        // The info step is a gate: its failure ends the pass whatever stopOnError says. After it,
        // a failing step holds back the next ones only when stopOnError is set.
        success = syncAthleteInfo(athlete, error);
        if (success) {
            bool const stopOnError = service->stopOnError();
            if (!isQuit() && (success || !stopOnError))
                success = syncAthleteMetrics(athlete, fullSync, error);
            if (!isQuit() && (success || !stopOnError))
                success = syncAthleteEquipment(athlete, error);
            if (!isQuit() && (success || !stopOnError))
                success = syncAthleteWorkouts(athlete, fullSync, error);
        }
    }
    // Reached after a failure or a quit as well, so a cleared link or partly merged data is still
    // saved and the document is closed.
    if (athlete) {
        progress.message = stringFormat("%s...updating", athlete->formattedName().c_str());
        postProgress();
        athlete->setNeedsUpdate(true);
        athlete->setDocumentModified(true);
        // Only a pass that ends well is dated. A first full sync that fails or is cut short leaves
        // its date unset, so the next pass is a full one again.
        if (success && !isQuit()) {
            if (fullSync)
                athlete->setQlLastFullSync(VXDateTime::currentDateTime());
            else
                athlete->setQlLastQuickSync(VXDateTime::currentDateTime());
        }
        // A save that succeeds must not wipe the failure text of an earlier step.
        std::string saveError;
        int cause = 0;
        // A save that returns false without a text changes nothing here: error keeps what it had
        // and saveFailed is not called.
        if (!athlete->saveDocumentNotingCause(saveError, cause) && !saveError.empty()) {
            error = saveError;
            saveFailed(saveError, cause, athlete->absolutePath(), false);
        }
        athlete->safeCloseDocument();
    }

    activeUser.Clear();
    uploadAllowed = false;
    downloadAllowed = false;
    // Must be read before the delete. service can be null when a quit came before it was created;
    // the result is then success itself, which is still true.
    bool const stopOnError = service ? service->stopOnError() : true;
    delete service;
    service = nullptr;
    return stopOnError ? success : true;
}
