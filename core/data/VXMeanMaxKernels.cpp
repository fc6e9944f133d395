/*
 * Finds, in bulk, the first window whose sum reaches a bound, or the largest window sum over a
 * range or per block. A sum is one subtraction of two prefix sums, so windows do not depend on
 * each other and neighbours share a vector. The kernels are templates on the lane count; thin
 * wrappers compile them for AVX2 or AVX-512, and the public functions choose by what the processor
 * reports, falling back to two lanes. The only state kept is the cached processor checks. Array
 * reads have no bounds tests, so the caller's ranges must fit the arrays.
 */
#include "data/VXMeanMaxKernels.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Vectors of doubles and of the masks their comparisons give: eight for AVX-512, four for AVX2,
// two for the portable form (wider ones would be split into scalar compares there). Loads go through
// memcpy, as windows start at any sample.
template <int Width>
struct Lanes {
    // vector_size counts bytes, hence 8 per lane.
    typedef double Doubles __attribute__((vector_size(8 * Width)));
    // Integer lanes as wide as a double: a comparison sets a lane to all ones where it holds and
    // to zero where it does not, so masks can be joined with | and tested as integers.
    typedef long long Masks __attribute__((vector_size(8 * Width)));
};

// Windows tested per step: enough to pay for the test of the combined mask.
constexpr size_t block = 16;

// The test for one window, used for the few left over after the last full vector. It has to agree
// with reachMask, or the answer would depend on where the vectors happen to end.
template <bool Gaps>
[[gnu::always_inline]] inline bool reaches(double const* sums, double const* valid, size_t i, size_t span,
    double bound, double low, double least, double weight)
{
    double const sum = sums[i + span] - sums[i];
    if constexpr (Gaps) {
        double const validWeight = valid[i + span] - valid[i];
        // With gaps the bound passed in is replaced by one of the window's own. With low 200,
        // least 59 and weight 60, a window with 59.5 of valid time needs a sum of 11900, one with
        // 30 needs 200 * 60 = 12000.
        bound = low * (validWeight >= least ? validWeight : weight);
    }
    return sum >= bound;
}

// The test of reaches for the Width windows from j on, as a mask per window.
template <int Width, bool Gaps>
[[gnu::always_inline]] inline void reachMask(typename Lanes<Width>::Masks& mask, double const* sums,
    double const* valid, size_t j, size_t span, typename Lanes<Width>::Doubles const& bounds,
    typename Lanes<Width>::Doubles const& lows, typename Lanes<Width>::Doubles const& leasts,
    typename Lanes<Width>::Doubles const& weights)
{
    using Doubles = typename Lanes<Width>::Doubles;
    Doubles ahead;
    Doubles behind;
    std::memcpy(&ahead, sums + j + span, sizeof ahead);
    std::memcpy(&behind, sums + j, sizeof behind);
    Doubles const sum = ahead - behind;
    // valid may be null when Gaps is false, so it is read only inside this branch, which is then
    // not compiled at all.
    if constexpr (Gaps) {
        std::memcpy(&ahead, valid + j + span, sizeof ahead);
        std::memcpy(&behind, valid + j, sizeof behind);
        Doubles const validWeight = ahead - behind;
        // The choice of divisor is made lane by lane: both sides exist for all lanes and the
        // comparison selects between them, so there is no branch on the data.
        mask = sum >= lows * (validWeight >= leasts ? validWeight : weights);
    } else {
        mask = sum >= bounds;
    }
}

// Inlined into each target below, so one body gives both the AVX2 and the portable form.
template <int Width, bool Gaps>
[[gnu::always_inline]] inline size_t scan(double const* sums, double const* valid, size_t span, size_t i, size_t end,
    double bound, double low, double least, double weight)
{
    using Doubles = typename Lanes<Width>::Doubles;
    using Masks = typename Lanes<Width>::Masks;
    // Adding a scalar to a vector spreads it over all lanes, which is how the constants below are
    // filled.
    Doubles const zero = {};
    Doubles const bounds = zero + bound;
    Doubles const lows = zero + low;
    Doubles const leasts = zero + least;
    Doubles const weights = zero + weight;
    long long lanes[Width];
    // Blocks without a hit.
    for (; i + block <= end; i += block) {
        // Masks of the whole block are collected before one test. The block of 16 is a multiple of
        // 2, 4 and 8 lanes, so the inner loop covers it exactly and never passes end.
        Masks hit = {};
        for (size_t j = i; j < i + block; j += Width) {
            Masks mask;
            reachMask<Width, Gaps>(mask, sums, valid, j, span, bounds, lows, leasts, weights);
            hit |= mask;
        }
        std::memcpy(lanes, &hit, sizeof lanes);
        long long any = 0;
        for (long long const lane : lanes)
            any |= lane;
        // i stays at the start of the block, as the mask only tells that some window in it hit,
        // not which. With four lanes and the first hit at window 21, the block from 16 stops here;
        // the loop below tests 16..19, then 20..23, and returns 20 + 1.
        if (any)
            break;
    }
    // The block with a hit, or the last few windows.
    for (; i + Width <= end; i += Width) {
        Masks mask;
        reachMask<Width, Gaps>(mask, sums, valid, i, span, bounds, lows, leasts, weights);
        std::memcpy(lanes, &mask, sizeof lanes);
        // Lanes are in window order, so the lowest one set is the first window that reaches the
        // bound.
        for (int k = 0; k < Width; ++k) {
            if (lanes[k])
                return i + k;
        }
    }
    // Fewer than Width windows are left. A full vector here would load prefix sums for windows at
    // or past end, which the arrays need not hold.
    for (; i < end; ++i) {
        if (reaches<Gaps>(sums, valid, i, span, bound, low, least, weight))
            return i;
    }
    return end;
}

// Windows i..to-1 for i from `i` to end-1.
template <int Width>
[[gnu::always_inline]] inline size_t scanEnding(double const* sums, double const* valid, double const* weights,
    size_t to, size_t i, size_t end, double low)
{
    using Doubles = typename Lanes<Width>::Doubles;
    using Masks = typename Lanes<Width>::Masks;
    // A negative low turns the effect of the divisor round: with low -2, weight 10 and valid time
    // 9.9, the weight gives a bound of -20 and the valid time -19.8. Taking the weight keeps the
    // lower bound, so the scan lets through more windows rather than fewer.
    bool const gaps = low >= 0.0;
    double const endSum = sums[to];
    // Read even when low is negative, so valid must point to an array here, unlike in the scan
    // without gaps.
    double const endValid = valid[to];
    double const endWeight = weights[to];
    // The scalar twin of the vector test below, for the last starts; the two must choose the same
    // divisor.
    auto reaches = [&](size_t k) {
        double const weight = endWeight - weights[k];
        double const validWeight = endValid - valid[k];
        double const divisor = gaps && validWeight >= meanMaxBelowLeastValid * weight ? validWeight : weight;
        return endSum - sums[k] >= low * divisor;
    };
    Doubles const zero = {};
    Doubles const endSums = zero + endSum;
    Doubles const endValids = zero + endValid;
    Doubles const endWeights = zero + endWeight;
    Doubles const lows = zero + low;
    // Infinity switches the valid time off without a branch in the loop: no finite valid time
    // reaches infinity times a positive weight, and for a weight of zero the product is NaN, which
    // also compares false. Both cases leave the weight as divisor.
    Doubles const leastShare = zero + (gaps ? meanMaxBelowLeastValid : std::numeric_limits<double>::infinity());
    for (; i + Width <= end; i += Width) {
        Doubles sum;
        Doubles validWeight;
        Doubles weight;
        std::memcpy(&sum, sums + i, sizeof sum);
        std::memcpy(&validWeight, valid + i, sizeof validWeight);
        std::memcpy(&weight, weights + i, sizeof weight);
        // The three vectors were loaded with the prefixes at the starts and now become the
        // windows' own amounts. As all windows share one end, only the starts need loading.
        sum = endSums - sum;
        validWeight = endValids - validWeight;
        weight = endWeights - weight;
        Masks const mask = sum >= lows * (validWeight >= leastShare * weight ? validWeight : weight);
        long long lanes[Width];
        std::memcpy(lanes, &mask, sizeof lanes);
        long long any = 0;
        for (long long const lane : lanes)
            any |= lane;
        // Tested after each vector, with no larger block, so the lanes of this mask already give
        // the first hit.
        if (any) {
            for (int k = 0; k < Width; ++k) {
                if (lanes[k])
                    return i + k;
            }
        }
    }
    for (; i < end; ++i) {
        if (reaches(i))
            return i;
    }
    return end;
}

// Sums of the windows i..i+Width-1. The furthest read is sums[i + span + Width - 1], so callers
// keep i + Width at or below end.
template <int Width>
[[gnu::always_inline]] inline void windowSums(typename Lanes<Width>::Doubles& sum, double const* sums, size_t i,
    size_t span)
{
    typename Lanes<Width>::Doubles ahead;
    typename Lanes<Width>::Doubles behind;
    std::memcpy(&ahead, sums + i + span, sizeof ahead);
    std::memcpy(&behind, sums + i, sizeof behind);
    sum = ahead - behind;
}

// The largest lane, halving the vector in registers: a pass through memory lane by lane costs
// as much as the loop over a short stretch.
template <int Width>
[[gnu::always_inline]] inline double largestLane(typename Lanes<Width>::Doubles const& all)
{
    // Two lanes end the recursion; wider vectors come down to this by halving, eight to four to
    // two.
    if constexpr (Width == 2) {
        double lanes[2];
        std::memcpy(lanes, &all, sizeof lanes);
        return lanes[1] > lanes[0] ? lanes[1] : lanes[0];
    } else {
        typename Lanes<Width / 2>::Doubles low;
        typename Lanes<Width / 2>::Doubles high;
        std::memcpy(&low, &all, sizeof low);
        std::memcpy(&high, reinterpret_cast<char const*>(&all) + sizeof low, sizeof high);
        // For lanes 3, 9, 4, 1 the halves (3, 9) and (4, 1) give (4, 9), and the last step gives
        // 9.
        return largestLane<Width / 2>(high > low ? high : low);
    }
}

// The last vectors are taken ending at `end`, over windows already seen, which leaves the
// largest as it is.
template <int Width>
[[gnu::always_inline]] inline double largest(double const* sums, size_t span, size_t i, size_t end)
{
    using Doubles = typename Lanes<Width>::Doubles;
    // Too few windows for one vector, so stepping back from end would go before the first window.
    // The first sum is taken untested, which is why the range must not be empty.
    if (end - i < Width) {
        double most = sums[i + span] - sums[i];
        for (++i; i < end; ++i) {
            double const sum = sums[i + span] - sums[i];
            most = sum > most ? sum : most;
        }
        return most;
    }
    Doubles all;
    // Starts the maximum with real sums, so no artificial lowest value is needed, and covers the
    // windows that the alignment step below skips.
    windowSums<Width>(all, sums, i, span);
    // On from the first window whose start is on a vector's boundary in memory, which the first
    // vector reaches: the loads of starts no longer straddle two cache lines.
    size_t const misaligned = (reinterpret_cast<uintptr_t>(sums + i) / sizeof(double)) % Width;
    // The move is at most Width - 1 windows, so from 5 * Width on there are still enough left for
    // the loop with four maxima. With four lanes and misaligned 3, i moves on by one.
    if (misaligned != 0 && end - i >= 5 * Width)
        i += Width - misaligned;
    if (end - i >= 4 * Width) {
        // Four running maxima, so that the comparisons do not wait on each other.
        Doubles most[4] = {all, all, all, all};
        for (;; i += 4 * Width) {
            // Pulls the last step back to finish exactly at end. With four lanes, i at 0 and end
            // at 40, the steps start at 0, 16 and 24, the last one seeing 24..31 again. The test
            // for 4 * Width above keeps this from going before the first window.
            if (i + 4 * Width > end)
                i = end - 4 * Width;
            for (int k = 0; k < 4; ++k) {
                Doubles sum;
                windowSums<Width>(sum, sums, i + k * Width, span);
                most[k] = sum > most[k] ? sum : most[k];
            }
            if (i + 4 * Width == end)
                break;
        }
        Doubles const pair0 = most[0] > most[1] ? most[0] : most[1];
        Doubles const pair1 = most[2] > most[3] ? most[2] : most[3];
        all = pair0 > pair1 ? pair0 : pair1;
    } else {
        // The same walk with one vector: four lanes over six windows take 0..3, then 2..5.
        for (;; i += Width) {
            if (i + Width > end)
                i = end - Width;
            Doubles sum;
            windowSums<Width>(sum, sums, i, span);
            all = sum > all ? sum : all;
            if (i + Width == end)
                break;
        }
    }
    return largestLane<Width>(all);
}

// The largest lane of each of eight vectors, in one vector: pairs of vectors are folded into
// one, halving their lanes, three times over, instead of folding each vector on its own.
// Vectors go by reference: returned by value, their passing would depend on the target.
[[gnu::always_inline]] inline void largestLanes(Lanes<8>::Doubles& largest, Lanes<8>::Doubles const (&v)[8])
{
    using Doubles = Lanes<8>::Doubles;
    // Lanes 0 and 1 of a meet in lane 0 of the result, lanes 0 and 1 of b in lane 1, and so on, so
    // a pair holds the two vectors' partial maxima alternating.
    Doubles pairs[4];
    for (int k = 0; k < 4; ++k) {
        Doubles const& a = v[2 * k];
        Doubles const& b = v[2 * k + 1];
        Doubles const even = __builtin_shufflevector(a, b, 0, 8, 2, 10, 4, 12, 6, 14);
        Doubles const odd = __builtin_shufflevector(a, b, 1, 9, 3, 11, 5, 13, 7, 15);
        pairs[k] = even > odd ? even : odd;
    }
    // After this fold lanes 0..3 hold the maxima over the lower half of four successive vectors,
    // and lanes 4..7 those over their upper half, in the same order.
    Doubles quads[2];
    for (int k = 0; k < 2; ++k) {
        Doubles const& a = pairs[2 * k];
        Doubles const& b = pairs[2 * k + 1];
        Doubles const low = __builtin_shufflevector(a, b, 0, 1, 8, 9, 4, 5, 12, 13);
        Doubles const high = __builtin_shufflevector(a, b, 2, 3, 10, 11, 6, 7, 14, 15);
        quads[k] = low > high ? low : high;
    }
    // Bringing lower halves against upper halves leaves the maximum of v[j] in lane j, the order
    // in which the caller stores a row.
    Doubles const low = __builtin_shufflevector(quads[0], quads[1], 0, 1, 2, 3, 8, 9, 10, 11);
    Doubles const high = __builtin_shufflevector(quads[0], quads[1], 4, 5, 6, 7, 12, 13, 14, 15);
    largest = low > high ? low : high;
}

// Block maxima of Spans spans at once: eight windows a step, as 8 / Width vectors, each start
// loaded once for all spans.
template <int Width, int Spans>
[[gnu::always_inline]] inline void blockMaximaOf(double const* sums, size_t const* spans, size_t first, size_t past,
    double* table)
{
    using Doubles = typename Lanes<Width>::Doubles;
    // Eight windows are one vector of eight lanes, two of four or four of two. A block's 64
    // windows are a multiple of eight, so no remainder needs handling.
    constexpr size_t step = 8;
    constexpr int perStep = static_cast<int>(step) / Width;
    size_t ends[Spans];
    for (int j = 0; j < Spans; ++j)
        ends[j] = spans[j];
    for (size_t b = first; b < past; ++b) {
        double const* const starts = sums + b * meanMaxBlockWindows;
        // One running maximum per span and vector position, begun with the block's first eight
        // windows; the loop after it therefore starts at step.
        Doubles most[Spans][perStep];
        for (int v = 0; v < perStep; ++v) {
            Doubles behind;
            std::memcpy(&behind, starts + v * Width, sizeof behind);
            for (int j = 0; j < Spans; ++j) {
                Doubles ahead;
                std::memcpy(&ahead, starts + ends[j] + v * Width, sizeof ahead);
                most[j][v] = ahead - behind;
            }
        }
        for (size_t i = step; i < meanMaxBlockWindows; i += step) {
            for (int v = 0; v < perStep; ++v) {
                Doubles behind;
                std::memcpy(&behind, starts + i + v * Width, sizeof behind);
                for (int j = 0; j < Spans; ++j) {
                    Doubles ahead;
                    std::memcpy(&ahead, starts + i + ends[j] + v * Width, sizeof ahead);
                    Doubles const sum = ahead - behind;
                    most[j][v] = sum > most[j][v] ? sum : most[j][v];
                }
            }
        }
        // Rows are placed by the absolute block number, not counted from first: block 2 writes
        // from table[16] on, even when first is 2.
        double* const row = table + b * meanMaxBlockSpans;
        // Here perStep is 1, so the eight spans have one vector each, and the folded vector is the
        // complete row.
        if constexpr (Width == 8 && Spans == 8) {
            Doubles all[8];
            for (int j = 0; j < 8; ++j)
                all[j] = most[j][0];
            Doubles largest;
            largestLanes(largest, all);
            std::memcpy(row, &largest, sizeof largest);
        } else {
            // Writes only the Spans entries of this group; the rest of the row stays as it was,
            // which lets several groups fill one row in turn.
            for (int j = 0; j < Spans; ++j) {
                Doubles all = most[j][0];
                for (int v = 1; v < perStep; ++v)
                    all = most[j][v] > all ? most[j][v] : all;
                row[j] = largestLane<Width>(all);
            }
        }
    }
}

// Spans in groups of at most Most, as many as the registers hold running maxima for.
template <int Width, int Most>
[[gnu::always_inline]] inline void blockMaxima(double const* sums, size_t const* spans, size_t count, size_t first,
    size_t past, double* table)
{
    // Seven spans with Most 4 go as a group of four and one of three, the second with spans and
    // table both moved on by 4, so its maxima land in columns 4..6 of the same rows. A count of
    // zero writes nothing.
    for (size_t j = 0; j < count; j += Most) {
        size_t const group = std::min<size_t>(Most, count - j);
        size_t const* const s = spans + j;
        double* const t = table + j;
        // The number of spans is a template argument, so the count known at run time has to be
        // turned into a constant here.
        switch (group) {
        case 1: blockMaximaOf<Width, 1>(sums, s, first, past, t); break;
        case 2: blockMaximaOf<Width, 2>(sums, s, first, past, t); break;
        // Group never exceeds Most, so the larger cases cannot be reached for a smaller Most; if
        // constexpr keeps them from being instantiated.
        case 3: if constexpr (Most >= 3) blockMaximaOf<Width, 3>(sums, s, first, past, t); break;
        case 4: if constexpr (Most >= 4) blockMaximaOf<Width, 4>(sums, s, first, past, t); break;
        case 5: if constexpr (Most >= 5) blockMaximaOf<Width, 5>(sums, s, first, past, t); break;
        case 6: if constexpr (Most >= 6) blockMaximaOf<Width, 6>(sums, s, first, past, t); break;
        case 7: if constexpr (Most >= 7) blockMaximaOf<Width, 7>(sums, s, first, past, t); break;
        default: if constexpr (Most >= 8) blockMaximaOf<Width, 8>(sums, s, first, past, t); break;
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Defined for x86 targets only. The public functions test it too, so that elsewhere they go
// straight to the portable form.
#define VX_MEANMAX_AVX2 1

// The target attribute allows AVX2 instructions in this function alone, while the rest of the file
// still runs on processors without them. Hence it may be called only after hasAvx2 has returned
// true; the same goes for the other wrappers and their own checks.
__attribute__((target("avx2"))) size_t scanAvx2(double const* sums, size_t span, size_t first, size_t end, double bound)
{
    return scan<4, false>(sums, nullptr, span, first, end, bound, 0.0, 0.0, 0.0);
}

__attribute__((target("avx2"))) size_t scanWithGapsAvx2(double const* sums, double const* valid, size_t span,
    size_t first, size_t end, double low, double least, double weight)
{
    // The bound of 0.0 is a filler: with gaps it is worked out per window from low.
    return scan<4, true>(sums, valid, span, first, end, 0.0, low, least, weight);
}

__attribute__((target("avx2"))) double largestAvx2(double const* sums, size_t span, size_t first, size_t end)
{
    return largest<4>(sums, span, first, end);
}

__attribute__((target("avx2"))) size_t scanEndingAvx2(double const* sums, double const* valid, double const* weights,
    size_t to, size_t first, size_t end, double low)
{
    return scanEnding<4>(sums, valid, weights, to, first, end, low);
}

// The largest sum is the one scan that streams every window of every duration: eight lanes
// halve its instructions where the processor has them.
__attribute__((target("avx2"))) void blockMaximaAvx2(double const* sums, size_t const* spans, size_t count,
    size_t first, size_t past, double* table)
{
    // Four spans of two vectors make eight running maxima, the same number as in the eight-lane
    // and two-lane forms.
    blockMaxima<4, 4>(sums, spans, count, first, past, table);
}

// Eight running maxima in eight of the 32 registers, with room for the loads.
__attribute__((target("avx512f"))) void blockMaximaAvx512(double const* sums, size_t const* spans, size_t count,
    size_t first, size_t past, double* table)
{
    blockMaxima<8, 8>(sums, spans, count, first, past, table);
}

__attribute__((target("avx512f"))) double largestAvx512(double const* sums, size_t span, size_t first, size_t end)
{
    return largest<8>(sums, span, first, end);
}

bool hasAvx2()
{
    // Asked once, on the first call; the language makes the initialisation of a local static safe
    // between threads.
    static bool const has = [] {
        // Fills in the data that __builtin_cpu_supports reads, which matters if the first call
        // comes before the static constructors have run.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

bool hasAvx512()
{
    static bool const has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0;
    }();
    return has;
}
#endif

} // namespace

size_t firstWindowReachingPortable(double const* sums, size_t span, size_t first, size_t end, double bound)
{
    // Two lanes, and no valid array, as the bound is the same for all windows.
    return scan<2, false>(sums, nullptr, span, first, end, bound, 0.0, 0.0, 0.0);
}

size_t firstWindowReachingWithGapsPortable(double const* sums, double const* valid, size_t span, size_t first,
    size_t end, double low, double least, double weight)
{
    return scan<2, true>(sums, valid, span, first, end, 0.0, low, least, weight);
}

size_t firstWindowReaching(double const* sums, size_t span, size_t first, size_t end, double bound)
{
#ifdef VX_MEANMAX_AVX2
    if (hasAvx2())
        return scanAvx2(sums, span, first, end, bound);
#endif
    return firstWindowReachingPortable(sums, span, first, end, bound);
}

size_t firstWindowReachingWithGaps(double const* sums, double const* valid, size_t span, size_t first, size_t end,
    double low, double least, double weight)
{
#ifdef VX_MEANMAX_AVX2
    if (hasAvx2())
        return scanWithGapsAvx2(sums, valid, span, first, end, low, least, weight);
#endif
    return firstWindowReachingWithGapsPortable(sums, valid, span, first, end, low, least, weight);
}

double largestWindowSumPortable(double const* sums, size_t span, size_t first, size_t end)
{
    return largest<2>(sums, span, first, end);
}

// Skips the AVX-512 check, so the four-lane form can be run on processors where largestWindowSum
// would take eight lanes.
double largestWindowSumAvx2(double const* sums, size_t span, size_t first, size_t end)
{
#ifdef VX_MEANMAX_AVX2
    if (hasAvx2())
        return largestAvx2(sums, span, first, end);
#endif
    return largestWindowSumPortable(sums, span, first, end);
}

double largestWindowSum(double const* sums, size_t span, size_t first, size_t end)
{
#ifdef VX_MEANMAX_AVX2
    // The widest form is asked for first, since a processor with AVX-512 would normally pass the
    // AVX2 test as well.
    if (hasAvx512())
        return largestAvx512(sums, span, first, end);
    if (hasAvx2())
        return largestAvx2(sums, span, first, end);
#endif
    return largestWindowSumPortable(sums, span, first, end);
}

size_t firstEndingWindowReachingPortable(double const* sums, double const* valid, double const* weights, size_t to,
    size_t first, size_t end, double low)
{
    return scanEnding<2>(sums, valid, weights, to, first, end, low);
}

// A return value of end means no start qualified. With first equal to end neither loop runs and
// end comes back at once.
size_t firstEndingWindowReaching(double const* sums, double const* valid, double const* weights, size_t to,
    size_t first, size_t end, double low)
{
#ifdef VX_MEANMAX_AVX2
    if (hasAvx2())
        return scanEndingAvx2(sums, valid, weights, to, first, end, low);
#endif
    return firstEndingWindowReachingPortable(sums, valid, weights, to, first, end, low);
}

void windowBlockMaximaPortable(double const* sums, size_t const* spans, size_t count, size_t first, size_t past,
    double* table)
{
    // Two lanes need four vectors for eight windows, so groups of two spans already make eight
    // running maxima.
    blockMaxima<2, 2>(sums, spans, count, first, past, table);
}

void windowBlockMaxima(double const* sums, size_t const* spans, size_t count, size_t first, size_t past,
    double* table)
{
#ifdef VX_MEANMAX_AVX2
    // The table has the same layout whichever form fills it, as the group size changes only the
    // order in which columns are written.
    if (hasAvx512())
        return blockMaximaAvx512(sums, spans, count, first, past, table);
    if (hasAvx2())
        return blockMaximaAvx2(sums, spans, count, first, past, table);
#endif
    windowBlockMaximaPortable(sums, spans, count, first, past, table);
}
