#include "FakeQuenlorService.h"

#include "runtime/VXJSON.h"

namespace {

std::string workoutPath(int athleteId, int workoutId)
{
    return "fitness/v1/athletes/" + std::to_string(athleteId) + "/workouts/" + std::to_string(workoutId);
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

bool FakeQuenlorService::workoutRequest(Hit const& hit, Reply& reply)
{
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
