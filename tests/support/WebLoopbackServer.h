#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, one thread per connection, plain
// or TLS. Without a handler it serves the files given to serve, then fixed routes: /ok, /gzip,
// /redirect, /missing, /fail, /empty, /slow, /echo (answers with the request it received), /big
// (1 MiB), a few chart links under /charts, and map tiles: "/tiles/1.0.0/map/z/x/y.jpg" comes as
// a small PNG picture of 256 x 256; behind a prefix it comes otherwise: "/html" a web page,
// "/missing" 404, "/fail" 500 with a picture as its body, "/empty" nothing, "/huge" a picture of
// 3 MiB, "/jpeg" a JPEG signature, "/late" a picture after a second, "/drop" no answer at all.
// A program without OpenSSL builds it with ZYL4_LOOPBACK_PLAIN_ONLY: plain HTTP only.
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
    // The paths requested so far, in the order they arrived.
    std::vector<std::string> requests() const;
    // Answers 200 with the body for that exact request path, ahead of the fixed routes.
    void serve(std::string const& path, std::string const& body);
    // The body of a map tile.
    static std::string tilePicture();

private:
    void start();
    void acceptLoop();
    void serve(int socket);
    std::string fixedRoutes(Request const& request, std::string const& raw);
    std::string tileRoutes(std::string const& variant);

    Handler _handler;
    void* _tlsContext = nullptr;
    int _listener = -1;
    int _port = 0;
    std::thread _acceptThread;
    std::vector<std::thread> _connections;
    std::vector<std::string> _requests;
    std::map<std::string, std::string> _files;
    mutable std::mutex _mutex;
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
