#pragma once

#include "runtime/VXJSON.h"
#include "runtime/VXObject.h"

#include <string>

class VXDate;
class VXEasyWeb;

// Client of the online training-log service's REST interface. One client per worker thread:
// it is made, authenticated once, used and deleted there, and never shared.
//
// Credentials and the bearer token go only to https addresses; the host override file on the
// desktop is honoured only where it names loopback hosts, so a file dropped there cannot send
// a user's password or token elsewhere.
class Quenlor : public VXObject {
public:
    Quenlor();
    ~Quenlor() override;

    Quenlor(Quenlor const&) = delete;
    Quenlor& operator=(Quenlor const&) = delete;

    bool stopOnError() const { return _stopOnError; }
    std::string const& apiBaseAddress() const { return _apiBase; }
    std::string const& tokenAddress() const { return _tokenAddress; }

    bool authenticate(std::string const& userName, std::string const& password, std::string& error);

    // --- Endpoints ---
    json::Value getUser();
    bool getAthlete(int athleteId, json::Object& athlete, std::string& error);
    json::Value getEquipment(int athleteId);
    bool discoverWorkouts(int athleteId, VXDate const& from, VXDate const& to, json::Value& list, std::string& error);
    bool discoverMetrics(int athleteId, VXDate const& from, VXDate const& to, json::Value& list, std::string& error);
    bool getWorkout(int athleteId, int workoutId, json::Object& workout, std::string& error);
    bool getWorkoutDetails(int athleteId, int workoutId, json::Object& details, std::string& error);
    bool getWorkoutDetailData(int athleteId, int workoutId, json::Object& data, std::string& error);
    bool putWorkout(int athleteId, json::Object const& workout, json::Object& reply, std::string& error);
    bool createWorkout(int athleteId, json::Object const& workout, json::Object& reply, std::string& error);
    bool deleteWorkout(int athleteId, int workoutId, std::string& error);
    bool deleteMetric(int athleteId, int metricId, std::string& error);
    bool recalcWorkout(int athleteId, int workoutId, std::string const& kind, std::string& error);

    // --- Files ---
    bool createWorkoutByUploading(int athleteId, std::string const& fileName, std::string const& contents,
                                  json::Object& reply, std::string& error);
    bool addDeviceFile(int athleteId, int workoutId, std::string const& fileName, std::string const& contents,
                       json::Object& reply, std::string& error);
    bool addAttachment(int athleteId, int workoutId, std::string const& fileName, std::string const& description,
                       std::string const& contents, json::Object& reply, std::string& error);
    bool downloadDeviceFile(int athleteId, int workoutId, std::string const& fileId, std::string& bytes,
                            std::string& error);
    bool downloadAttachment(int athleteId, int workoutId, std::string const& attachmentId, std::string& bytes,
                            std::string& error);
    // A whole address fetched as raw bytes, without the bearer token; false (and no bytes) when
    // the request failed, so an error answer is never taken for the data.
    bool fetchBinaryData(std::string const& address, std::string& bytes);

    static std::string& b64encode(std::string const& bytes, std::string& text);
    static std::string& b64decode(std::string const& text, std::string& bytes);

    // --- Helpers, public for the sync and for tests ---
    // The service's web site host, as the settings name it.
    static std::string webDomain();
    // "Unable to connect to <domain>. Please check your internet connection.", translated.
    static std::string connectionFailureMessage();
    // Form encoding of application/x-www-form-urlencoded (blank as '+').
    static std::string formEncode(std::string const& text);
    // Percent-encoding of one path segment: everything but unreserved characters is escaped.
    static std::string pathEncode(std::string const& text);
    // Lower-case host of an absolute address ("" when it has none); user info and port removed.
    static std::string hostOfAddress(std::string const& address);
    static bool isHttpsAddress(std::string const& address);
    static bool isLoopbackHost(std::string const& host);
    // Decodes a download reply's "data" text: base64, then gunzip when it is gzip. False with a
    // non-empty reason when the gzip stream is damaged.
    static bool decodeFileData(std::string const& base64, std::string& bytes, std::string& reason);

private:
    enum class Method { Get, PostJson, PutJson, DeleteJson };

    void readHostOverrideFile();
    // One request with the bearer token to the API; refused (error JSON) off https.
    json::Value request(Method method, std::string const& address, std::string const& body);
    std::string requestText(Method method, std::string const& address, std::string const& body);
    bool upload(std::string const& address, std::string const& fileName, std::string const& contents,
                bool rawWhenCompressionFails, json::Object* extra, json::Object& reply, std::string& error,
                std::string const& noResponse, bool trimError = true);
    bool download(std::string const& address, std::string& bytes, std::string& error, std::string const& noResponse,
                  char const* downloadLog, char const* inflateLog);

    VXEasyWeb* _web = nullptr;
    std::string _apiBase;
    std::string _tokenAddress;
    bool _stopOnError = false;
    std::string _clientSecret;
};
