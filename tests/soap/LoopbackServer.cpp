/*
 * Serves canned HTTP exchanges to a client under test from one background thread. The constructor
 * opens the listening socket and starts run(), which accepts a connection, reads its request,
 * records it and calls the handler, all on that thread. Every wait for input goes through
 * waitReadable(), which looks at _stopping between short polls, so the destructor can end the
 * thread. The test's thread shares the request list under _mutex and the settings as atomics.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

#ifdef MSG_NOSIGNAL
// With this flag, sending to a client that has gone returns an error instead of raising SIGPIPE,
// which would end the test program.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

// Waits for the descriptor to become readable; false when the server stops first.
bool waitReadable(int descriptor, std::atomic<bool> const& stopping)
{
    while (!stopping) {
        pollfd entry{descriptor, POLLIN, 0};
        int const ready = ::poll(&entry, 1, 20);
        // A hang-up or socket error also counts as ready; the accept or recv that follows then
        // reports it.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

// The body length the headers announce, or 0 without such a header. Lowering the letters keeps
// every position, so an offset found in the copy is valid in the original.
size_t announcedLength(std::string const& headers)
{
    std::string lower;
    for (char c : headers)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    size_t const at = lower.find("content-length:");
    // 15 is the length of "content-length:", and strtoul skips the blank after it:
    // "Content-Length: 42" gives 42.
    return at == std::string::npos ? 0 : std::strtoul(headers.c_str() + at + 15, nullptr, 10);
}

} // namespace

bool LoopbackServer::Connection::send(std::string const& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // The system may take only part of the bytes, so the loop goes on from what was sent.
        ssize_t const count = ::send(_descriptor, bytes.data() + sent, bytes.size() - sent, kSendFlags);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

void LoopbackServer::Connection::waitForClose()
{
    char scratch[4096];
    while (waitReadable(_descriptor, _stopping)) {
        // Whatever the client still sends is thrown away; 0 means it closed its side, a negative
        // count an error.
        if (::recv(_descriptor, scratch, sizeof(scratch), 0) <= 0)
            return;
    }
}

LoopbackServer::LoopbackServer(Handler handler) : _handler(std::move(handler))
{
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listener < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname() then tells which port it was. The thread starts
    // last, when the socket is listening.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(_listener, 8) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("bind/listen");
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer()
{
    // The listener is closed only after the join, since the thread still polls it until then. The
    // join also waits for a running handler, so a handler must not block for good.
    _stopping = true;
    _thread.join();
    ::close(_listener);
}

std::vector<std::string> LoopbackServer::requests() const
{
    std::lock_guard<std::mutex> const lock(_mutex);
    return _requests;
}

// Both values are read anew for each piece, so they also affect a request in progress. A piece
// size of 0 means the whole buffer.
void LoopbackServer::readSlowly(size_t pieceSize, int pauseMilliseconds)
{
    _pieceSize = pieceSize;
    _pauseMilliseconds = pauseMilliseconds;
}

void LoopbackServer::run()
{
    while (waitReadable(_listener, _stopping)) {
        int const descriptor = ::accept(_listener, nullptr, nullptr);
        if (descriptor < 0)
            continue;
        if (!_closeAtOnce) {
            std::string const request = readRequest(descriptor);
            {
                // The lock ends before the handler runs, so the handler may call requests().
                // Recording first also means a client that has its reply finds its request in the
                // list.
                std::lock_guard<std::mutex> const lock(_mutex);
                _requests.push_back(request);
            }
            Connection connection(descriptor, _stopping);
            _handler(request, connection);
        }
        ::close(descriptor);
    }
}

std::string LoopbackServer::readRequest(int descriptor)
{
    std::string request;
    std::vector<char> buffer(65536);
    for (;;) {
        size_t const headerEnd = request.find("\r\n\r\n");
        // Complete once the blank line and the announced body are there: headers of 100 bytes and
        // a body of 20 need 100 + 4 + 20 = 124. If the client closes or the server stops earlier,
        // the part read so far is returned.
        if (headerEnd != std::string::npos &&
            request.size() >= headerEnd + 4 + announcedLength(request.substr(0, headerEnd)))
            return request;
        if (!waitReadable(descriptor, _stopping))
            return request;
        size_t const piece = _pieceSize ? _pieceSize.load() : buffer.size();
        ssize_t const count = ::recv(descriptor, buffer.data(), piece < buffer.size() ? piece : buffer.size(), 0);
        if (count <= 0)
            return request;
        request.append(buffer.data(), static_cast<size_t>(count));
        if (_pauseMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(_pauseMilliseconds.load()));
    }
}

std::string LoopbackServer::httpReply(int status, std::string const& reason, std::string const& body,
                                      std::string const& contentType)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string LoopbackServer::chunkedReply(std::vector<std::string> const& chunks)
{
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n";
    char size[32];
    for (std::string const& chunk : chunks) {
        // Each chunk is preceded by its size in hexadecimal, so 26 bytes are announced as 1a. A
        // chunk of size 0 ends the body, so an empty string in the list cuts the reply short.
        std::snprintf(size, sizeof(size), "%zx\r\n", chunk.size());
        reply += size + chunk + "\r\n";
    }
    return reply + "0\r\n\r\n";
}
