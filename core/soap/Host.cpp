/*
 * Resolves names and IPv4 addresses through the system resolver and stores the result as a host
 * entry. The static find() functions do the look-ups and report failure as false, while the set()
 * overloads build on them, turn failure into an exception and merge the result into the object.
 * The local host's entry is looked up once and shared by later callers.
 */
#include "soap/Host.h"

#include "soap/NetworkException.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

std::unique_ptr<Host> Host::ipLocalhost;

Host::Host(std::string const& name)
{
    set(name);
}

Host::Host(IpAddress const& address)
{
    set(address);
}

Host::Host(hostent const& entry)
{
    set(entry);
}

Host::Host(Entry const& entry)
{
    set(entry);
}

void Host::set(std::string const& name)
{
    // The look-up fills a local entry, so when it fails and throws, the host keeps its former
    // contents.
    Entry entry;
    if (!find(name, &entry))
        NetworkException::throwNetworkException(NetworkException::invalid_host, name.c_str());
    set(entry);
}

void Host::set(IpAddress const& address)
{
    Entry entry;
    if (!find(address, &entry))
        NetworkException::throwNetworkException(NetworkException::invalid_host, "reverse look-up");
    set(entry);
}

void Host::set(hostent const& entry)
{
    _name = entry.h_name ? entry.h_name : "";
    for (char** alias = entry.h_aliases; alias && *alias; ++alias)
        _aliases.emplace_back(*alias);
    // Addresses of another family are dropped, though the name and aliases are still taken.
    if (entry.h_addrtype == AF_INET && entry.h_length == 4) {
        for (char** raw = entry.h_addr_list; raw && *raw; ++raw) {
            in_addr address{};
            // Copied byte by byte, since the raw list holds char pointers with no promised
            // alignment. The bytes are in network order already.
            std::copy_n(*raw, 4, reinterpret_cast<char*>(&address.s_addr));
            _addresses.emplace_back(address);
        }
    }
}

void Host::set(Entry const& entry)
{
    _name = entry.name;
    _aliases.insert(_aliases.end(), entry.aliases.begin(), entry.aliases.end());
    _addresses.insert(_addresses.end(), entry.addresses.begin(), entry.addresses.end());
}

bool Host::find(std::string const& name, Entry* entry)
{
    if (!entry || name.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list)
        return false;
    Entry found;
    // The resolver puts the canonical name in the first item only; without one, the name asked for
    // is used.
    found.name = list->ai_canonname ? list->ai_canonname : name;
    for (addrinfo const* item = list; item; item = item->ai_next) {
        if (item->ai_family != AF_INET || !item->ai_addr || item->ai_addrlen < sizeof(sockaddr_in))
            continue;
        IpAddress const address(reinterpret_cast<sockaddr_in const*>(item->ai_addr)->sin_addr);
        // A linear search instead of a sorted set, so duplicates go but the resolver's order
        // stays.
        if (std::find(found.addresses.begin(), found.addresses.end(), address) == found.addresses.end())
            found.addresses.push_back(address);
    }
    // found holds its own copies, so the list can be freed before the result is handed over. The
    // caller's entry is written only on success.
    freeaddrinfo(list);
    *entry = std::move(found);
    return true;
}

bool Host::find(IpAddress const& address, Entry* entry)
{
    if (!entry)
        return false;
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr = address;
    char name[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail instead of coming back as its own digits.
    if (getnameinfo(reinterpret_cast<sockaddr const*>(&socketAddress), sizeof(socketAddress), name, sizeof(name),
                    nullptr, 0, NI_NAMEREQD) != 0)
        return false;
    entry->name = name;
    entry->aliases.clear();
    entry->addresses.assign(1, address);
    return true;
}

Host const& Host::getLocalhost()
{
    static std::once_flag once;
    std::call_once(once, [] {
        char name[256] = {};
        // One byte less than the buffer is offered, so the zero at its end survives a name that is
        // cut short.
        gethostname(name, sizeof(name) - 1);
        try {
            ipLocalhost = std::make_unique<Host>(std::string(name));
        } catch (NetworkException const&) {
            // An exception leaving call_once would make the next call try again, so failure is
            // stored as an entry too. It has a name, so isDefined() is true, but its address list
            // is empty.
            Entry unknown;
            unknown.name = "Could not find ip address for the localhost";
            ipLocalhost = std::make_unique<Host>(unknown);
        }
    });
    return *ipLocalhost;
}

std::ostream& operator<<(std::ostream& stream, Host const& host)
{
    stream << "Host( ";
    if (host.isDefined()) {
        stream << host.getName() << ",";
        for (IpAddress const& address : host.getIpAddresses())
            stream << ' ' << address;
    } else {
        stream << "network host is not defined";
    }
    return stream << " )";
}
