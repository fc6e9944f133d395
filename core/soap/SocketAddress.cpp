/*
 * Wraps one sockaddr_in whose port and address stay in network byte order, as the socket calls
 * expect. The setters convert from host order on the way in and the getters convert back on the
 * way out. Comparison goes through the getters, so it orders by numeric value and not by the
 * stored bytes.
 */
#include "soap/SocketAddress.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>

SocketAddress::SocketAddress(uint16_t port)
{
    // Must come before the setters, since it wipes the whole structure, port and address included.
    initialize();
    setPort(port);
}

SocketAddress::SocketAddress(IpAddress const& address, uint16_t port)
{
    initialize();
    setIpAddress(address);
    setPort(port);
}

// Takes the structure as it is, family included, while the other constructors set AF_INET.
SocketAddress::SocketAddress(sockaddr_in const& address) : _address(address) {}

SocketAddress& SocketAddress::operator=(sockaddr_in const& address)
{
    _address = address;
    return *this;
}

void SocketAddress::initialize()
{
    _address = sockaddr_in{};
    _address.sin_family = AF_INET;
}

IpAddress SocketAddress::getIpAddress() const
{
    return IpAddress(_address.sin_addr);
}

void SocketAddress::setIpAddress(IpAddress const& address)
{
    _address.sin_addr = address;
}

void SocketAddress::setIpAddress(uint32_t hostOrder)
{
    // For example, 0x7F000001 is stored as the bytes 127, 0, 0, 1.
    _address.sin_addr.s_addr = htonl(hostOrder);
}

uint32_t SocketAddress::getIpAddressAsLong() const
{
    return ntohl(_address.sin_addr.s_addr);
}

uint16_t SocketAddress::getPort() const
{
    return ntohs(_address.sin_port);
}

void SocketAddress::setPort(uint16_t port)
{
    _address.sin_port = htons(port);
}

bool SocketAddress::isIpAddress() const
{
    return _address.sin_family == AF_INET;
}

bool SocketAddress::isPathAddress() const
{
    return _address.sin_family == AF_UNIX;
}

bool SocketAddress::operator==(SocketAddress const& other) const
{
    return getPort() == other.getPort() && getIpAddressAsLong() == other.getIpAddressAsLong();
}

bool SocketAddress::operator<(SocketAddress const& other) const
{
    if (getPort() != other.getPort())
        return getPort() < other.getPort();
    return getIpAddressAsLong() < other.getIpAddressAsLong();
}

std::ostream& operator<<(std::ostream& stream, SocketAddress const& address)
{
    return stream << "SocketAddress( " << address.getIpAddress() << ", port " << std::to_string(address.getPort())
                  << " )";
}
