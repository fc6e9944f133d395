/*
 * Finds the sample nearest to a point or a value, and the place where a sample is drawn. Texts
 * take their index as position, and DBL_MAX marks an unavailable value. Pixel searches go through
 * the axes and the shift, while value searches compare unshifted data in the axes' own units.
 * Scatter searches scan all samples; line searches look at x alone and lean on the vector's own
 * lookup.
 */
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr double kNA = DBL_MAX;

// A sample's value as the plot places it: the number, or its index for text values.
double valueOf(VXVector const& v, unsigned int i)
{
    if (v.hasNumbers())
        return v.value(i);
    if (v.hasStrings())
        return i;
    return kNA;
}

// The values of a vector as positions, in one storage read: numbers as they are, texts by index
// ("--" not available), anything else not available.
std::vector<double> positionsOf(VXVector const& v, unsigned int n)
{
    std::vector<double> out(n, kNA);
    if (v.hasNumbers()) {
        v.values(0, n, out.data());
    } else if (v.hasStrings()) {
        for (unsigned int i = 0; i < n; ++i)
            out[i] = v.isNA(i) ? kNA : i;
    }
    return out;
}

} // namespace

VXPoint VXPlotContent::pointAtIndex(unsigned int i) const
{
    unsigned int const n = std::min(_x.length(), _y.length());
    if (i >= n)
        return maxPoint;
    double const xv = valueOf(_x, i);
    double const yv = valueOf(_y, i);
    // The shift is added before scaling. A missing value or axis sets only its own coordinate to
    // FLT_MAX; the other is still computed.
    float const px = xv == kNA || !_xAxis ? FLT_MAX : _xAxis->scale(xv + _shift.x());
    float const py = yv == kNA || !_yAxis ? FLT_MAX : _yAxis->scale(yv + _shift.y());
    return VXPoint(px, py);
}

bool VXPlotContent::valueAtIndex(unsigned int i, double& x, std::string& xTag, double& y, std::string& yTag) const
{
    // Failure sets all four outputs too, so callers read no stale values.
    if (i >= _y.length() || !_y.hasNumbers()) {
        x = kNA;
        xTag = uINVALID;
        y = kNA;
        yTag = uINVALID;
        return false;
    }
    if (i < _x.length()) {
        x = _x.hasNumbers() ? _x.value(i) : i;
        xTag = xUnitsTag();
    } else {
        // With y present but x too short, the call still succeeds and reports x as not available
        // with an invalid tag.
        x = kNA;
        xTag = uINVALID;
    }
    y = _y.value(i);
    yTag = yUnitsTag();
    return true;
}

unsigned int VXPlotContent::indexClosestToPoint(bool scatter, VXPoint const& point, unsigned int hint,
                                                double& distance) const
{
    // Both helpers use the axis pointers unchecked, so this test has to come first.
    if (!hasUsableAxes())
        return notFound;
    return scatter ? scatterClosestToPoint(point, distance) : lineClosestToPoint(point, hint, distance);
}

unsigned int VXPlotContent::scatterClosestToPoint(VXPoint const& point, double& distance) const
{
    unsigned int const n = std::min(_x.length(), _y.length());
    std::vector<double> const xs = positionsOf(_x, n);
    std::vector<double> const ys = positionsOf(_y, n);
    std::vector<float> px(n), py(n);
    _xAxis->scaleValues(xs.data(), n, _shift.x(), px.data());
    _yAxis->scaleValues(ys.data(), n, _shift.y(), py.data());
    double best = kNA;
    unsigned int index = notFound;
    for (unsigned int i = 0; i < n; ++i) {
        // Tested on the unscaled values, because the float pixels cannot hold the DBL_MAX marker.
        if (xs[i] == kNA || ys[i] == kNA)
            continue;
        float const dx = std::fabs(px[i] - point.x());
        float const dy = std::fabs(py[i] - point.y());
        // The larger difference alone is a lower bound of the distance.
        if (best == kNA || std::max(dx, dy) < best) {
            double const d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            if (d < best) {
                best = d;
                index = i;
            }
        }
    }
    distance = best;
    return index;
}

unsigned int VXPlotContent::lineClosestToPoint(VXPoint const& point, unsigned int hint, double& distance) const
{
    // The pixel goes back to a data value and the shift comes off, since _x is stored unshifted:
    // an axis value of 12 with shift 2 searches for 10.
    double const xv = _xAxis->unscale(point.x()) - _shift.x();
    unsigned int const n = _x.length();

    // The hint is kept when its neighbours bracket xv and neither is nearer. With x values 1, 2,
    // 4, xv 2.4 and hint 1, the distance 0.4 beats 1.4 and 1.6, so 1 is returned without a search.
    // A hint of notFound is never below n and skips this.
    if (hint < n && (_x.hasNumbers() || _x.hasStrings())) {
        double const here = std::fabs(valueOf(_x, hint) - xv);
        bool const leftOk =
            hint == 0 || (valueOf(_x, hint - 1) <= xv && here <= std::fabs(valueOf(_x, hint - 1) - xv));
        bool const rightOk =
            hint == n - 1 || (valueOf(_x, hint + 1) >= xv && here <= std::fabs(valueOf(_x, hint + 1) - xv));
        if (leftOk && rightOk) {
            distance = here;
            return hint;
        }
    }

    if (_x.hasNumbers()) {
        unsigned int const index = _x.findClosestTo(xv);
        distance = index == notFound ? static_cast<double>(FLT_MAX) : std::fabs(_x.value(index) - xv);
        return index;
    }
    if (_x.hasStrings()) {
        unsigned int const index = roundToUnsigned(xv);
        // Right of the last category there is nothing to find.
        if (index >= n)
            return notFound;
        distance = std::fabs(index - xv);
        return index;
    }
    return notFound;
}

unsigned int VXPlotContent::indexClosestToValue(double x, std::string const& xTag, double y,
                                                std::string const& yTag) const
{
    if (!hasUsableAxes())
        return notFound;

    if (isScatter()) {
        // Distances here mix raw x and y data units, so both tags have to match the axes before
        // numbers are compared.
        if (x == kNA || y == kNA || xTag != xUnitsTag() || yTag != yUnitsTag())
            return notFound;
        unsigned int const n = _x.length();
        std::vector<double> const xs = positionsOf(_x, n);
        std::vector<double> const ys = positionsOf(_y, n);
        double best = kNA;
        unsigned int index = notFound;
        for (unsigned int i = 0; i < n; ++i) {
            if (xs[i] == kNA || ys[i] == kNA)
                continue;
            double const dx = xs[i] - x;
            double const dy = ys[i] - y;
            if (best == kNA || std::max(std::fabs(dx), std::fabs(dy)) < best) {
                double const d = std::sqrt(dx * dx + dy * dy);
                if (d < best) {
                    best = d;
                    index = i;
                }
            }
        }
        return index;
    }

    if (x == kNA || xTag != xUnitsTag())
        return notFound;
    unsigned int index = notFound;
    if (_x.hasNumbers()) {
        index = _x.findClosestTo(x);
        if (index != notFound) {
            // With samples from 10 to 20, x 21 yields the last index but lies beyond its value, so
            // the result is dropped; x 9 is dropped the same way at index 0.
            unsigned int const last = _x.length() - 1;
            // A value outside the samples finds nothing.
            if ((index == last && x > _x.value(last)) || (index == 0 && x < _x.value(0)))
                index = notFound;
        }
    } else if (_x.hasStrings()) {
        index = roundToUnsigned(x);
    }
    if (index == notFound || _x.isNA(index))
        return notFound;
    return index;
}

// Looks for a matching x first and tries the day only when that fails. The y arguments play no
// part.
unsigned int VXPlotContent::indexMatchingValue(double x, std::string const& xTag, double /*y*/,
                                               std::string const& /*yTag*/) const
{
    // A single level matches every x.
    if (yUnitsTag() != uINVALID && _y.length() == 1 && _x.length() == 0)
        return 0;
    if (!hasUsableAxes() || x == kNA || xTag != xUnitsTag())
        return notFound;

    unsigned int index = notFound;
    // Ascending numbers use the vector's lookup and texts go straight to their index; unsorted
    // values are scanned, and the first almost equal one ends the loop.
    if (_extents.xAscending) {
        if (_x.hasNumbers())
            index = _x.findEqualTo(x);
        else if (_x.hasStrings())
            return roundToUnsigned(x) < _x.length() ? roundToUnsigned(x) : notFound;
    } else {
        std::vector<double> const xs = positionsOf(_x, _x.length());
        for (unsigned int i = 0; i < xs.size() && index == notFound; ++i) {
            if (xs[i] != kNA && almostEqual(xs[i], x))
                index = i;
        }
    }
    // On a date axis a sample stands for its day: a workout lies at its start time, a daily value
    // at the day's start, and both are that day's values.
    if (index == notFound && xTag == uDATE && _x.hasNumbers())
        index = indexOnDay(std::floor(x));
    return index;
}

unsigned int VXPlotContent::indexOnDay(double day) const
{
    unsigned int const n = _x.length();
    // The day is half open: for day 100, 100.0 and 100.99 belong to it, 101.0 to the next.
    auto onDay = [day](double v) { return v != kNA && v >= day && v < day + 1; };
    if (_extents.xAscending) {
        // The first sample not before the day.
        unsigned int lo = 0, hi = n;
        // With 99.9, 100.3, 100.7 and day 100, the search narrows to index 1. If all dates are
        // earlier, lo ends at n, which the return tests before reading the value.
        while (lo < hi) {
            unsigned int const mid = lo + (hi - lo) / 2;
            if (_x.value(mid) < day)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < n && onDay(_x.value(lo)) ? lo : notFound;
    }
    // Without order the first match by index wins, even if a later sample has an earlier time that
    // day.
    std::vector<double> const xs = positionsOf(_x, n);
    for (unsigned int i = 0; i < n; ++i)
        if (onDay(xs[i]))
            return i;
    return notFound;
}
