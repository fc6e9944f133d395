/*
 * Holds one IPv4 address in network byte order and converts to host order for numbers, comparison
 * and printing. Text is first tried as a dotted quad and otherwise resolved through Host, whose
 * entries in turn consist of these addresses. The machine's own address is picked from the local
 * host's entry once and then reused.
 */
#include "soap/IpAddress.h"

#include "soap/Host.h"
#include "soap/NetworkException.h"

#include <arpa/inet.h>

#include <mutex>

std::unique_ptr<IpAddress> IpAddress::localIpAddress;

namespace {

// Digits and dots only: such a text can never be a host name (no top-level domain is all
// numeric), so a failed dotted-quad parse of it is an invalid address, not a name to look up.
bool looksNumeric(std::string const& text)
{
    for (char c : text)
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    return true;
}

} // namespace

IpAddress::IpAddress(std::string const& text)
{
    if (text.empty())
        return;
    if (text[0] >= '0' && text[0] <= '9') {
        if (set(text))
            return;
        if (looksNumeric(text))
            NetworkException::throwNetworkException(NetworkException::invalid_address, text.c_str());
    }
    setHostName(text);
}

IpAddress::IpAddress(uint32_t hostOrder) : _networkOrder(htonl(hostOrder)) {}

IpAddress::IpAddress(in_addr const& address) : _networkOrder(address.s_addr) {}

IpAddress& IpAddress::operator=(uint32_t hostOrder)
{
    set(hostOrder);
    return *this;
}

IpAddress& IpAddress::operator=(in_addr const& address)
{
    _networkOrder = address.s_addr;
    return *this;
}

bool IpAddress::set(std::string const& text)
{
    // Parsed into a local, so a failure leaves the address unchanged.
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    _networkOrder = parsed.s_addr;
    return true;
}

void IpAddress::set(uint32_t hostOrder)
{
    _networkOrder = htonl(hostOrder);
}

void IpAddress::setHostName(std::string const& text)
{
    // Throws before the assignment if the name does not resolve; a host without addresses gives
    // the undefined address.
    Host const host(text);
    auto const& addresses = host.getIpAddresses();
    *this = addresses.empty() ? IpAddress() : addresses.front();
}

uint32_t IpAddress::toLong() const
{
    return ntohl(_networkOrder);
}

IpAddress::operator in_addr() const
{
    in_addr address{};
    address.s_addr = _networkOrder;
    return address;
}

bool IpAddress::isLocal() const
{
    return *this == getLocalIpAddress();
}

IpAddress IpAddress::getLocalIpAddress()
{
    static std::once_flag once;
    std::call_once(once, [] {
        IpAddress chosen(INADDR_LOOPBACK);
        for (IpAddress const& address : Host::getLocalhost().getIpAddresses()) {
            // The top byte 127 marks the whole loopback range, not just 127.0.0.1. The first
            // address that passes wins, in resolver order.
            if ((address.toLong() >> 24) != 127 && address.isDefined()) {
                chosen = address;
                break;
            }
        }
        localIpAddress = std::make_unique<IpAddress>(chosen);
    });
    return *localIpAddress;
}

std::ostream& operator<<(std::ostream& stream, IpAddress const& address)
{
    stream << "IpAddress( ";
    if (!address.isDefined()) {
        stream << "ANY";
    } else {
        // In host order the first number is the top byte: 0x0A000001 prints as 10.0.0.1. to_string
        // keeps the stream's number formatting, such as hex, out of the result.
        uint32_t const v = address.toLong();
        stream << std::to_string(v >> 24) << '.' << std::to_string((v >> 16) & 0xFF) << '.'
               << std::to_string((v >> 8) & 0xFF) << '.' << std::to_string(v & 0xFF);
    }
    return stream << " )";
}
