/*
 * Answers HTTP requests on the loopback address so that web clients can be run against known
 * replies. The accept thread gives each connection a thread of its own, which reads one request,
 * records its path, gets a reply from the handler or the fixed routes, sends it and closes. One
 * mutex guards the stop flag, the recorded paths, the served files and the growing list of
 * threads. Destruction wakes waiting replies and joins the threads before it frees the listener
 * and the TLS context.
 */
#include "WebLoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#ifndef ZYL4_LOOPBACK_PLAIN_ONLY
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#else
using SSL_CTX = void;
#endif
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Window bits of 15 + 16 make zlib write a gzip wrapper instead of its own. The buffer starts at
// the upper bound for the text, so a single deflate call with Z_FINISH has room to complete.
std::string gzip(std::string const& text)
{
    z_stream stream{};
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

std::string lowered(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

#ifndef ZYL4_LOOPBACK_PLAIN_ONLY
// One connection, plain or over TLS.
class Channel {
public:
    // The TLS handshake runs here, on the connection's own thread, so a slow client holds up no
    // other. If it fails, _ssl is null and the destructor still closes the socket.
    Channel(int socket, SSL_CTX* context) : _socket(socket)
    {
        if (context) {
            _ssl = SSL_new(context);
            SSL_set_fd(_ssl, socket);
            if (SSL_accept(_ssl) <= 0) {
                SSL_free(_ssl);
                _ssl = nullptr;
                _broken = true;
            }
        }
    }
    ~Channel()
    {
        if (_ssl) {
            SSL_shutdown(_ssl);
            SSL_free(_ssl);
        }
        ::shutdown(_socket, SHUT_WR);
        ::close(_socket);
    }
    bool broken() const { return _broken; }
    long receive(char* buffer, size_t size)
    {
        if (_ssl)
            return SSL_read(_ssl, buffer, int(size));
        return long(::recv(_socket, buffer, size, 0));
    }
    void sendAll(std::string const& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL covers the plain socket only; SSL_write takes no such flag and relies
            // on serve(int) having blocked SIGPIPE.
            long const n = _ssl ? SSL_write(_ssl, bytes.data() + sent, int(bytes.size() - sent))
                                : long(::send(_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL));
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }

private:
    int _socket;
    SSL* _ssl = nullptr;
    bool _broken = false;
};
#else
// One plain connection.
class Channel {
public:
    Channel(int socket, SSL_CTX*) : _socket(socket) {}
    ~Channel()
    {
        ::shutdown(_socket, SHUT_WR);
        ::close(_socket);
    }
    bool broken() const { return false; }
    long receive(char* buffer, size_t size) { return long(::recv(_socket, buffer, size, 0)); }
    void sendAll(std::string const& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            long const n = long(::send(_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL));
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }

private:
    int _socket;
};
#endif

} // namespace

std::string WebLoopbackServer::Request::header(std::string const& name) const
{
    std::string const lower = lowered(headers);
    // The leading line break ties the name to the start of a line, and headers begins with one, so
    // the first header matches too. For "\r\nHost: a\r\n" and the name host, the key is 7 long and
    // the value runs from 7 to 9, then loses its blank to give "a". Lowering keeps the length, so
    // positions in the copy hold in headers.
    std::string const key = "\r\n" + lowered(name) + ":";
    size_t at = lower.find(key);
    if (at == std::string::npos)
        return "";
    at += key.size();
    size_t const end = headers.find("\r\n", at);
    std::string value = headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!value.empty() && value.front() == ' ')
        value.erase(0, 1);
    return value;
}

// Extra holds whole header lines, each with its own line break at the end, because the blank line
// that ends the headers follows directly.
std::string WebLoopbackServer::answer(int status, char const* reason, std::string const& body, std::string const& extra)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

WebLoopbackServer::WebLoopbackServer()
{
    start();
}

WebLoopbackServer::WebLoopbackServer(Handler handler, Tls const* tls) : _handler(std::move(handler))
{
#ifndef ZYL4_LOOPBACK_PLAIN_ONLY
    // The files are read now, so they must exist already. The context is set before start()
    // because the connection threads read it without a lock.
    if (tls) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(context, tls->certificateFile.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(context, tls->keyFile.c_str(), SSL_FILETYPE_PEM);
        _tlsContext = context;
    }
#else
    (void)tls;
#endif
    start();
}

void WebLoopbackServer::start()
{
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reports for url().
    address.sin_port = 0;
    ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _acceptThread = std::thread([this] { acceptLoop(); });
}

WebLoopbackServer::~WebLoopbackServer()
{
    {
        // Set under the mutex so that a reply about to wait in pause() can't miss the wake-up.
        std::lock_guard<std::mutex> guard(_mutex);
        _stopping = true;
    }
    _stopped.notify_all();
    // Joined first: only the accept thread adds to _connections, so from here the list can be
    // walked without the lock.
    _acceptThread.join();
    for (std::thread& connection : _connections)
        connection.join();
    ::close(_listener);
#ifndef ZYL4_LOOPBACK_PLAIN_ONLY
    if (_tlsContext)
        SSL_CTX_free(static_cast<SSL_CTX*>(_tlsContext));
#endif
}

std::string WebLoopbackServer::url(std::string const& path) const
{
    return std::string(_tlsContext ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + path;
}

void WebLoopbackServer::pause(int seconds)
{
    std::unique_lock<std::mutex> lock(_mutex);
    // The wait gives up the mutex, so other connections go on meanwhile; the caller must not hold
    // it already.
    _stopped.wait_for(lock, std::chrono::seconds(seconds), [this] { return _stopping; });
}

std::vector<std::string> WebLoopbackServer::requests() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _requests;
}

void WebLoopbackServer::serve(std::string const& path, std::string const& body)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _files[path] = body;
}

std::string WebLoopbackServer::tilePicture()
{
    // Signature, then the IHDR chunk: 256 x 256, 8-bit RGB.
    std::string png("\x89PNG\r\n\x1A\n", 8);
    // The length is given because the text holds zero bytes, at which a plain literal would be
    // cut.
    png += std::string("\0\0\0\x0DIHDR\0\0\x01\0\0\0\x01\0\x08\x02\0\0\0", 21);
    png += std::string("\0\0\0\0", 4);
    return png;
}

void WebLoopbackServer::acceptLoop()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(_mutex);
            if (_stopping)
                return;
        }
        pollfd waiting{_listener, POLLIN, 0};
        // Waits 50 ms at most, so that the loop looks at _stopping again even when no client
        // comes; accept alone would block.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        int const socket = ::accept(_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        std::lock_guard<std::mutex> guard(_mutex);
        _connections.emplace_back([this, socket] { serve(socket); });
    }
}

void WebLoopbackServer::serve(int socket)
{
    // A client that gave up (a stopped transfer) has closed its end: TLS writes to it fail here
    // rather than end the test program with SIGPIPE, which then stays pending on this thread.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    Channel channel(socket, static_cast<SSL_CTX*>(_tlsContext));
    if (channel.broken())
        return;
    std::string raw;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    for (;;) {
        // With the blank line at 100 and a Content-Length of 5, reading stops at 100 + 4 + 5 = 109
        // bytes. Without that header wanted stays 0 and the end of the headers is enough.
        if (headerEnd != std::string::npos && raw.size() >= headerEnd + 4 + wanted)
            break;
        long const n = channel.receive(buffer, sizeof buffer);
        if (n <= 0)
            break;
        raw.append(buffer, size_t(n));
        if (headerEnd == std::string::npos) {
            headerEnd = raw.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                // Only the header part is searched, so the same words in a body don't count. The
                // 15 below is the length of "content-length:", and strtoul skips the blank after
                // it.
                std::string const lower = lowered(raw.substr(0, headerEnd));
                size_t const at = lower.find("content-length:");
                if (at != std::string::npos)
                    wanted = size_t(std::strtoul(lower.c_str() + at + 15, nullptr, 10));
            }
        }
    }

    Request request;
    size_t const space = raw.find(' ');
    size_t const pathEnd = raw.find(' ', space + 1);
    if (space != std::string::npos && pathEnd != std::string::npos) {
        request.method = raw.substr(0, space);
        request.path = raw.substr(space + 1, pathEnd - space - 1);
    }
    if (headerEnd != std::string::npos) {
        size_t const firstLine = raw.find("\r\n");
        // Keeps the line break before the first header and the one after the last, as
        // Request::header() relies on both. For "GET /ok HTTP/1.1\r\nHost: a\r\n\r\n" firstLine is
        // 16 and headerEnd 25, so 11 characters are taken.
        request.headers = raw.substr(firstLine, headerEnd + 2 - firstLine);
        request.body = raw.substr(headerEnd + 4);
    }
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Recorded before the reply goes out, so a client that has its answer finds the path in
        // requests(). A request that couldn't be parsed counts as an empty path.
        _requests.push_back(request.path);
    }
    // Runs without the mutex, so a handler may call pause() or serve(), but it can run on several
    // threads at once.
    std::string const reply = _handler ? _handler(request) : fixedRoutes(request, raw);
    channel.sendAll(reply);
}

std::string WebLoopbackServer::fixedRoutes(Request const& request, std::string const& raw)
{
    std::string const& path = request.path;
    {
        // The lock ends with this block because /slow and /late call pause(), which takes the same
        // mutex.
        std::lock_guard<std::mutex> guard(_mutex);
        auto const file = _files.find(path);
        if (file != _files.end())
            return answer(200, "OK", file->second);
    }
    // The text before the tile path chooses the variant: "/html/tiles/1.0.0/map/3/1/2.jpg" gives
    // "/html", and the tile numbers play no part.
    size_t const tile = path.find("/tiles/1.0.0/map/");
    if (tile != std::string::npos)
        return tileRoutes(path.substr(0, tile));
    if (path == "/ok")
        return answer(200, "OK", "hello");
    if (path == "/gzip") {
        bool const offered = raw.find("Accept-Encoding: gzip") != std::string::npos;
        return offered ? answer(200, "OK", gzip("compressed hello"), "Content-Encoding: gzip\r\n")
                       : answer(200, "OK", "gzip not offered");
    }
    if (path == "/redirect")
        return answer(302, "Found", "moved", "Location: /ok\r\n");
    if (path == "/missing")
        return answer(404, "Not Found", "<html>not here</html>");
    if (path == "/fail")
        return answer(500, "Internal Server Error", "{\"detail\":\"server body\"}");
    if (path == "/empty")
        return answer(200, "OK", "");
    if (path == "/big")
        return answer(200, "OK", std::string(size_t(1) << 20, 'x'));
    if (path == "/slow") {
        pause(30);
        return answer(200, "OK", "too late");
    }
    if (path == "/charts/name%20one.zyl4chart" || path == "/charts/UP.ZYL4CHART")
        return answer(200, "OK", std::string("zyl4chart\x1A", 10) + "chart body");
    if (path == "/charts/pack.zip")
        return answer(200, "OK", std::string("PK\x03\x04", 4) + "pack body");
    // A web page with status 200 under a chart name: only the body tells that it is no chart.
    if (path == "/charts/page.zyl4chart")
        return answer(200, "OK", "<html>not a chart</html>");
    // Names that climb out of a folder or, once %2F is decoded, contain a slash. The body starts
    // like the other charts, so a client has only the name to go by.
    if (path.starts_with("/charts/..") || path.starts_with("/charts/a%2F"))
        return answer(200, "OK", std::string("zyl4chart\x1A", 10) + "escaping chart");
    if (path == "/echo")
        return answer(200, "OK", raw);
    return answer(400, "Bad Request", "");
}

std::string WebLoopbackServer::tileRoutes(std::string const& variant)
{
    if (variant.empty())
        return answer(200, "OK", tilePicture());
    if (variant == "/html")
        return answer(200, "OK", "<html>no tile here</html>");
    if (variant == "/missing")
        return answer(404, "Not Found", "<html>not here</html>");
    // The body is the same picture as a successful answer's, so only the status shows the failure.
    if (variant == "/fail")
        return answer(500, "Internal Server Error", tilePicture());
    if (variant == "/empty")
        return answer(200, "OK", "");
    if (variant == "/huge")
        return answer(200, "OK", tilePicture() + std::string(size_t(3) << 20, 'x'));
    if (variant == "/jpeg")
        return answer(200, "OK", std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body");
    if (variant == "/late") {
        pause(1);
        return answer(200, "OK", tilePicture());
    }
    // No answer at all: the connection is closed.
    if (variant == "/drop")
        return std::string();
    return answer(404, "Not Found", "");
}

#ifndef ZYL4_LOOPBACK_PLAIN_ONLY
// An early return leaves _valid false, so check valid() before using files().
TestCertificate::TestCertificate()
{
    char folder[] = "/tmp/zyl4-cert-XXXXXX";
    if (!::mkdtemp(folder))
        return;
    // Set only once the folder exists, so otherwise the destructor removes nothing.
    _folder = folder;
    _files.certificateFile = _folder + "/cert.pem";
    _files.keyFile = _folder + "/key.pem";

    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    if (!key || !certificate) {
        EVP_PKEY_free(key);
        X509_free(certificate);
        return;
    }
    // Versions count from 0, so 2 means X.509 v3, which extensions need.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from an hour before now until a day after it (86400 seconds).
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<unsigned char const*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    // Clients match an IP address against this extension rather than the common name.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
    if (san) {
        X509_add_ext(certificate, san, -1);
        X509_EXTENSION_free(san);
    }
    // Signed last, as the signature covers the fields set above.
    bool ok = X509_sign(certificate, key, EVP_sha256()) > 0;
    if (FILE* out = std::fopen(_files.certificateFile.c_str(), "w")) {
        ok = PEM_write_X509(out, certificate) == 1 && ok;
        std::fclose(out);
    } else {
        ok = false;
    }
    if (FILE* out = std::fopen(_files.keyFile.c_str(), "w")) {
        ok = PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1 && ok;
        std::fclose(out);
    } else {
        ok = false;
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    _valid = ok;
}

TestCertificate::~TestCertificate()
{
    if (!_folder.empty()) {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
}
#endif
