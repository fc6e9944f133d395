#include "data/VXMeanMaxSearch.h"

#include "data/VXVector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace {

inline bool available(double v)
{
    return v != DBL_MAX && std::isfinite(v);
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

// Prefix sums at a position: a window's extent, weights and sum are differences of two of them,
// so no running sum drifts over a long ride. One record per position keeps the two ends of a
// window in two cache lines.
struct Prefix {
    double position; // x at the sample, never decreasing
    double weight;   // time up to and including the sample
    double valid;    // time of the samples with a value
    double sum;      // value times time
};

// Working arrays kept per thread between searches: a search of every workout of a history
// would otherwise fault fresh pages in for each one, which cost as much as the search.
struct Scratch {
    std::vector<double> copies;    // samples copied out of vectors
    std::vector<double> positions; // cleaned x, reported x, cleaned time
    std::vector<Prefix> prefix;
};

Scratch& threadScratch()
{
    thread_local Scratch scratch;
    return scratch;
}

// validWeight / windowWeight >= 0.98, decided by a product unless it is too close to call.
inline bool leavesOutGaps(double validWeight, double windowWeight)
{
    double const margin = validWeight - 0.98 * windowWeight;
    if (std::fabs(margin) > 1e-12 * windowWeight)
        return margin > 0.0;
    return validWeight / windowWeight >= 0.98;
}

} // namespace

void searchMeanMaximalTimeOrDistance(double const* x, double const* values, double const* time, size_t n,
    double xBefore, double timeBefore, VXMeanMaxEntries& grid)
{
    if (!x || !values || grid.entries.empty())
        return;
    if (!time) {
        time = x;
        timeBefore = xBefore;
    }
    Scratch& scratch = threadScratch();
    scratch.positions.resize(3 * (n + 1));
    double* const px = scratch.positions.data();
    double* const reported = px + (n + 1);
    double* const pt = reported + (n + 1);
    cleanPositions(x, n, xBefore, px, reported);
    cleanPositions(time, n, timeBefore, pt);
    // One more record past the end whose position no window reaches, so the scans for a
    // window's end need no bounds test.
    std::vector<Prefix>& prefix = scratch.prefix;
    prefix.resize(n + 2);
    prefix[0] = {px[0], 0.0, 0.0, 0.0};
    for (size_t k = 0; k < n; ++k) {
        double const dt = pt[k + 1] - pt[k];
        double const v = values[k];
        bool const has = available(v);
        Prefix const& before = prefix[k];
        prefix[k + 1] = {px[k + 1], before.weight + dt, before.valid + (has ? dt : 0.0), before.sum + (has ? v * dt : 0.0)};
    }
    prefix[n + 1] = prefix[n];
    prefix[n + 1].position = std::numeric_limits<double>::infinity();
    Prefix const* const P = prefix.data();
    double const noneYet = -std::numeric_limits<double>::infinity();

    for (VXMeanMaxEntry& entry : grid.entries) {
        double const target = entry.target;
        if (!(target > 0.0))
            continue;
        // The window after position `from` up to position `to` holds the samples from..to-1
        // and spans P[to].position - P[from].position; P[0] is the position before the first.
        // Both ends only move forward; the end stops at the record past the end at the latest.
        size_t to = 1;
        while (P[to].position - P[0].position < target)
            ++to;
        if (to > n)
            continue;
        double best = noneYet;
        double bestLow = noneYet; // best less a margin, for the cheap test below
        size_t bestFrom = 0;
        size_t bestTo = 0;
        for (size_t from = 0;;) {
            double const validWeight = P[to].valid - P[from].valid;
            double const windowWeight = P[to].weight - P[from].weight;
            double const windowSum = P[to].sum - P[from].sum;
            double divisor = windowWeight;
            // Up to 2 % of the time without values is left out; more counts as zero.
            if (validWeight != windowWeight && validWeight > 0.0 && leavesOutGaps(validWeight, windowWeight))
                divisor = validWeight;
            // Most windows lose by far: a product with a safe margin rules them out before the
            // division that decides. Ties keep the earlier window. A window without values
            // fails the product test at first (0 times minus infinity) and the weight test after.
            if (windowSum >= bestLow * divisor && validWeight > 0.0) {
                double const mean = windowSum / divisor;
                if (mean > best) {
                    best = mean;
                    bestLow = best - std::fabs(best) * 1e-12;
                    bestFrom = from;
                    bestTo = to;
                }
            }
            // The window is never empty (to > from), so an end within the samples means the
            // next start is within them too.
            ++from;
            while (P[to].position - P[from].position < target)
                ++to;
            if (to > n)
                break;
        }
        entry.endIndex = static_cast<int32_t>(std::min<size_t>(to - 1, INT32_MAX));
        if (best != noneYet) {
            entry.bestMean = best;
            entry.bestStart = reported[bestFrom];
            entry.bestEnd = reported[bestTo];
        }
    }
}

void searchMeanMaximalDate(double const* dates, double const* values, size_t n, VXMeanMaxEntries& grid)
{
    if (!dates || !values || grid.entries.empty())
        return;
    // Whole days with the sum of their available values, ascending; samples without a date
    // take part in no window.
    std::vector<std::pair<double, double>> samples;
    samples.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        if (available(dates[k]))
            samples.emplace_back(std::floor(dates[k]), available(values[k]) ? values[k] : 0.0);
    }
    if (samples.empty())
        return;
    if (!std::is_sorted(samples.begin(), samples.end(), [](auto const& a, auto const& b) { return a.first < b.first; }))
        std::stable_sort(samples.begin(), samples.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<double> days;
    std::vector<double> prefix(1, 0.0);
    for (auto const& [day, value] : samples) {
        if (days.empty() || days.back() != day) {
            days.push_back(day);
            prefix.push_back(prefix.back());
        }
        prefix.back() += value;
    }
    size_t const u = days.size();
    double const firstDay = days.front();
    double const lastDay = days.back();

    for (VXMeanMaxEntry& entry : grid.entries) {
        if (!(entry.target > 0.0))
            continue;
        // Counting whole days rounds a fractional target up.
        double const length = std::ceil(entry.target);
        if (length > lastDay - firstDay + 1.0)
            continue;
        // The window's sum changes only where a day enters at its end or leaves at its start,
        // so only those last days are looked at, however long the gaps between samples.
        double last = firstDay + length - 1.0;
        size_t enter = 0; // first day after the window
        while (enter < u && days[enter] <= last)
            ++enter;
        size_t leave = 0; // first day inside the window
        double best = (prefix[enter] - prefix[leave]) / length;
        double bestEnd = last;
        while (true) {
            double next = enter < u ? days[enter] : DBL_MAX;
            if (leave < u)
                next = std::min(next, days[leave] + length);
            if (!(next <= lastDay))
                break;
            last = next;
            while (enter < u && days[enter] <= last)
                ++enter;
            while (leave < enter && days[leave] + length <= last)
                ++leave;
            double const mean = (prefix[enter] - prefix[leave]) / length;
            if (mean > best) {
                best = mean;
                bestEnd = last;
            }
        }
        entry.windowWeight = length;
        entry.lastDay = last;
        entry.endIndex = static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
        entry.bestMean = best;
        entry.bestEnd = bestEnd;
        entry.bestStart = bestEnd - length;
    }
}

namespace {

// The position before a vector's first sample: its value minus its first step.
double positionBefore(VXVector const& vector)
{
    if (vector.length() == 0)
        return 0.0;
    double const first = vector.value(0);
    double const step = vector.delta(0);
    return available(first) && available(step) ? first - step : DBL_MAX;
}

} // namespace

bool searchMeanMaximalTimeOrDistance(VXVector const* x, VXVector const* values, VXVector const* time, VXMeanMaxEntries& grid)
{
    if (!x || !values)
        return false;
    size_t const n = x->length();
    bool const ownTime = time && time != x;
    std::vector<double>& copies = threadScratch().copies;
    copies.resize((ownTime ? 3 : 2) * n);
    double* const xs = copies.data();
    double* const vs = xs + n;
    x->values(0, static_cast<unsigned int>(n), xs);
    values->values(0, static_cast<unsigned int>(n), vs);
    if (!ownTime) {
        searchMeanMaximalTimeOrDistance(xs, vs, nullptr, n, positionBefore(*x), 0.0, grid);
        return true;
    }
    double* const ts = vs + n;
    time->values(0, static_cast<unsigned int>(n), ts);
    searchMeanMaximalTimeOrDistance(xs, vs, ts, n, positionBefore(*x), positionBefore(*time), grid);
    return true;
}

bool searchMeanMaximalDate(VXVector const* dates, VXVector const* values, VXMeanMaxEntries& grid)
{
    if (!dates || !values || dates->length() == 0)
        return false;
    unsigned int const n = dates->length();
    std::vector<double> ds(n);
    std::vector<double> vs(n);
    dates->values(0, n, ds.data());
    values->values(0, n, vs.data());
    searchMeanMaximalDate(ds.data(), vs.data(), n, grid);
    return true;
}
