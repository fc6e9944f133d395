#pragma once

#include "runtime/VXStringHelpers.h"

#include <string>

class VXUnits;

// Small rules shared by the settings and chart pages.

// The tokens of a token field's value (joined by TAB) as a tag set; tags differing only in
// case count once, spelled as the first.
VXTagSet tagSetFromTokens(std::string const& tokens);
// Equal size and, in set order, equal bytes: a change of case alone is a change.
bool sameTagsExactly(VXTagSet const& a, VXTagSet const& b);

// A box's height for its content: at least minLines and at most maxLines of the standard font.
float fittedHeight(float contentHeight, float minLines, float maxLines);

// Whether a typed number text holds a number to read at all: every colon-separated part starts
// (after blanks and a sign) with a digit, or a point or comma and a digit. An empty text, "--",
// and text without such a start (half-typed or mistyped) do not.
bool holdsNumber(std::string const& text);

// The value of a text as one expression that gives exactly one available value (in display units),
// through the plain expression language; false otherwise.
bool evaluatesToOneValue(std::string const& text, double& value);

enum class NumberEntry { Cleared, Value, Unreadable };
// Reads a typed number in the units (stored value out): empty or "--" clears, a text that holds a
// number reads in the units' own form, and (with expressions allowed) a text that evaluates to one
// available value is taken in display units. Anything else is unreadable and must store nothing.
NumberEntry readNumberEntry(VXUnits const& units, std::string const& text, bool allowExpression, double& value);
