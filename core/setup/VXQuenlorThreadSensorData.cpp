/*
 * Moves device data between a local workout and its service counterpart. syncWorkoutSensorData
 * splits on whether the service object has an integer workoutId: without one the workout is
 * created there, with one the pair is compared, the file list fetched and data moved to the side
 * that lacks them. A failed file transfer sets transferLeftForLater rather than returning false,
 * so the rest of the sync goes on, whereas a failed details request, creation without a file, load
 * or update returns false. Downloaded bytes are parsed into a temporary document, from which the
 * real workout takes its sensor data.
 */
#include "setup/VXQuenlorThreadWorkouts.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "service/Quenlor.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// The presence of this channel decides both directions for a pair: with it the workout can be
// uploaded, without it data may be downloaded, so the two transfers exclude each other.
bool hasTimeChannel(VXWorkoutDocument* workout)
{
    return workout->findVector(kTIME) != nullptr;
}

bool hasRecordedData(VXWorkoutDocument* workout)
{
    VXRangeItemBase const* all = workout->findRangeByTag(rALL);
    if (!all)
        return false;
    double const length = all->length();
    return length != DBL_MAX && !almostEqual(length, 0);
}

// The device file the service gets: the kept original, else the workout as ZRM. Empty bytes
// when there is nothing to send.
void uploadFile(VXWorkoutDocument* workout, std::string& name, std::string& bytes)
{
    VXPlatform* app = theVXPlatform();
    std::string const base = app->removePathExtension(app->lastPathComponent(workout->relativePath()));
    bytes.clear();
    std::string original = workout->originalFileContents();
    if (!original.empty()) {
        name = base + "." + workout->originalFileType();
        bytes = std::move(original);
        return;
    }
    // From here on name is set even when the conversion fails, so callers have to test bytes, not
    // name, to learn whether there is something to send.
    name = base + ".zrm";
    VXMemoryWriter writer("");
    if (!workout->writeDocumentAsZRM(&writer) || (writer.size() > 0 && !writer.data())) {
        app->log("[SYNC]                ERROR: Unable to convert workout to ZRM format for upload.");
        return;
    }
    if (writer.size() > 0)
        bytes.assign(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// A finite double of the service's reply; integers and other kinds count as none.
bool replyValue(json::Object const& reply, char const* name, double& value)
{
    json::Value const& member = reply[name];
    if (member.GetType() != json::DoubleVal || !std::isfinite(member.ToDouble()))
        return false;
    value = member.ToDouble();
    return true;
}

double limited(double x, double high)
{
    return std::max(std::min(x, high), 0.0);
}

bool isUsableFile(json::Value const& entry)
{
    return entry.GetType() == json::ObjectVal && entry["fileName"].GetType() == json::StringVal &&
           entry["fileSystemId"].GetType() == json::StringVal;
}

// Turns ride.fit.gz into ride.fit, so that the ranking sees the extension of the packed file; only
// one gz ending is taken off.
std::string nameWithoutGz(std::string const& fileName)
{
    VXPlatform* app = theVXPlatform();
    return app->pathExtension(fileName) == "gz" ? app->removePathExtension(fileName) : fileName;
}

void logDeviceFiles(json::Array const& files, VXQuenlorDeviceFileChoice const& choice)
{
    VXPlatform* app = theVXPlatform();
    if (files.size() == 0) {
        app->log("[SYNC]                No device files attached.");
        return;
    }
    for (json::Value const& entry : files) {
        if (isUsableFile(entry)) {
            std::string const& id = entry["fileSystemId"].ToString();
            if (id == choice.id)
                app->log("[SYNC]                Will download file id %s (%s)", choice.id.c_str(), choice.name.c_str());
            else
                app->log("[SYNC]                Skipping file %s (%s)", id.c_str(),
                         entry["fileName"].ToString().c_str());
        } else if (entry.GetType() == json::ObjectVal && entry["fileName"].GetType() == json::StringVal) {
            app->log("[SYNC]                Skipping file %s", entry["fileName"].ToString().c_str());
        }
    }
}

// The name the service's sample data are read under: its extension picks the JSON reader.
std::string jsonLabel(VXAthleteDocument* athlete, json::Object const& remote)
{
    std::string base = athlete->lastName();
    // The underscore goes in only between two non-empty names, giving for example
    // Last_First_2024_03_05_07_08_09.json, or First_2024_03_05_07_08_09.json when the last name is
    // empty.
    if (!athlete->lastName().empty() && !athlete->firstName().empty())
        base += "_";
    base += athlete->firstName();
    VXDateTime const start = workoutDateTimeFromJson(remote);
    return stringFormat("%s_%04u_%02u_%02u_%02u_%02u_%02u.json", base.c_str(), start.year(), start.month(),
                        start.day(), start.hour(), start.minute(), start.second());
}

} // namespace

// A member that is absent or not a finite double leaves the stored original as it was. Each number
// is scaled, then rounded, then limited, so the limit holds for the final figure: a totalTime of
// 1.5 gives 5400, and one of 100.0 gives 360000, which is cut to 359999.
void takeQuenlorOriginalValues(VXWorkoutDocument* workout, json::Object const& reply)
{
    double x = 0;
    if (replyValue(reply, "distance", x))
        workout->setQlOriginalDistance(limited(roundToDouble(x / 1000, -1), 3000));
    if (replyValue(reply, "energy", x))
        workout->setQlOriginalWork(limited(roundToDouble(x * 1000, 3), 99999000));
    if (replyValue(reply, "tssActual", x))
        workout->setQlOriginalTss(limited(roundToDouble(x, 0), 5000));
    if (replyValue(reply, "totalTime", x))
        workout->setQlOriginalDuration(limited(roundToDouble(x * 3600, 0), 359999));
}

// Walks the list once and keeps the best file so far. The ranks handed out are 1, 3, 4 and 5, with
// 1 for a file of none of the named kinds, so a rank below 2 means that no preferred file was
// found. For notes.txt followed by ride.fit.gz, the first gets rank 1, then the second, read as
// ride.fit, replaces it with rank 4.
VXQuenlorDeviceFileChoice chooseQuenlorDeviceFile(json::Array const& files)
{
    VXPlatform* app = theVXPlatform();
    VXQuenlorDeviceFileChoice choice;
    for (json::Value const& entry : files) {
        if (!isUsableFile(entry))
            continue;
        std::string const name = nameWithoutGz(entry["fileName"].ToString());
        std::string const extension = app->pathExtension(name);
        unsigned int rank = 0;
        if (extension == "zyl" && choice.rank < 2)
            rank = 3;
        else if (extension == "zrm" && choice.rank < 3)
            rank = 4;
        else if (extension == "fit" && choice.rank < 4)
            rank = 4;
        else if (name == "automerge.zrm" && choice.rank < 5)
            rank = 5;
        else if (choice.rank < 1)
            rank = 1;
        if (rank == 0)
            continue;
        choice.id = entry["fileSystemId"].ToString();
        choice.name = name;
        choice.rank = rank;
    }
    return choice;
}

bool VXQuenlorThread::syncWorkoutSensorData(VXWorkoutDocument* workout, json::Object& remote, std::string& error)
{
    auto* athlete = dynamic_cast<VXAthleteDocument*>(workout->parentDocument());
    if (!athlete) {
        error = "No athlete document.";
        return false;
    }
    VXPlatform* app = theVXPlatform();
    if (!app || !app->isInternetReachable()) {
        error = Quenlor::connectionFailureMessage();
        return false;
    }
    std::string const title = workout->documentTitle();
    // id refers into remote, which syncNewWorkoutSensorData clears, so it must not be read after
    // that call.
    json::Value const& id = remote["workoutId"];
    if (id.GetType() == json::IntVal) {
        app->log("[SYNC]            Syncing sensor data for workoutId %d (%s)", id.ToInt(), title.c_str());
        return syncPairedWorkoutSensorData(workout, athlete, remote, error);
    }
    app->log("[SYNC]            Syncing sensor data for new workout (%s)", title.c_str());
    return syncNewWorkoutSensorData(workout, athlete, remote, error);
}

// After a creation attempt remote holds nothing but the new workoutId, or is empty when there is
// no positive integer id to take. When uploads are not allowed it is left untouched. With a time
// channel the file upload itself creates the workout; without one createWorkout does.
bool VXQuenlorThread::syncNewWorkoutSensorData(VXWorkoutDocument* workout, VXAthleteDocument* athlete,
                                               json::Object& remote, std::string& error)
{
    VXPlatform* app = theVXPlatform();
    if (!uploadAllowed)
        return true;
    bool result = true;
    json::Object reply;
    if (hasTimeChannel(workout)) {
        std::string name;
        std::string bytes;
        uploadFile(workout, name, bytes);
        if (!bytes.empty()) {
            if (!service->createWorkoutByUploading(athlete->qlLinkedAthleteId(), name, bytes, reply, error)) {
                app->log("[SYNC]                ERROR: Unable upload workout to Quenlor: %s", error.c_str());
                // result stays true: the flag alone reports the failure, and syncPair turns it
                // into lists.failed, so that the athlete's sync ends as incomplete.
                transferLeftForLater = true;
            } else {
                app->log("[SYNC]                Created workout and uploaded device file %s", name.c_str());
                if (!workout->qlHasDeviceFile()) {
                    workout->setQlHasDeviceFile(true);
                    workout->setDocumentModified(true);
                }
                takeQuenlorOriginalValues(workout, reply);
            }
        }
    } else {
        result = createWorkout(workout, reply, error);
        if (result) {
            json::Value const& created = reply["workoutId"];
            app->log("[SYNC]                Created workout with no device file %d",
                     created.GetType() == json::IntVal ? created.ToInt() : 0);
            // The service's workout was made without a file, so a flag still set would make a
            // later pass believe that device data are there.
            if (workout->qlHasDeviceFile()) {
                workout->setQlHasDeviceFile(false);
                workout->setDocumentModified(true);
            }
        }
    }
    remote.Clear();
    // Only a real id links the pair; without one a later pass finds the workout by its start.
    json::Value const& created = reply["workoutId"];
    if (result && created.GetType() == json::IntVal && created.ToInt() > 0)
        remote["workoutId"] = created.ToInt();
    return result;
}

// remote must carry an integer workoutId, which the caller has checked. The upload decision rests
// on the file list just fetched, not on the stored device flag, which only serves the shortcut for
// unchanged workouts.
bool VXQuenlorThread::syncPairedWorkoutSensorData(VXWorkoutDocument* workout, VXAthleteDocument* athlete,
                                                  json::Object const& remote, std::string& error)
{
    VXPlatform* app = theVXPlatform();
    int const id = remote["workoutId"].ToInt();
    bool result = true;
    json::Value const& lastModified = remote["lastModifiedDate"];
    // With an unchanged date the stored device flag is taken to describe the service still, so the
    // pair can be judged without a request. If only the service has a file and download is
    // allowed, skip stays null and the work goes on; a changed date bypasses these tests
    // altogether.
    if (lastModified.GetType() == json::StringVal && lastModified.ToString() == workout->qlLastModifiedDate()) {
        bool const recorded = hasRecordedData(workout);
        bool const serviceHasFile = workout->qlHasDeviceFile();
        char const* skip = nullptr;
        if (recorded && serviceHasFile)
            skip = "[SYNC]                Skipping, both ZYL4 and Quenlor have device data.";
        else if (!recorded && !serviceHasFile)
            skip = "[SYNC]                Skipping, neither ZYL4 nor Quenlor have device data.";
        else if (recorded && !uploadAllowed)
            skip = "[SYNC]                Skipping, upload not allowed.";
        else if (serviceHasFile && !downloadAllowed)
            skip = "[SYNC]                Skipping, download not allowed.";
        if (skip) {
            app->log("%s", skip);
            return result;
        }
    }

    json::Array files;
    if (result && !isQuit()) {
        json::Object details;
        result = service->getWorkoutDetails(athlete->qlLinkedAthleteId(), id, details, error);
        if (!result) {
            app->log("[SYNC]                ERROR: Unable to get workout details: %s", error.c_str());
            return result;
        }
        // A reply without such an array leaves files empty, which the upload step below reads as
        // no file in the service.
        json::Value const& listed = static_cast<json::Object const&>(details)["workoutDeviceFileInfos"];
        if (listed.GetType() == json::ArrayVal)
            files = listed.ToArray();
    }
    if (result && !isQuit() && uploadAllowed) {
        if (!hasTimeChannel(workout)) {
            app->log("[SYNC]                ZYL4 has no sensor data to upload for this workout.");
        } else if (files.size() != 0) {
            app->log("[SYNC]                There already is a device file in Quenlor.");
        } else {
            std::string name;
            std::string bytes;
            uploadFile(workout, name, bytes);
            json::Object reply;
            if (!bytes.empty()) {
                // The service workout is addressed by the workout's own qlWorkoutId, so a pair
                // matched by time or day needs its link set before; syncMatchedPair does this.
                if (service->addDeviceFile(athlete->qlLinkedAthleteId(), workout->qlWorkoutId(), name, bytes, reply,
                                           error)) {
                    app->log("[SYNC]                Uploaded device file %s", name.c_str());
                    workout->setQlHasDeviceFile(true);
                    workout->setDocumentModified(true);
                } else {
                    app->log("[SYNC]                ERROR: Unable to upload workout: %s", error.c_str());
                    transferLeftForLater = true;
                }
            }
        }
    }
    if (result && !isQuit() && downloadAllowed)
        result = downloadSensorData(workout, athlete, remote, files, error);
    return result;
}

// First tries the chosen device file, then, when no preferred kind was listed, the service's
// sample data as JSON; either way bytes and choice.name together feed the loader at the end. An
// empty file list leaves bytes empty, and the method returns true with the workout unchanged.
bool VXQuenlorThread::downloadSensorData(VXWorkoutDocument* workout, VXAthleteDocument* athlete,
                                         json::Object const& remote, json::Array const& files, std::string& error)
{
    VXPlatform* app = theVXPlatform();
    int const id = remote["workoutId"].ToInt();
    if (hasTimeChannel(workout)) {
        app->log("[SYNC]                The ZYL4 workout already has device data.");
        return true;
    }
    VXQuenlorDeviceFileChoice choice = chooseQuenlorDeviceFile(files);
    logDeviceFiles(files, choice);
    std::string bytes;
    if (!choice.id.empty()) {
        if (!service->downloadDeviceFile(athlete->qlLinkedAthleteId(), id, choice.id, bytes, error)) {
            app->log("[SYNC]                ERROR ATTEMPTING TO DOWNLOAD FILE FOR WORKOUT %d (%s). %s", id,
                     choice.name.c_str(), error.c_str());
            transferLeftForLater = true;
        } else {
            app->log("[SYNC]                Downloaded %u bytes of device data for workoutId %d (%s)",
                     static_cast<unsigned int>(bytes.size()), id, choice.name.c_str());
            std::string const kind = VXWorkoutDocument::extensionFromContents(
                reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
            // The loader is told the format by the name's extension, so the detected kind
            // overrides a misleading one: ride.zrm with contents recognised as fit becomes
            // ride.fit. Case is ignored, hence FIT and fit need no renaming.
            if (!kind.empty() && utf8CompareNoCase(kind, app->pathExtension(choice.name)) != 0) {
                app->log("[SYNC]                Changing %s to %s based on file contents.", choice.name.c_str(),
                         kind.c_str());
                choice.name = app->removePathExtension(choice.name) + "." + kind;
            }
            workout->setOriginalFile(kind, bytes);
        }
    }
    // A file of rank 1 has been requested already, but its kind is none of the preferred ones, so
    // the sample data are fetched and, on success, replace its bytes.
    if (!isQuit() && files.size() != 0 && choice.rank < 2) {
        for (json::Value const& entry : files) {
            if (entry.GetType() != json::ObjectVal || entry["fileName"].GetType() != json::StringVal)
                continue;
            std::string name = entry["fileName"].ToString();
            if (name.size() > 20)
                name = "..." + name.substr(name.size() - 17);
            app->log("[SYNC]                Unable to use %s", name.c_str());
        }
        choice.name = jsonLabel(athlete, remote);
        json::Object detail;
        if (!service->getWorkoutDetailData(athlete->qlLinkedAthleteId(), id, detail, error)) {
            app->log("[SYNC]                ERROR: Unable to download detail data: %s", error.c_str());
            transferLeftForLater = true;
        } else {
            // remote is const, so the samples are added to a copy; the loader then gets the
            // workout's members and its detaildata in one JSON object.
            json::Object sample = remote;
            sample["detaildata"] = detail;
            bytes = json::Serialize(json::Value(sample));
            app->log("[SYNC]                Downloaded JSON data for workoutId %d (%s)", id, choice.name.c_str());
        }
    }
    if (!isQuit() && !bytes.empty()) {
        // made owns the temporary document and deletes it at the end of this block, so loaded is
        // only borrowed and the workout has to take what it needs before then.
        std::unique_ptr<VXObject> made(VXClass::createObject("BVWorkoutDocument"));
        auto* loaded = dynamic_cast<VXWorkoutDocument*>(made.get());
        if (!loaded)
            return true;
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()),
                              static_cast<unsigned int>(bytes.size()), choice.name);
        if (!loaded->loadDocument(&reader, app->pathExtension(choice.name), error))
            return false;
        if (!workout->updateSensorDataFrom(loaded))
            return false;
        workout->fastUpdateDocument();
        // Reached only after the load and the update both succeeded, so a file that cannot be read
        // does not set the device flag.
        workout->setQlHasDeviceFile(true);
        workout->setDocumentModified(true);
        workout->setNeedsUpdate(true);
    }
    return true;
}
