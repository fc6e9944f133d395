#include "data/VXMeanMaxSearch.h"

#include "data/VXMeanMaxPrefix.h"
#include "data/VXVector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

inline bool available(double v)
{
    return v != DBL_MAX && std::isfinite(v);
}

// Working arrays kept per thread between searches: a search of every workout of a history
// would otherwise fault fresh pages in for each one, which cost as much as the search.
struct Scratch {
    std::vector<double> copies; // samples copied out of vectors
    VXMeanMaxPrefix prefix;
};

Scratch& threadScratch()
{
    thread_local Scratch scratch;
    return scratch;
}

} // namespace

void searchMeanMaximalTimeOrDistance(double const* x, double const* values, double const* time, size_t n,
    double xBefore, double timeBefore, VXMeanMaxEntries& grid, VXMeanMaxMethod method)
{
    if (!x || !values || grid.entries.empty())
        return;
    VXMeanMaxPrefix& prefix = threadScratch().prefix;
    prefix.assign(x, values, time, n, xBefore, timeBefore);
    prefix.searchAll(grid.entries, method);
}

void searchMeanMaximalTimeOrDistance(double const* x, double const* values, double const* time, size_t n,
    double xBefore, double timeBefore, VXMeanMaxEntries& grid)
{
    searchMeanMaximalTimeOrDistance(x, values, time, n, xBefore, timeBefore, grid, VXMeanMaxMethod::automatic);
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
