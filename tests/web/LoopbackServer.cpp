/*
 * Answers HTTP requests from a fixed table of routes, from bodies handed in by a test, and with
 * map tiles in good and broken forms. One thread accepts connections and gives each its own
 * thread, which reads a single request, records its path, picks a reply and closes the socket. The
 * mutex guards the stop flag, the recorded paths and the stored bodies. Routes that delay their
 * reply wait on the condition variable, so destruction can cut them short. The destructor joins
 * all threads before it closes the listener.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>

namespace {

std::string gzip(std::string const& text)
{
    z_stream stream{};
    // 15 plus 16 window bits select the gzip wrapper in place of the zlib one, to match the
    // Content-Encoding header sent with this data.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// send may take only part of the bytes, hence the loop. A client that hangs up early, for instance
// at its size limit, just ends the sending, and MSG_NOSIGNAL keeps that from raising SIGPIPE,
// which would by default end the test process.
void sendAll(int socket, std::string const& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t const n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

// The extra text must consist of whole header lines, each ending in CRLF, because the blank line
// that ends the headers follows it directly. Content-Length counts the body as passed in, so for
// gzip it is the compressed size.
std::string answer(int status, char const* reason, std::string const& body, std::string const& extra = "")
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

} // namespace

LoopbackServer::LoopbackServer()
{
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one. The port is read back before the thread starts, so
    // url works as soon as the constructor returns.
    address.sin_port = 0;
    ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Set under the mutex so that a route between testing the flag and going to sleep cannot
        // miss the notification.
        _stopping = true;
    }
    _stopped.notify_all();
    // The accept thread has to end first: it is the only one that adds to _connections, so after
    // this join the list can be walked without the lock.
    _acceptThread.join();
    for (std::thread& connection : _connections)
        connection.join();
    ::close(_listener);
}

std::vector<std::string> LoopbackServer::requests() const
{
    // A copy is returned, since connection threads may append while the caller reads.
    std::lock_guard<std::mutex> guard(_mutex);
    return _requests;
}

std::string LoopbackServer::tilePicture()
{
    // Signature, then the IHDR chunk: 256 x 256, 8-bit RGB.
    std::string png("\x89PNG\r\n\x1A\n", 8);
    // The lengths are spelled out because the literals contain zero bytes. These 21 are the chunk
    // length (13), the name IHDR, width and height as four bytes each (00 00 01 00 is 256) and
    // five bytes of format.
    png += std::string("\0\0\0\x0DIHDR\0\0\x01\0\0\0\x01\0\x08\x02\0\0\0", 21);
    png += std::string("\0\0\0\0", 4);
    return png;
}

std::string LoopbackServer::url(std::string const& path) const
{
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackServer::acceptLoop()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(_mutex);
            if (_stopping)
                return;
        }
        pollfd waiting{_listener, POLLIN, 0};
        // The 50 ms limit brings the loop back to the stop flag even when nobody connects, so
        // destruction does not hang on accept.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        int const socket = ::accept(_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        std::lock_guard<std::mutex> guard(_mutex);
        _connections.emplace_back([this, socket] { serve(socket); });
    }
}

void LoopbackServer::serve(std::string const& path, std::string const& body)
{
    // Connection threads look up this map at any time. A second call for the same path replaces
    // the earlier body.
    std::lock_guard<std::mutex> lock(_mutex);
    _files[path] = body;
}

void LoopbackServer::serve(int socket)
{
    std::string request;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    for (;;) {
        // Complete means headers, the four bytes of the blank line and the announced body. With
        // the header end at 60 and a Content-Length of 7, reading stops at 71 bytes. No
        // Content-Length leaves wanted at 0, so a GET ends with its headers.
        if (headerEnd != std::string::npos && request.size() >= headerEnd + 4 + wanted)
            break;
        ssize_t const n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, size_t(n));
        if (headerEnd == std::string::npos) {
            headerEnd = request.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                // Header names may come in any case, so the search runs on a lowered copy and the
                // echoed request stays untouched. The 15 skipped below is the length of
                // "content-length:"; strtoul passes over the space.
                std::string lower = request.substr(0, headerEnd);
                for (char& c : lower)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                size_t const at = lower.find("content-length:");
                if (at != std::string::npos)
                    wanted = size_t(std::strtoul(lower.c_str() + at + 15, nullptr, 10));
            }
        }
    }

    // In "GET /ok HTTP/1.1" the spaces are at 3 and 7, which gives the three characters from 4,
    // "/ok". With either space missing the path is empty and ends in the 400 reply.
    size_t const space = request.find(' ');
    size_t const pathEnd = request.find(' ', space + 1);
    std::string const path =
        space == std::string::npos || pathEnd == std::string::npos ? "" : request.substr(space + 1, pathEnd - space - 1);

    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Recorded before the reply is chosen, so a client that has its answer will find its path
        // in requests. The path is kept as sent, with percent escapes and query.
        _requests.push_back(path);
    }

    std::string reply;
    size_t const tile = path.find("/tiles/1.0.0/map/");
    // The part before the tile path selects the behaviour: "/huge/tiles/1.0.0/map/3/2/1.jpg"
    // matches at 5 and gives "/huge", while a match at 0 gives an empty variant and the normal
    // picture.
    std::string const variant = tile == std::string::npos ? std::string() : path.substr(0, tile);
    std::string file;
    bool served = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto const it = _files.find(path);
        if (it != _files.end()) {
            // Copied under the lock, so that the slow part, the sending, runs without it.
            file = it->second;
            served = true;
        }
    }
    if (served) {
        reply = answer(200, "OK", file);
    } else if (tile != std::string::npos) {
        if (variant.empty()) {
            reply = answer(200, "OK", tilePicture());
        } else if (variant == "/html") {
            reply = answer(200, "OK", "<html>no tile here</html>");
        } else if (variant == "/missing") {
            reply = answer(404, "Not Found", "<html>not here</html>");
        } else if (variant == "/fail") {
            reply = answer(500, "Internal Server Error", tilePicture());
        } else if (variant == "/empty") {
            reply = answer(200, "OK", "");
        } else if (variant == "/huge") {
            reply = answer(200, "OK", tilePicture() + std::string(size_t(3) << 20, 'x'));
        } else if (variant == "/jpeg") {
            reply = answer(200, "OK", std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body");
        } else if (variant == "/late") {
            std::unique_lock<std::mutex> lock(_mutex);
            // Waiting releases the mutex, so other connections go on meanwhile, and a stop ends
            // the second early.
            _stopped.wait_for(lock, std::chrono::seconds(1), [this] { return _stopping; });
            reply = answer(200, "OK", tilePicture());
        } else if (variant == "/drop") {
            ::close(socket);
            // The socket is already closed here, so this must leave before the shared send and
            // close at the end, where the number might belong to another connection.
            return;
        } else {
            reply = answer(404, "Not Found", "");
        }
    } else if (path == "/ok") {
        reply = answer(200, "OK", "hello");
    } else if (path == "/gzip") {
        // The plain text sent otherwise makes a client that did not offer gzip fail visibly in its
        // test.
        bool const offered = request.find("Accept-Encoding: gzip") != std::string::npos;
        reply = offered ? answer(200, "OK", gzip("compressed hello"), "Content-Encoding: gzip\r\n")
                        : answer(200, "OK", "gzip not offered");
    } else if (path == "/redirect") {
        reply = answer(302, "Found", "moved", "Location: /ok\r\n");
    } else if (path == "/missing") {
        reply = answer(404, "Not Found", "<html>not here</html>");
    } else if (path == "/fail") {
        reply = answer(500, "Internal Server Error", "{\"detail\":\"server body\"}");
    } else if (path == "/empty") {
        reply = answer(200, "OK", "");
    } else if (path == "/big") {
        reply = answer(200, "OK", std::string(size_t(1) << 20, 'x'));
    } else if (path == "/slow") {
        std::unique_lock<std::mutex> lock(_mutex);
        // Long enough for a client's own time limit to strike first; the destructor's notification
        // spares the test the rest of the 30 seconds.
        _stopped.wait_for(lock, std::chrono::seconds(30), [this] { return _stopping; });
        reply = answer(200, "OK", "too late");
    } else if (path == "/charts/name%20one.zyl4chart" || path == "/charts/UP.ZYL4CHART") {
        // Paths are compared undecoded, so the client has to send the escape %20 as it stood in
        // the link.
        reply = answer(200, "OK", std::string("zyl4chart\x1A", 10) + "chart body");
    } else if (path == "/charts/pack.zip") {
        reply = answer(200, "OK", std::string("PK\x03\x04", 4) + "pack body");
    } else if (path == "/charts/page.zyl4chart") {
        reply = answer(200, "OK", "<html>not a chart</html>");
    } else if (path.starts_with("/charts/..") || path.starts_with("/charts/a%2F")) {
        // These odd paths get a valid chart on purpose: if a client fetched one, nothing in the
        // content would stop the import, so the refusal has to come from the name.
        reply = answer(200, "OK", std::string("zyl4chart\x1A", 10) + "escaping chart");
    } else if (path == "/echo") {
        reply = answer(200, "OK", request);
    } else {
        reply = answer(400, "Bad Request", "");
    }
    sendAll(socket, reply);
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}
