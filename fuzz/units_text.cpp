// Texts typed by the user into value fields, read by every unit of the registry in three
// locales: no crash, and every value read is finite or the not-available value.
#include "vocabulary/VXAllUnits.h"
#include "vocabulary/VXUnits.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static VXAllUnits* registry = new VXAllUnits();
    static char const* const locales[] = {"C", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};
    if (size == 0)
        return 0;
    std::setlocale(LC_ALL, locales[data[0] % 4]);
    std::string const text(reinterpret_cast<char const*>(data) + 1, size - 1);
    for (auto const& [tag, units] : registry->allUnits()) {
        double const value = units->unformat(text);
        if (value != 1.7976931348623157e308 && !std::isfinite(value))
            std::abort();
        double const stored = units->unformatAndUnscale(text);
        (void)units->formatWithUnits(value, VXUnits::kUnitsRounding);
        (void)units->scaleAndFormatWithUnits(stored, -2);
    }
    return 0;
}
