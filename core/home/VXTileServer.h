#pragma once

#include <string>

// The map tile server in use, one for the whole program: the settings document sets it, the tile
// downloads read it. Any thread.
class VXTileServer {
public:
    // OpenStreetMap's own tile server: its policy allows a desktop program's light use when the
    // program names itself, keeps its tiles and shows the attribution.
    static constexpr char const* defaultAddress = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

    // An https address, or plain http to this machine (a local tile server). Any other address is
    // refused and the one before kept. Slashes that end a base address are dropped.
    static bool setAddress(std::string const& address);
    static std::string address();

    // Whether the address holds "{z}", "{x}" and "{y}": a template of the whole tile address
    // rather than a base address.
    static bool isTemplate(std::string const& address);
};
