// Variable and channel names from stored chart descriptions and downloaded charts.
#include "vocabulary/VXChannelHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);

    std::vector<std::string> parts;
    unsigned int const count = parseVariableName(text, parts);
    // The returned count has to match the parts stored, and even an empty text gives one part,
    // which is why parts[0] can be read below.
    check(count == parts.size() && count >= 1);
    check(parts[0].find('(') == std::string::npos);
    size_t total = 0;
    for (auto const& part : parts)
        total += part.size();
    check(total <= text.size());
    // A lone part may differ from the text only when the text ends in an opening bracket. For an
    // empty text the size check above already makes parts[0] equal to it, so back() is not
    // reached.
    if (count == 1)
        check(parts[0] == text || text.back() == '(');

    std::string const display = displayNameFromVariableName(text);
    check(!display.empty() || text.empty());
    check(orderFromChannelName(text) <= 99);
    check(orderFromRangeTag(text) <= 99);
    (void)colorFromChannelName(text);
    (void)subsportToSport(text);
    // The first byte spreads the value from -4000 up to 255 * 37.5 - 4000 = 5562.5.
    double const value = size >= 8 ? double(data[0]) * 37.5 - 4000 : 0;
    double const fixed = fixChannelValue(text, value);
    VXValidateChannel const* row = validateChannelRow(text);
    check(row == nullptr ? fixed == value : (fixed >= row->minimum && fixed <= row->maximum));
    return 0;
}
