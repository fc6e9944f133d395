#include "FakeQuenlorService.h"

#include "runtime/VXJSON.h"

namespace {

std::string workoutPath(int athleteId, int workoutId)
{
    return "fitness/v1/athletes/" + std::to_string(athleteId) + "/workouts/" + std::to_string(workoutId);
}

bool isIsoDate(std::string const& text)
{
    return text.size() == 10 && text[4] == '-' && text[7] == '-';
}

} // namespace

void FakeQuenlorService::storeWorkout(int athleteId, std::string const& workoutJson)
{
    json::Value const workout = json::Deserialize(workoutJson);
    int const id = workout.GetType() == json::ObjectVal && workout["workoutId"].GetType() == json::IntVal
                       ? workout["workoutId"].ToInt()
                       : 0;
    std::lock_guard<std::mutex> guard(_mutex);
    _workouts[workoutPath(athleteId, id)] = workoutJson;
}

std::string FakeQuenlorService::storedWorkout(int athleteId, int workoutId) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    auto const found = _workouts.find(workoutPath(athleteId, workoutId));
    return found == _workouts.end() ? std::string() : found->second;
}

bool FakeQuenlorService::workoutListRequest(Hit const& hit, Reply& reply)
{
    // "fitness/v1/athletes/<athlete>/workouts/<from>/<to>": the kept workouts dated within.
    if (hit.method != "GET" || hit.path.size() < 22)
        return false;
    std::string const from = hit.path.substr(hit.path.size() - 21, 10);
    std::string const to = hit.path.substr(hit.path.size() - 10);
    std::string const prefix = hit.path.substr(0, hit.path.size() - 21);
    if (!isIsoDate(from) || !isIsoDate(to) || hit.path[hit.path.size() - 11] != '/' || !prefix.ends_with("/workouts/"))
        return false;
    json::Array list;
    bool kept = false;
    for (auto const& [path, text] : _workouts) {
        if (!path.starts_with(prefix))
            continue;
        kept = true;
        json::Value const workout = json::Deserialize(text);
        if (workout.GetType() != json::ObjectVal || workout["workoutDay"].GetType() != json::StringVal)
            continue;
        std::string const day = workout["workoutDay"].ToString().substr(0, 10);
        if (from <= day && day <= to)
            list.push_back(workout);
    }
    if (!kept)
        return false;
    reply = Reply{200, json::Serialize(json::Value(list))};
    return true;
}

bool FakeQuenlorService::workoutRequest(Hit const& hit, Reply& reply)
{
    if (workoutListRequest(hit, reply))
        return true;
    auto const found = _workouts.find(hit.path);
    if (found == _workouts.end())
        return false;
    if (hit.method == "GET") {
        reply = Reply{200, found->second};
        return true;
    }
    if (hit.method != "PUT")
        return false;
    json::Value body = json::Deserialize(hit.body);
    if (body.GetType() != json::ObjectVal) {
        reply = Reply{400, R"({"error":"Bad workout"})"};
        return true;
    }
    if (body["workoutComments"].GetType() == json::ArrayVal) {
        json::Array comments;
        for (json::Value note : body["workoutComments"].ToArray()) {
            if (note.GetType() == json::ObjectVal && !note.HasKey("id"))
                note["id"] = _nextNoteId++;
            comments.push_back(note);
        }
        body["workoutComments"] = comments;
    }
    found->second = json::Serialize(body);
    reply = Reply{200, found->second};
    return true;
}
