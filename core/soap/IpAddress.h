#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

// One IPv4 address, kept in network byte order. 0 is the undefined address, shown as "ANY".
class IpAddress {
public:
    IpAddress() = default;
    // Empty: undefined. A dotted quad is parsed without a look-up; any other text, and a text
    // that only looks like a dotted quad, is a host name whose first address is taken. Throws
    // NetworkException invalid_address for a malformed all-numeric text and invalid_host for a
    // name that does not resolve.
    explicit IpAddress(std::string const& text);
    explicit IpAddress(uint32_t hostOrder);
    explicit IpAddress(in_addr const& address);
    IpAddress(IpAddress const&) = default;
    IpAddress& operator=(IpAddress const&) = default;
    IpAddress& operator=(uint32_t hostOrder);
    IpAddress& operator=(in_addr const& address);

    // Dotted-quad parse only; false (and the address left as it was) for anything else.
    bool set(std::string const& text);
    void set(uint32_t hostOrder);
    // The look-up path of the text constructor.
    void setHostName(std::string const& text);

    uint32_t toLong() const;
    operator in_addr() const;
    bool isDefined() const { return _networkOrder != 0; }
    bool isLocal() const;

    bool operator==(IpAddress const& other) const { return toLong() == other.toLong(); }
    bool operator!=(IpAddress const& other) const { return toLong() != other.toLong(); }
    bool operator<(IpAddress const& other) const { return toLong() < other.toLong(); }

    // The local host's first non-loopback address, or the loopback address when it has none;
    // computed once.
    static IpAddress getLocalIpAddress();

    static std::unique_ptr<IpAddress> localIpAddress;

private:
    uint32_t _networkOrder = 0;
};

std::ostream& operator<<(std::ostream& stream, IpAddress const& address);
