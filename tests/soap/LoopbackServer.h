#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A one-connection-at-a-time TCP server on 127.0.0.1 and a port of the system's choice. For
// every connection it reads one HTTP request (headers and the body Content-Length announces),
// keeps it, and answers through the handler. The handler writes with send() and returns; the
// server then closes the connection.
class LoopbackServer {
public:
    class Connection {
    public:
        explicit Connection(int descriptor, std::atomic<bool> const& stopping)
            : _descriptor(descriptor), _stopping(stopping)
        {
        }
        // False once the client has gone away.
        bool send(std::string const& bytes);
        // Waits until the client closes its side or the server stops.
        void waitForClose();
        int descriptor() const { return _descriptor; }

    private:
        int _descriptor;
        std::atomic<bool> const& _stopping;
    };

    using Handler = std::function<void(std::string const& request, Connection& connection)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(LoopbackServer const&) = delete;
    LoopbackServer& operator=(LoopbackServer const&) = delete;

    uint16_t port() const { return _port; }
    // Requests received so far, in order.
    std::vector<std::string> requests() const;
    // Reads the request in pieces of this size with a pause between them (a slow reader).
    void readSlowly(size_t pieceSize, int pauseMilliseconds);
    // Closes each connection as soon as it is accepted, without reading.
    void closeAtOnce(bool on) { _closeAtOnce = on; }

    // Canned replies.
    static std::string httpReply(int status, std::string const& reason, std::string const& body,
                                 std::string const& contentType = "application/soap+xml; charset=utf-8");
    static std::string chunkedReply(std::vector<std::string> const& chunks);

private:
    void run();
    std::string readRequest(int descriptor);

    Handler _handler;
    int _listener = -1;
    uint16_t _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<bool> _closeAtOnce{false};
    std::atomic<size_t> _pieceSize{0};
    std::atomic<int> _pauseMilliseconds{0};
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::thread _thread;
};
