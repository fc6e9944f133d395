#include "data/VXMeanMaxPrefix.h"

#include "data/VXMeanMaxKernels.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Samples per block of the bounds: the finer, the closer a stretch's bound to its windows.
constexpr size_t sampleBoundBlock = 16;

// Rides shorter than this are searched fast enough without bounds.
constexpr size_t leastSamplesForBounds = 2048;

// Windows whose bound is tested at once. A test costs about as much as the scan of a few dozen
// windows, so the stretch must be longer.
constexpr size_t windowsPerBound = 256;
// Fewer windows are scanned at once.
constexpr size_t leastWindowsPerBound = 32;

// Windows longer than this hold a sample near the largest nearly everywhere on a real ride:
// their bound seldom rules a stretch out.
constexpr size_t longestBoundedSpan = 4096;

// Tests after which a search that ruled out too few stretches goes on without them.
constexpr size_t boundTrial = 64;

} // namespace

// A window's sum is at most its samples times the largest share among them, plus the rounding
// of the prefix sums at either end: each addition is off by at most half a unit in the last
// place of the sum it gives, which is at most largestPrefixSum_. The margin below covers that
// several times over, and the rounding of the bound itself.
void VXMeanMaxPrefix::buildSampleBounds(double const* values, double const* time)
{
    sampleBounds_.clear();
    sampleBoundBlocks_ = 0;
    sampleBoundLevels_ = 0;
    if (uneven_.empty() || !sumsAreSmall_ || n_ < leastSamplesForBounds)
        return;
    size_t const blocks = (n_ + sampleBoundBlock - 1) / sampleBoundBlock;
    // Levels up to the longest stretch of samples a test looks at, so that the table stays a
    // fraction of the prefix arrays on any ride.
    size_t const longestTested = (2 * windowsPerBound + longestBoundedSpan) / sampleBoundBlock + 2;
    size_t const levels = static_cast<size_t>(std::bit_width(std::min(blocks, longestTested)));
    sampleBounds_.resize(levels * blocks);
    double* const first = sampleBounds_.data();
    for (size_t b = 0; b < blocks; ++b) {
        size_t const end = std::min(n_, (b + 1) * sampleBoundBlock);
        double most = -std::numeric_limits<double>::infinity();
        for (size_t k = b * sampleBoundBlock; k < end; ++k) {
            // The very term the prefix sum adds; a value is available where it is finite and
            // not DBL_MAX, as a comparison that runs in bulk tells.
            double const value = values[k];
            bool const has = (value < DBL_MAX) & (value >= -DBL_MAX);
            double const share = has ? value * (time[k + 1] - time[k]) : 0.0;
            most = share > most ? share : most;
        }
        first[b] = most;
    }
    for (size_t level = 1; level < levels; ++level) {
        double const* const below = first + (level - 1) * blocks;
        double* const row = first + level * blocks;
        size_t const half = size_t(1) << (level - 1);
        for (size_t b = 0; b + 2 * half <= blocks; ++b)
            row[b] = std::max(below[b], below[b + half]);
    }
    sampleBoundBlocks_ = blocks;
    sampleBoundLevels_ = levels;
}

// Whether no window from..end-1 of span samples can reach the bound.
[[gnu::always_inline]] inline bool VXMeanMaxPrefix::belowBound(size_t from, size_t span, size_t end, double bound) const
{
    // The samples of the windows: from up to the last one's last.
    size_t const low = from / sampleBoundBlock;
    size_t const high = (end + span - 2) / sampleBoundBlock;
    size_t const level = static_cast<size_t>(std::bit_width(high - low + 1)) - 1;
    if (level >= sampleBoundLevels_)
        return false;
    double const* const row = sampleBounds_.data() + level * sampleBoundBlocks_;
    double const share = std::max(row[low], row[high + 1 - (size_t(1) << level)]);
    double const margin = 0x1p-48 * (largestPrefixSum_ + std::fabs(share));
    return static_cast<double>(span) * (share + margin) < bound;
}

// The largest sum of the windows from..end-1 of span samples, leaving out stretches of them
// that cannot reach the bound: where it is below the bound, so is every window's sum, and
// otherwise it is the largest of all. Where asked, reaching gets the windows outside of which
// none reaches the bound (from == to == end for none). A caller that needs only that asks for no
// exact sum: from tables, the largest of the blocks that hold the windows may come back.
double VXMeanMaxPrefix::largestSumReaching(size_t from, size_t span, size_t end, double bound, Best& best,
    VXMeanMaxMethod method, Window* reaching, bool exact) const
{
    if (best.maxima && best.maxima->has(span)) {
        // Reading the tables costs less than the bounds' tests, and narrows the stretch that
        // may reach the bound down to blocks.
        Window within;
        double const most = best.maxima->largest(span, from, end, bound, &within.from, &within.to, exact);
        if (reaching)
            *reaching = within;
        return most;
    }
    double const* const sums = sum_.data();
    bool const portable = method == VXMeanMaxMethod::portable;
    Window within{end, end};
    double most = -std::numeric_limits<double>::infinity();
    auto scan = [&](size_t first, size_t past) {
        double const largest = portable ? largestWindowSumPortable(sums, span, first, past)
                                        : largestWindowSum(sums, span, first, past);
        if (largest >= bound) {
            within.from = std::min(within.from, first);
            within.to = past;
        }
        most = std::max(most, largest);
    };
    // Too few stretches ruled out so far: the tests cost more than they spare.
    auto worthTesting = [&] { return best.boundTests < boundTrial || best.boundsRuledOut * 4 >= best.boundTests; };
    if (sampleBoundBlocks_ == 0 || span > longestBoundedSpan || end - from < leastWindowsPerBound ||
        !(bound > -std::numeric_limits<double>::infinity()) || !worthTesting()) {
        scan(from, end);
    } else if (end - from < 2 * windowsPerBound) {
        ++best.boundTests;
        if (belowBound(from, span, end, bound))
            ++best.boundsRuledOut;
        else
            scan(from, end);
    } else {
        size_t i = from;
        while (i < end) {
            if (!worthTesting()) {
                scan(i, end);
                break;
            }
            size_t next = std::min(end, i + windowsPerBound);
            ++best.boundTests;
            if (belowBound(i, span, next, bound)) {
                ++best.boundsRuledOut;
                i = next;
                continue;
            }
            // The stretches up to the next one ruled out, in one scan.
            size_t const first = i;
            i = next;
            while (i < end) {
                next = std::min(end, i + windowsPerBound);
                ++best.boundTests;
                if (belowBound(i, span, next, bound)) {
                    ++best.boundsRuledOut;
                    break;
                }
                i = next;
            }
            scan(first, i);
            i = next;
        }
    }
    if (reaching)
        *reaching = within;
    return most;
}
