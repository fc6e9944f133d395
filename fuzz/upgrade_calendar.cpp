// Reads arbitrary bytes as a previous-edition calendar file, then checks what every kept entry
// must satisfy and writes each as the side file the upgrade would write.

#include "runtime/VXJSON.h"
#include "setup/VXUpgradeZYL3.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<char const*>(data), size));
    VXUpgradeZYL3::Calendar calendar;
    if (!VXUpgradeZYL3::readCalendar(in, calendar))
        std::abort(); // a stream of memory never fails midway
    for (auto const& [name, tss] : calendar) {
        // No stress is below zero, not even a negative zero; names are whole fields of one line.
        if (!std::isfinite(tss) || std::signbit(tss) || name.size() > VXUpgradeZYL3::maxCalendarLine)
            std::abort();
        json::Object side;
        side["tssOverride"] = json::Value(tss);
        if (json::Serialize(side).empty())
            std::abort();
    }
    // Each line on its own as well.
    std::vector<std::string> tokens;
    VXUpgradeZYL3::calendarTokens(std::string(reinterpret_cast<char const*>(data), size), tokens);
    if (tokens.size() > 2)
        std::abort();
    return 0;
}
