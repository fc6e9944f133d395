// Training load: an exponentially weighted daily average of the loads with a time constant.
#include "evaluators/VXAthleteExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXRangeItemBase.h"

#include <cfloat>
#include <memory>

VXDataFrame* VXAthleteExpressionParser::tl(VXDataFrame const* loads, VXDataFrame const* constant)
{
    if (!rangeItem || rangeItem->length() == DBL_MAX || rangeItem->from() == DBL_MAX || rangeItem->length() < 1) {
        errorText = translate("Internal error. Range must be one or more days in length.");
        return nullptr;
    }
    VXVector const* k = constant ? constant->vectorByName("y") : nullptr;
    // A negative constant would make the load grow without bound instead of averaging.
    if (!k || k->length() != 1 || almostEqual(k->value(0), 0) || k->value(0) < 0 ||
        k->value(0) == VXVector::notAvailable) {
        errorText = translate("Training load constant must be non-zero.");
        return nullptr;
    }
    std::string const dateTag = document ? document->unitsForVariable(vDATE)->tag() : uDATE;
    std::string const loadTag = document ? document->unitsForVariable(vTL)->tag() : uNONE;
    if (validateMode == 1) {
        auto* frame = new VXDataFrame();
        frame->addVector("y", VXVector());
        frame->addVector("unitsy", VXVector::repV(1, loadTag));
        frame->addVector("x", VXVector());
        frame->addVector("unitsx", VXVector::repV(1, dateTag));
        return frame;
    }
    double const factor = 1.0 / k->value(0);

    VXVector const* lx = loads ? loads->vectorByName("x") : nullptr;
    VXVector const* ly = loads ? loads->vectorByName("y") : nullptr;
    if (!lx || !ly || lx->length() == 0)
        return nullptr;

    // The grid covers the athlete's whole history and 90 days beyond: the same copy of the range
    // "all" that the loads were evaluated over, so a rebuild of the athlete's ranges on another
    // thread can neither pull it away nor give the grid other dates than the loads.
    VXRangeItemBase const* const all = athlete() ? wholeRange() : nullptr;
    if (!all || all->from() == DBL_MAX || all->length() == DBL_MAX || all->length() > 80000) {
        errorText = translate("Internal error. Range must be one or more days in length.");
        return nullptr;
    }
    unsigned int const start = roundToUnsigned(all->from());
    unsigned int const days = roundToUnsigned(all->length()) + 90;
    std::vector<double> gridY(days, VXVector::notAvailable);

    std::vector<double> const xs = lx->values();
    std::vector<double> const ys = ly->values();
    size_t const n = std::min(xs.size(), ys.size());
    unsigned int d = roundDownToUnsigned(xs[0]);
    unsigned int g = 0;
    while (g < days && start + g < d)
        gridY[g++] = 0;
    unsigned int const lastGridDay = start + days - 1;
    double load = 0;
    size_t r = 0;
    for (; g < days && d <= lastGridDay; ++d) {
        double daily = 0;
        while (r < n && roundDownToUnsigned(xs[r]) <= d) {
            double const v = trainingStressOrNA(ys[r]);
            if (v != VXVector::notAvailable)
                daily += v;
            ++r;
        }
        load += (daily - load) * factor;
        if (start + g == d)
            gridY[g++] = load;
    }

    // The part of the grid inside the evaluated range.
    double const from = rangeItem->from();
    double const to = from + rangeItem->length();
    auto result = std::make_unique<VXDataFrame>();
    VXVector* rx = result->createVector("x", 0, 0);
    VXVector* ry = result->createVector("y", 0, 0);
    for (unsigned int i = 0; i < days; ++i) {
        double const day = start + i;
        if (day >= from && day < to) {
            rx->add(day);
            ry->add(gridY[i]);
        }
    }
    result->addVector("unitsx", VXVector::repV(1, dateTag));
    result->addVector("unitsy", VXVector::repV(1, loadTag));
    return result.release();
}
