/*
 * Turns the layout text of a dialog page into the page's list of items. parseConfig walks the text
 * once, cuts it into lines and comma-separated fields, and fills one item per line by field
 * position. Geometry fields pass through layoutNumber, which answers every text with a finite,
 * bounded number, so a bad number does not stop the parse. splitString applies nearly the same
 * field rules to a single string and leaves the page's items alone.
 */
#include "dialogs/VXDialogPageBase.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The white-space test of the "C" locale, whatever the global locale says.
bool isLayoutSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Geometry far beyond any screen is cut off, so that no conversion downstream overflows.
constexpr float layoutLimit = 100000.0f;

} // namespace

// Reads the number at the front of the field and ignores what follows it: "12px" gives 12, "1e"
// gives 1, and "px" or an empty field gives 0.
float VXDialogPageBase::layoutNumber(std::string const& field)
{
    size_t i = 0;
    size_t const n = field.size();
    while (i < n && isLayoutSpace(field[i]))
        ++i;
    bool negative = false;
    if (i < n && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    // The sign stays outside the range handed to from_chars, which accepts no leading plus; it is
    // put back in the return.
    size_t const start = i;
    size_t digits = 0;
    while (i < n && isDigit(field[i])) {
        ++i;
        ++digits;
    }
    if (i < n && field[i] == '.') {
        ++i;
        while (i < n && isDigit(field[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    size_t end = i;
    // An exponent counts only if a digit follows it; otherwise end stays in front of the "e".
    if (i < n && (field[i] == 'e' || field[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (field[j] == '+' || field[j] == '-'))
            ++j;
        if (j < n && isDigit(field[j])) {
            while (j < n && isDigit(field[j]))
                ++j;
            end = j;
        }
    }
    double value = 0;
    std::from_chars_result const read = std::from_chars(field.data() + start, field.data() + end, value);
    if (read.ec == std::errc::result_out_of_range) {
        // Too small reads as 0, too large as the limit below.
        std::string_view const number(field.data() + start, end - start);
        size_t const e = number.find_first_of("eE");
        value = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-' ? 0 : layoutLimit;
    } else if (read.ec != std::errc()) {
        value = 0;
    }
    if (!std::isfinite(value))
        value = 0;
    // The limit is applied to the magnitude before the sign returns, so one test bounds both
    // directions: "-250000" becomes -100000.
    if (value > layoutLimit)
        value = layoutLimit;
    return static_cast<float>(negative ? -value : value);
}

// Replaces the items of an earlier parse. The result is true whatever the text holds.
bool VXDialogPageBase::parseConfig()
{
    items.clear();
    dialogWidth = -1;
    dialogHeight = -1;
    std::string const& text = config;
    size_t pos = 0;
    size_t const end = text.size();
    while (pos < end) {
        std::vector<std::string> fields;
        std::string field;
        char quote = 0;
        bool escape = false;
        // Inside quotes a newline belongs to the field, so an unclosed quote takes in the rest of
        // the text.
        while (pos < end && (quote || text[pos] != '\n')) {
            char const c = text[pos];
            if (quote) {
                if (escape) {
                    field += c;
                    escape = false;
                } else if (c == quote) {
                    // A doubled quote stands for one: the first only sets escape, and the next
                    // round appends the second.
                    if (pos + 1 < end && text[pos + 1] == quote)
                        escape = true;
                    else
                        quote = 0;
                } else if (c == '\\') {
                    // The next character is taken as it stands, so a backslash before "n" gives
                    // the letter, not a line break.
                    escape = true;
                } else {
                    field += c;
                }
            } else if (c == ',') {
                // Empty fields are kept here so that later ones hold their position: "a,,b" gives
                // three fields.
                fields.push_back(field);
                field.clear();
            } else if (isLayoutSpace(c)) {
                // dropped
            } else if (!field.empty()) {
                // A quote mark opens a quoted part only while the field is empty; from here on it
                // is an ordinary character.
                field += c;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else {
                field += c;
            }
            ++pos;
        }
        // Steps over the newline. A blank line between others still yields a default item, but a
        // final newline adds none.
        if (pos < end)
            ++pos;
        // An empty last field is dropped, even a quoted one.
        if (!field.empty())
            fields.push_back(field);
        // A field missing at the end of the line leaves the item's default, while an empty
        // geometry field in the middle sets 0.
        VXDialogItem item;
        size_t const count = fields.size();
        if (count > 0)
            item.setTag(fields[0]);
        if (count > 1)
            item.className = fields[1];
        if (count > 2)
            item.x = layoutNumber(fields[2]);
        if (count > 3)
            item.y = layoutNumber(fields[3]);
        if (count > 4)
            item.width = layoutNumber(fields[4]);
        if (count > 5)
            item.height = layoutNumber(fields[5]);
        if (count > 6)
            item.options = fields[6];
        if (count > 7)
            item.text = fields[7];
        items.push_back(std::move(item));
    }
    return true;
}

// Differs from parseConfig in two ways: only the double quote opens a quoted part, and a newline
// outside quotes is dropped like other white space instead of ending the record.
unsigned int VXDialogPageBase::splitString(std::string const& line, std::vector<std::string>& fields)
{
    fields.clear();
    std::string field;
    bool quoted = false;
    bool escape = false;
    size_t const n = line.size();
    for (size_t pos = 0; pos < n; ++pos) {
        char const c = line[pos];
        if (quoted) {
            if (escape) {
                field += c;
                escape = false;
            } else if (c == '"') {
                if (pos + 1 < n && line[pos + 1] == '"')
                    escape = true;
                else
                    quoted = false;
            } else if (c == '\\') {
                escape = true;
            } else {
                field += c;
            }
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (isLayoutSpace(c)) {
            // dropped
        } else if (!field.empty()) {
            field += c;
        } else if (c == '"') {
            quoted = true;
        } else {
            field += c;
        }
    }
    if (!field.empty())
        fields.push_back(field);
    return static_cast<unsigned int>(fields.size());
}
