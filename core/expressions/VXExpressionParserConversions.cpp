/*
 * Converts values between metric and English units by finding their tag in a table of pairs and
 * rescaling them. One routine serves both directions, a flag choosing which half of a pair is the
 * source. The frame functions apply it to x and y separately, so each axis converts by its own
 * tag.
 */
#include "expressions/VXExpressionParser.h"

#include "expressions/VXExpressionParserStatistics.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

using namespace exprstats;

namespace {

// Holds references to the global tags, which must therefore outlive the table.
struct UnitPair {
    std::string const& metric;
    std::string const& english;
};

// In the order in which the tags are tested.
UnitPair const* unitPairs(size_t& count)
{
    static UnitPair const pairs[] = {{uKM, uMI},   {uPACEKM, uPACEMI},     {uMETERS, uFT}, {uKG, uLB},
                                     {uKPH, uMPH}, {uCELSIUS, uFAHRENHEIT}, {uCM, uIN}};
    count = sizeof pairs / sizeof pairs[0];
    return pairs;
}

// The target reports the outcome: empty for unusable units, the old tag when nothing was
// converted, the partner's tag otherwise. Converting uKM to English gives uMI, while a tag already
// English matches no source and passes through unchanged.
VXVector convert(VXVector const& values, VXVector const& units, std::string& target, bool toEnglish)
{
    target.clear();
    if (!usableUnits(&units))
        return values;
    std::string const tag = units.stringValue(0);
    size_t count = 0;
    UnitPair const* pairs = unitPairs(count);
    for (size_t i = 0; i < count; ++i) {
        std::string const& from = toEnglish ? pairs[i].metric : pairs[i].english;
        if (tag != from)
            continue;
        VXDocumentHost* app = theDocumentHost();
        if (!app)
            break;
        target = toEnglish ? pairs[i].english : pairs[i].metric;
        VXUnits const* source = app->unitsWithTag(tag);
        VXUnits const* destination = app->unitsWithTag(target);
        // Values leave the source units before entering the destination units, so no factor per
        // pair is needed.
        return values.unscaleV(*source).scaleV(*destination);
    }
    target = tag;
    return values;
}

// Only x, y and their units reach the new frame, which the caller owns. An axis without usable
// units keeps its values but gets no units vector.
VXDataFrame* convertFrame(VXDataFrame const* a, bool toEnglish)
{
    auto* R = new VXDataFrame;
    for (char const* axis : {"x", "y"}) {
        std::string const name = axis;
        std::string const unitsName = "units" + name;
        VXVector const* values = vectorOf(a, name);
        if (!values)
            continue;
        VXVector const* units = vectorOf(a, unitsName);
        if (!usableUnits(units)) {
            R->addVector(name, *values);
            continue;
        }
        std::string target;
        R->addVector(name, convert(*values, *units, target, toEnglish));
        R->addVector(unitsName, unitVector(target));
    }
    return R;
}

} // namespace

VXVector VXExpressionParser::toEnglish(VXVector const& values, VXVector const& units, std::string& target)
{
    return convert(values, units, target, true);
}

VXVector VXExpressionParser::toMetric(VXVector const& values, VXVector const& units, std::string& target)
{
    return convert(values, units, target, false);
}

VXDataFrame* VXExpressionParser::english(VXDataFrame const* a)
{
    return convertFrame(a, true);
}

VXDataFrame* VXExpressionParser::metric(VXDataFrame const* a)
{
    return convertFrame(a, false);
}
