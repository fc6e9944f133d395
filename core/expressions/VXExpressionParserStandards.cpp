/*
 * Answers the expression functions for power-duration curves: a standard curve by level and
 * gender, a curve fitted to measured data, and a score of the fitted curve against the eight
 * standards. pdcurve decides by the presence of "x" whether it got a curve to fit or a level,
 * which it passes on to pdcurve2 with the athlete's gender. Curves come from
 * powerDurationCurveFit, called with level 0 for the argument's own data and 1 to 8 for a
 * standard. In validation mode the functions return empty columns with their units and skip the
 * fit.
 */
#include "expressions/VXExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "data/VXMeanMaxEntries.h"
#include "expressions/VXExpressionParserPowerDuration.h"
#include "expressions/VXExpressionParserStatistics.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXRangeItemBase.h"
#include "workout/VXWorkoutRangeItem.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace exprstats;

namespace {

// The standard levels 1 to 8, by key.
char const* const kLevelKeys[8] = {"untrained", "fair", "moderate", "good", "verygood", "excellent", "exceptional",
                                   "worldclass"};

// The level 1 to 8 an argument names, by key or by number 0 to 7; 0 when it names none.
unsigned int standardLevel(VXDataFrame const* argument)
{
    VXVector const* y = vectorOf(argument, "y");
    if (!y || y->length() != 1)
        return 0;
    if (y->hasStrings()) {
        std::string const key = lowercase(y->stringValue(0));
        for (unsigned int i = 0; i < 8; ++i) {
            if (key == kLevelKeys[i])
                return i + 1;
        }
        return 0;
    }
    if (y->hasNumbers() && !y->isNA(0)) {
        // Numbers start at 0 but levels at 1, which leaves 0 free to mean none: 3 becomes level 4,
        // the same as the key "good".
        int const k = roundToInt(y->value(0));
        if (k >= 0 && k <= 7)
            return static_cast<unsigned int>(k) + 1;
    }
    return 0;
}

// "male" or "female" by the first letter of a gender word; otherwise the word itself.
std::string genderWord(VXDataFrame const* argument)
{
    VXVector const* y = vectorOf(argument, "y");
    if (!y || y->length() != 1 || !y->hasStrings())
        return std::string();
    // Only the first letter counts after lowercasing, so "Men" and "boys" give male, "Women" and
    // "girls" female; pdcurve2 rejects a word that ends up as neither.
    std::string const word = lowercase(y->stringValue(0));
    if (word.starts_with("m") || word.starts_with("b"))
        return xMALE;
    if (word.starts_with("w") || word.starts_with("g") || word.starts_with("f"))
        return xFEMALE;
    return word;
}

// A frame whose "x" holds the duration grid up to the maximum (seconds).
std::unique_ptr<VXDataFrame> gridFrame(double maximum)
{
    VXMeanMaxEntries grid;
    grid.setMaxDuration(maximum);
    auto const n = static_cast<unsigned int>(grid.entries.size());
    std::vector<double> durations;
    durations.reserve(n);
    for (VXMeanMaxEntry const& entry : grid.entries)
        durations.push_back(entry.target);
    auto frame = std::make_unique<VXDataFrame>();
    frame->addVector("x", numberVector(durations));
    return frame;
}

// Stands in for a curve in validation mode; addCurveUnits has to follow, as no unit columns are
// set here.
VXDataFrame* shapedEmpty()
{
    auto* R = new VXDataFrame;
    R->addVector("x", VXVector());
    R->addVector("y", VXVector());
    return R;
}

void addCurveUnits(VXDataFrame* R, std::string const& unitsy)
{
    R->addVector("unitsx", unitVector(uHMSSHORT));
    R->addVector("unitsy", unitVector(unitsy));
}

// The last available duration of a curve; not available when it has none.
double longestDuration(VXVector const* x)
{
    if (!x)
        return NA;
    std::vector<double> const durations = x->values();
    // Scans from the back so that trailing gaps are passed over; this finds the longest duration
    // only if the axis ascends. The index is tested before it is decremented, so the unsigned
    // counter stops correctly after element 0 and an empty axis skips the loop.
    for (size_t i = durations.size(); i-- > 0;) {
        if (durations[i] != NA && std::isfinite(durations[i]))
            return durations[i];
    }
    return NA;
}

} // namespace

VXDataFrame* VXExpressionParser::pdcurve2(VXDataFrame const* a, VXDataFrame const* b)
{
    if (!exprpd::athleteFor(document))
        return nullptr;
    // Both arguments are resolved before the mode is looked at, so a bad level or gender is
    // already reported during validation.
    unsigned int const level = standardLevel(a);
    std::string const gender = genderWord(b);
    if (!level) {
        errorText = translate("Unrecognized standard.");
        return nullptr;
    }
    if (gender != xMALE && gender != xFEMALE) {
        errorText = translate("Unrecognized gender.");
        return nullptr;
    }
    VXDataFrame* R;
    if (validateMode) {
        R = shapedEmpty();
    } else {
        if (!rangeItem) {
            errorText = translate("Internal error. Missing range.");
            return nullptr;
        }
        // The longest recorded workout of the document and range sizes the grid; the second
        // parser's messages stay its own.
        double maximum = NA;
        {
            std::unique_ptr<VXExpressionParser> second(newInstance());
            std::unique_ptr<VXDataFrame> longest(second->evaluate("max(duration)", document, rangeItem, tags));
            VXVector const* y = longest ? longest->vectorByName("y") : nullptr;
            if (y && y->length() == 1)
                maximum = y->value(0);
        }
        // No recorded duration means no grid: the result is null without an error text.
        if (maximum == NA)
            return nullptr;
        std::unique_ptr<VXDataFrame> grid = gridFrame(maximum);
        // The grid frame holds durations but no "y"; the nonzero level asks for the standard of
        // that gender at these durations instead of a fit to measured power.
        R = grid->powerDurationCurveFit("x", "y", "", "", "params", gender, level);
        if (!R)
            return nullptr;
    }
    addCurveUnits(R, uWATTSKG);
    return R;
}

VXDataFrame* VXExpressionParser::pdcurve(VXDataFrame const* a)
{
    VXAthleteDocument* athlete = exprpd::athleteFor(document);
    if (!athlete)
        return nullptr;
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y || !unitsy || unitsy->length() != 1) {
        errorText = translate("Internal error; missing Y vector.");
        return nullptr;
    }
    // A frame with an axis is taken as a measured curve. errorText and tag are handed to
    // checkCurve, and the tag it leaves there becomes the y unit of the result.
    if (vectorOf(a, "x")) {
        std::string tag;
        if (exprpd::checkCurve(a, "Expecting mean maximal power data in watts or watts/kg as argument to pdcurve.",
                               errorText, tag) != exprpd::CurveCheck::Accepted)
            return nullptr;
        VXDataFrame* R = validateMode ? shapedEmpty()
                                      : a->powerDurationCurveFit("x", "y", "", "", "params", athlete->gender(), 0);
        if (!R)
            return nullptr;
        addCurveUnits(R, tag);
        return R;
    }
    if (y->length() != 1)
        return nullptr;
    // A level alone: the standard of the athlete's own gender.
    VXDataFrame gender;
    // The frame can live on the stack because genderWord copies the word into a string while
    // pdcurve2 runs.
    gender.createStringVector("y", 0, 0)->add(athlete->gender());
    return pdcurve2(a, &gender);
}

// Fits the athlete's curve, obtains all eight standards over the same duration grid and scores the
// model against them duration by duration. The curve has to be in watts/kg, the unit with which
// pdcurve2 also labels the standards.
VXDataFrame* VXExpressionParser::pdprofile(VXDataFrame const* a)
{
    VXAthleteDocument* athlete = exprpd::athleteFor(document);
    if (!athlete)
        return nullptr;
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y || !unitsy || unitsy->length() != 1) {
        errorText = translate("Internal error; missing Y vector.");
        return nullptr;
    }
    VXVector const* x = vectorOf(a, "x");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    if (!unitsx || unitsx->stringValue(0) != uHMSSHORT || unitsy->stringValue(0) != uWATTSKG) {
        errorText = translate("Expecting mean maximal power data in watts/kg as argument to pdprofile.");
        return nullptr;
    }
    if (validateMode) {
        VXDataFrame* R = shapedEmpty();
        addCurveUnits(R, uNONE);
        return R;
    }
    if (!rangeItem) {
        errorText = translate("Internal error. Missing range.");
        return nullptr;
    }
    // An empty curve is not reported as an error: null is returned without a text.
    if (!x || y->length() == 0)
        return nullptr;

    // A workout range's length is in seconds; an athlete range counts days, so there the curve's
    // own longest duration sizes the grid.
    double maximum = NA;
    if (dynamic_cast<VXWorkoutRangeItem const*>(rangeItem))
        maximum = rangeItem->length();
    else
        maximum = longestDuration(x);
    // An unknown or infinite length is replaced by 0 so that the grid is still built from a finite
    // number.
    if (maximum == NA || !std::isfinite(maximum))
        maximum = 0;
    std::unique_ptr<VXDataFrame> grid = gridFrame(maximum);
    VXVector const* durations = grid->vectorByName("x");

    // The fitted model and the standards are compared at the same durations: the model is
    // evaluated over the grid, not over the argument's own durations.
    std::string const& gender = athlete->gender();
    std::unique_ptr<VXDataFrame> fitted(a->powerDurationCurveFit("x", "y", "", "", "params", gender, 0, durations));
    if (!fitted)
        return nullptr;
    // Owned by smart pointers so that the early return below frees the standards already computed.
    std::array<std::unique_ptr<VXDataFrame>, 8> standards;
    std::array<std::vector<double>, 8> standardValues;
    for (unsigned int level = 1; level <= 8; ++level) {
        standards[level - 1].reset(grid->powerDurationCurveFit("x", "y", "", "", "params", gender, level));
        if (!standards[level - 1])
            return nullptr;
        standardValues[level - 1] = standards[level - 1]->vectorByName("y")->values();
    }

    // Each standard needs a y value for every grid duration, since row i is read from all eight by
    // the same index.
    unsigned int const n = durations->length();
    std::vector<double> model(n, NA);
    fitted->vectorByName("y")->values(0, n, model.data());
    std::vector<double> scores(n, NA);
    for (unsigned int i = 0; i < n; ++i) {
        double standardsHere[8];
        for (unsigned int level = 0; level < 8; ++level)
            standardsHere[level] = standardValues[level][i];
        scores[i] = exprpd::profileScore(model[i], standardsHere);
    }
    auto* R = new VXDataFrame;
    R->addVector("x", *durations);
    R->addVector("y", numberVector(scores));
    addCurveUnits(R, uNONE);
    return R;
}
