/*
 * Finds work intervals in a power series by edge detection. analyzeForIntervals drives the other
 * steps: it smooths the power at two slightly different widths, marks gradient peaks where the
 * second difference changes sign, thresholds them and pairs rises with falls into 0/1 status
 * vectors. Samples on which both widths agree are kept, disputed runs are judged by their power,
 * and intervalsList measures the final runs. The steps share no mutable state, so what matters is
 * the order in which analyzeForIntervals chains them.
 */
#include "data/VXFindIntervals.h"

#include "data/VXDataFrame.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Marks an unknown value and is tested by exact equality. It has to be kept out of sums: one would
// swamp a mean and two would overflow to infinity.
constexpr double notAvailable = DBL_MAX;
// Kernel taps: far more than any sensible window over any sensible spacing, and a bound on
// what a tiny spacing could make us allocate.
constexpr int maxTaps = 1 << 20;

using Doubles = std::vector<double>;

Doubles raw(VXVector const& v)
{
    return v.values();
}

VXVector vectorOf(Doubles const& d)
{
    auto const n = static_cast<unsigned int>(d.size());
    VXVector v = VXVector::repV(n, 0.0);
    if (n > 0)
        v.setValues(0, n, d.data());
    return v;
}

bool isZero(double x)
{
    return almostEqual(x, 0);
}

// Rounds window / a and makes the count odd, so that a kernel has a middle tap: a window of 150 at
// spacing 1 gives 150, then 151. A quotient that is not finite yields a single tap.
int tapCount(double a, double window)
{
    double const q = window / a;
    int n = std::isfinite(q) ? roundToInt(std::clamp(q, 0.0, double(maxTaps))) : 0;
    if (n % 2 == 0)
        ++n;
    return n;
}

// Visits every maximal run of non-zero values as (first, last).
template <class Visit> void forEachRun(Doubles const& v, Visit const& visit)
{
    std::size_t const n = v.size();
    std::size_t i = 0;
    while (i < n) {
        if (isZero(v[i])) {
            ++i;
            continue;
        }
        std::size_t const first = i;
        while (i < n && !isZero(v[i]))
            ++i;
        // i has already moved past the run, so the inclusive last index is i - 1. A one-sample run
        // is reported with first == last.
        visit(first, i - 1);
    }
}

// Mean and population deviation of the available values of p[first..last] (bounded by p).
void runStats(Doubles const& p, std::size_t first, std::size_t last, double& mean, double& deviation)
{
    // Both results stay unknown when no sample is available. The deviation also stays unknown when
    // squares is 0, as it is for a one-sample run.
    mean = deviation = notAvailable;
    if (first >= p.size())
        return;
    last = std::min(last, p.size() - 1);
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = first; i <= last; ++i)
        if (p[i] != notAvailable) {
            sum += p[i];
            ++count;
        }
    if (count == 0)
        return;
    mean = sum / count;
    double squares = 0;
    for (std::size_t i = first; i <= last; ++i)
        if (p[i] != notAvailable)
            squares += (p[i] - mean) * (p[i] - mean);
    if (squares > 0)
        deviation = std::sqrt(squares / count);
}

// Least-squares line through the available points of first..last, as (slope, intercept); it needs
// at least three indices. x is taken relative to x[first], so the intercept is the fitted value at
// the start of the range, not at x = 0. For x = 10, 11, 12 and y = 5, 7, 9 the sums give d = 3 * 5
// - 9 = 6, slope 2 and intercept 5.
std::pair<double, double> regression(Doubles const& x, Doubles const& y, std::size_t first, std::size_t last)
{
    std::pair<double, double> const none(notAvailable, notAvailable);
    if (last <= first + 1 || first >= x.size() || first >= y.size())
        return none;
    last = std::min({last, x.size() - 1, y.size() - 1});
    double const x0 = x[first];
    double n = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (y[i] == notAvailable)
            continue;
        double const dx = x[i] - x0;
        n += 1;
        sx += dx;
        sxx += dx * dx;
        sy += y[i];
        sxy += dx * y[i];
    }
    // d is 0 when only one point is available or all x coincide, and the slope would then divide
    // by zero.
    double const d = n * sxx - sx * sx;
    if (n == 0 || isZero(d))
        return none;
    double const slope = (n * sxy - sx * sy) / d;
    return {slope, (sy - slope * sx) / n};
}

} // namespace

int sign(double x)
{
    if (isZero(x))
        return 0;
    return x < 0 ? -1 : 1;
}

// The peak sits at tap n / 2 - 1: with 151 taps that is index 74, the same lead that
// convolveShifted drops, so a smoothed sample stays at its own index. Changing one offset means
// changing the other. scale is the normal density times the spacing, which brings the sum of the
// taps close to 1 when the window spans the curve.
VXVector buildFirGaussian(double a, double sigma, double window)
{
    int const n = tapCount(a, window);
    double const pi = 4 * std::atan(1.0);
    double const scale = a / (sigma * std::sqrt(2 * pi));
    Doubles taps(n);
    for (int i = 0; i < n; ++i) {
        double const t = a * i - a * (n / 2 - 1);
        taps[i] = scale * std::exp(-t * t / (2 * sigma * sigma));
    }
    return vectorOf(taps);
}

// Weights fall off as (1 - b)^|t| on both sides of the middle tap: with b = 0.1, a tap 2 units
// away weighs 0.81 before scaling. A larger b decays faster and so smooths less. b must be below 1
// for the logarithm to be finite.
VXVector buildISEF(double a, double b, double window)
{
    int const n = tapCount(a, window);
    double const base = std::log(1 - b);
    Doubles taps(n);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        double const t = a * i - a * (n / 2);
        taps[i] = std::exp(base * std::fabs(t));
        sum += taps[i];
    }
    // Taps that add up to 1 let a constant power keep its level, whatever b and the window are.
    for (double& tap : taps)
        tap /= sum;
    return vectorOf(taps);
}

// Full convolution, built by adding a scaled copy of the kernel at each input sample, so the
// result is longer than x by the kernel length less one. Unknown samples in x are skipped and thus
// count as 0.
VXVector convolve(VXVector const& h, VXVector const& x)
{
    Doubles const kernel = raw(h);
    Doubles const data = raw(x);
    std::size_t const total = data.size() + kernel.size();
    Doubles result(total > 0 ? total - 1 : 0, 0.0);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == notAvailable)
            continue;
        double const xi = data[i];
        double* out = result.data() + i;
        for (std::size_t j = 0; j < kernel.size(); ++j)
            out[j] += kernel[j] * xi;
    }
    return vectorOf(result);
}

// Convolution cut back to the length of x, with the kernel's lead removed so that the output lines
// up with the input.
VXVector convolveShifted(VXVector const& h, VXVector const& x)
{
    Doubles const full = raw(convolve(h, x));
    long const taps = h.length();
    // 151 taps drop 74 samples and 3 taps drop none. A single tap gives -1, which the loop treats
    // as no shift.
    long const k = taps / 2 - (taps % 2 == 1 ? 1 : 0);
    Doubles result(x.length(), 0.0);
    for (std::size_t i = 0; i < result.size(); ++i) {
        std::size_t const from = k > 0 ? i + static_cast<std::size_t>(k) : i;
        if (from < full.size())
            result[i] = full[from];
    }
    return vectorOf(result);
}

// Marks sign changes with +2 where the values go from positive to negative, -2 for the opposite
// direction and 0 elsewhere.
VXVector locateUnbiasedZeros(VXVector const& v)
{
    Doubles const values = raw(v);
    std::size_t const n = values.size();
    Doubles r(n, 0.0);
    std::vector<int> d(n, 0);
    for (std::size_t i = 1; i < n; ++i)
        d[i] = sign(values[i - 1]) - sign(values[i]);
    for (std::size_t i = 1; i < n; ++i) {
        if (d[i] == 2 || d[i] == -2) {
            // A direct change lies between two samples, and the mark goes to the one of larger
            // magnitude: 3, -1 puts +2 on the 3, while 1, -3 puts it on the -3.
            if (std::fabs(values[i - 1]) >= std::fabs(values[i]))
                r[i - 1] = d[i];
            else
                r[i] = d[i];
        } else if ((d[i] == 1 || d[i] == -1) && i >= 2 && i + 1 < n) {
            // A step onto or off zero changes the sign by only 1, so it is doubled to match a
            // direct change. In 2, 1, 0, -1, -2 the zero gets +2, and the following step to -1 is
            // skipped so that the crossing is not marked twice.
            r[i] = 2 * d[i];
            if (i + 2 < n && d[i + 1] == 1) {
                r[i + 1] = 0;
                ++i;
            }
        }
    }
    return vectorOf(r);
}

// The result is as long as the longer input, and samples without a partner stay 0.
VXVector multiplyPointForPoint(VXVector const& a, VXVector const& b)
{
    Doubles const x = raw(a);
    Doubles const y = raw(b);
    Doubles r(std::max(x.size(), y.size()), 0.0);
    std::size_t const both = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < both; ++i)
        r[i] = x[i] * y[i];
    return vectorOf(r);
}

// Triangle threshold: a line joins a histogram peak at the high end to one at the low end, and the
// bin farthest from that line gives the result. Requiring 10 bins keeps the low search area below
// the high one, so ip - il cannot be 0. Empty or constant input gives notAvailable.
double triThreshold(VXVector const& v, unsigned int bins)
{
    Doubles const values = raw(v);
    if (values.empty() || bins < 10)
        return notAvailable;
    auto const [lowest, highest] = std::minmax_element(values.begin(), values.end());
    double const lo = *lowest;
    double const width = (*highest - lo) / bins;
    if (isZero(width) || !std::isfinite(width))
        return notAvailable;
    long const k = bins;
    std::vector<double> histogram(k, 0.0);
    for (double value : values) {
        double const bin = std::floor((value - lo) / width);
        // The largest value would land on bin k, one past the end, so it is folded into the last
        // bin.
        long const index = !(bin < k - 1) ? k - 1 : (bin > 0 ? static_cast<long>(bin) : 0);
        histogram[index] += 1;
    }
    // With 64 bins l0 is 3 - 1 = 2 and p0 is 51 - 1 = 50, so the high peak is sought in bins 50 to
    // 63 and the low one from bin 2 downwards.
    long const l0 = std::max(0L, static_cast<long>(std::floor(k * double(0.05f))) - 1);
    long const p0 = static_cast<long>(std::floor(k - k * double(0.2f))) - 1;

    long ip = p0;
    for (long j = p0 + 1; j < k; ++j)
        if (histogram[j] > histogram[ip])
            ip = j;
    double const hp = histogram[ip];

    long il = l0;
    double best = histogram[l0];
    // Walks towards bin 0 and stops at the first bin at least as tall as the high peak; that bin
    // still competes for il.
    for (long j = l0; histogram[j] < hp && j > 0;) {
        --j;
        if (histogram[j] > best) {
            best = histogram[j];
            il = j;
        }
    }
    double const hl = histogram[il];

    double const m = (hp - hl) / static_cast<double>(ip - il);
    // Distance from the top of bin j to the joining line, measured at a right angle: (x, y) is
    // where the perpendicular of slope -1 / m meets it. A level line has no such slope, so the
    // height difference serves instead.
    auto distance = [&](long j) {
        double const c = histogram[j];
        if (m == 0)
            return std::fabs(hp - c);
        double const mp = -1 / m;
        double const q = hl - m * il;
        double const x = (c - mp * j - q) / (m - mp);
        double const y = m * x + q;
        return std::sqrt((x - j) * (x - j) + (y - c) * (y - c));
    };
    long chosen = -1;
    double farthest = -1;
    // Each scan starts beside the taller peak and compares strictly, so of equally distant bins
    // the one nearest that peak wins.
    if (m <= 0) {
        for (long j = il + 1; j < ip; ++j)
            if (double const d = distance(j); d > farthest) {
                farthest = d;
                chosen = j;
            }
    } else {
        for (long j = ip - 1; j > il; --j)
            if (double const d = distance(j); d > farthest) {
                farthest = d;
                chosen = j;
            }
    }
    if (chosen < 0)
        return notAvailable;
    return chosen * width;
}

namespace {

// A negative direction averages the values up to t, any other the values from t upwards. t itself
// belongs to both sides, and a side without values averages 0.
double averageOneSide(Doubles const& values, double t, int direction)
{
    double sum = 0;
    std::size_t count = 0;
    for (double x : values)
        if (direction < 0 ? x <= t : x >= t) {
            sum += x;
            ++count;
        }
    return count ? sum / count : 0;
}

} // namespace

double averageThreshold(VXVector const& v, double t, int direction)
{
    return averageOneSide(raw(v), t, direction);
}

// Starts midway between the extremes and moves the threshold to the middle of the two side
// averages until it settles. For 0, 0, 0, 2, 10 it starts at 5, the averages 0.5 and 10 move it to
// 5.25, and the next round leaves it there.
double isoDataThreshold(VXVector const& v, double tolerance, bool ignoreZeros)
{
    Doubles values = raw(v);
    if (ignoreZeros)
        std::erase_if(values, [](double x) { return isZero(x); });
    if (values.empty())
        return 0;
    double lo = DBL_MAX;
    double hi = -DBL_MAX;
    for (double x : values) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    double t = (hi - lo) / 2 + lo;
    double previous = hi;
    if (hi == t)
        return t;
    // The change is relative to t, and the round limit ends a search that keeps moving after 39
    // rounds.
    for (int round = 1; round < 40 && std::fabs((t - previous) / t) > tolerance; ++round) {
        previous = t;
        t = (averageOneSide(values, previous, -1) + averageOneSide(values, previous, 1)) / 2 + lo;
    }
    return t;
}

// In a product of gradient and crossing mark, both rising and falling edges come out positive. A
// negative product marks a place where the gradient is weakest rather than steepest, so it is
// dropped.
VXVector suppressFalseCrossings(VXVector const& v)
{
    Doubles values = raw(v);
    for (double& x : values)
        if (x < 0)
            x = 0;
    return vectorOf(values);
}

VXVector applyThreshold(VXVector const& v, double t)
{
    Doubles values = raw(v);
    for (double& x : values)
        if (std::fabs(x) < t)
            x = 0;
    return vectorOf(values);
}

// Gives the magnitudes in v the direction of r again: positive for a rise, negative for a fall,
// and 0 where r is flat.
VXVector restoreEdgeSigns(VXVector const& v, VXVector const& r)
{
    Doubles signs = raw(r);
    for (double& x : signs)
        x = sign(x);
    return multiplyPointForPoint(v, vectorOf(signs));
}

// Thins neighbouring edges of equal sign to the stronger one, the earlier winning a tie: +5, +3,
// -4, +2 becomes +5, -4, +2. A repeat in the very last position is not compared here;
// cullToPairings ignores it.
VXVector weightedPairFinder(VXVector const& v)
{
    Doubles values = raw(v);
    std::vector<std::size_t> edges;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (sign(values[i]) != 0)
            edges.push_back(i);
    // Every pass that changes something clears an edge, so the passes are bounded by the edges.
    for (bool changed = true; changed;) {
        changed = false;
        long const count = static_cast<long>(edges.size());
        long i = 0;
        auto signAt = [&](long position) { return sign(values[edges[position]]); };
        // Skips edges that already alternate, to reach the first pair of equal sign.
        while (i < count - 2 && signAt(i) != signAt(i + 1))
            ++i;
        while (i < count - 2 && signAt(i) == signAt(i + 1)) {
            double& a = values[edges[i]];
            double& b = values[edges[i + 1]];
            if (std::fabs(a) < std::fabs(b))
                a = 0;
            else
                b = 0;
            changed = true;
            ++i;
        }
        std::erase_if(edges, [&](std::size_t index) { return sign(values[index]) == 0; });
    }
    return vectorOf(values);
}

// Turns signed edges into a 0/1 status that switches on at a rise and off at the next fall: 0, +4,
// 0, -3, 0 becomes 0, 1, 1, 0, 0. Edges of the sign not being waited for, such as a fall before
// the first rise, have no effect.
VXVector cullToPairings(VXVector const& v)
{
    Doubles values = raw(v);
    int expected = 1;
    for (double& x : values) {
        if (sign(x) == expected)
            expected = -expected;
        x = expected == -1 ? 1 : 0;
    }
    return vectorOf(values);
}

// Clears a run of ones that reaches the end of the data, since no fall closed it: 0, 1, 1, 0, 1, 1
// becomes 0, 1, 1, 0, 0, 0.
VXVector kludgeNoWarmdown(VXVector const& v)
{
    Doubles values = raw(v);
    for (std::size_t i = values.size(); i > 0 && values[i - 1] == 1; --i)
        values[i - 1] = 0;
    return vectorOf(values);
}

double averageSamples(VXVector const& v)
{
    double mean, deviation;
    Doubles const values = raw(v);
    runStats(values, 0, values.empty() ? 0 : values.size() - 1, mean, deviation);
    return mean;
}

double stdDevSamples(VXVector const& v)
{
    double mean, deviation;
    Doubles const values = raw(v);
    runStats(values, 0, values.empty() ? 0 : values.size() - 1, mean, deviation);
    return deviation;
}

// Switches off runs whose mean power is below minimum. One-sample runs are left alone, and a run
// without any available power survives because its mean is DBL_MAX.
VXVector applyMinPowerandSigmaRules(VXVector const& p, VXVector const& s, double minimum)
{
    Doubles const power = raw(p);
    Doubles status = raw(s);
    Doubles const runs = status;
    forEachRun(runs, [&](std::size_t first, std::size_t last) {
        if (first >= last)
            return;
        double mean, deviation;
        runStats(power, first, last, mean, deviation);
        if (mean < minimum)
            std::fill(status.begin() + first, status.begin() + last + 1, 0.0);
    });
    return vectorOf(status);
}

// Yields the lowest mean among runs of two or more samples, with the deviation of that same run.
// Both stay notAvailable when there is no such run.
void commonMinStats(VXVector const& p, VXVector const& s, double& mean, double& deviation)
{
    mean = deviation = notAvailable;
    Doubles const power = raw(p);
    bool first = true;
    forEachRun(raw(s), [&](std::size_t from, std::size_t to) {
        if (from >= to)
            return;
        double mr, sr;
        runStats(power, from, to, mr, sr);
        if (first || mr < mean) {
            mean = mr;
            deviation = sr;
            first = false;
        }
    });
}

// Adds to s each run of d whose mean plus two deviations exceeds minimumMean: with a minimum of
// 260, a run of mean 240 and deviation 15 reaches 270 and is accepted. Rejected runs leave s as it
// was.
VXVector decideDiffStatus(VXVector const& p, VXVector const& d, VXVector const& s, double minimumMean)
{
    Doubles const power = raw(p);
    Doubles status = raw(s);
    forEachRun(raw(d), [&](std::size_t first, std::size_t last) {
        double mr, sr;
        runStats(power, first, last, mr, sr);
        // An unknown mean or deviation overflows the sum, so such a run is always accepted.
        if (mr + 2 * sr > minimumMean) {
            std::size_t const end = std::min(last + 1, status.size());
            if (first < end)
                std::fill(status.begin() + first, status.begin() + end, 1.0);
        }
    });
    return vectorOf(status);
}

// The subtraction is unsigned, so a first beyond last wraps to a large number and passes this
// test; regression then turns it down.
std::pair<double, double> linearRegression(VXVector const& x, VXVector const& y, unsigned int first, unsigned int last)
{
    if (last - first <= 1)
        return {notAvailable, notAvailable};
    return regression(raw(x), raw(y), first, last);
}

namespace {

struct Segment {
    double mean = 0;
    double slope = 0;
    double intercept = 0;
    // False when the trimmed range holds no available power; the figures are then 0 and the
    // callers ignore them.
    bool measured = false;
};

// Trims a segment's ends and measures what remains.
Segment measure(Doubles const& t, Doubles const& p, std::size_t first, std::size_t last, bool recovery)
{
    Segment segment;
    std::size_t const n = last - first;
    int cut;
    // Work and warm-up lose about 10 % at each end when n is below 60, otherwise 5 %; a recovery
    // loses nothing below 60. Work over 100..140 has n = 40 and is measured over 104..136, a
    // recovery over 100..220 over 106..214.
    if (recovery)
        cut = n < 60 ? 0 : roundToInt(n * 0.05);
    else
        cut = n < 60 ? roundToInt(n * 0.1) : roundToInt(double(float(n) * 0.05f));
    std::size_t const from = first + cut;
    std::size_t const to = last - cut;
    if (from > to)
        return segment;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = from; i <= to && i < p.size(); ++i)
        if (p[i] != notAvailable) {
            sum += p[i];
            ++count;
        }
    if (count == 0)
        return segment;
    segment.measured = true;
    segment.mean = sum / count;
    // A range too short for a line still has a mean, so slope and intercept can be notAvailable in
    // a measured segment.
    std::tie(segment.slope, segment.intercept) = regression(t, p, from, to);
    return segment;
}

} // namespace

// Splits the status into a leading warm-up and then pairs of work and recovery. With times 0 to 6
// and status 0, 0, 1, 1, 1, 0, 0 the warm-up ends at 1, the work runs from 1 to 4 and its record
// ends at 6.
void intervalsList(VXVector const& t, VXVector const& p, VXVector const& s, std::vector<VXInterval>& intervals)
{
    Doubles const times = raw(t);
    Doubles const power = raw(p);
    std::size_t const n = times.size();
    Doubles status(n);
    s.values(0, static_cast<unsigned int>(n), status.data());
    auto on = [&](std::size_t i) { return !isZero(status[i]); };

    std::size_t i = 0;
    while (i < n && !on(i))
        ++i;
    // Nothing is reported when the status is on at the first sample. Past this point i is at least
    // 1, which the times[i - 1] and times[first - 1] lookups need.
    if (i == 0)
        return;
    if (Segment const warmup = measure(times, power, 0, i - 1, false); warmup.measured) {
        VXInterval record;
        record.endTime = times[i - 1];
        record.recoveryPower = warmup.mean;
        record.recoverySlope = warmup.slope;
        record.recoveryIntercept = warmup.intercept;
        intervals.push_back(record);
    }
    while (i < n) {
        VXInterval record;
        std::size_t first = i;
        while (i < n && on(i))
            ++i;
        // Work is taken to start at the last sample before the run, so it joins the end of the
        // warm-up or recovery without a gap.
        record.workStart = times[first - 1];
        record.workEnd = times[i - 1];
        if (Segment const work = measure(times, power, first, i - 1, false); work.measured) {
            record.workPower = work.mean;
            record.workSlope = work.slope;
            record.workIntercept = work.intercept;
        }
        first = i;
        while (i < n && !on(i))
            ++i;
        if (i > first)
            if (Segment const recovery = measure(times, power, first, i - 1, true); recovery.measured) {
                record.recoveryPower = recovery.mean;
                record.recoverySlope = recovery.slope;
                record.recoveryIntercept = recovery.intercept;
            }
        // Without a recovery this equals workEnd, and the recovery figures keep their zeros.
        record.endTime = times[i - 1];
        intervals.push_back(record);
    }
}

bool analyzeForIntervals(VXDataFrame* frame, double dt, double width, double edge, std::vector<VXInterval>& intervals)
{
    if (!frame)
        return false;
    double const sigma = width * 0.1;
    double const b = edge * 0.005;
    // Kernels need a positive spacing and width and a coefficient below 1 to be finite.
    if (!(dt > 0) || !(sigma > 0) || !(b < 1) || !std::isfinite(dt) || !std::isfinite(sigma) || !std::isfinite(b))
        return false;
    VXVector const* time = frame->vectorByName(kTIME);
    VXVector const* powerVector = frame->vectorByName(kPOWER);
    if (!time || !powerVector || time->length() != powerVector->length())
        return false;
    VXVector const T(*time);
    VXVector const P(*powerVector);
    VXVector A = P.copyV(0, P.length() - 1);
    VXVector B = P.copyV(0, P.length() - 1);

    double const narrow = double(0.9f);
    double const wide = double(1.1f);
    // A gets the narrower Gaussian and the faster decay, B the wider and the slower, so A follows
    // the power more closely than B. Comparing the two later shows which edges depend on the
    // amount of smoothing.
    A = convolveShifted(buildFirGaussian(dt, sigma * narrow, 150), A);
    B = convolveShifted(buildFirGaussian(dt, sigma * wide, 150), B);
    A = convolveShifted(buildISEF(dt, b * wide, 150), A);
    B = convolveShifted(buildISEF(dt, b * narrow, 150), B);

    // The first output of a difference kernel has nothing earlier to subtract and is the plain
    // power level, which would pass for a huge edge.
    auto clearEnds = [](VXVector& v) {
        if (v.length() > 0) {
            v.set(0, 0.0);
            v.set(v.length() - 1, 0.0);
        }
    };
    // With three taps convolveShifted drops nothing, so these give x[i] - 2x[i-1] + x[i-2] and
    // x[i] - x[i-2]. Both are centred on i - 1, which is why crossings and gradients can be
    // multiplied point for point.
    VXVector const second = vectorOf({1, -2, 1});
    VXVector const first = vectorOf({1, 0, -1});
    VXVector zA = convolveShifted(second, A);
    VXVector zB = convolveShifted(second, B);
    clearEnds(zA);
    clearEnds(zB);
    zA = locateUnbiasedZeros(zA);
    zB = locateUnbiasedZeros(zB);

    // The smoothed series are overwritten here, so the second differences have to be taken first.
    A = convolveShifted(first, A);
    B = convolveShifted(first, B);
    clearEnds(A);
    clearEnds(B);
    // Keeps A's signed gradient, because the products below lose its direction. It restores the
    // signs for both A and B.
    VXVector const u = A.copyV(0, A.length() - 1);

    A = suppressFalseCrossings(multiplyPointForPoint(A, zA));
    B = suppressFalseCrossings(multiplyPointForPoint(B, zB));

    // Both vectors are now non-negative with zeros at the ends, so their lowest value is 0.
    double tA = triThreshold(A, 64);
    double tB = triThreshold(B, 64);
    double const iA = isoDataThreshold(A, 0.01, false);
    double const iB = isoDataThreshold(B, 0.01, false);
    // The triangle result is capped by the iterative one. Where it is unknown the iterative one
    // replaces it, and if both are unknown A takes the smaller and B the larger.
    if (tA == notAvailable && tB == notAvailable) {
        tA = std::min(iA, iB);
        tB = std::max(iA, iB);
    } else if (tA == notAvailable) {
        tA = iA;
    } else if (tB == notAvailable) {
        tB = iB;
    } else {
        tA = std::min(tA, iA);
        tB = std::min(tB, iB);
    }
    // A threshold of 0 would remove nothing, so a series without a positive one borrows the
    // other's. If neither has one, the analysis ends before intervals is touched.
    if (tA <= 0 && tB <= 0)
        return false;
    if (tA <= 0)
        tA = tB;
    if (tB <= 0)
        tB = tA;

    A = restoreEdgeSigns(applyThreshold(A, tA), u);
    B = restoreEdgeSigns(applyThreshold(B, tB), u);
    // The order matters: pairing needs thinned, signed edges, and the trailing run only exists
    // once pairing has produced ones.
    A = kludgeNoWarmdown(cullToPairings(weightedPairFinder(A)));
    B = kludgeNoWarmdown(cullToPairings(weightedPairFinder(B)));
    A = applyMinPowerandSigmaRules(P, A, 200);
    B = applyMinPowerandSigmaRules(P, B, 200);

    Doubles const a = raw(A);
    Doubles const bb = raw(B);
    Doubles status(a.size()), difference(a.size());
    // With 0/1 inputs the product is 1 where both series are on, and the difference is 1 where
    // exactly one is.
    for (std::size_t i = 0; i < a.size(); ++i) {
        double const other = i < bb.size() ? bb[i] : notAvailable;
        status[i] = a[i] * other;
        difference[i] = std::fabs(a[i] - other);
    }
    double mean, deviation;
    VXVector S = vectorOf(status);
    // The weakest agreed run sets the bar that the disputed runs must reach.
    commonMinStats(P, S, mean, deviation);
    S = decideDiffStatus(P, vectorOf(difference), S, mean);
    intervalsList(T, P, S, intervals);
    return true;
}
