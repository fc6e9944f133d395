/*
 * Runs one login on a worker and keeps its outcome in members for the owner to read. The
 * constructor stores the credentials and starts the work; thread() checks the preconditions,
 * authenticates, reads the user record and last of all reports. An empty error text means success.
 * The owner pointer is shared between threads and is used under its mutex, so the owner can
 * withdraw while the worker is still busy.
 */
#include "sync/VXQuenlorLoginThread.h"

#include "runtime/VXPlatform.h"
#include "service/Quenlor.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXCustomWidget.h"

namespace {

std::string unexpectedResponse()
{
    return translate(stringFormat("Unexpected response from %s.", Quenlor::webDomain().c_str()));
}

} // namespace

VXQuenlorLoginThread::VXQuenlorLoginThread(VXCustomWidget* owner, std::string const& userName,
                                           std::string const& password)
    : VXThread("QuenlorLogin"), _owner(owner)
{
    if (VXPlatform* app = theVXPlatform())
        _uniqueId = app->uniqueIdentifier();
    _account.setUserName(userName);
    _account.setPass(password);
    // Comes last, because thread() reads the account and the id that are filled in above.
    run();
}

VXQuenlorLoginThread::~VXQuenlorLoginThread()
{
    wait();
}

std::string VXQuenlorLoginThread::readUserRecord(json::Value const& user, VXQuenlorAccount& account,
                                                 std::list<VXQuenlorAthlete>& athletes)
{
    if (user.GetType() != json::ObjectVal)
        return unexpectedResponse();
    json::Object const& record = user.ToObject();
    // The athletes array tells a user record from a refusal. Without it the service's own error
    // text is returned if there is one, otherwise the general message.
    if (record["athletes"].GetType() != json::ArrayVal) {
        if (record["error"].GetType() == json::StringVal)
            return record["error"].ToString();
        return unexpectedResponse();
    }
    if (record["userId"].GetType() == json::IntVal)
        account.setUserId(record["userId"].ToInt());
    if (record["userType"].GetType() == json::IntVal)
        account.setUserType(record["userType"].ToInt());
    if (record["firstName"].GetType() == json::StringVal)
        account.setFirstName(record["firstName"].ToString());
    if (record["lastName"].GetType() == json::StringVal)
        account.setLastName(record["lastName"].ToString());
    // Athletes are listed only for a record with an integer user id; without one the list stays as
    // it was and no error is returned.
    if (record["userId"].GetType() != json::IntVal)
        return "";
    for (json::Value const& element : record["athletes"].ToArray()) {
        // The service sends objects; anything else is passed over.
        if (element.GetType() == json::ObjectVal && element["athleteId"].GetType() == json::IntVal)
            athletes.emplace_back(element.ToObject());
    }
    return "";
}

unsigned int VXQuenlorLoginThread::thread()
{
    VXPlatform* app = theVXPlatform();
    // The cheap checks come first, so missing credentials or a missing connection end the login
    // without traffic. The second check also ensures that app is not null in the last branch.
    if (_account.userName().empty() || _account.pass().empty()) {
        _error = translate("Username and password are required.");
    } else if (!app || !app->isInternetReachable()) {
        _error = Quenlor::connectionFailureMessage();
    } else {
        // Its start and end in the log, so that a service that never answers shows there; neither
        // the user name nor anything of the password or the token.
        std::string const domain = Quenlor::webDomain();
        app->log("[SYNC]A login to %s begins.", domain.c_str());
        // The client is made here, on the worker that uses it.
        Quenlor service;
        std::string failure;
        if (!service.authenticate(_account.userName(), _account.pass(), failure))
            _error = translate("Unable to log in. Check the username and password.");
        else
            _error = readUserRecord(service.getUser(), _account, _athletes);
        if (!_error.empty())
            _athletes.clear();
        // Being told to stop is tested before the error text, so a login that was given up is
        // logged as such whatever its result.
        if (isQuit())
            app->log("[SYNC]The login to %s was given up: it was told to stop.", domain.c_str());
        else if (_error.empty())
            app->log("[SYNC]The login to %s succeeded.", domain.c_str());
        else
            app->log("[SYNC]The login to %s failed: %s", domain.c_str(), _error.c_str());
    }
    // Held through the dispatch, so forgetOwner() cannot return while a report to the owner is
    // being made. The results are complete by now, which lets the owner read them once the report
    // arrives.
    std::lock_guard<std::mutex> guard(_ownerMutex);
    if (_owner && !isQuit())
        _owner->dispatchGuiAction("QuenlorLogin", mCOMPLETED, _uniqueId);
    return 0;
}

void VXQuenlorLoginThread::forgetOwner()
{
    // Waits for a report in progress; afterwards the worker finds a null owner and skips the
    // report.
    std::lock_guard<std::mutex> guard(_ownerMutex);
    _owner = nullptr;
}
