/*
 * Builds the address of each REST endpoint, sends the request and sorts the reply into a result or
 * an error text. Addresses start with _apiBase, which must therefore end in a slash. The bool
 * methods share the helpers that recognise an error reply and choose the message, but they differ
 * in what counts as success: a list must be an array, a fetched workout must carry its id, and a
 * delete only has to come back without an error text. getUser and getEquipment hand the parsed
 * reply over unjudged.
 */
#include "service/Quenlor.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDate.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

namespace {

bool isObject(json::Value const& value)
{
    return value.GetType() == json::ObjectVal;
}

// Only a string counts as an error here, so an object whose "error" is null or a number still
// passes as a normal reply. The object test comes first because the key lookup makes sense only on
// an object.
bool hasErrorText(json::Value const& reply)
{
    return isObject(reply) && reply["error"].GetType() == json::StringVal;
}

// The reply's "error" text when it has one, else the caller's text; trimmed; the operation's
// own message when nothing is left.
void errorRule(json::Value const& reply, std::string& error, char const* noResponse)
{
    // Without a text in the reply, whatever the caller left in error survives, and noResponse is
    // used only if that is blank. Callers that must not show an old message have to clear or set
    // error first.
    if (hasErrorText(reply))
        error = reply["error"].ToString();
    trim(error);
    if (error.empty())
        error = noResponse;
}

// The format must have exactly two %s places, the error first and the address second.
void logLine(char const* format, std::string const& error, std::string const& address)
{
    if (VXPlatform* app = theVXPlatform())
        app->log(format, error.c_str(), address.c_str());
}

char const* const noAthlete =
    "No response from server while downloading athlete details. Please check your internet connection and try again.";
char const* const noList =
    "No response from server while downloading workout list. Please check your internet connection and try again.";
char const* const noDetailData = "No response from server while downloading workout detail data. Please check your "
                                 "internet connection and try again.";
char const* const noDetails =
    "No response from server while downloading workout details. Please check your internet connection and try again.";
char const* const noPut =
    "No response from server while sending workout changes. Please check your internet connection and try again.";
char const* const noCreate =
    "No response from server while creating a new workout. Please check your internet connection and try again.";
char const* const noDelete = "No response from server while deleting an existing workout. Please check your internet "
                             "connection and try again.";

// Zero-padded year-month-day, used as a path segment: 5 March 2024 becomes "2024-03-05".
std::string dateText(VXDate const& date)
{
    return stringFormat("%04u-%02u-%02u", date.year(), date.month(), date.day());
}

} // namespace

// The caller has to check the type of the result, since a refused address or an error from the
// service arrives as an ordinary value.
json::Value Quenlor::getUser()
{
    if (!_web)
        return json::Value();
    return request(Method::Get, _apiBase + "users/v1/user", "");
}

// Both outputs are cleared first, so a failure leaves no old athlete data, and errorRule finds no
// old text to keep.
bool Quenlor::getAthlete(int athleteId, json::Object& athlete, std::string& error)
{
    athlete.Clear();
    error.clear();
    if (!_web) {
        error = "Internal error.";
        return false;
    }
    json::Value const reply =
        request(Method::Get, stringFormat("%sfitness/v1/athletes/%d/settings", _apiBase.c_str(), athleteId), "");
    // Stricter than hasErrorText: any "error" key fails the call, whatever its type. If it is not
    // a string, the message becomes noAthlete.
    if (isObject(reply) && !reply.HasKey("error")) {
        athlete = reply.ToObject();
        return true;
    }
    errorRule(reply, error, noAthlete);
    return false;
}

json::Value Quenlor::getEquipment(int athleteId)
{
    if (!_web)
        return json::Value();
    return request(Method::Get, stringFormat("%sfitness/v1/athletes/%d/equipment", _apiBase.c_str(), athleteId), "");
}

// On failure list keeps its former content; only an array reply replaces it.
bool Quenlor::discoverWorkouts(int athleteId, VXDate const& from, VXDate const& to, json::Value& list,
                               std::string& error)
{
    std::string const address = stringFormat("%sfitness/v1/athletes/%d/workouts/%s/%s", _apiBase.c_str(), athleteId,
                                             dateText(from).c_str(), dateText(to).c_str());
    json::Value reply = request(Method::Get, address, "");
    if (reply.GetType() == json::ArrayVal) {
        list = std::move(reply);
        return true;
    }
    // This text stands when the reply carries no error text of its own; noList appears only when
    // the service's text is blank.
    error = "Unspecified error.";
    errorRule(reply, error, noList);
    return false;
}

bool Quenlor::discoverMetrics(int athleteId, VXDate const& from, VXDate const& to, json::Value& list,
                              std::string& error)
{
    std::string const address = stringFormat("%smetrics/v1/athletes/%d/timedmetrics/%s/%s", _apiBase.c_str(),
                                             athleteId, dateText(from).c_str(), dateText(to).c_str());
    json::Value reply = request(Method::Get, address, "");
    if (reply.GetType() == json::ArrayVal) {
        list = std::move(reply);
        return true;
    }
    // A null reply counts as "no metrics" and gives an empty array, so the caller can loop over
    // list after every success. discoverWorkouts treats the same reply as a failure.
    if (reply.GetType() == json::NullVal) {
        list = json::Value(json::Array());
        return true;
    }
    // The text is taken untrimmed, and the address is added to the message itself because nothing
    // is logged here.
    error = hasErrorText(reply) ? reply["error"].ToString() : std::string("Unspecified error");
    error += stringFormat(" (%s)", address.c_str());
    return false;
}

namespace {

// Shared by the three workout getters. Success needs an object with "workoutId" and no error text.
// Otherwise the service's text wins, then missing for an object without the id. For a reply that
// is no object, the caller's earlier error stays unless it is blank, when noResponse replaces it.
// out is written only on success.
bool readWorkoutObject(json::Value const& reply, json::Object& out, std::string& error, char const* missing,
                       char const* noResponse)
{
    if (isObject(reply) && !hasErrorText(reply) && reply.HasKey("workoutId")) {
        out = reply.ToObject();
        return true;
    }
    if (hasErrorText(reply))
        error = reply["error"].ToString();
    else if (isObject(reply))
        error = missing;
    trim(error);
    if (error.empty())
        error = noResponse;
    return false;
}

} // namespace

bool Quenlor::getWorkout(int athleteId, int workoutId, json::Object& workout, std::string& error)
{
    json::Value const reply = request(
        Method::Get, stringFormat("%sfitness/v1/athletes/%d/workouts/%d", _apiBase.c_str(), athleteId, workoutId), "");
    return readWorkoutObject(reply, workout, error, "Missing workoutId.", noDetailData);
}

bool Quenlor::getWorkoutDetails(int athleteId, int workoutId, json::Object& details, std::string& error)
{
    json::Value const reply = request(
        Method::Get,
        stringFormat("%sfitness/v1/athletes/%d/workouts/%d/details", _apiBase.c_str(), athleteId, workoutId), "");
    return readWorkoutObject(reply, details, error, "Missing workoutId.", noDetails);
}

bool Quenlor::getWorkoutDetailData(int athleteId, int workoutId, json::Object& data, std::string& error)
{
    json::Value const reply = request(
        Method::Get,
        stringFormat("%sfitness/v1/athletes/%d/workouts/%d/detaildata", _apiBase.c_str(), athleteId, workoutId), "");
    return readWorkoutObject(reply, data, error, "Missing workout ID while downloading workout detail data.",
                             noDetailData);
}

// The id in the address comes from the workout itself, so it must be there as an integer, or
// nothing is sent. reply is cleared before workout is read, so the two must not be the same
// object; the id would be gone.
bool Quenlor::putWorkout(int athleteId, json::Object const& workout, json::Object& reply, std::string& error)
{
    reply.Clear();
    if (workout["workoutId"].GetType() != json::IntVal) {
        error = "Missing workoutId.";
        return false;
    }
    std::string const address = stringFormat("%sfitness/v1/athletes/%d/workouts/%d", _apiBase.c_str(), athleteId,
                                             workout["workoutId"].ToInt());
    json::Value const answer = request(Method::PutJson, address, json::Serialize(json::Value(workout)));
    if (isObject(answer) && !hasErrorText(answer)) {
        reply = answer.ToObject();
        return true;
    }
    errorRule(answer, error, noPut);
    return false;
}

// The new workout needs no id, and the service's answer is passed back in reply. Unlike in
// putWorkout, reply is cleared only on failure.
bool Quenlor::createWorkout(int athleteId, json::Object const& workout, json::Object& reply, std::string& error)
{
    std::string const address = stringFormat("%sfitness/v1/athletes/%d/workouts", _apiBase.c_str(), athleteId);
    json::Value const answer = request(Method::PostJson, address, json::Serialize(json::Value(workout)));
    if (isObject(answer) && !hasErrorText(answer)) {
        reply = answer.ToObject();
        return true;
    }
    // An object that gets here has an error text, so errorRule replaces whatever error held. Any
    // other answer sets noCreate directly, which drops an older message too.
    if (isObject(answer))
        errorRule(answer, error, noCreate);
    else
        error = noCreate;
    reply.Clear();
    logLine("[SYNC]Error '%s' creating workout %s", error, address);
    return false;
}

// Everything but an error text counts as deleted, even a reply that is no object. noDelete is
// therefore used only when the service's error text is blank.
bool Quenlor::deleteWorkout(int athleteId, int workoutId, std::string& error)
{
    std::string const address =
        stringFormat("%sfitness/v1/athletes/%d/workouts/%d", _apiBase.c_str(), athleteId, workoutId);
    json::Value const answer = request(Method::DeleteJson, address, "");
    if (!hasErrorText(answer))
        return true;
    errorRule(answer, error, noDelete);
    if (VXPlatform* app = theVXPlatform())
        app->log("[SYNC]Error '%s' deleting workout with id %d. %s", error.c_str(), workoutId, address.c_str());
    return false;
}

// Success is judged as in deleteWorkout, but the service's text is passed on as it is, so error
// can be blank although the call failed.
bool Quenlor::deleteMetric(int athleteId, int metricId, std::string& error)
{
    std::string const address =
        stringFormat("%smetrics/v1/athletes/%d/timedmetrics/%d", _apiBase.c_str(), athleteId, metricId);
    json::Value const answer = request(Method::DeleteJson, address, "");
    if (!hasErrorText(answer))
        return true;
    error = answer["error"].ToString();
    if (VXPlatform* app = theVXPlatform())
        app->log("[SYNC]Error '%s' deleting metric with id %d. %s", error.c_str(), metricId, address.c_str());
    return false;
}

// kind is free text and is escaped to remain one path segment. The request has an empty body.
bool Quenlor::recalcWorkout(int athleteId, int workoutId, std::string const& kind, std::string& error)
{
    std::string const address = stringFormat("%sfitness/v1/athletes/%d/commands/workouts/%d/recalc/%s",
                                             _apiBase.c_str(), athleteId, workoutId, pathEncode(kind).c_str());
    json::Value const answer = request(Method::PostJson, address, "");
    // An object is required here, so an empty or null answer is a failure, unlike in the delete
    // calls.
    if (isObject(answer) && !hasErrorText(answer))
        return true;
    error = hasErrorText(answer) ? answer["error"].ToString() : std::string("Unspecified error.");
    error += stringFormat(" (%s)", address.c_str());
    return false;
}
