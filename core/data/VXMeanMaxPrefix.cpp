#include "data/VXMeanMaxPrefix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

inline bool available(double v)
{
    return v != DBL_MAX && std::isfinite(v);
}

// Whether every position is available and none is below the one before it (nor the first below
// before, where that is available): the common recording, which cleaning leaves as it is. Without
// early exits, so it runs in bulk.
bool inOrder(double const* source, size_t n, double before)
{
    bool ordered = n == 0 || !available(before) || source[0] >= before;
    for (size_t k = 0; k < n; ++k)
        ordered &= source[k] < DBL_MAX && source[k] >= -DBL_MAX;
    for (size_t k = 1; k < n; ++k)
        ordered &= source[k - 1] <= source[k];
    return ordered;
}

// positions[0] is the position before the first sample, positions[k + 1] that of sample k,
// never below the one before, so steps are never negative. A position that is not available,
// or a lone sample out of line with its neighbours (a glitch), holds the last position. A drop
// that the next sample confirms is a restart of the series (a device reset): later steps count
// from the new level, so the rest of the workout keeps its windows. Where asked, reported gets
// each position back on the series' own scale (less the restarts before it), for callers that
// look the window up in the series.
// Both arrays hold n + 1 positions.
void cleanPositions(double const* source, size_t n, double before, double* positions, double* reported = nullptr)
{
    if (inOrder(source, n, before)) {
        positions[0] = available(before) ? before : n > 0 ? source[0] : 0.0;
        // As the loop below takes them: plus an offset of zero, which makes -0 +0.
        for (size_t k = 0; k < n; ++k)
            positions[k + 1] = source[k] + 0.0;
        if (reported)
            std::copy(positions, positions + n + 1, reported);
        return;
    }
    double base = before;
    if (!available(base)) {
        base = 0.0;
        for (size_t k = 0; k < n; ++k) {
            if (available(source[k])) {
                base = source[k];
                break;
            }
        }
    }
    positions[0] = base;
    if (reported)
        reported[0] = base;
    double last = base;
    double offset = 0.0;
    size_t next = 0; // next sample with an available position, n when none
    while (next < n && !available(source[next]))
        ++next;
    for (size_t k = 0; k < n; ++k) {
        if (k == next) {
            do
                ++next;
            while (next < n && !available(source[next]));
            double const p = source[k] + offset;
            bool const hasNext = next < n;
            double const following = hasNext ? source[next] + offset : 0.0;
            if (p >= last) {
                // Above both neighbours, which are in order: a spike.
                if (!(hasNext && following < p && following >= last))
                    last = p;
            } else if (!(hasNext && following >= last)) {
                // Below, and the next sample stays below: the series restarted lower.
                offset += last - p;
            }
        }
        positions[k + 1] = last;
        if (reported)
            reported[k + 1] = last - offset;
    }
}

// Positions that are whole multiples of 2^-20 below 2^31 in size: their differences, and the
// weights summed from them, are exact, so equal steps give windows of equal extent and weight.
bool onExactGrid(double const* positions, size_t count)
{
    // Adding and taking away 2^52 rounds a number below 2^51 to a whole one, and leaves whole
    // ones as they are; without early exits, so the test runs in bulk.
    bool exact = true;
    for (size_t k = 0; k < count; ++k) {
        double const size = std::fabs(positions[k]);
        double const scaled = size * 1048576.0;
        double const whole = (scaled + 4503599627370496.0) - 4503599627370496.0;
        exact &= size < 2147483648.0 && whole == scaled;
    }
    return exact;
}

// The steps of positions other than step, ascending; false when there are more than most.
bool findUneven(double const* positions, size_t n, double step, size_t most, std::vector<size_t>& uneven)
{
    uneven.clear();
    for (size_t k = 0; k < n; ++k) {
        if (positions[k + 1] - positions[k] != step) {
            if (uneven.size() >= most)
                return false;
            uneven.push_back(k);
        }
    }
    return true;
}

} // namespace

void VXMeanMaxPrefix::assign(double const* x, double const* values, double const* time, size_t n, double xBefore,
    double timeBefore)
{
    n_ = n;
    position_.resize(n + 2);
    reported_.resize(n + 1);
    cleanPositions(x, n, xBefore, position_.data(), reported_.data());
    // One more position past the end that no window reaches, so the scans for a window's end
    // need no bounds test.
    position_[n + 1] = std::numeric_limits<double>::infinity();

    // Time that is x itself is cleaned once.
    bool timeIsX = !time || (time == x && (timeBefore == xBefore || (!available(timeBefore) && !available(xBefore))));
    double const* pt = position_.data();
    if (!timeIsX) {
        time_.resize(n + 1);
        cleanPositions(time, n, timeBefore, time_.data());
        pt = time_.data();
        timeIsX = true;
        for (size_t k = 0; k <= n && timeIsX; ++k)
            timeIsX = time_[k] == position_[k];
    }

    weight_.resize(n + 2);
    valid_.resize(n + 2);
    sum_.resize(n + 2);
    double* const w = weight_.data();
    double* const v = valid_.data();
    double* const s = sum_.data();
    w[0] = v[0] = s[0] = 0.0;
    missing_.clear();
    // The running sums stay in registers: read back from the arrays, each step would wait for
    // the store before it. The additions and their order are those of a plain prefix sum.
    double weight = 0.0;
    double validWeight = 0.0;
    double sum = 0.0;
    bool small = true;
    double largest = 0.0;
    for (size_t k = 0; k < n; ++k) {
        double const dt = pt[k + 1] - pt[k];
        double const value = values[k];
        bool const has = available(value);
        if (!has) [[unlikely]]
            missing_.push_back(k);
        weight += dt;
        validWeight += has ? dt : 0.0;
        sum += has ? value * dt : 0.0;
        w[k + 1] = weight;
        v[k + 1] = validWeight;
        s[k + 1] = sum;
    }
    // Apart from the sums' chain of additions, so that it runs in bulk.
    for (size_t k = 1; k <= n; ++k) {
        double const size = std::fabs(s[k]);
        small &= size <= 1e300;
        largest = size > largest ? size : largest;
    }
    sumsAreSmall_ = small;
    largestPrefixSum_ = largest;
    w[n + 1] = w[n];
    v[n + 1] = v[n];
    s[n + 1] = s[n];

    findEvenSteps(timeIsX);
    buildSampleBounds(values, pt);
    maxima_.clear();
}

void VXMeanMaxPrefix::findEvenSteps(bool timeIsX)
{
    uneven_.clear();
    step_ = 0.0;
    // Weights of their own (a distance grid) make every window's weight differ.
    if (!timeIsX || n_ < 2 || !onExactGrid(position_.data(), n_ + 1))
        return;
    double const* const p = position_.data();
    // With many uneven steps the stretches of equal windows are too short to pay.
    size_t const most = n_ / 16;
    // The common step: most likely the one in the middle, else the one most samples have.
    double step = p[n_ / 2 + 1] - p[n_ / 2];
    if (!(step > 0.0) || !findUneven(p, n_, step, most, uneven_)) {
        size_t votes = 0;
        for (size_t k = 0; k < n_; ++k) {
            double const d = p[k + 1] - p[k];
            if (votes == 0) {
                step = d;
                votes = 1;
            } else if (d == step) {
                ++votes;
            } else {
                --votes;
            }
        }
        if (!(step > 0.0) || !findUneven(p, n_, step, most, uneven_)) {
            uneven_.clear();
            return;
        }
    }
    // The step to the position past the end.
    uneven_.push_back(n_);
    step_ = step;
}
