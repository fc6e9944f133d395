#include "service/QuenlorSettings.h"

#include <array>
#include <cstdlib>

namespace {

std::string setting(char const* name, std::string const& fallback)
{
    char const* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// The default secret is kept in three scrambled pieces so it is not one plain string in the
// binary; it is no protection, which is why a setting can replace it.
std::string defaultClientSecret()
{
    static constexpr std::array<unsigned char, 29> first = {
        0x1b, 0x6e, 0x19, 0x6c, 0x1f, 0x68, 0x12, 0x6b, 0x1c, 0x6f, 0x18, 0x6d, 0x1d, 0x69, 0x1a,
        0x6a, 0x1e, 0x6e, 0x13, 0x6c, 0x1b, 0x68, 0x19, 0x6b, 0x12, 0x6f, 0x1f, 0x6d, 0x1c};
    static constexpr std::array<unsigned char, 9> second = {0x18, 0x69, 0x1d, 0x6a, 0x1a, 0x6e, 0x1e, 0x6c, 0x13};
    static constexpr std::array<unsigned char, 2> third = {0x68, 0x1b};
    std::string secret;
    secret.reserve(40);
    auto add = [&secret](auto const& piece) {
        for (unsigned char c : piece)
            secret += char(c ^ 0x2a);
    };
    add(first);
    add(second);
    add(third);
    return secret;
}

} // namespace

QuenlorSettings QuenlorSettings::current()
{
    QuenlorSettings settings;
    settings.apiBaseAddress = setting("ZYL4_QUENLOR_API", "https://api.quenlor.com/");
    settings.tokenAddress = setting("ZYL4_QUENLOR_TOKEN", "https://oauth.quenlor.com/oauth/token");
    settings.webDomain = setting("ZYL4_QUENLOR_WEB", "www.quenlor.com");
    settings.clientSecret = setting("ZYL4_QUENLOR_CLIENT_SECRET", defaultClientSecret());
    return settings;
}
