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

    // --- Workouts the fake keeps ---
    // GET of "fitness/v1/athletes/<athlete>/workouts/<id>" answers the stored workout; a PUT there
    // replaces it with the body, gives notes without an "id" a new one and answers the result.
    // GET of "fitness/v1/athletes/<athlete>/workouts/<from>/<to>" lists the athlete's kept
    // workouts whose "workoutDay" lies within those days.
    // Standing replies and faults set for the same path come first.
    void storeWorkout(int athleteId, std::string const& workoutJson);
    std::string storedWorkout(int athleteId, int workoutId) const;

    std::vector<Hit> hits() const;
    // Requests whose method matches and whose path begins with the prefix.
    size_t count(std::string const& method, std::string const& pathPrefix = "") const;
    void clearHits();

private:
    std::string handle(WebLoopbackServer::Request const& request);
    std::string tokenRequest(WebLoopbackServer::Request const& request);
    // A request to a kept workout, or for the list of them; the mutex is held.
    bool workoutRequest(Hit const& hit, Reply& reply);
    bool workoutListRequest(Hit const& hit, Reply& reply);

    TestCertificate _certificate;
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _accounts;
    std::vector<std::string> _tokens;
    std::map<std::string, Reply> _replies;
    std::map<std::string, std::vector<Reply>> _faults;
    std::vector<Hit> _hits;
    std::map<std::string, std::string> _workouts; // by path, as JSON text
    int _nextNoteId = 9001;
    std::unique_ptr<WebLoopbackServer> _server;
    // The server while it runs, for its own connection threads (reset() nulls _server first).
    WebLoopbackServer* _running = nullptr;
};
