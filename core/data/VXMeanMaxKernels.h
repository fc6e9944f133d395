#pragma once

#include <cstddef>

// Bulk scans for the mean-maximal search over windows of a fixed number of samples: window i
// holds the samples i..i+span-1, and its sums are differences of prefix arrays at i and i+span.
// The scans only pick out windows worth a closer look; the caller decides on each exactly.

// Below the least share of a window's time with values for which the search leaves the rest
// out, whatever the rounding: scans take the time with values as divisor from this share on.
constexpr double meanMaxBelowLeastValid = 0.979;

// The first window from `first` (before `end`, which it returns when there is none) whose sum
// reaches bound: sums[i + span] - sums[i] >= bound.
size_t firstWindowReaching(double const* sums, size_t span, size_t first, size_t end, double bound);

// The same where the windows may miss values: the bound is low times the window's divisor,
// which is its time with values where that is at least least, and weight otherwise.
size_t firstWindowReachingWithGaps(double const* sums, double const* valid, size_t span, size_t first, size_t end,
    double low, double least, double weight);

// The same for windows that all end at `to` and start at i in first..end-1 (end <= to), whose
// weights differ: the bound of window i is low times its time with values where that is at
// least meanMaxBelowLeastValid of its weight, and its weight otherwise; a low below zero takes
// the weight throughout.
size_t firstEndingWindowReaching(double const* sums, double const* valid, double const* weights, size_t to,
    size_t first, size_t end, double low);

// The largest window sum, sums[i + span] - sums[i] for i in first..end-1 (first < end). The sums
// must be numbers: the order in which lanes are compared is not that of the windows.
double largestWindowSum(double const* sums, size_t span, size_t first, size_t end);

// The same scans in the form every processor runs (no AVX2), which the fast ones are checked
// against.
size_t firstWindowReachingPortable(double const* sums, size_t span, size_t first, size_t end, double bound);
size_t firstWindowReachingWithGapsPortable(double const* sums, double const* valid, size_t span, size_t first,
    size_t end, double low, double least, double weight);
double largestWindowSumPortable(double const* sums, size_t span, size_t first, size_t end);
// The largest sum in four lanes where the processor has AVX2, as largestWindowSum takes it where
// it has no wider ones.
double largestWindowSumAvx2(double const* sums, size_t span, size_t first, size_t end);
size_t firstEndingWindowReachingPortable(double const* sums, double const* valid, double const* weights, size_t to,
    size_t first, size_t end, double low);

// Maxima of window sums per block of meanMaxBlockWindows windows, for several spans in one pass
// over the sums: the windows' starts are loaded once for all of them, and their ends, close
// together for neighbouring spans, stay in the cache between one span and the next.
constexpr size_t meanMaxBlockWindows = 64;
// Spans whose maxima a block's row of a table holds.
constexpr size_t meanMaxBlockSpans = 8;

// For count spans (at most meanMaxBlockSpans), the largest window sum of each of the blocks
// first..past-1 (block b holds the windows from b * meanMaxBlockWindows on) into
// table[b * meanMaxBlockSpans + j] for spans[j]. Every window of those blocks must end within
// the sums.
void windowBlockMaxima(double const* sums, size_t const* spans, size_t count, size_t first, size_t past,
    double* table);
void windowBlockMaximaPortable(double const* sums, size_t const* spans, size_t count, size_t first, size_t past,
    double* table);
