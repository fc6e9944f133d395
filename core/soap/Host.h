#pragma once

#include "soap/IpAddress.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct hostent;

// A host entry: official name, alias names and IPv4 addresses in resolver order. Look-ups go
// through getaddrinfo and getnameinfo, IPv4 only, and are safe on any thread.
class Host {
public:
    // What a raw look-up yields.
    struct Entry {
        std::string name;
        std::vector<std::string> aliases;
        std::vector<IpAddress> addresses;
    };

    Host() = default;
    // Forward and reverse look-ups; a failed look-up throws NetworkException invalid_host.
    explicit Host(std::string const& name);
    explicit Host(IpAddress const& address);
    explicit Host(hostent const& entry);
    explicit Host(Entry const& entry);
    Host(Host const&) = default;
    Host& operator=(Host const&) = default;

    void set(std::string const& name);
    void set(IpAddress const& address);
    // Takes the entry's name and appends its aliases and addresses to the lists held already.
    void set(hostent const& entry);
    void set(Entry const& entry);

    std::string const& getName() const { return _name; }
    std::vector<std::string> const& getAliases() const { return _aliases; }
    std::vector<IpAddress> const& getIpAddresses() const { return _addresses; }
    bool isDefined() const { return !_name.empty(); }

    bool operator==(Host const& other) const { return _name == other._name; }
    bool operator!=(Host const& other) const { return _name != other._name; }
    bool operator<(Host const& other) const { return _name < other._name; }

    // Raw look-ups; they never throw. False when the look-up fails or no entry is given.
    static bool find(std::string const& name, Entry* entry);
    static bool find(IpAddress const& address, Entry* entry);

    // The local host's entry, made on the first call and kept for the process.
    static Host const& getLocalhost();

    static std::unique_ptr<Host> ipLocalhost;

private:
    std::string _name;
    std::vector<std::string> _aliases;
    std::vector<IpAddress> _addresses;
};

std::ostream& operator<<(std::ostream& stream, Host const& host);
