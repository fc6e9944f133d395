#include "setup/VXUpgradeZYL3.h"

#include "runtime/VXStringHelpers.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <exception>
#include <filesystem>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The leading decimal number of the text (with fraction and exponent), 0 when there is none.
double leadingNumber(std::string const& text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // One sign only: from_chars would take a second minus ("+-5") that the C library refuses.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        return 0;
    double value = 0;
    auto const result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        return std::nan(""); // no training stress; the line is dropped
    if (result.ec != std::errc())
        value = 0;
    return negative ? -value : value;
}

bool keptField(unsigned int field)
{
    return field == 2 || field == 15;
}

// Reads one line into the text, without its line feed; a line longer than the limit is read
// past and given back empty with tooLong set. False at the end of the input.
bool readLine(std::istream& in, std::string& line, bool& tooLong)
{
    line.clear();
    tooLong = false;
    bool any = false;
    std::streambuf* buffer = in.rdbuf();
    if (!buffer)
        return false;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n')
            return true;
        if (tooLong)
            continue;
        if (line.size() >= VXUpgradeZYL3::maxCalendarLine) {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line += static_cast<char>(c);
    }
    return any;
}

} // namespace

void VXUpgradeZYL3::calendarTokens(std::string const& line, std::vector<std::string>& tokens)
{
    unsigned int field = 0;
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            c = line[++i];
        } else if (c == ',') {
            if (keptField(field)) {
                trim(text);
                tokens.push_back(text);
            }
            text.clear();
            // Past field 15 nothing more is kept: the count need not grow further.
            if (field <= 15)
                ++field;
            continue;
        }
        if (keptField(field))
            text += c;
    }
    if (!text.empty() && keptField(field))
        tokens.push_back(text);
}

bool VXUpgradeZYL3::readCalendar(std::istream& in, Calendar& calendar)
{
    calendar.clear();
    try {
        bool inSection = false;
        std::string line;
        bool tooLong = false;
        std::vector<std::string> tokens;
        while (readLine(in, line, tooLong)) {
            if (tooLong)
                continue;
            trim(line);
            if (line == "[Workouts]") {
                inSection = true;
                continue;
            }
            if (!inSection)
                continue;
            tokens.clear();
            calendarTokens(line, tokens);
            if (tokens.size() < 2)
                continue;
            // The field holds tenths, read whole: its integer part alone would take "-0.5e3" for
            // 0. No training stress is below zero, infinite, not a number or beyond a float (the
            // side file could not say it); the range is checked before the narrowing, which is
            // undefined outside it. A negative zero is zero.
            double const tss = leadingNumber(tokens[1]) / 10.0;
            if (!(tss >= 0.0 && tss <= std::numeric_limits<float>::max()))
                continue;
            calendar[tokens[0]] = static_cast<float>(tss) + 0.0f;
        }
    } catch (std::exception const&) {
        // Out of memory, or a stream set to throw: what was read so far stays.
        return false;
    }
    return true;
}

bool VXUpgradeZYL3::readCalendar(std::string const& path, Calendar& calendar)
{
    calendar.clear();
    // Only a file is read: a pipe or device in its place could block the upgrade for good.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    return readCalendar(in, calendar);
}
