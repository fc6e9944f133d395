// The fake service's answer to the metadata put of a workout it keeps.
#include "FakeQuenlorService.h"

#include "runtime/VXJSON.h"

#include <string>

// Replaces a kept workout with the body of a put, carrying over note members the client left out.
// False means the request is not such a put and reply is untouched; true means reply is set, even
// if to an error. It takes no lock while changing _workouts and _nextNoteId, so the caller must
// hold _mutex.
bool FakeQuenlorService::workoutPut(Hit const& hit, Reply& reply)
{
    if (hit.method != "PUT")
        return false;
    // "fitness/v1/athletes/<athlete>/workouts/<id>"
    std::string const prefix = "fitness/v1/athletes/";
    if (!hit.path.starts_with(prefix))
        return false;
    size_t const slash = hit.path.find("/workouts/", prefix.size());
    if (slash == std::string::npos)
        return false;
    std::string const athlete = hit.path.substr(prefix.size(), slash - prefix.size());
    // Skips the ten characters of "/workouts/": a path ending in "athletes/7/workouts/1001" gives
    // "7" and "1001".
    std::string const workout = hit.path.substr(slash + 10);
    auto const digits = [](std::string const& text) {
        // At most nine digits, so std::stoi below cannot overflow an int. A longer path such as
        // "1001/details" fails on its slash.
        return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(athlete) || !digits(workout))
        return false;
    auto const kept = _workouts.find(std::stoi(athlete));
    if (kept == _workouts.end())
        return false;
    auto const found = kept->second.find(std::stoi(workout));
    // An entry with an empty object only holds files or detail data and does not count as a
    // workout.
    if (found == kept->second.end() || found->second.object.empty())
        return false;
    json::Value body = json::Deserialize(hit.body);
    if (body.GetType() != json::ObjectVal) {
        reply = Reply{400, R"({"error":"Bad workout"})"};
        return true;
    }
    if (body["workoutComments"].GetType() == json::ArrayVal) {
        // A note the service has keeps what the client never sends (the coach flag, ...).
        json::Value const before = json::Deserialize(found->second.object);
        json::Array comments;
        for (json::Value note : body["workoutComments"].ToArray()) {
            if (note.GetType() == json::ObjectVal && !note.HasKey("id"))
                note["id"] = _nextNoteId++;
            // Members sent by the client win and the rest come from the kept note with the same
            // id: a kept {"id":9001,"a":1,"b":2} put as {"id":9001,"a":5} is stored with a 5 and b
            // 2. Kept notes that the put leaves out are not brought back.
            if (note.GetType() == json::ObjectVal && before.GetType() == json::ObjectVal &&
                before["workoutComments"].GetType() == json::ArrayVal)
                for (json::Value const& old : before["workoutComments"].ToArray())
                    if (old.GetType() == json::ObjectVal && old["id"] == note["id"])
                        for (auto const& member : old.ToObject())
                            if (!note.HasKey(member.first))
                                note[member.first] = member.second;
            comments.push_back(note);
        }
        body["workoutComments"] = comments;
    }
    // Outside the notes nothing is merged, so a member missing from the body is gone from the
    // workout.
    found->second.object = json::Serialize(body);
    reply = Reply{200, found->second.object};
    return true;
}
