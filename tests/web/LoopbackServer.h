#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, one thread per connection.
// Routes: /ok, /gzip, /redirect, /missing, /fail, /empty, /slow, /echo (answers with the
// request it received), /big (1 MiB), and the files given to serve. Map tiles, "/tiles/1.0.0/map/z/x/y.jpg", come as a small
// PNG picture of 256 x 256; behind a prefix they come otherwise: "/html" a web page, "/missing"
// 404, "/fail" 500 with a picture as its body, "/empty" nothing, "/huge" a picture of 3 MiB,
// "/jpeg" a JPEG signature, "/late" a picture after a second, "/drop" no answer at all.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();

    std::string url(std::string const& path) const;
    int port() const { return _port; }
    // The paths requested so far, in the order they arrived.
    std::vector<std::string> requests() const;
    // The body of a tile picture.
    static std::string tilePicture();
    // Answers 200 with the body for that exact request path, ahead of the fixed routes.
    void serve(std::string const& path, std::string const& body);

private:
    void acceptLoop();
    void serve(int socket);

    int _listener = -1;
    int _port = 0;
    std::thread _acceptThread;
    std::vector<std::thread> _connections;
    std::vector<std::string> _requests;
    mutable std::mutex _mutex;
    std::condition_variable _stopped;
    bool _stopping = false;
    std::map<std::string, std::string> _files;
};
