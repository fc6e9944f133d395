/*
 * Keeps the one tile server address shared by the whole program, starting with the default.
 * setAddress() checks how the address begins and tidies its end before storing it, and a refusal
 * leaves the old value in place. One mutex guards the string, and address() returns a copy so that
 * no reference outlives the lock.
 */
#include "home/VXTileServer.h"

#include <cctype>
#include <mutex>

namespace {

std::mutex gServerMutex;
std::string gServerAddress = VXTileServer::defaultAddress;

bool startsWithNoCase(std::string const& text, std::string const& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// The host part of a plain-http address must be this machine and end there.
bool isLoopbackHttp(std::string const& address)
{
    for (char const* host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        std::string const prefix(host);
        if (startsWithNoCase(address, prefix) &&
            (address.size() == prefix.size() || address[prefix.size()] == ':' || address[prefix.size()] == '/'))
            return true;
    }
    return false;
}

} // namespace

bool VXTileServer::isTemplate(std::string const& address)
{
    return address.find("{z}") != std::string::npos && address.find("{x}") != std::string::npos &&
           address.find("{y}") != std::string::npos;
}

bool VXTileServer::setAddress(std::string const& address)
{
    if (!startsWithNoCase(address, "https://") && !isLoopbackHttp(address))
        return false;
    std::string trimmed = address;
    // Only a base address loses its trailing slashes. A template is stored exactly as given, since
    // a slash at its end belongs to the tile address.
    while (!isTemplate(trimmed) && !trimmed.empty() && trimmed.back() == '/')
        trimmed.pop_back();
    // Taken only after checking and trimming, so readers wait for no more than the assignment.
    std::lock_guard<std::mutex> guard(gServerMutex);
    gServerAddress = trimmed;
    return true;
}

std::string VXTileServer::address()
{
    std::lock_guard<std::mutex> guard(gServerMutex);
    return gServerAddress;
}
