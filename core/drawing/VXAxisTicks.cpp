/*
 * Computes axis steps, tick positions and tidy labels without keeping any state. One group of
 * functions picks a step from the range and the room or from a table; two generators then list
 * ticks, one counting on from the minimum, the other landing on whole multiples of the step. A
 * step that can't be had comes back as the not-available value or 0, which callers must tell from
 * a real step.
 */
#include "drawing/VXAxisTicks.h"

#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__APPLE__)
#include <xlocale.h>
#else
#include <langinfo.h>
#endif
#include <locale.h>

namespace {

constexpr double kNA = DBL_MAX;

constexpr double timeSteps[] = {1,   2,   5,    10,   15,   30,    60,    120,  300,
                                600, 900, 1800, 3600, 7200, 18000, 36000, 86400};

} // namespace

double const VXAxisTicks::durationTable1[] = {1,    2,    5,    10,    20,    40,    60,     120,    300, 600,
                                              1200, 2400, 3600, 7200, 18000, 36000, 72000, 144000, kNA};
double const VXAxisTicks::durationTable2[] = {1, 5, 20, 60, 300, 1200, 3600, 18000, 72000, 144000, kNA};
double const VXAxisTicks::durationTable3[] = {1, 60, 3600, 144000, kNA};

// Casting a finite double beyond the float range is undefined, hence the tests first. NaN fails
// both and stays NaN.
float VXAxisTicks::toPixel(double position)
{
    if (position > FLT_MAX)
        return INFINITY;
    if (position < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(position);
}

double VXAxisTicks::valueStep(double range, double height, double lineHeight, int rounding)
{
    // The negated comparisons also catch NaN, which a plain range <= 0 would let through.
    if (almostEqual(range, 0) || almostEqual(lineHeight, 0) || !(range > 0) || !(lineHeight > 0) ||
        !std::isfinite(height))
        return kNA;
    // Each label gets one and a half line heights: 150 pixels with lines of 10 give n = 10.
    int const n = roundDownToInt(height / lineHeight / 1.5);
    if (n < 2)
        return kNA;
    if (n == 2)
        return range;
    // Room for more than six labels counts only by its logarithm. For n = 10 that is 6 + 2 labels,
    // so 7 intervals; a range of 100 then gives raw = 14.3, p = 10, m = 1 and a step of 10.
    int const base = std::min(n, 6);
    int const extra = n > 6 ? static_cast<int>(std::floor(std::log2(n - 6.0))) : 0;
    double const raw = range / (base + extra - 1);
    double const p = std::pow(10.0, std::floor(std::log10(raw)));
    double m = std::floor(raw / p + 0.5);
    if (m > 5)
        m = 10;
    else if (m > 2)
        m = 5;
    else if (m > 1)
        m = 2;
    double step = m * p;
    double const finest = vxunits::power10(rounding);
    if (finest > step)
        step = finest;
    return step;
}

double VXAxisTicks::timeStep(double rawStep)
{
    // The table must stay ascending, since the first entry that is large enough wins: 45 gives 60.
    for (double s : timeSteps) {
        if (s >= rawStep)
            return s;
    }
    return 0;
}

std::vector<double> VXAxisTicks::valueTicks(double minimum, double maximum, double step)
{
    std::vector<double> ticks;
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(step > 0))
        return ticks;
    for (double v = minimum; v <= maximum && ticks.size() < maxTicks;) {
        ticks.push_back(v);
        double const next = roundToDouble(v + step, -6);
        // A step below the six-decimal rounding, or lost in the magnitude of v, ends the ticks.
        if (!(next > v))
            break;
        v = next;
    }
    return ticks;
}

std::vector<double> VXAxisTicks::multipleTicks(double minimum, double maximum, double step)
{
    std::vector<double> ticks;
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(step > 0))
        return ticks;
    // Each tick is its own multiple of the step, so zero is exactly zero and no sum drifts; an
    // end a rounding error away from a multiple (1.0 / 0.1) still counts as one.
    constexpr double slack = 1e-9;
    // From 0.25 to 1 in steps of 0.1 the first multiple is 3 and the count 10 - 3 + 1 = 8, so the
    // ticks run from 0.3 to 1.
    double const firstMultiple = std::ceil(minimum / step - slack);
    double const count = std::floor(maximum / step + slack) - firstMultiple + 1;
    if (!(count >= 1))
        return ticks;
    // Compared as a double, because a huge count would not fit the cast to size_t.
    size_t const n = count < static_cast<double>(maxTicks) ? static_cast<size_t>(count) : maxTicks;
    ticks.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        double const v = (firstMultiple + static_cast<double>(i)) * step;
        ticks.push_back(v == 0 ? 0.0 : v); // never -0
    }
    return ticks;
}

std::string VXAxisTicks::trimDecimalZeros(std::string const& label)
{
#if defined(__APPLE__)
    struct lconv const* lc = localeconv_l(uselocale(nullptr));
    char const* radix = lc ? lc->decimal_point : nullptr;
#else
    char const* radix = nl_langinfo(RADIXCHAR); // the thread's locale, as the units format
#endif
    std::string const point = radix && *radix ? radix : ".";
    size_t const at = label.rfind(point);
    if (at == std::string::npos)
        return label;
    size_t const fraction = at + point.size();
    // Only digits after the point are decimals.
    for (size_t i = fraction; i < label.size(); ++i)
        if (label[i] < '0' || label[i] > '9')
            return label;
    size_t end = label.size();
    while (end > fraction && label[end - 1] == '0')
        --end;
    // When no decimal is left the point goes too: "3.00" becomes "3".
    return label.substr(0, end == fraction ? at : end);
}
