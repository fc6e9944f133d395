/*
 * Reads styled text into runs and offers helpers on them. To do so, parse gathers bytes up to an
 * escape sequence, emits them with the style and tag then in force, and converts each run to UTF-8
 * by itself, so a badly encoded run does not affect its neighbours. Runs are joined by tag in
 * taggedText, while tabStops derives column positions from widths that the caller measures.
 * Between calls only the caller's State carries anything over.
 */
#include "ui/VXStyledText.h"

#include "runtime/VXStringHelpers.h"

#include <cmath>

namespace {

// Windows-1252 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
char32_t const cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, which covers code points below 0x10000; toUTF8 passes only single
// bytes and table entries. 0x20AC becomes E2 82 AC.
void appendUTF8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

bool VXStyledText::isValidUTF8(std::string const& bytes)
{
    size_t i = 0;
    size_t const n = bytes.size();
    while (i < n) {
        auto const c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            // Reached by a continuation byte without a lead, by C0 and C1, which could only spell
            // values below 0x80, and by F5 and above, which lie past 0x10FFFF.
            return false;
        }
        // The count n - i includes the lead byte, so extra + 1 bytes must remain. This also keeps
        // the reads below inside the string: E2 82 at the end has 2 <= 2 and fails.
        if (n - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto const d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        // Rejects forms longer than needed, surrogates and values past the Unicode range: E0 80 80
        // decodes to 0, F4 90 80 80 to 0x110000. Two-byte forms need no test, since C2 already
        // starts at 0x80.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string VXStyledText::toUTF8(std::string const& bytes)
{
    // Decided for the whole string: one stray byte makes every byte be read singly, those of
    // well-formed sequences included.
    if (isValidUTF8(bytes))
        return bytes;
    std::string out;
    // Only a starting size, as one byte can grow to three.
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto const c = static_cast<unsigned char>(ch);
        char32_t code = c;
        if (c >= 0x80 && c <= 0x9F && cp1252High[c - 0x80] != 0)
            code = cp1252High[c - 0x80];
        appendUTF8(out, code);
    }
    return out;
}

std::vector<VXStyledText::Run> VXStyledText::parse(std::string const& styled, State& state)
{
    std::vector<Run> runs;
    std::string pending;
    // Uses the state at the moment of the call, so it must run before a sequence changes the style
    // or tag.
    auto flush = [&] {
        if (!pending.empty())
            runs.push_back({state.style, state.tag, toUTF8(pending)});
        pending.clear();
    };
    size_t i = 0;
    size_t const n = styled.size();
    while (i < n) {
        char const c = styled[i];
        if (c != '\x1b') {
            pending += c;
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break; // a last ESC means nothing
        flush();
        char const code = styled[i + 1];
        if (code == '<') {
            size_t const close = styled.find('>', i + 2);
            // Nothing is pending here, as the flush above has emitted the text before the ESC;
            // style and tag stay as they were.
            if (close == std::string::npos)
                return runs; // the rest is dropped
            // For ESC "<ab>" at i, close is i + 4, the tag is the 2 bytes from i + 2, and reading
            // goes on at i + 5. The style is untouched.
            state.tag = styled.substr(i + 2, close - i - 2);
            i = close + 1;
            continue;
        }
        if (code == 'N' || code == 'H' || code == 'A' || code == 'R') {
            // The enumerators equal their letters, so the byte can be cast. The tag stays in
            // force.
            state.style = static_cast<Style>(code);
        } else {
            state.style = Plain;
            state.tag.clear();
        }
        i += 2;
    }
    flush();
    return runs;
}

std::list<std::pair<std::string, std::string>> VXStyledText::taggedText(std::vector<Run> const& runs)
{
    std::list<std::pair<std::string, std::string>> pairs;
    // Takes copies, so trimming does not alter the tag that the next run is compared with.
    auto add = [&pairs](std::string tag, std::string text) { pairs.emplace_back(trim(tag), trim(text)); };
    std::string tag, text;
    bool open = false;
    for (Run const& run : runs) {
        // Only neighbouring runs merge: tags a, a, b, a give three pairs, the last again for a.
        // Text is trimmed after joining, so spaces between merged runs survive.
        if (open && run.tag != tag) {
            add(tag, text);
            text.clear();
        }
        if (!open || run.tag != tag)
            tag = run.tag;
        open = true;
        text += run.text;
    }
    if (open)
        add(tag, text);
    return pairs;
}

std::vector<VXStyledText::TabStop> VXStyledText::tabStops(std::string const& text,
                                                          std::function<float(std::string const&)> const& measure,
                                                          float averageWidth,
                                                          std::function<TabstopType(unsigned int)> const& typeOf)
{
    std::vector<float> widths;
    std::vector<std::string> lines;
    splitString(text, '\n', lines);
    for (std::string const& line : lines) {
        std::vector<std::string> fields;
        splitString(line, '\t', fields);
        // A line without a TAB, such as a title, must not widen the first column.
        if (line.find('\t') == std::string::npos)
            continue;
        // A TAB at the end of a line opens one more, empty column.
        if (!line.empty() && line.back() == '\t')
            fields.emplace_back();
        for (size_t j = 0; j < fields.size(); ++j) {
            float const w = std::ceil(measure(fields[j]));
            if (widths.size() <= j)
                widths.push_back(w);
            else if (w > widths[j])
                widths[j] = w;
        }
    }
    std::vector<TabStop> stops;
    if (widths.size() < 2)
        return stops;
    float const gap = std::ceil(2 * averageWidth);
    float x = 0;
    // Stop k serves column k + 1; the first column starts at 0 and needs none. With widths 30, 20,
    // 40 and a gap of 8, x is 38, then 66. Left stops sit there, at the column's left edge; other
    // types sit at its right edge, 38 + 20 = 58 and 66 + 40 = 106.
    for (size_t k = 0; k + 1 < widths.size(); ++k) {
        x += widths[k] + gap;
        TabstopType const type = typeOf(static_cast<unsigned int>(k));
        stops.push_back({type == TabstopLeft ? x : x + widths[k + 1], type});
    }
    return stops;
}
