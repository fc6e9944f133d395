#pragma once

#include "WebLoopbackServer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The online training-log service played on loopback over TLS with a certificate made for the
// run: the password grant at "/oauth/token", the REST endpoints under "/api/" answered from
// replies the test sets, faults on demand, and a record of every request. Clients trust its
// certificate through BVEasyWeb::setDefaultCertificateAuthorityFile(certificateFile()).
class FakeQuenlorService {
public:
    struct Hit {
        std::string method;
        std::string path; // below the API base, or "/oauth/token"
        std::string authorization;
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        bool drop = false;     // close the connection without an answer
        int delaySeconds = 0;  // answer late (the client's time-out decides)
        bool usual = false;    // as a fault: the usual answer, only late
    };

    FakeQuenlorService();
    ~FakeQuenlorService();

    bool ready() const { return _server != nullptr; }
    std::string certificateFile() const { return _certificate.files().certificateFile; }
    std::string apiBase() const;
    std::string tokenAddress() const;
    // The host override file pointing a client at this service.
    std::string hostsFileText(std::string const& stopOnError = "0") const;

    // Accepted log-ins; each accepted token request issues a new token.
    void addAccount(std::string const& userName, std::string const& password);
    std::vector<std::string> issuedTokens() const;

    // The standing answer of a request (method and path below the API base). Paths below
    // "public/" are served without a token (web-site files, a stand-in token endpoint).
    void setReply(std::string const& method, std::string const& path, Reply const& reply);
    void setReply(std::string const& method, std::string const& path, std::string const& body)
    {
        setReply(method, path, Reply{200, body});
    }
    // Answers the next such request with this, once, before the standing answer.
    void failNext(std::string const& method, std::string const& path, Reply const& reply);

    // --- workouts of the service's athletes, kept by the fake and served at the workout
    // endpoints (list, one workout, details, device files, detail data, create, upload, delete)
    // unless a standing answer or a fault is set for the exact path ---
    struct DeviceFile {
        std::string fileName; // as listed ("ride.fit.gz" for one sent compressed)
        std::string fileId;
        std::string bytes; // as the client sent or the test stored them, inflated
    };
    // Stores the workout object (JSON text); without an integer "workoutId" it gets the next id.
    int addServiceWorkout(int athleteId, std::string const& workoutJson);
    // A device file of a workout, served gzip-compressed when the name ends in ".gz".
    void addServiceDeviceFile(int athleteId, int workoutId, std::string const& fileName, std::string const& bytes);
    void setServiceDetailData(int athleteId, int workoutId, std::string const& detailJson);
    // Members given to every workout made from an uploaded file (its start, its totals).
    void setUploadedWorkoutFields(std::string const& objectJson);
    // Elements added to every list reply as they are (hostile or odd entries).
    void addListElement(std::string const& elementJson);
    std::vector<int> serviceWorkoutIds(int athleteId) const;
    std::string serviceWorkout(int athleteId, int workoutId) const; // JSON text, empty when none
    std::vector<DeviceFile> serviceDeviceFiles(int athleteId, int workoutId) const;
    // The metadata step's view of the same workouts: stored as given (its "workoutId" keys it)
    // and read back after puts, which replace the workout and give new notes an "id".
    void storeWorkout(int athleteId, std::string const& workoutJson);
    std::string storedWorkout(int athleteId, int workoutId) const;
    // --- end workouts ---

    std::vector<Hit> hits() const;
    // Requests whose method matches and whose path begins with the prefix.
    size_t count(std::string const& method, std::string const& pathPrefix = "") const;
    void clearHits();

private:
    std::string handle(WebLoopbackServer::Request const& request);
    std::string tokenRequest(WebLoopbackServer::Request const& request);
    // The answer of a workout endpoint from the kept workouts; false when the path is none of
    // them. Called with _mutex held.
    bool workoutRoute(Hit const& hit, Reply& reply);
    struct StoredWorkout {
        std::string object; // JSON text
        std::vector<DeviceFile> files;
        std::string detailData;
    };
    std::map<int, std::map<int, StoredWorkout>> _workouts;
    std::vector<std::string> _listExtras;
    std::string _uploadedFields = "{}";
    int _nextWorkoutId = 1001;
    int _nextFileId = 1;
    int _nextNoteId = 9001;

    TestCertificate _certificate;
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _accounts;
    std::vector<std::string> _tokens;
    std::map<std::string, Reply> _replies;
    std::map<std::string, std::vector<Reply>> _faults;
    std::vector<Hit> _hits;
    std::unique_ptr<WebLoopbackServer> _server;
    // The server while it runs, for its own connection threads (reset() nulls _server first).
    WebLoopbackServer* _running = nullptr;
};
