#pragma once

#include <set>
#include <string>
#include <vector>

// String editing helpers. Texts are UTF-8 bytes: lengths, positions and widths count bytes,
// and character classes are ASCII only (a byte of 0x80 or above is never white space, a
// digit or a letter). White space is space, tab, LF, VT, FF and CR.

// In place; each returns the text it was given.
std::string& trimLeft(std::string& text);
std::string& trimRight(std::string& text);
std::string& trim(std::string& text);

// Splits at every separator byte into pieces (cleared first). Empty pieces between separators
// are kept, a separator at the very end yields no empty last piece. Stops after maximum pieces.
unsigned int splitString(std::string const& text, char separator, std::vector<std::string>& pieces,
                         unsigned int maximum = 0xFFFFFFFFu);

// Equal length and equal bytes once ASCII letters are folded.
bool asciiEqualNoCase(std::string const& a, std::string const& b);
std::string lowercase(std::string const& text);
std::string uppercase(std::string const& text);

// Replaces every occurrence, left to right, never searching inserted text again.
void replaceall(std::string& text, std::string const& search, std::string const& replacement);

// "Last, First" into its parts; without ", " the whole trimmed text is the last name.
void splitNameString(std::string const& fullName, std::string& lastName, std::string& firstName);

// Undoes the escaped line breaks (\r\n, \r, \n become CR LF) and quotes of an online-service text.
std::string unEscapeQuenlorString(std::string const& text);

// Plausibility only: at least 3 bytes, exactly one '@', neither first nor last.
bool isValidEmail(std::string const& text);

// Drops empty and white-space-only lines and the trailing white space of every line.
std::string removeBlankLines(std::string text);

// Removes a trailing " #<digits>" count suffix that made a name unique, then trims.
std::string removeCountSuffix(std::string text);

// Line n (from 0) of the text word-wrapped at blanks to lines of at most width bytes; empty
// when there is no such line. A width below 1 is taken as 1.
std::string extractLine(std::string text, int width, int n);

// x with six decimals and a '.' in every locale: the form in which numbers are kept as text.
std::string decimalText(double x);

// "12.500" -> "12.5", "12.000" -> "12"; texts without a '.' are returned unchanged.
std::string trimTrailingZeros(std::string const& text);

// The value of one hexadecimal digit (either letter case), or -1.
inline int hexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Orders texts by case-insensitive comparison of Unicode text (utf8CompareNoCase), so that tags
// that differ only in letter case are one element of a tag set. Callable from any thread.
struct InsensitiveCompare {
    bool operator()(std::string const& a, std::string const& b) const;
};

using VXTagSet = std::set<std::string, InsensitiveCompare>;
