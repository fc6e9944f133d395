/*
 * Computes the axis ranges of a plot from raw sample arrays. computeX and computeY fetch the
 * vector's values once and run the static helpers over them; numberExtents forwards to a free
 * function. A vector they cannot use leaves the earlier results in place, so callers start from a
 * new object when they need the defaults.
 */
#include "drawing/VXPlotExtents.h"
#include "runtime/VXTargetClones.h"

#include "data/VXVector.h"
#include "runtime/VXNumbers.h"

#include <vector>

namespace {

constexpr double kNA = DBL_MAX;

} // namespace

namespace {

// A free function: clang builds no clones of member functions.
VX_TARGET_CLONES void extentsOf(double const* values, size_t count, double shift, double& minimum, double& maximum)
{
    // NA is the largest double, so it never wins the minimum; the maximum masks it out.
    double lo = kNA;
    double hi = -kNA;
    for (size_t i = 0; i < count; ++i) {
        double const v = values[i];
        lo = v < lo ? v : lo;
        // Values 5, DBL_MAX and 2 with shift 1 give lo 2 and hi 5, hence 3 and 6; the shift moves
        // all samples alike and can wait until the end.
        double const h = v == kNA ? -kNA : v;
        hi = h > hi ? h : hi;
    }
    if (lo == kNA) {
        minimum = kNA;
        maximum = kNA;
        return;
    }
    minimum = lo + shift;
    maximum = hi + shift;
}

} // namespace

void VXPlotExtents::numberExtents(double const* values, size_t count, double shift, double& minimum, double& maximum)
{
    extentsOf(values, count, shift, minimum, maximum);
}

double VXPlotExtents::smallestPositive(double const* values, size_t count, double shift)
{
    double best = kNA;
    for (size_t i = 0; i < count; ++i) {
        if (values[i] == kNA)
            continue;
        // Here the shift has to come before the sign test: -1 with shift 2 counts as 1.
        double const v = values[i] + shift;
        if (v > 0 && v < best)
            best = v;
    }
    return best;
}

bool VXPlotExtents::isAscending(double const* values, size_t count)
{
    for (size_t i = 1; i < count; ++i) {
        double const a = values[i - 1];
        double const b = values[i];
        // Equal neighbours, as in 1, 1, 2, still count as ascending.
        if (a > b && a != kNA && b != kNA && !almostEqual(a, b))
            return false;
    }
    return true;
}

void VXPlotExtents::computeX(VXVector const& x, double shiftX)
{
    if (x.hasNumbers()) {
        std::vector<double> const v = x.values();
        xAscending = isAscending(v.data(), v.size());
        minLogX = smallestPositive(v.data(), v.size(), shiftX);
        numberExtents(v.data(), v.size(), shiftX, minX, maxX);
    } else if (x.hasStrings() && x.length() > 0) {
        minX = 0;
        maxX = x.length() - 1.0;
    }
}

void VXPlotExtents::computeY(VXVector const& y, double shiftY)
{
    if (!y.hasNumbers())
        return;
    std::vector<double> const v = y.values();
    numberExtents(v.data(), v.size(), shiftY, minY, maxY);
}
