#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

// Alignment of one tab stop of a text view.
enum TabstopType : std::int32_t { TabstopLeft = 0, TabstopRight = 1, TabstopCenter = 2, TabstopDecimal = 3 };

// Reader of the styled text that text views carry: UTF-8 text in which ESC starts a sequence
// (ESC N, H, A, R: a style; ESC "<" name ">": a tag; ESC "<>": no tag; ESC and any other byte:
// plain look, no tag). Peers use it so that every view reads the format alike.
class VXStyledText {
public:
    enum Style : char { Normal = 'N', Heading = 'H', Alternate = 'A', ReadOnly = 'R', Plain = 0 };

    struct Run {
        Style style;
        std::string tag;
        std::string text; // UTF-8
    };

    // The style and tag in force; a view keeps it from one text to the next.
    struct State {
        Style style = Normal;
        std::string tag;
    };

    struct TabStop {
        float position;
        TabstopType type;
    };

    // Splits a styled text into its non-empty runs, starting in and updating the state. A run
    // that is not valid UTF-8 is decoded byte by byte as Windows-1252, bytes that code page
    // leaves undefined as Latin-1, so no text is ever lost.
    static std::vector<Run> parse(std::string const& styled, State& state);
    // The text as UTF-8: unchanged when valid, else decoded as parse does.
    static std::string toUTF8(std::string const& bytes);
    static bool isValidUTF8(std::string const& bytes);
    // The runs merged by equal tag, tag and text trimmed.
    static std::list<std::pair<std::string, std::string>> taggedText(std::vector<Run> const& runs);
    // Tab stops of one text: columns split at TAB over its lines of two or more fields; widths
    // measured by the callback and rounded up; gap = ceil(2 * average width).
    static std::vector<TabStop> tabStops(std::string const& text, std::function<float(std::string const&)> const& measure,
                                         float averageWidth, std::function<TabstopType(unsigned int)> const& typeOf);
};
