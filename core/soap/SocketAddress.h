#pragma once

#include "soap/IpAddress.h"

#include <netinet/in.h>

#include <cstdint>
#include <ostream>

// One IPv4 socket address (sockaddr_in). Defined when its port is not 0.
class SocketAddress {
public:
    explicit SocketAddress(uint16_t port = 0);
    SocketAddress(IpAddress const& address, uint16_t port);
    explicit SocketAddress(sockaddr_in const& address);
    SocketAddress(SocketAddress const&) = default;
    SocketAddress& operator=(SocketAddress const&) = default;
    SocketAddress& operator=(sockaddr_in const& address);

    // Zeroes the structure and sets the family to IPv4.
    void initialize();

    IpAddress getIpAddress() const;
    void setIpAddress(IpAddress const& address);
    void setIpAddress(uint32_t hostOrder);
    uint32_t getIpAddressAsLong() const;
    uint16_t getPort() const;
    void setPort(uint16_t port);
    socklen_t length() const { return sizeof(sockaddr_in); }
    operator sockaddr_in const&() const { return _address; }
    sockaddr const* raw() const { return reinterpret_cast<sockaddr const*>(&_address); }
    bool isDefined() const { return getPort() != 0; }
    bool isIpAddress() const;
    bool isPathAddress() const;
    int getAddressFamily() const { return _address.sin_family; }

    // The family is not compared.
    bool operator==(SocketAddress const& other) const;
    bool operator!=(SocketAddress const& other) const { return !(*this == other); }
    // By port, then by address.
    bool operator<(SocketAddress const& other) const;

private:
    sockaddr_in _address{};
};

std::ostream& operator<<(std::ostream& stream, SocketAddress const& address);
