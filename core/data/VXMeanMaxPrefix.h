#pragma once

#include "data/VXMeanMaxSearch.h"
#include "data/VXMeanMaxWindowMaxima.h"

#include <cstddef>
#include <limits>
#include <vector>

// The cleaned positions and prefix sums of one series, searched for the best window of each
// entry of a grid. Index 0 is the position before the first sample, index k + 1 that of sample k;
// a window after position `from` up to position `to` holds the samples from..to-1, and its
// extent, weights and sum are differences of the arrays at its two ends, so no running sum
// drifts over a long ride. Separate arrays keep the bulk scans on the data they need.
//
// Where positions step evenly (every sample of a 1 Hz recording) a window's end is a fixed
// number of samples after its start, so whole stretches of windows are scanned in bulk and only
// the few that may beat the best so far are looked at one by one, with the general loop's
// result. Windows at an uneven step (a pause, a glitch) go through the general loop one by one;
// steps that are not exact in binary, many uneven steps and a distance grid keep it throughout.
class VXMeanMaxPrefix {
public:
    VXMeanMaxPrefix() = default;

    // As searchMeanMaximalTimeOrDistance over arrays: time may be x itself, null time means x.
    void assign(double const* x, double const* values, double const* time, size_t n, double xBefore, double timeBefore);

    void search(VXMeanMaxEntry& entry, VXMeanMaxMethod method) const;

    // The best window of a search, in the prefix arrays' positions.
    struct Window {
        size_t from = 0;
        size_t to = 0;
    };
    // The same, where `last` holds the best window of the entry searched before (from == to
    // for none), which the new best is most likely near: the windows of this entry about it
    // give a mean to beat from the start, so the scans pass over more. Leaves this entry's best
    // in last. The results are those of the search above.
    void search(VXMeanMaxEntry& entry, VXMeanMaxMethod method, Window& last) const;

    // Every entry in turn, each from the last one's best window, as search above does; where
    // positions step evenly, the largest window sums of a few entries at a time come from one
    // pass over the samples. The results are those of the search above.
    void searchAll(std::vector<VXMeanMaxEntry>& entries, VXMeanMaxMethod method);

    // Whether positions step evenly enough for the fast path.
    bool hasEvenSteps() const { return !uneven_.empty(); }

private:
    struct Best {
        double mean = -std::numeric_limits<double>::infinity();
        double low = -std::numeric_limits<double>::infinity(); // mean less a margin, for the cheap test
        size_t from = 0;
        size_t to = 0;
        // Stretches tested against the bound of their largest sample, and ruled out by it: where
        // too few are, the rest of the search does without the tests.
        size_t boundTests = 0;
        size_t boundsRuledOut = 0;
        // Largest window sums of a few spans, where the grid's search built them.
        VXMeanMaxWindowMaxima const* maxima = nullptr;
    };

    void search(VXMeanMaxEntry& entry, VXMeanMaxMethod method, Window& last, VXMeanMaxWindowMaxima const* maxima) const;
    size_t evenSpan(double target) const;
    void prepareMaxima(std::vector<VXMeanMaxEntry> const& entries, size_t next, VXMeanMaxMethod method);
    double largestSum(size_t from, size_t span, size_t end, Best const& best, VXMeanMaxMethod method) const;
    void findEvenSteps(bool timeIsX);
    void consider(size_t from, size_t to, Best& best) const;
    size_t searchAllWindows(size_t to, double target, Best& best) const;
    size_t searchEvenWindows(size_t to, double target, Best& best, VXMeanMaxMethod method) const;
    void searchNear(Window const& last, double target, Best& best, VXMeanMaxMethod method) const;
    void scanEvenWindows(size_t from, size_t span, size_t end, Best& best, VXMeanMaxMethod method) const;
    void scanEqualWindows(size_t from, size_t span, size_t end, double divisor, Best& best, VXMeanMaxMethod method) const;
    void scanEndingWindows(size_t from, size_t to, size_t end, Best& best, VXMeanMaxMethod method) const;
    void buildSampleBounds(double const* values, double const* time);
    double largestSumReaching(size_t from, size_t span, size_t end, double bound, Best& best,
        VXMeanMaxMethod method, Window* reaching = nullptr, bool exact = true) const;
    bool belowBound(size_t from, size_t span, size_t end, double bound) const;

    size_t n_ = 0;
    std::vector<double> position_; // cleaned x, never decreasing; one more past the end that no window reaches
    std::vector<double> reported_; // x on the series' own scale, for the window's bounds
    std::vector<double> time_;     // cleaned time where it is not x
    std::vector<double> weight_;   // time up to and including the sample
    std::vector<double> valid_;    // time of the samples with a value
    std::vector<double> sum_;      // value times time
    // Steps of position_ other than the common one (k where position k + 1 - position k differs),
    // ascending and ending with n; empty where the general loop is kept.
    std::vector<size_t> uneven_;
    // Samples without a value, ascending: between them a window moved by one sample keeps its
    // time with values.
    std::vector<size_t> missing_;
    double step_ = 0.0; // the common step where positions step evenly
    VXMeanMaxWindowMaxima maxima_;
    bool sumsAreSmall_ = false; // every prefix sum within +-1e300, so no window's sum overflows
    double largestPrefixSum_ = 0.0; // the largest prefix sum in size, for the rounding of window sums
    // The largest share of one sample in the sums (value times time, zero without a value) per
    // block of sampleBoundBlock samples, and the largest of 2, 4, 8 ... such blocks from each
    // one on, one level after the other: the bound of a sum of windows that no window of a
    // stretch may reach. Empty where the fast path is not taken or the sums may overflow.
    std::vector<double> sampleBounds_;
    size_t sampleBoundBlocks_ = 0;
    size_t sampleBoundLevels_ = 0;
};
