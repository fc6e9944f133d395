/*
 * Turns typed text into tags and numbers and sizes boxes to their content. For numbers,
 * readNumberEntry tries the text as an expression first when that is allowed, then lets
 * holdsNumber decide whether the units may parse it. DBL_MAX stands for a value that is not
 * available, and no state is kept between calls.
 */
#include "settings/VXEntryHelpers.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "runtime/VXPlatform.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

VXTagSet tagSetFromTokens(std::string const& tokens)
{
    std::vector<std::string> pieces;
    splitString(tokens, '\t', pieces);
    VXTagSet tags;
    for (std::string const& piece : pieces)
        tags.insert(piece);
    return tags;
}

bool sameTagsExactly(VXTagSet const& a, VXTagSet const& b)
{
    // The sizes are compared first because std::equal reads as many elements from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

float fittedHeight(float contentHeight, float minLines, float maxLines)
{
    VXPlatform* app = theVXPlatform();
    VXFont const* font = app ? app->font(100, false, false, false) : nullptr;
    float const line = font ? font->lineHeight() : 0;
    // The upper limit is applied last and wins over the lower one. Without a font the line height
    // is 0, and so is the result.
    return std::min(std::max(contentHeight, minLines * line), maxLines * line);
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool partHoldsNumber(std::string const& part)
{
    size_t i = 0;
    while (i < part.size() && (part[i] == ' ' || part[i] == '\t'))
        ++i;
    if (i < part.size() && (part[i] == '-' || part[i] == '+'))
        ++i;
    if (i < part.size() && isDigit(part[i]))
        return true;
    // Reached when no digit comes first: ",5" and "-.5" pass, "-." does not.
    return i + 1 < part.size() && (part[i] == '.' || part[i] == ',') && isDigit(part[i + 1]);
}

} // namespace

bool holdsNumber(std::string const& text)
{
    std::string trimmed = text;
    trim(trimmed);
    if (trimmed.empty())
        return false;
    std::vector<std::string> parts;
    splitString(trimmed, ':', parts);
    if (parts.empty())
        return false;
    return std::all_of(parts.begin(), parts.end(), partHoldsNumber);
}

bool evaluatesToOneValue(std::string const& text, double& value)
{
    VXExpressionParser parser("", nullptr);
    std::unique_ptr<VXDataFrame> result(parser.evaluate(text, nullptr, nullptr, VXTagSet()));
    VXVector* y = result ? result->vectorByName("y") : nullptr;
    if (!y || y->length() != 1 || y->isNA(0))
        return false;
    value = y->value(0);
    // The second test is false for NaN. value has been written by then, so it counts only when
    // true is returned.
    return value != DBL_MAX && value == value;
}

NumberEntry readNumberEntry(VXUnits const& units, std::string const& text, bool allowExpression, double& value)
{
    std::string trimmed = text;
    trim(trimmed);
    if (trimmed.empty() || trimmed == "--") {
        value = DBL_MAX;
        return NumberEntry::Cleared;
    }
    double shown = 0;
    if (allowExpression && evaluatesToOneValue(trimmed, shown)) {
        value = units.unscale(shown);
        return value == DBL_MAX ? NumberEntry::Unreadable : NumberEntry::Value;
    }
    // Keeps text without a number, such as "abc", from the units' parser.
    if (!holdsNumber(trimmed))
        return NumberEntry::Unreadable;
    value = units.unformatAndUnscale(trimmed);
    // A form the units refuse (1:75 as a duration) reads as not available: nothing to store.
    return value == DBL_MAX || value != value ? NumberEntry::Unreadable : NumberEntry::Value;
}
