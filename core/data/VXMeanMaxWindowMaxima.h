#pragma once

#include <cstddef>
#include <vector>

// The largest window sums of a few spans at a time, by blocks of windows: built in one pass over
// the prefix sums for all of them (a long ride's sums do not stay in the cache from one span to
// the next, so a pass per span reads them again from memory), then read per stretch at a small
// fraction of a scan. Each answer is the largest of the same window sums a scan compares, so it
// is the same to the bit.
class VXMeanMaxWindowMaxima {
public:
    // Spans per pass.
    static constexpr size_t mostSpans = 8;
    // Windows a span needs for its table to pay.
    static constexpr size_t leastWindows = 256;

    // Tables for spans (at most mostSpans, distinct) over the prefix sums sums[0..n], whose
    // windows start at 0..n - span. Spans with fewer than leastWindows windows get none.
    void build(double const* sums, size_t n, size_t const* spans, size_t count, bool portable);
    void clear();
    bool has(size_t span) const { return slotOf(span) >= 0; }

    // The largest window sum of span over first..end-1 (first < end, end <= n + 1 - span), as
    // largestWindowSum gives it, where it reaches bound; below, a number below bound. Not exact,
    // the largest of the blocks that hold those windows, which is at least theirs. Where asked,
    // from and to get the windows outside of which none reaches bound (both end for none).
    double largest(size_t span, size_t first, size_t end, double bound, size_t* from = nullptr, size_t* to = nullptr,
        bool exact = true) const;

private:
    int slotOf(size_t span) const;
    double scan(size_t span, size_t first, size_t end) const;

    double const* sums_ = nullptr;
    bool portable_ = false;
    size_t count_ = 0;
    size_t spans_[mostSpans] = {};
    size_t windows_[mostSpans] = {};
    size_t blocks_[mostSpans] = {}; // blocks of windows per span, the last one maybe not whole
    // A row per block, a slot per span: the largest sum of the block's windows.
    std::vector<double> table_;
};
