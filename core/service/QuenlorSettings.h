#pragma once

#include <string>

// Where the online service lives and the application's OAuth secret. Built-in defaults, each
// replaceable from the environment (ZYL4_QUENLOR_API, ZYL4_QUENLOR_TOKEN, ZYL4_QUENLOR_WEB,
// ZYL4_QUENLOR_CLIENT_SECRET), so a deployment changes them without a new build.
struct QuenlorSettings {
    std::string apiBaseAddress;
    std::string tokenAddress;
    // Host of the service's web site: completes messages and bounds the profile photo fetch.
    std::string webDomain;
    std::string clientSecret;

    static QuenlorSettings current();
};
