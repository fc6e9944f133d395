// The fake service's workouts: what the workout endpoints answer when no test answer is set.
#include "FakeQuenlorService.h"

#include "runtime/VXJSON.h"
#include "service/Quenlor.h"
#include "vocabulary/VXFileHelpers.h"

#include <sstream>

namespace {

// Splits at each slash: "fitness/v1/athletes/7/workouts/1001" gives six parts. A doubled slash
// gives an empty part, a trailing one gives none.
std::vector<std::string> segments(std::string const& path)
{
    std::vector<std::string> parts;
    std::stringstream stream(path);
    std::string part;
    while (std::getline(stream, part, '/'))
        parts.push_back(part);
    return parts;
}

// Digits only, so a date such as "2024-05-01" is no number; workoutRoute() tells a date window
// from a workout id by this.
bool isNumber(std::string const& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The day of a workout ("yyyy-mm-dd") as the list filters by it.
std::string dayOf(json::Object const& workout)
{
    // "workoutDay" goes before "startTime", and ten characters cut "2024-05-01T07:30:00" down to
    // "2024-05-01".
    for (char const* name : {"workoutDay", "startTime"})
        if (workout[name].GetType() == json::StringVal)
            return workout[name].ToString().substr(0, 10);
    return "";
}

// As the service has it: every workout has its day, at midnight.
void addWorkoutDay(json::Object& workout)
{
    // A day already given as a string is kept; without a "startTime" string to take it from, none
    // is added.
    if (workout["workoutDay"].GetType() != json::StringVal && workout["startTime"].GetType() == json::StringVal)
        workout["workoutDay"] = workout["startTime"].ToString().substr(0, 10) + "T00:00:00";
}

// Text that does not hold a JSON object gives an empty object, so callers can look up members
// without checking first.
json::Object objectOf(std::string const& text)
{
    json::Value const value = json::Deserialize(text);
    return value.GetType() == json::ObjectVal ? value.ToObject() : json::Object();
}

std::string textOf(json::Object const& object)
{
    return json::Serialize(json::Value(object));
}

FakeQuenlorService::Reply ok(std::string const& body)
{
    return FakeQuenlorService::Reply{200, body};
}

} // namespace

// Files and detail data already stored under the id stay, since only the object is replaced.
int FakeQuenlorService::addServiceWorkout(int athleteId, std::string const& workoutJson)
{
    std::lock_guard<std::mutex> guard(_mutex);
    json::Object object = objectOf(workoutJson);
    // A given id is used as it is and leaves the counter alone; otherwise ids run 1001, 1002 and
    // on.
    int id = object["workoutId"].GetType() == json::IntVal ? object["workoutId"].ToInt() : _nextWorkoutId++;
    object["workoutId"] = id;
    object["athleteId"] = athleteId;
    addWorkoutDay(object);
    _workouts[athleteId][id].object = textOf(object);
    return id;
}

// Keeps the text exactly as given, where addServiceWorkout() fills in the id, athlete and day.
// Without an integer "workoutId" it is kept under 0.
void FakeQuenlorService::storeWorkout(int athleteId, std::string const& workoutJson)
{
    json::Value const workout = json::Deserialize(workoutJson);
    int const id = workout.GetType() == json::ObjectVal && workout["workoutId"].GetType() == json::IntVal
                       ? workout["workoutId"].ToInt()
                       : 0;
    std::lock_guard<std::mutex> guard(_mutex);
    _workouts[athleteId][id].object = workoutJson;
}

std::string FakeQuenlorService::storedWorkout(int athleteId, int workoutId) const
{
    // No lock here, because serviceWorkout() takes the mutex itself.
    return serviceWorkout(athleteId, workoutId);
}

void FakeQuenlorService::addServiceDeviceFile(int athleteId, int workoutId, std::string const& fileName,
                                             std::string const& bytes)
{
    std::lock_guard<std::mutex> guard(_mutex);
    // Makes the entry when the workout is not there yet; its object stays empty, so the endpoints
    // treat it as missing until one is stored. File ids "f1", "f2" count across all athletes and
    // workouts.
    _workouts[athleteId][workoutId].files.push_back(DeviceFile{fileName, "f" + std::to_string(_nextFileId++), bytes});
}

void FakeQuenlorService::setServiceDetailData(int athleteId, int workoutId, std::string const& detailJson)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _workouts[athleteId][workoutId].detailData = detailJson;
}

void FakeQuenlorService::setUploadedWorkoutFields(std::string const& objectJson)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _uploadedFields = objectJson;
}

void FakeQuenlorService::addListElement(std::string const& elementJson)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _listExtras.push_back(elementJson);
}

std::vector<int> FakeQuenlorService::serviceWorkoutIds(int athleteId) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    std::vector<int> ids;
    if (auto athlete = _workouts.find(athleteId); athlete != _workouts.end())
        for (auto const& [id, workout] : athlete->second)
            if (!workout.object.empty())
                ids.push_back(id);
    return ids;
}

std::string FakeQuenlorService::serviceWorkout(int athleteId, int workoutId) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    auto athlete = _workouts.find(athleteId);
    if (athlete == _workouts.end())
        return "";
    auto workout = athlete->second.find(workoutId);
    return workout == athlete->second.end() ? std::string() : workout->second.object;
}

std::vector<FakeQuenlorService::DeviceFile> FakeQuenlorService::serviceDeviceFiles(int athleteId, int workoutId) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    auto athlete = _workouts.find(athleteId);
    if (athlete == _workouts.end())
        return {};
    auto workout = athlete->second.find(workoutId);
    return workout == athlete->second.end() ? std::vector<DeviceFile>() : workout->second.files;
}

// Matches the path piece by piece and works on the parts after "workouts", kept in rest. The order
// of the branches matters: creating and listing come first as they have no workout id, then
// requests for the workout itself, then those below it, which need the workout to exist. When
// nothing matches, reply usually keeps what the caller put there. It changes the shared maps and
// counters without locking.
bool FakeQuenlorService::workoutRoute(Hit const& hit, Reply& reply)
{
    std::vector<std::string> const parts = segments(hit.path);
    if (parts.size() < 5 || parts[0] != "fitness" || parts[1] != "v1" || parts[2] != "athletes" ||
        !isNumber(parts[3]) || parts[4] != "workouts")
        return false;
    int const athleteId = std::stoi(parts[3]);
    std::map<int, StoredWorkout>& workouts = _workouts[athleteId];
    std::vector<std::string> const rest(parts.begin() + 5, parts.end());
    Reply const missing{400, R"({"message":"no such workout"})"};

    // A new workout, empty or from an uploaded device file.
    if (hit.method == "POST" && (rest.empty() || (rest.size() == 1 && rest[0] == "filedata"))) {
        json::Object body = objectOf(hit.body);
        int const id = _nextWorkoutId++;
        StoredWorkout& created = workouts[id];
        json::Object object;
        if (rest.empty()) {
            object = body;
        } else {
            // Starts from the fields the test chose for uploads; the file's bytes are not parsed
            // for them.
            object = objectOf(_uploadedFields);
            std::string bytes;
            Quenlor::b64decode(body["data"].GetType() == json::StringVal ? body["data"].ToString() : "", bytes);
            std::string const name = body["fileName"].GetType() == json::StringVal ? body["fileName"].ToString() : "";
            std::string raw;
            // Kept inflated, though the name keeps its ".gz"; if inflating fails, the bytes stay
            // as they were sent.
            if (name.ends_with(".gz") && gzuncompress(bytes, raw))
                bytes = raw;
            created.files.push_back(DeviceFile{name, "f" + std::to_string(_nextFileId++), bytes});
            addWorkoutDay(object);
        }
        // Set last, so an id or athlete in the body or the upload fields cannot override the ones
        // used as keys.
        object["workoutId"] = id;
        object["athleteId"] = athleteId;
        created.object = textOf(object);
        reply = ok(created.object);
        return true;
    }
    // The list of a date window, both days included.
    if (hit.method == "GET" && rest.size() == 2 && !isNumber(rest[0])) {
        json::Array list;
        for (auto const& [id, workout] : workouts) {
            if (workout.object.empty())
                continue;
            json::Object const object = objectOf(workout.object);
            std::string const day = dayOf(object);
            // Text comparison is enough because "yyyy-mm-dd" sorts by date: the window 2024-05-01
            // to 2024-05-31 takes in both end days. A workout without a day is "" and sorts before
            // any date.
            if (rest[0] <= day && day <= rest[1])
                list.push_back(json::Value(object));
        }
        // Added whatever the window or athlete, after the real workouts.
        for (std::string const& extra : _listExtras)
            list.push_back(json::Deserialize(extra));
        reply = ok(json::Serialize(json::Value(list)));
        return true;
    }
    if (rest.empty() || !isNumber(rest[0]))
        return false;
    int const id = std::stoi(rest[0]);
    auto found = workouts.find(id);
    // Entries holding only files or detail data have an empty object and are treated as no
    // workout.
    bool const exists = found != workouts.end() && !found->second.object.empty();
    if (rest.size() == 1 && hit.method == "GET") {
        reply = exists ? ok(found->second.object) : missing;
        return true;
    }
    // A put replaces the workout; notes without an "id" get one.
    if (rest.size() == 1 && hit.method == "PUT" && exists) {
        json::Value body = json::Deserialize(hit.body);
        if (body.GetType() != json::ObjectVal) {
            reply = Reply{400, R"({"error":"Bad workout"})"};
            return true;
        }
        if (body["workoutComments"].GetType() == json::ArrayVal) {
            json::Array comments;
            // Each note is a copy, so it can be given an id before going into the new array. Notes
            // that have one keep it.
            for (json::Value note : body["workoutComments"].ToArray()) {
                if (note.GetType() == json::ObjectVal && !note.HasKey("id"))
                    note["id"] = _nextNoteId++;
                comments.push_back(note);
            }
            body["workoutComments"] = comments;
        }
        // The whole object is replaced, while device files and detail data stay with the entry.
        found->second.object = json::Serialize(body);
        reply = ok(found->second.object);
        return true;
    }
    if (rest.size() == 1 && hit.method == "DELETE") {
        // Takes the workout's files and detail data with it; found must not be used afterwards.
        if (exists)
            workouts.erase(found);
        reply = exists ? ok("{}") : Reply{404, R"({"message":"no such workout"})"};
        return true;
    }
    // A put to an unknown workout ends up here too, since the branch above asks for exists. This
    // answer is a 400, where a delete gets a 404.
    if (!exists) {
        reply = missing;
        return rest.size() <= 3;
    }
    StoredWorkout& workout = found->second;
    if (hit.method == "GET" && rest.size() == 2 && rest[1] == "details") {
        json::Array infos;
        for (DeviceFile const& file : workout.files) {
            json::Object info;
            info["fileName"] = file.fileName;
            // The id a client puts after "filedata/" to fetch the file.
            info["fileSystemId"] = file.fileId;
            infos.push_back(json::Value(info));
        }
        json::Object details;
        details["workoutId"] = id;
        details["workoutDeviceFileInfos"] = json::Value(infos);
        reply = ok(textOf(details));
        return true;
    }
    if (hit.method == "GET" && rest.size() == 2 && rest[1] == "detaildata") {
        // Without samples set, the detail data hold only the id.
        reply = ok(workout.detailData.empty() ? R"({"workoutId":)" + std::to_string(id) + "}" : workout.detailData);
        return true;
    }
    if (hit.method == "POST" && rest.size() == 2 && rest[1] == "filedata") {
        json::Object body = objectOf(hit.body);
        std::string bytes;
        Quenlor::b64decode(body["data"].GetType() == json::StringVal ? body["data"].ToString() : "", bytes);
        std::string const name = body["fileName"].GetType() == json::StringVal ? body["fileName"].ToString() : "";
        std::string raw;
        if (name.ends_with(".gz") && gzuncompress(bytes, raw))
            bytes = raw;
        // Adds a file even if the name is already there; each upload has its own id. The workout
        // object does not change, so the reply is the same as before the upload.
        workout.files.push_back(DeviceFile{name, "f" + std::to_string(_nextFileId++), bytes});
        reply = ok(workout.object);
        return true;
    }
    if (hit.method == "GET" && rest.size() == 3 && rest[1] == "filedata") {
        // Looks only among this workout's files, so another workout's file id gives the 404 below.
        for (DeviceFile const& file : workout.files) {
            if (file.fileId != rest[2])
                continue;
            std::string sent = file.bytes;
            // Compressed again to match the listed name, as the bytes are kept inflated.
            if (file.fileName.ends_with(".gz"))
                gzcompress(file.bytes, sent);
            std::string text;
            json::Object data;
            data["data"] = Quenlor::b64encode(sent, text);
            reply = ok(textOf(data));
            return true;
        }
        reply = Reply{404, R"({"message":"no such file"})"};
        return true;
    }
    // Reply has not been touched on this way out, so the caller's default answer stands.
    return false;
}
