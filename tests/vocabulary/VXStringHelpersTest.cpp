#include "runtime/VXStringHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(VXStringHelpers, Trim)
{
    std::string text = "  \t abc \r\n";
    // trim edits its argument and returns a reference to that same string; comparing addresses
    // would fail if it returned a copy.
    EXPECT_EQ(&trim(text), &text);
    EXPECT_EQ(text, "abc");
    std::string blank = " \t\n\v\f\r";
    EXPECT_EQ(trim(blank), "");
    // The no-break space is the two bytes C2 A0, which trim does not count as white space, so only
    // the ordinary space at the end goes.
    std::string noBreak = "\xC2\xA0x ";
    EXPECT_EQ(trim(noBreak), "\xC2\xA0x");
    std::string left = "  a b  ";
    EXPECT_EQ(trimLeft(left), "a b  ");
    std::string right = "  a b  ";
    EXPECT_EQ(trimRight(right), "  a b");
}

TEST(VXStringHelpers, SplitString)
{
    struct Case {
        char const* text;
        unsigned int maximum;
        Lines pieces;
    };
    // A separator ends a piece, so a trailing one adds no empty piece: "a|b|" gives two pieces and
    // "||" gives two empty ones, while an empty text gives none. When the maximum is reached the
    // rest is dropped, not joined to the last piece: "a|b|c" with 2 gives "a" and "b".
    Case const cases[] = {
        {"a|b||c", 0xFFFFFFFFu, {"a", "b", "", "c"}},
        {"a|b|", 0xFFFFFFFFu, {"a", "b"}},
        {"|a", 0xFFFFFFFFu, {"", "a"}},
        {"", 0xFFFFFFFFu, {}},
        {"abc", 0xFFFFFFFFu, {"abc"}},
        {"||", 0xFFFFFFFFu, {"", ""}},
        {"a|b|c", 2, {"a", "b"}},
        {"a|b|c", 3, {"a", "b", "c"}},
        {"|a|b", 1, {""}},
        {"a||", 2, {"a", ""}},
    };
    for (Case const& c : cases) {
        // The old entry shows that the output is replaced, not appended to, even when the text
        // yields no pieces.
        Lines pieces = {"stale"};
        EXPECT_EQ(splitString(c.text, '|', pieces, c.maximum), c.pieces.size()) << c.text;
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    Lines pieces;
    EXPECT_EQ(splitString("5:", ':', pieces), 1u);
}

TEST(VXStringHelpers, AsciiCase)
{
    EXPECT_TRUE(asciiEqualNoCase("Power", "POWER"));
    EXPECT_TRUE(asciiEqualNoCase("", ""));
    EXPECT_FALSE(asciiEqualNoCase("Power", "Powers"));
    // Bytes outside ASCII must match exactly, so an accented letter differs from its other case.
    EXPECT_FALSE(asciiEqualNoCase("É", "é"));
    // '[' is 0x5B and '{' is 0x7B, the same 0x20 apart as a capital and its small letter, so a
    // fold that merely ignored that bit would match them.
    EXPECT_FALSE(asciiEqualNoCase("[", "{")); // only letters fold
    EXPECT_EQ(lowercase("ÀBC xY1"), "Àbc xy1");
    EXPECT_EQ(uppercase("àbc xY1"), "àBC XY1");
}

TEST(VXStringHelpers, ReplaceAll)
{
    struct Case {
        char const* text;
        char const* search;
        char const* replacement;
        char const* result;
    };
    // The search goes on behind the inserted text and never rereads it. "aaa" with "a" to "aa"
    // therefore ends at six letters instead of growing forever, and "aaaa" with "aa" to "a" gives
    // "aa", not "a". An empty search text changes nothing.
    Case const cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"abcabc", "bc", "", "aa"},
        {"abc", "", "x", "abc"},
        {"aaaa", "aa", "a", "aa"},
        {"1,234,567", ",", "", "1234567"},
        {"x", "xyz", "q", "x"},
        {"a.b.c.", ".", "::", "a::b::c::"},
        {"abab", "ab", "abab", "abababab"},
    };
    for (Case const& c : cases) {
        std::string text = c.text;
        replaceall(text, c.search, c.replacement);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(VXStringHelpers, SplitNameString)
{
    struct Case {
        char const* full;
        char const* last;
        char const* first;
    };
    // The split is at the first comma followed by a space, so "Smith,John" stays whole and "John,
    // Jr." keeps its own comma. "Smith, " gives "Smith," because the outer white space goes first,
    // which leaves no space behind the comma.
    Case const cases[] = {
        {"Smith, John", "Smith", "John"},
        {"  Smith ,  John  ", "Smith", "John"},
        {"Smith,John", "Smith,John", ""},
        {"Smith, John, Jr.", "Smith", "John, Jr."},
        {", Anna", "", "Anna"},
        {"Smith, ", "Smith,", ""},
        {"", "", ""},
    };
    for (Case const& c : cases) {
        // Old values in both outputs show that they are overwritten even when a part is empty.
        std::string last = "old";
        std::string first = "old";
        splitNameString(c.full, last, first);
        EXPECT_EQ(last, c.last) << c.full;
        EXPECT_EQ(first, c.first) << c.full;
    }
    std::string same = "Doe, Jane";
    std::string first;
    // The input is also the output for the last name, so the helper must not lose the first name
    // by writing the last name too early.
    splitNameString(same, same, first);
    EXPECT_EQ(same, "Doe");
    EXPECT_EQ(first, "Jane");
}

TEST(VXStringHelpers, UnEscapeQuenlorString)
{
    // An escaped \r\n pair becomes one line end, while a lone \r or a lone \n each becomes a full
    // CR LF as well.
    EXPECT_EQ(unEscapeQuenlorString("Line1\\r\\nLine2"), "Line1\r\nLine2");
    EXPECT_EQ(unEscapeQuenlorString("a\\rb"), "a\r\nb");
    EXPECT_EQ(unEscapeQuenlorString("a\\nb"), "a\r\nb");
    // There is no escape for the backslash itself: of the two, the first stays as text and the
    // second joins the n to form a line end.
    EXPECT_EQ(unEscapeQuenlorString("\\\\n"), "\\\r\n");
    EXPECT_EQ(unEscapeQuenlorString("say \\\"hi\\\""), "say \"hi\"");
    EXPECT_EQ(unEscapeQuenlorString("tab\\t stays"), "tab\\t stays");
    EXPECT_EQ(unEscapeQuenlorString("\\"), "\\");
    EXPECT_EQ(unEscapeQuenlorString("a\\r\\n\\r\\\"b\\n\\\\\""), "a\r\n\r\n\"b\r\n\\\"");
}

TEST(VXStringHelpers, IsValidEmail)
{
    // The rule is exactly one '@' with at least one byte on either side; a dot is not needed and a
    // space is accepted.
    EXPECT_TRUE(isValidEmail("a@b"));
    EXPECT_TRUE(isValidEmail("jo hn@example.com"));
    EXPECT_FALSE(isValidEmail("@b"));
    EXPECT_FALSE(isValidEmail("a@"));
    EXPECT_FALSE(isValidEmail("@ab"));
    EXPECT_FALSE(isValidEmail("ab@"));
    EXPECT_FALSE(isValidEmail("a@b@c"));
    EXPECT_FALSE(isValidEmail("abc"));
    EXPECT_FALSE(isValidEmail(""));
}

TEST(VXStringHelpers, RemoveBlankLines)
{
    // Lines lose their trailing white space, including the CR of a CR LF, and those left empty are
    // dropped. The rest are joined with a single LF and none at the end; leading spaces stay.
    EXPECT_EQ(removeBlankLines("a\n\n  \nb  \n"), "a\nb");
    EXPECT_EQ(removeBlankLines("  a\r\n\r\nb"), "  a\nb");
    EXPECT_EQ(removeBlankLines(""), "");
    EXPECT_EQ(removeBlankLines("\n\n \n"), "");
    EXPECT_EQ(removeBlankLines("last line  "), "last line");
}

TEST(VXStringHelpers, RemoveCountSuffix)
{
    struct Case {
        char const* text;
        char const* result;
    };
    // Only a '#' followed by nothing but digits up to the end is cut, together with the space
    // before it. "Chart#" shows that the digits may be missing, and "A #1 #2" loses just the last
    // count. In "Ride #12 " the final space keeps the count from matching, yet that space itself
    // is trimmed.
    Case const cases[] = {
        {"Power Chart #2", "Power Chart"}, {"Chart#", "Chart"}, {"#5", ""},          {"Chart #2b", "Chart #2b"},
        {"2024", "2024"},                  {"A #1 #2", "A #1"}, {"Ride #12 ", "Ride #12"}, {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(removeCountSuffix(c.text), c.result) << c.text;
}

// Collects lines until extractLine returns an empty one, so it ends only because a number past the
// last line gives "". An empty line in the middle would cut the result short.
std::vector<std::string> wrapped(std::string const& text, int width)
{
    std::vector<std::string> lines;
    for (int n = 0;; ++n) {
        std::string line = extractLine(text, width, n);
        if (line.empty())
            return lines;
        lines.push_back(line);
    }
}

TEST(VXStringHelpers, ExtractLine)
{
    std::string const fox = "The quick brown fox jumps over the lazy dog";
    // Words are added while they fit: "The quick" has 9 bytes and " brown" would make 15, whereas
    // "jumps over" fills the 10 exactly.
    EXPECT_EQ(wrapped(fox, 10), (Lines{"The quick", "brown fox", "jumps over", "the lazy", "dog"}));
    EXPECT_EQ(extractLine(fox, 10, 5), "");
    EXPECT_EQ(extractLine(fox, 10, -1), "");
    // A word longer than the width has no space to break at and is cut at the width.
    EXPECT_EQ(wrapped("abcdefghijklmnop", 10), (Lines{"abcdefghij", "klmnop"}));
    EXPECT_EQ(wrapped("abcde fgh", 5), (Lines{"abcde", "fgh"}));
    EXPECT_EQ(wrapped("abc def\nxyz", 5), (Lines{"abc", "def", "xyz"}));
    // Blank lines and leading spaces are skipped, so an empty result can only mean the end of the
    // text.
    EXPECT_EQ(wrapped("Line one\r\n\r\n  Line two", 70), (Lines{"Line one", "Line two"}));
    EXPECT_EQ(wrapped("abcde\nfg", 5), (Lines{"abcde", "fg"})); // line end exactly at the width
    EXPECT_EQ(wrapped("  \n\t ", 10), Lines{});
    EXPECT_EQ(wrapped("a\t\tb", 70), (Lines{"a\t\tb"}));
    // A width below 1 still ends, cutting one byte per line.
    EXPECT_EQ(wrapped("abc", 0), (Lines{"a", "b", "c"}));
    EXPECT_EQ(wrapped("abc", -4), (Lines{"a", "b", "c"}));
}

TEST(VXStringHelpers, TrimTrailingZeros)
{
    struct Case {
        char const* text;
        char const* result;
    };
    // Zeros go only behind a decimal point, so "120" keeps its own; a point left without digits
    // goes too, as in "100.".
    Case const cases[] = {
        {"12.500", "12.5"}, {"12.000", "12"}, {"0.0", "0"},   {"100.", "100"},
        {"-0.50", "-0.5"},  {"1.05", "1.05"}, {"120", "120"}, {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(trimTrailingZeros(c.text), c.result) << c.text;
}

TEST(VXStringHelpers, TagSetIgnoresCaseWithoutApplicationObject)
{
    VXTagSet tags;
    tags.insert("Race");
    tags.insert("race");
    tags.insert("RACE");
    tags.insert("Élan");
    tags.insert("élan");
    tags.insert("interval");
    // Three entries remain: "Race", "Élan" and "interval". An insert that differs only in case
    // leaves the first spelling in place, which the lookups below return.
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(*tags.find("RACE"), "Race");
    EXPECT_EQ(*tags.find("ÉLAN"), "Élan");
    EXPECT_EQ(tags.count("Interval"), 1u);
    EXPECT_EQ(*tags.begin(), "interval");
}

} // namespace
