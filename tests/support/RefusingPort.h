#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// A port on 127.0.0.1 where a connection is refused, for as long as this object lives: it is bound
// but never listens. A port merely seen free can be taken by another test meanwhile, or the client's
// own connection can take it as its source and connect to itself; a port held bound can do neither.
class RefusingPort {
public:
    RefusingPort()
    {
        _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_socket < 0)
            return;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            _port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (_socket >= 0)
            ::close(_socket);
    }
    RefusingPort(RefusingPort const&) = delete;
    RefusingPort& operator=(RefusingPort const&) = delete;

    // 0 where no port could be held.
    std::uint16_t port() const { return _port; }

private:
    int _socket = -1;
    std::uint16_t _port = 0;
};
