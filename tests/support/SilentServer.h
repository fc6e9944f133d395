#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

// A server on 127.0.0.1 that takes every connection and never answers: what a client sends is
// read and dropped, so the client waits until it gives up by itself. It counts the connections
// it took and those their clients closed. Header only: the shell's tests build it too.
class SilentServer {
public:
    SilentServer()
    {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_listener < 0 || ::pipe2(_wake, O_CLOEXEC) != 0)
            return;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 16) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    ~SilentServer()
    {
        if (_wake[1] >= 0) {
            char const byte = 0;
            [[maybe_unused]] ssize_t const written = ::write(_wake[1], &byte, 1);
        }
        if (_thread.joinable())
            _thread.join();
        for (int fd : {_listener, _wake[0], _wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    SilentServer(SilentServer const&) = delete;
    SilentServer& operator=(SilentServer const&) = delete;

    bool ready() const { return _port != 0; }
    int port() const { return _port; }
    // An address on this server: "https://127.0.0.1:port" and the path.
    std::string url(std::string const& scheme, std::string const& path) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(_port) + path;
    }
    int accepted() const { return _accepted.load(); }
    // Connections whose client has closed its end, while this server still held its own.
    int closedByClient() const { return _closedByClient.load(); }

private:
    void serve()
    {
        std::vector<int> connections;
        for (;;) {
            std::vector<pollfd> watched{{_wake[0], POLLIN, 0}, {_listener, POLLIN, 0}};
            for (int fd : connections)
                watched.push_back({fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (watched[0].revents)
                break;
            if (watched[1].revents & POLLIN) {
                int const connection = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection >= 0) {
                    connections.push_back(connection);
                    _accepted.fetch_add(1);
                }
            }
            for (size_t i = 2; i < watched.size(); ++i) {
                if (!watched[i].revents)
                    continue;
                char buffer[4096];
                ssize_t const got = ::recv(watched[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EINTR)))
                    continue;
                ::close(watched[i].fd);
                std::erase(connections, watched[i].fd);
                _closedByClient.fetch_add(1);
            }
        }
        for (int fd : connections)
            ::close(fd);
    }

    int _listener = -1;
    int _wake[2] = {-1, -1};
    int _port = 0;
    std::atomic<int> _accepted{0};
    std::atomic<int> _closedByClient{0};
    std::thread _thread;
};
