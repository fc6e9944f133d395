#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, one thread per connection, plain
// or TLS. Without a handler it serves fixed routes: /ok, /gzip, /redirect, /missing, /fail,
// /empty, /slow, /echo (answers with the request it received), /big (1 MiB).
class WebLoopbackServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string headers; // the header lines as received
        std::string body;
        // A header's value (name without regard to case), empty when absent.
        std::string header(std::string const& name) const;
    };
    // Answers one request with a whole HTTP response (see answer()); an empty text drops the
    // connection without answering.
    using Handler = std::function<std::string(Request const&)>;

    // A certificate and key made for this run, for 127.0.0.1 (see TestCertificate).
    struct Tls {
        std::string certificateFile;
        std::string keyFile;
    };

    WebLoopbackServer();
    explicit WebLoopbackServer(Handler handler, Tls const* tls = nullptr);
    ~WebLoopbackServer();
    WebLoopbackServer(WebLoopbackServer const&) = delete;
    WebLoopbackServer& operator=(WebLoopbackServer const&) = delete;

    std::string url(std::string const& path) const;
    int port() const { return _port; }

    static std::string answer(int status, char const* reason, std::string const& body, std::string const& extra = "");
    // Waits up to the given seconds or until the server stops (for slow answers).
    void pause(int seconds);

private:
    void start();
    void acceptLoop();
    void serve(int socket);
    std::string fixedRoutes(Request const& request, std::string const& raw);

    Handler _handler;
    void* _tlsContext = nullptr;
    int _listener = -1;
    int _port = 0;
    std::thread _acceptThread;
    std::vector<std::thread> _connections;
    std::mutex _mutex;
    std::condition_variable _stopped;
    bool _stopping = false;
};

// A self-signed certificate for 127.0.0.1 with its key, made in a temporary folder and removed
// with the object. Clients trust it through BVEasyWeb::setCertificateAuthorityFile.
class TestCertificate {
public:
    TestCertificate();
    ~TestCertificate();
    TestCertificate(TestCertificate const&) = delete;
    TestCertificate& operator=(TestCertificate const&) = delete;

    bool valid() const { return _valid; }
    WebLoopbackServer::Tls const& files() const { return _files; }

private:
    std::string _folder;
    WebLoopbackServer::Tls _files;
    bool _valid = false;
};
