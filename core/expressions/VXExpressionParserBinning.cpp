/*
 * Sums how much of the x axis a series spends in each range of its y values, or hands text choices
 * to exprlevels::levelBins. The second operand decides: numbers select bins of equal width,
 * strings select levels. Operand and unit checks come before the validation exit, so validation
 * reports them too, while no sample is read until after it. A numeric result swaps the axes: the
 * sums become y in elapsed-time units, and the range labels become x, tagged with the old y units.
 */
#include "expressions/VXExpressionParser.h"

#include "expressions/VXExpressionParserStatistics.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <cmath>

using namespace exprstats;

namespace {

// More bins than this are refused: a tiny width against a wide spread of values would
// otherwise make millions of bins and labels.
constexpr double kMaxBins = 100000;

VXDataFrame* typedEmpty(std::string const& unitsy, std::string const& unitsx)
{
    auto* R = new VXDataFrame;
    R->addVector("y", VXVector());
    R->addVector("unitsy", unitVector(unitsy));
    R->addVector("x", VXVector());
    R->addVector("unitsx", unitVector(unitsx));
    return R;
}

} // namespace

VXDataFrame* VXExpressionParser::bin(VXDataFrame const* a, VXDataFrame const* b)
{
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    VXVector const* x = vectorOf(a, "x");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    VXVector const* choice = vectorOf(b, "y");
    bool const complete = y && x && choice;
    bool const byValue = complete && choice->hasNumbers();
    bool const byLevel = complete && !byValue && choice->hasStrings();
    if (!byValue && !byLevel) {
        errorText = "Unrecognized arguments to bin";
        return nullptr;
    }
    if (!usableUnits(unitsx) || !usableUnits(unitsy)) {
        errorText = translate("Internal error.");
        return nullptr;
    }
    std::string const seriesUnitsx = unitsx->stringValue(0);
    std::string const seriesUnitsy = unitsy->stringValue(0);

    if (byLevel) {
        if (validateMode)
            return typedEmpty(seriesUnitsx, uNONE);
        return exprlevels::levelBins(errorText, exprdocs::levelSubject(document, rangeItem), *y, *x, seriesUnitsx,
                                     *choice);
    }

    std::string const timeTag = exprdocs::elapsedTimeTag(document);
    if (validateMode)
        return typedEmpty(seriesUnitsx, seriesUnitsy);

    // Zero, NA or several numbers leave width at NA, which selects the single bin; a negative
    // width passes through here and is refused below.
    double const width = choice->length() == 1 && choice->value(0) != 0 ? choice->value(0) : NA;
    double const lowest = y->minV().value(0);
    if (lowest == NA)
        return nullptr;
    if (width != NA && width < 0) {
        errorText = translate("Bin width must be greater than 0.");
        return nullptr;
    }

    // Without a usable width every available sample goes into the one bin "All".
    double start = lowest;
    unsigned int N = 1;
    if (width != NA) {
        double const highest = y->maxV().value(0);
        // Starting at a multiple of the width puts the edges on multiples too: for values from 120
        // to 310 and width 50, start is 100, spread is 4.2 and N is 5, the last bin being 300 to
        // 350.
        start = std::floor(lowest / width) * width;
        double const spread = (highest - start) / width;
        // The negated test also refuses a NaN spread, before it is converted to unsigned.
        if (!(spread < kMaxBins)) {
            errorText = translate("Too many bins for this width.");
            return nullptr;
        }
        N = roundDownToUnsigned(spread) + 1;
    }

    std::vector<double> values;
    std::vector<unsigned char> available;
    readAvailable(*y, values, available);
    std::vector<double> steps;
    xSteps(*x, static_cast<unsigned int>(values.size()), steps);
    std::vector<double> sums(N, 0.0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (!available[i])
            continue;
        // A value on an edge belongs to the bin above it: 200 gives (200 - 100) / 50 = 2, the bin
        // from 200 to 250. The test against N keeps a rounding error from writing past the end of
        // sums.
        unsigned int const k = width == NA ? 0 : roundDownToUnsigned((values[i] - start) / width);
        if (k < N)
            addStep(sums[k], steps[i]);
    }

    std::vector<std::string> labels(N);
    // This also covers a given width that puts all values into one bin, such as 500 for values
    // from 120 to 310.
    if (N == 1) {
        labels[0] = "All";
    } else {
        VXDocumentHost* app = theDocumentHost();
        VXUnits const* units = app ? app->unitsWithTag(seriesUnitsy) : nullptr;
        for (unsigned int i = 0; i < N; ++i) {
            double const from = start + width * i;
            double const to = start + width * (i + 1);
            labels[i] = units ? units->format(from, VXUnits::kUnitsRounding) + " - " +
                                    units->format(to, VXUnits::kUnitsRounding)
                              : std::string();
        }
    }
    auto* R = new VXDataFrame;
    R->addVector("y", numberVector(sums));
    R->addVector("unitsy", unitVector(timeTag));
    VXVector* labelVector = R->createStringVector("x", N, N);
    labelVector->setStringValues(0, N, labels.data());
    R->addVector("unitsx", unitVector(seriesUnitsy));
    return R;
}
