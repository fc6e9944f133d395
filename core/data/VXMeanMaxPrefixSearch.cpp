#include "data/VXMeanMaxPrefix.h"

#include "data/VXMeanMaxKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// validWeight / windowWeight >= 0.98, decided by a product unless it is too close to call.
inline bool leavesOutGaps(double validWeight, double windowWeight)
{
    double const margin = validWeight - 0.98 * windowWeight;
    if (std::fabs(margin) > 1e-12 * windowWeight)
        return margin > 0.0;
    return validWeight / windowWeight >= 0.98;
}

// Windows of equal span whose largest sum is taken at once before the runs among them that share
// a divisor are scanned one by one.
constexpr size_t windowsPerCheck = 1024;

// Windows of one stretch below which the bulk scan does not pay.
constexpr size_t shortestStretch = 4;

// Windows per sample without a value from which on the windows between two such samples are
// scanned as one stretch of equal divisor.
constexpr size_t shortestEqualRun = 32;

// The first element of `uneven` from `cursor` on that is at least k; cursors only move forward.
inline size_t nextUneven(std::vector<size_t> const& uneven, size_t& cursor, size_t k)
{
    while (uneven[cursor] < k)
        ++cursor;
    return uneven[cursor];
}

// The time a window's sum is divided by: up to 2 % of the time without values is left out;
// more counts as zero.
inline double divisorOf(double validWeight, double windowWeight)
{
    if (validWeight != windowWeight && validWeight > 0.0 && leavesOutGaps(validWeight, windowWeight))
        return validWeight;
    return windowWeight;
}

} // namespace

inline void VXMeanMaxPrefix::consider(size_t from, size_t to, Best& best) const
{
    double const validWeight = valid_[to] - valid_[from];
    double const windowSum = sum_[to] - sum_[from];
    double const divisor = divisorOf(validWeight, weight_[to] - weight_[from]);
    // Most windows lose by far: a product with a safe margin rules them out before the division
    // that decides. Ties keep the earlier window. A window without values fails the product test
    // at first (0 times minus infinity) and the weight test after.
    if (windowSum >= best.low * divisor && validWeight > 0.0) {
        double const mean = windowSum / divisor;
        if (mean > best.mean) {
            best.mean = mean;
            best.low = mean - std::fabs(mean) * 1e-12;
            best.from = from;
            best.to = to;
        }
    }
}

// Windows from..end-1 span `span` samples with the same extent, weight and time with values, so
// the same divisor: the bulk scan passes over those that fail consider's product test, and every
// other one goes through it in order.
void VXMeanMaxPrefix::scanEqualWindows(size_t from, size_t span, size_t end, double divisor, Best& best,
    VXMeanMaxMethod method) const
{
    double const* const sums = sum_.data();
    bool const portable = method == VXMeanMaxMethod::portable;
    if (sumsAreSmall_) {
        // Division by the same divisor keeps the order of the sums, so the windows' best mean is
        // the largest sum's. Where it beats the best so far, the general loop ends up on the
        // first window with that mean: those before it that beat the best only for a while are
        // passed over. Sums that are numbers make the order of the comparisons free.
        // consider's product test, which spares the division for most stretches.
        double const bound = best.low * divisor;
        double const most = largestSumReaching(from, span, end, bound, best, method);
        if (most < bound)
            return;
        double const top = most / divisor;
        if (!(top > best.mean))
            return;
        // No window with a sum below the bound has a mean of top. That takes a low below top:
        // not so at zero or among the smallest numbers, which the loop below takes.
        double const low = top - std::fabs(top) * 1e-12;
        if (low < top) {
            double const bound = low * divisor;
            for (size_t i = from; i < end; ++i) {
                i = portable ? firstWindowReachingPortable(sums, span, i, end, bound)
                             : firstWindowReaching(sums, span, i, end, bound);
                if (i == end)
                    break;
                double const mean = (sums[i + span] - sums[i]) / divisor;
                if (mean == top) {
                    best.mean = mean;
                    best.low = mean - std::fabs(mean) * 1e-12;
                    best.from = i;
                    best.to = i + span;
                    return;
                }
            }
        }
    }
    for (size_t i = from; i < end; ++i) {
        double const bound = best.low * divisor;
        i = portable ? firstWindowReachingPortable(sums, span, i, end, bound)
                     : firstWindowReaching(sums, span, i, end, bound);
        if (i == end)
            break;
        consider(i, i + span, best);
    }
}

// Windows from..end-1 span `span` samples with the same extent and weight. The bulk scans pass
// over those that fail consider's product test for sure; every other one goes through it in
// order, so the result is the general loop's.
void VXMeanMaxPrefix::scanEvenWindows(size_t from, size_t span, size_t end, Best& best, VXMeanMaxMethod method) const
{
    double const weight = weight_[from + span] - weight_[from];
    // The samples without a value that windows of the stretch hold.
    auto const first = std::lower_bound(missing_.begin(), missing_.end(), from);
    auto const past = std::lower_bound(first, missing_.end(), end - 1 + span);
    if (first == past) {
        scanEqualWindows(from, span, end, weight, best, method);
        return;
    }
    // A window's time with values changes only where such a sample enters or leaves it; where
    // they are few, the windows between share their divisor.
    if (end - from >= shortestEqualRun * static_cast<size_t>(past - first)) {
        auto leave = first; // sample j leaves at window j + 1
        auto enter = std::lower_bound(first, past, from + span); // sample j enters at window j + 1 - span
        // Samples leave and enter with the common step as their time (the steps at both ends of
        // the windows are even), and all these sums are exact, so the time with values is
        // followed without reading it.
        double const step = position_[from + 1] - position_[from];
        double validWeight = valid_[from + span] - valid_[from];
        // The end of the run of windows that share a divisor, from the next samples to leave
        // and to enter.
        auto runEnd = [&](auto leaving, auto entering) {
            size_t next = end;
            if (leaving != past)
                next = std::min(next, *leaving + 1);
            if (entering != past)
                next = std::min(next, *entering + 1 - span);
            return next;
        };
        auto passTo = [&](size_t i, auto& leaving, auto& entering, double& withValues) {
            for (; leaving != past && *leaving + 1 <= i; ++leaving)
                withValues += step;
            for (; entering != past && *entering + 1 - span <= i; ++entering)
                withValues -= step;
        };
        size_t checked = from;
        for (size_t i = from; i < end;) {
            if (sumsAreSmall_ && i >= checked && end - i >= windowsPerCheck) {
                // A few thousand windows whose largest sum is below the product test of every
                // divisor among them are passed over with one scan instead of one per run:
                // most of them, once the best is near its end. A divisor is the weight, or
                // the time with values where that is at least meanMaxBelowLeastValid of it,
                // which is less by at most a step per sample without a value that the windows
                // hold; so at least the larger of the two least values. The product test takes
                // the least divisor from a low of zero on, the weight below.
                size_t const j = std::min(end, i + windowsPerCheck);
                // Those before `enter` are held already; a few more enter up to window j - 1.
                auto last = enter;
                while (last != past && *last < j - 1 + span)
                    ++last;
                double const held = static_cast<double>(last - leave) * step;
                double least = std::max(weight - held, meanMaxBelowLeastValid * weight);
                // Where one step without a value already takes a window below that share, every
                // window is divided by its weight.
                if (weight - step < meanMaxBelowLeastValid * weight)
                    least = weight;
                double const low = best.low;
                double const bound = low * (low >= 0.0 ? least : weight);
                Window reaching;
                largestSumReaching(i, span, j, bound, best, method, &reaching, false);
                // The windows outside those that may reach the bound are passed over; the
                // others go run by run.
                checked = reaching.to;
                i = reaching.from;
                passTo(i, leave, enter, validWeight);
                if (i == j)
                    continue;
            }
            size_t const next = runEnd(leave, enter);
            if (validWeight > 0.0)
                scanEqualWindows(i, span, next, divisorOf(validWeight, weight), best, method);
            i = next;
            passTo(i, leave, enter, validWeight);
        }
        return;
    }
    double const* const sums = sum_.data();
    double const* const valid = valid_.data();
    bool const portable = method == VXMeanMaxMethod::portable;
    for (size_t i = from; i < end; ++i) {
        double const low = best.low;
        // The product test bounds the sum by low times the divisor, which lies between the time
        // with values (at least meanMaxBelowLeastValid of the weight when it is used) and the weight.
        // The scan takes the smaller one it may be, so its bound is never above the test's; a
        // negative or missing low takes the weight, which bounds it the other way.
        if (low >= 0.0) {
            double const least = meanMaxBelowLeastValid * weight;
            i = portable ? firstWindowReachingWithGapsPortable(sums, valid, span, i, end, low, least, weight)
                         : firstWindowReachingWithGaps(sums, valid, span, i, end, low, least, weight);
        } else {
            double const bound = low * weight;
            i = portable ? firstWindowReachingPortable(sums, span, i, end, bound)
                         : firstWindowReaching(sums, span, i, end, bound);
        }
        if (i == end)
            break;
        consider(i, i + span, best);
    }
}

// Windows from..end-1 that all end at `to`: the bulk scan passes over those that fail consider's
// product test for sure, every other one goes through it in order.
void VXMeanMaxPrefix::scanEndingWindows(size_t from, size_t to, size_t end, Best& best, VXMeanMaxMethod method) const
{
    bool const portable = method == VXMeanMaxMethod::portable;
    for (size_t i = from; i < end; ++i) {
        i = portable ? firstEndingWindowReachingPortable(sum_.data(), valid_.data(), weight_.data(), to, i, end, best.low)
                     : firstEndingWindowReaching(sum_.data(), valid_.data(), weight_.data(), to, i, end, best.low);
        if (i == end)
            break;
        consider(i, to, best);
    }
}

// The loop for any steps: every window in turn, from the first, whose end is `to`.
size_t VXMeanMaxPrefix::searchAllWindows(size_t to, double target, Best& result) const
{
    double const* const P = position_.data();
    double const* const weight = weight_.data();
    double const* const valid = valid_.data();
    double const* const sums = sum_.data();
    size_t const n = n_;
    Best best = result; // kept in registers
    for (size_t from = 0;;) {
        double const validWeight = valid[to] - valid[from];
        double const windowSum = sums[to] - sums[from];
        double const divisor = divisorOf(validWeight, weight[to] - weight[from]);
        // As consider.
        if (windowSum >= best.low * divisor && validWeight > 0.0) {
            double const mean = windowSum / divisor;
            if (mean > best.mean) {
                best.mean = mean;
                best.low = mean - std::fabs(mean) * 1e-12;
                best.from = from;
                best.to = to;
            }
        }
        // The window is never empty (to > from), so an end within the samples means the next
        // start is within them too.
        ++from;
        while (P[to] - P[from] < target)
            ++to;
        if (to > n)
            break;
    }
    result = best;
    return to;
}

// Windows of this target that hold the last entry's best window, or lie within it, and a few
// between: the best mean among them is one the search reaches, so its bound leaves the result
// as it is. Only the bound is kept: the search still takes the first window with the best mean.
void VXMeanMaxPrefix::searchNear(Window const& last, double target, Best& best, VXMeanMaxMethod method) const
{
    if (last.to <= last.from || last.to > n_)
        return;
    double const* const P = position_.data();
    auto endOf = [&](size_t from) {
        return static_cast<size_t>(
            std::partition_point(P + from + 1, P + n_ + 2, [&](double const& p) { return p - P[from] < target; }) - P);
    };
    size_t const to = endOf(last.from);
    // On even steps the others end as many samples after their start: a guess that the test
    // confirms spares the binary search.
    auto endFrom = [&](size_t from) {
        size_t const guess = from + (to - last.from);
        if (guess <= n_ + 1 && P[guess] - P[from] >= target && !(P[guess - 1] - P[from] >= target))
            return guess;
        return endOf(from);
    };
    size_t const span = to - last.from;
    size_t const lastSpan = last.to - last.from;
    // Starts from which the window holds the last one, or lies within it.
    size_t first = span >= lastSpan ? (last.to > span ? last.to - span : 0) : last.from;
    size_t past = span >= lastSpan ? last.from : last.to - span;
    constexpr size_t tries = 8;
    Best near;
    for (size_t k = 0; k <= tries; ++k) {
        size_t const from = first + (past - first) * k / tries;
        size_t const end = endFrom(from);
        if (end <= n_)
            consider(from, end, near);
    }
    // Among many, the window of the largest sum, found in bulk: on even steps its mean is near
    // the best there, and close to the final best is what rules out most.
    if (sumsAreSmall_ && past - first >= 16 && past + span <= n_) {
        double const* const sums = sum_.data();
        bool const portable = method == VXMeanMaxMethod::portable;
        double const most = largestSum(first, span, past + 1, best, method);
        size_t const from = portable ? firstWindowReachingPortable(sums, span, first, past + 1, most)
                                     : firstWindowReaching(sums, span, first, past + 1, most);
        // Only a window the search takes: one whose end is the first to reach the target.
        if (from <= past && endFrom(from) == from + span)
            consider(from, from + span, near);
    }
    // A mean too near zero for its margin could rule out a window of the same mean.
    if (std::isfinite(near.mean) && std::fabs(near.mean) >= 1e-250 && near.low < near.mean)
        best.low = near.low;
}

// The loop for even steps: stretches of windows of one span go through the bulk scans, the
// windows between them through consider.
size_t VXMeanMaxPrefix::searchEvenWindows(size_t to, double target, Best& best, VXMeanMaxMethod method) const
{
    double const* const P = position_.data();
    size_t const n = n_;
    size_t cursors[3] = {0, 0, 0};
    for (size_t from = 0;;) {
        // While no step at the window's start, before its end or after it is uneven, the next
        // window is this one moved by one sample.
        size_t const span = to - from;
        size_t const last = std::min({nextUneven(uneven_, cursors[0], from),
            nextUneven(uneven_, cursors[1], to - 1) - (span - 1), nextUneven(uneven_, cursors[2], to) - span});
        if (last + 1 - from >= shortestStretch) {
            scanEvenWindows(from, span, last + 1, best, method);
            to += last - from;
            from = last;
        } else if (from + shortestStretch < to && P[to] - P[from + shortestStretch] >= target) {
            // The end is held by a pause: the windows up to the one that no longer reaches the
            // target from this end all end here.
            size_t const end = static_cast<size_t>(
                std::partition_point(P + from, P + to, [&](double const& p) { return P[to] - p >= target; }) - P);
            scanEndingWindows(from, to, end, best, method);
            from = end - 1;
        } else {
            consider(from, to, best);
        }
        ++from;
        while (P[to] - P[from] < target)
            ++to;
        if (to > n)
            break;
    }
    return to;
}

void VXMeanMaxPrefix::search(VXMeanMaxEntry& entry, VXMeanMaxMethod method) const
{
    Window none;
    search(entry, method, none);
}

void VXMeanMaxPrefix::search(VXMeanMaxEntry& entry, VXMeanMaxMethod method, Window& last) const
{
    search(entry, method, last, nullptr);
}

void VXMeanMaxPrefix::search(VXMeanMaxEntry& entry, VXMeanMaxMethod method, Window& last,
    VXMeanMaxWindowMaxima const* maxima) const
{
    double const target = entry.target;
    if (!(target > 0.0))
        return;
    double const* const P = position_.data();
    size_t const n = n_;
    // The window after position `from` up to position `to` holds the samples from..to-1 and
    // spans P[to] - P[from]; P[0] is the position before the first. Both ends only move
    // forward; the end stops at the position past the end at the latest.
    size_t to = static_cast<size_t>(
        std::partition_point(P + 1, P + n + 2, [&](double const& p) { return p - P[0] < target; }) - P);
    if (to > n)
        return;
    Best best;
    best.maxima = maxima;
    if (method != VXMeanMaxMethod::general && !uneven_.empty()) {
        searchNear(last, target, best, method);
        to = searchEvenWindows(to, target, best, method);
    } else {
        to = searchAllWindows(to, target, best);
    }
    entry.endIndex = static_cast<int32_t>(std::min<size_t>(to - 1, INT32_MAX));
    last = Window();
    if (best.mean != -std::numeric_limits<double>::infinity()) {
        last.from = best.from;
        last.to = best.to;
        entry.bestMean = best.mean;
        entry.bestStart = reported_[best.from];
        entry.bestEnd = reported_[best.to];
    }
}

// The span of the fast path's windows of a target between even steps (0 where not known): the
// fewest steps that reach it.
size_t VXMeanMaxPrefix::evenSpan(double target) const
{
    if (!(step_ > 0.0) || !(target > 0.0) || !(target <= static_cast<double>(n_) * step_))
        return 0;
    size_t span = static_cast<size_t>(std::ceil(target / step_));
    while (span > 1 && static_cast<double>(span - 1) * step_ >= target)
        --span;
    while (static_cast<double>(span) * step_ < target)
        ++span;
    return span;
}

// Tables for the entry `next` and those after it, unless it has one already. A span that
// pauses change is only a guess: windows of other spans are scanned.
void VXMeanMaxPrefix::prepareMaxima(std::vector<VXMeanMaxEntry> const& entries, size_t next, VXMeanMaxMethod method)
{
    size_t const span = evenSpan(entries[next].target);
    if (span == 0 || maxima_.has(span) || n_ + 1 - std::min(span, n_ + 1) < VXMeanMaxWindowMaxima::leastWindows)
        return;
    size_t spans[VXMeanMaxWindowMaxima::mostSpans];
    size_t count = 0;
    for (size_t k = next; k < entries.size() && count < VXMeanMaxWindowMaxima::mostSpans; ++k) {
        size_t const s = evenSpan(entries[k].target);
        if (s == 0 || n_ + 1 - std::min(s, n_ + 1) < VXMeanMaxWindowMaxima::leastWindows)
            break;
        if (std::find(spans, spans + count, s) == spans + count)
            spans[count++] = s;
    }
    maxima_.build(sum_.data(), n_, spans, count, method == VXMeanMaxMethod::portable);
}

void VXMeanMaxPrefix::searchAll(std::vector<VXMeanMaxEntry>& entries, VXMeanMaxMethod method)
{
    bool const blocked = method != VXMeanMaxMethod::general && !uneven_.empty() && sumsAreSmall_;
    maxima_.clear();
    Window last;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (blocked)
            prepareMaxima(entries, k, method);
        search(entries[k], method, last, blocked ? &maxima_ : nullptr);
    }
}

double VXMeanMaxPrefix::largestSum(size_t from, size_t span, size_t end, Best const& best, VXMeanMaxMethod method) const
{
    if (best.maxima && best.maxima->has(span))
        return best.maxima->largest(span, from, end, -std::numeric_limits<double>::infinity());
    double const* const sums = sum_.data();
    return method == VXMeanMaxMethod::portable ? largestWindowSumPortable(sums, span, from, end)
                                               : largestWindowSum(sums, span, from, end);
}
