// One value per calendar period of the evaluated range: avg, count, max, min and sum.
#include "evaluators/VXAthleteExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXDateRange.h"
#include "vocabulary/VXDateUnits.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXRangeItemBase.h"

#include <cfloat>
#include <memory>

namespace {

// Indexed by the period number that group works out, so the order must match its list of names:
// day, week, month, year.
char const* const kPeriodTags[] = {"DATE", "WEEK", "MONTH", "YEAR"};

} // namespace

// Wraps the aggregate's name in a frame of one string, the form in which group expects it. The
// frame lives on the stack and has to last only for the call.
VXDataFrame* VXAthleteExpressionParser::aggregateBy(VXDataFrame const* data, VXDataFrame const* period,
                                                    char const* aggregate)
{
    VXDataFrame name;
    name.createStringVector("y", 1, 0)->add(std::string(aggregate));
    return group(data, period, &name);
}

// This function and the four after it are entries of kAthleteFunctions and differ only in the name
// they pass on. group compares that name exactly, so the spelling must agree on both sides.
VXDataFrame* VXAthleteExpressionParser::avg(VXDataFrame const* data, VXDataFrame const* period)
{
    return aggregateBy(data, period, "avg");
}

VXDataFrame* VXAthleteExpressionParser::count(VXDataFrame const* data, VXDataFrame const* period)
{
    return aggregateBy(data, period, "count");
}

VXDataFrame* VXAthleteExpressionParser::maxval(VXDataFrame const* data, VXDataFrame const* period)
{
    return aggregateBy(data, period, "max");
}

VXDataFrame* VXAthleteExpressionParser::minval(VXDataFrame const* data, VXDataFrame const* period)
{
    return aggregateBy(data, period, "min");
}

VXDataFrame* VXAthleteExpressionParser::sum(VXDataFrame const* data, VXDataFrame const* period)
{
    return aggregateBy(data, period, "sum");
}

// Returns a new frame with one row for each period of the range, including periods without data,
// or null on failure. Dates and range are converted to the same whole period numbers, and a single
// walk over the rows then collects each period's values. errorText is set for a bad period or
// range, but not for incomplete input frames.
VXDataFrame* VXAthleteExpressionParser::group(VXDataFrame const* data, VXDataFrame const* period,
                                              VXDataFrame const* aggregate)
{
    std::string how;
    // Anything but a single string leaves the name empty. A name that matches no aggregate yields
    // notAvailable in each row.
    if (VXVector const* a = aggregate ? aggregate->vectorByName("y") : nullptr; a && a->length() == 1 && a->hasStrings())
        how = a->stringValue(0);

    VXVector const* x = data ? data->vectorByName("x") : nullptr;
    VXVector const* ux = data ? data->vectorByName("unitsx") : nullptr;
    VXVector const* y = data ? data->vectorByName("y") : nullptr;
    VXVector const* uy = data ? data->vectorByName("unitsy") : nullptr;
    if (!x || !ux || !y || !uy || ux->length() != 1 || uy->length() != 1)
        return nullptr;
    VXVector const* p = period ? period->vectorByName("y") : nullptr;
    if (!p || p->length() != 1)
        return nullptr;
    // 4 means that no period was recognised. A text sets 0 to 3 by its place in the list, so
    // "month" gives 2; a number is taken as that index directly, so 1 means week.
    unsigned int number = 4;
    if (p->hasStrings()) {
        std::string const periodName = lowercase(p->stringValue(0));
        char const* const names[] = {"day", "week", "month", "year"};
        for (unsigned int k = 0; k < 4; ++k) {
            if (periodName == names[k])
                number = k;
        }
    } else {
        number = roundToUnsigned(p->value(0));
    }
    if (number >= 4) {
        errorText = translate("Second argument must be day, week, month or year.");
        return nullptr;
    }
    std::string const tag = kPeriodTags[number];
    std::string const unitsY = uy->stringValue(0);

    auto result = std::make_unique<VXDataFrame>();
    // The empty result still carries both units, so an enclosing expression can be checked without
    // data. It comes before the range test, so validation needs no range.
    if (validateMode == 1 || x->length() == 0 || y->length() == 0) {
        result->addVector("x", VXVector());
        result->addVector("unitsx", VXVector::repV(1, tag));
        result->addVector("y", VXVector());
        result->addVector("unitsy", VXVector::repV(1, unitsY));
        return result.release();
    }
    // The period axis comes from the range: without one whose days are known there is none.
    if (!rangeItem || rangeItem->from() == DBL_MAX || rangeItem->length() == DBL_MAX || rangeItem->length() < 1 ||
        rangeItem->from() + rangeItem->length() > 80000) {
        errorText = translate("Internal error. Range must be one or more days in length.");
        return nullptr;
    }

    unsigned int const firstDay = roundToUnsigned(rangeItem->from());
    // The range ends before from + length, hence the minus one: from 45000 with length 7 covers
    // the days 45000 to 45006.
    unsigned int const lastDay = roundToUnsigned(rangeItem->from() + rangeItem->length() - 1);
    VXDateRange const days{VXDate(firstDay), VXDate(lastDay)};
    VXDateUnits const units(tag, std::string());
    // Rounding down gives the period that contains the day, so a period only partly inside the
    // range at either end still gets its row.
    double const firstPeriod = roundDownToDouble(units.scale(firstDay));
    double const lastPeriod = roundDownToDouble(units.scale(days.to().serial()));
    // First period 10 and last period 12 give the axis 10, 11, 12 and thus three rows.
    VXVector const axis = lastPeriod >= firstPeriod ? VXVector::seqV(firstPeriod, lastPeriod, 1) : VXVector();
    unsigned int const rows = axis.length();
    result->addVector("x", axis);
    result->addVector("unitsx", VXVector::repV(1, tag));
    VXVector* out = result->createVector("y", rows, rows);
    result->addVector("unitsy", VXVector::repV(1, unitsY));

    std::vector<double> const xs = x->values();
    std::vector<double> const ys = y->values();
    // Date and value are read in pairs, so the shorter vector sets the limit.
    size_t const n = std::min(xs.size(), ys.size());
    std::vector<double> periods(n);
    for (size_t r = 0; r < n; ++r)
        periods[r] = roundDownToUnsigned(units.scale(xs[r]));

    // Kept across the periods and never moved back, so the whole walk takes one pass and relies on
    // rows in date order. Rows in periods 10, 10 and 12 on the axis 10 to 12 give two rows to the
    // first period, none to the second and one to the third.
    size_t r = 0;
    for (unsigned int k = 0; k < rows; ++k) {
        double const lower = axis.value(k);
        // The last period has no successor to end it, so a large constant serves as its upper
        // bound.
        double const upper = k + 1 < rows ? axis.value(k + 1) : 4294967295.0;
        // Rows below this period (out of order, or before the range) are passed over by every
        // aggregate, so that one of them cannot hold back the rows behind it.
        while (r < n && periods[r] < lower)
            ++r;
        double total = 0, counted = 0;
        // Starting at the opposite extremes lets the first value of the period replace them.
        double high = -DBL_MAX, low = DBL_MAX;
        while (r < n && periods[r] >= lower && periods[r] < upper) {
            double const v = ys[r];
            bool const na = v == VXVector::notAvailable;
            if (how == "count") {
                // count is the number of values that differ from zero, not the number of rows: 0,
                // 3 and 5 count as 2.
                if (!almostEqual(v, 0))
                    counted += 1;
            } else if (how == "sum") {
                if (!na)
                    total += v;
            } else if (how == "max") {
                high = std::max(high, v);
            } else if (how == "min") {
                low = std::min(low, v);
            } else if (!na) {
                // Used for avg. Skipping a missing value in both the sum and the divisor keeps it
                // from pulling the average down: 100, missing and 50 give 150 / 2 = 75.
                total += v;
                counted += 1;
            }
            ++r;
        }
        // A period without rows gives 0 for count and sum, but notAvailable for avg and max, so no
        // average is divided by zero.
        double value = VXVector::notAvailable;
        if (how == "count")
            value = counted;
        else if (how == "sum")
            value = total;
        else if (how == "max")
            value = high == -DBL_MAX ? VXVector::notAvailable : high;
        else if (how == "min")
            value = low;
        else if (how == "avg")
            value = counted == 0 ? VXVector::notAvailable : total / counted;
        out->set(k, value);
    }
    // Until here the unique_ptr frees the frame on an early return; from here on it belongs to the
    // caller.
    return result.release();
}
