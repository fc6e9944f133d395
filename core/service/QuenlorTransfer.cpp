/*
 * Moves workout files and attachments to and from the service as base64 text inside JSON. An
 * upload is compressed with gzip, encoded and posted with its file name; a download is fetched,
 * decoded and inflated if it turns out to be gzip. The public methods only build the address,
 * choose the messages and log failures, while upload and download do the shared work.
 * fetchBinaryData stands apart: it gets raw bytes through a web object of its own.
 */
#include "service/Quenlor.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"
#include "runtime/VXEasyWeb.h"
#include "service/Base64.h"
#include "vocabulary/VXFileHelpers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <memory>

namespace {

char const* const noUpload =
    "No response from server while uploading a workout file. Please check your internet connection and try again.";
char const* const noCreate =
    "No response from server while creating a new workout. Please check your internet connection and try again.";
char const* const noDeviceFile =
    "No response from server while downloading workout file. Please check your internet connection and try again.";
char const* const noAttachment = "No response from server while downloading workout attachment. Please check your "
                                 "internet connection and try again.";

void logLine(char const* format, std::string const& error, std::string const& address)
{
    if (VXPlatform* app = theVXPlatform())
        app->log(format, error.c_str(), address.c_str());
}

} // namespace

// The buffer is sized before encoding, since the coder writes through a bare pointer: 4 bytes need
// (4 + 2) / 3 * 4 = 8 characters, plus 10 spare. The resize then cuts it to the count written.
// bytes and text must be different strings, because assign overwrites text first.
std::string& Quenlor::b64encode(std::string const& bytes, std::string& text)
{
    text.assign((bytes.size() + 2) / 3 * 4 + 10, '\0');
    base64_encodestate state;
    base64_init_encodestate(&state);
    std::size_t n = base64_encode_block(bytes.data(), bytes.size(), text.data(), &state);
    // Writes the one or two bytes left over from the last group of three, with padding. It has to
    // follow the block call with the same state and continue where that call stopped.
    n += base64_encode_blockend(text.data() + n, &state);
    text.resize(n);
    return text;
}

// Four characters give at most three bytes, so a buffer as long as the text is enough. bytes must
// not be the same string as text, which would be overwritten before it is read.
std::string& Quenlor::b64decode(std::string const& text, std::string& bytes)
{
    bytes.assign(text.size(), '\0');
    base64_decodestate state;
    base64_init_decodestate(&state);
    bytes.resize(base64_decode_block(text.data(), text.size(), bytes.data(), &state));
    return bytes;
}

// Only a damaged gzip stream makes this fail. Characters outside the alphabet are skipped by the
// decoder, so malformed base64 yields fewer or wrong bytes but no error.
bool Quenlor::decodeFileData(std::string const& base64, std::string& bytes, std::string& reason)
{
    std::string decoded;
    b64decode(base64, decoded);
    // 0x1f 0x8b are the two bytes every gzip stream starts with. Data without them are handed over
    // as decoded.
    if (decoded.size() > 2 && static_cast<unsigned char>(decoded[0]) == 0x1f &&
        static_cast<unsigned char>(decoded[1]) == 0x8b) {
        if (!gzuncompress(decoded, bytes)) {
            bytes.clear();
            reason = "The file's compressed data are damaged.";
            return false;
        }
        return true;
    }
    bytes.swap(decoded);
    return true;
}

// rawWhenCompressionFails chooses between sending the contents as they are, under the plain name,
// and giving up. extra may be null. With trimError false, the service's error text is passed on
// untouched, even if blank. Every failure clears reply; a success leaves error as it was.
bool Quenlor::upload(std::string const& address, std::string const& fileName, std::string const& contents,
                     bool rawWhenCompressionFails, json::Object* extra, json::Object& reply, std::string& error,
                     std::string const& noResponse, bool trimError)
{
    std::string compressed;
    std::string name = fileName;
    // Points at either contents or compressed, both of which live until the end of the call, so
    // the file is not copied again.
    std::string const* data = &contents;
    if (gzcompress(contents, compressed)) {
        data = &compressed;
        name += ".gz";
    } else if (!rawWhenCompressionFails) {
        // An empty ".gz" would be taken by the service as the device file.
        error = "Unable to compress the file for uploading.";
        reply.Clear();
        return false;
    }
    json::Object body;
    // Copied before the fixed fields are set, so an entry of the same name in extra is overwritten
    // by fileName, data or uploadClient.
    if (extra)
        body = *extra;
    body["fileName"] = name;
    std::string encoded;
    body["data"] = b64encode(*data, encoded);
    VXPlatform* app = theVXPlatform();
    body["uploadClient"] = app ? app->applicationName() : std::string();
    json::Value const answer = request(Method::PostJson, address, json::Serialize(json::Value(std::move(body))));
    // Only a string "error" marks a failure; an object without one is the result.
    if (answer.GetType() == json::ObjectVal && answer["error"].GetType() != json::StringVal) {
        reply = answer.ToObject();
        return true;
    }
    if (answer.GetType() == json::ObjectVal) {
        error = answer["error"].ToString();
        if (trimError) {
            trim(error);
            if (error.empty())
                error = noResponse;
        }
    } else {
        error = noResponse;
    }
    reply.Clear();
    return false;
}

bool Quenlor::createWorkoutByUploading(int athleteId, std::string const& fileName, std::string const& contents,
                                       json::Object& reply, std::string& error)
{
    std::string const address = stringFormat("%sfitness/v1/athletes/%d/workouts/filedata", _apiBase.c_str(), athleteId);
    // A new workout may be made from the uncompressed file, so true is passed and a compression
    // failure does not stop the upload.
    if (upload(address, fileName, contents, true, nullptr, reply, error, noCreate))
        return true;
    if (VXPlatform* app = theVXPlatform())
        app->log("[SYNC]Error '%s' creating workout with %s. %s", error.c_str(), fileName.c_str(), address.c_str());
    return false;
}

bool Quenlor::addDeviceFile(int athleteId, int workoutId, std::string const& fileName, std::string const& contents,
                            json::Object& reply, std::string& error)
{
    std::string const address =
        stringFormat("%sfitness/v1/athletes/%d/workouts/%d/filedata", _apiBase.c_str(), athleteId, workoutId);
    // Passes false: without compression nothing is sent, and error says so.
    if (upload(address, fileName, contents, false, nullptr, reply, error, noUpload))
        return true;
    logLine("[SYNC]Error '%s' adding device file %s", error, address);
    return false;
}

bool Quenlor::addAttachment(int athleteId, int workoutId, std::string const& fileName, std::string const& description,
                            std::string const& contents, json::Object& reply, std::string& error)
{
    std::string const address =
        stringFormat("%sfitness/v1/athletes/%d/workouts/%d/attachments", _apiBase.c_str(), athleteId, workoutId);
    json::Object extra;
    extra["description"] = description;
    extra["workoutId"] = workoutId;
    std::string failure;
    // The text "unspecified error" is used only when the answer is no object, because trimError is
    // false here.
    if (upload(address, fileName, contents, false, &extra, reply, failure, "unspecified error", false))
        return true;
    error = failure;
    logLine("[SYNC]Error '%s' adding attachment %s", error, address);
    return false;
}

// A "data" string is tried first, so an "error" next to it is ignored. After any failure bytes is
// empty.
bool Quenlor::download(std::string const& address, std::string& bytes, std::string& error,
                       std::string const& noResponse, char const* downloadLog, char const* inflateLog)
{
    json::Value const reply = request(Method::Get, address, "");
    if (reply.GetType() == json::ObjectVal && reply["data"].GetType() == json::StringVal) {
        std::string reason;
        if (decodeFileData(reply["data"].ToString(), bytes, reason))
            return true;
        logLine(inflateLog, error, address);
        if (error.empty())
            error = reason;
        return false;
    }
    // Without a text from the service, the caller's earlier error is kept if it is not blank;
    // otherwise noResponse is used.
    if (reply.GetType() == json::ObjectVal && reply["error"].GetType() == json::StringVal)
        error = reply["error"].ToString();
    trim(error);
    if (error.empty())
        error = noResponse;
    bytes.clear();
    logLine(downloadLog, error, address);
    return false;
}

bool Quenlor::downloadDeviceFile(int athleteId, int workoutId, std::string const& fileId, std::string& bytes,
                                 std::string& error)
{
    // The id is text, so it is escaped: a '/' in it would otherwise lead to another endpoint.
    std::string const address = stringFormat("%sfitness/v1/athletes/%d/workouts/%d/filedata/%s", _apiBase.c_str(),
                                             athleteId, workoutId, pathEncode(fileId).c_str());
    return download(address, bytes, error, noDeviceFile, "[SYNC]Error '%s' downloading device file %s",
                    "[SYNC]Error '%s' inflating device file %s");
}

bool Quenlor::downloadAttachment(int athleteId, int workoutId, std::string const& attachmentId, std::string& bytes,
                                 std::string& error)
{
    std::string const address = stringFormat("%sfitness/v1/athletes/%d/workouts/%d/attachments/%s", _apiBase.c_str(),
                                             athleteId, workoutId, pathEncode(attachmentId).c_str());
    return download(address, bytes, error, noAttachment, "[SYNC]Error '%s' downloading attachment %s",
                    "[SYNC]Error '%s' inflating attachment %s");
}

bool Quenlor::fetchBinaryData(std::string const& address, std::string& bytes)
{
    bytes.clear();
    // A client of its own, without the bearer token: the address comes from the service's data.
    VXObject* object = VXClass::createObject("BVEasyWeb");
    // If the cast fails, the smart pointer is empty and does not own the object, which is why it
    // is deleted by hand below.
    std::unique_ptr<VXEasyWeb> web(dynamic_cast<VXEasyWeb*>(object));
    if (!web) {
        delete object;
        return false;
    }
    if (!isHttpsAddress(address))
        return false;
    web->UseSSL();
    // Held in a local string until the request is known to have succeeded, so bytes stays empty on
    // failure. lastRequestFailed refers to this Get and must be asked before another request is
    // made.
    std::string reply = web->Get(address);
    if (web->lastRequestFailed())
        return false;
    bytes.swap(reply);
    return true;
}
