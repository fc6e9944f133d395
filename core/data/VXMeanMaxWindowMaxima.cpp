/*
 * Finds the largest window sum of a span over a stretch from a table of per-block maxima, and
 * scans the prefix sums where the table alone cannot answer. build() fills one row per block of
 * windows and one column per accepted span. largest() takes the maximum over the blocks covering
 * the stretch, stops there if it stays below the bound, and otherwise scans blocks cut at either
 * end. The prefix sums are kept by pointer, so they must stay alive and unchanged until the next
 * build() or clear().
 */
#include "data/VXMeanMaxWindowMaxima.h"

#include "data/VXMeanMaxKernels.h"

#include <algorithm>
#include <limits>

// A slot index doubles as the column within a table row, so the two widths must agree.
static_assert(VXMeanMaxWindowMaxima::mostSpans == meanMaxBlockSpans);

void VXMeanMaxWindowMaxima::clear()
{
    // Zero slots is what disables the table; table_ keeps its old numbers, which no slot can
    // reach.
    count_ = 0;
    sums_ = nullptr;
}

void VXMeanMaxWindowMaxima::build(double const* sums, size_t n, size_t const* spans, size_t count, bool portable)
{
    clear();
    sums_ = sums;
    portable_ = portable;
    size_t common = 0; // whole blocks every span has
    size_t most = 0;
    for (size_t j = 0; j < count && count_ < mostSpans; ++j) {
        size_t const span = spans[j];
        if (span == 0 || span > n || n + 1 - span < leastWindows)
            continue;
        size_t const windows = n + 1 - span;
        size_t const blocks = windows / meanMaxBlockWindows;
        spans_[count_] = span;
        windows_[count_] = windows;
        // Rounded up to count a last partial block: if a block held 64 windows, 300 windows would
        // give 4 whole blocks and 5 rows.
        blocks_[count_] = (windows + meanMaxBlockWindows - 1) / meanMaxBlockWindows;
        common = count_ == 0 ? blocks : std::min(common, blocks);
        most = std::max(most, blocks_[count_]);
        ++count_;
    }
    if (count_ == 0)
        return;
    // Kept between builds: a grid builds tables many times over one ride.
    table_.resize(most * meanMaxBlockSpans);
    double* const table = table_.data();
    auto fill = [&](size_t const* s, size_t c, size_t first, size_t past, double* t) {
        if (portable)
            windowBlockMaximaPortable(sums, s, c, first, past, t);
        else
            windowBlockMaxima(sums, s, c, first, past, t);
    };
    // Only blocks that are whole for every span can share one pass over the sums.
    fill(spans_, count_, 0, common, table);
    // The blocks of shorter spans past those of the longest, and the last one where it is
    // not whole.
    for (size_t j = 0; j < count_; ++j) {
        size_t const whole = windows_[j] / meanMaxBlockWindows;
        if (whole > common)
            fill(spans_ + j, 1, common, whole, table + j);
        if (whole < blocks_[j])
            table[whole * meanMaxBlockSpans + j] = scan(spans_[j], whole * meanMaxBlockWindows, windows_[j]);
    }
}

int VXMeanMaxWindowMaxima::slotOf(size_t span) const
{
    for (size_t j = 0; j < count_; ++j) {
        if (spans_[j] == span)
            return static_cast<int>(j);
    }
    return -1;
}

double VXMeanMaxWindowMaxima::scan(size_t span, size_t first, size_t end) const
{
    return portable_ ? largestWindowSumPortable(sums_, span, first, end) : largestWindowSum(sums_, span, first, end);
}

double VXMeanMaxWindowMaxima::largest(size_t span, size_t first, size_t end, double bound, size_t* from,
    size_t* to, bool exact) const
{
    int const slot = slotOf(span);
    // A span without a table is scanned, so the answer is exact even when it is below bound. A
    // caller passing from must pass to as well.
    if (slot < 0) {
        double const most = scan(span, first, end);
        if (from)
            *from = *to = end;
        if (from && most >= bound) {
            *from = first;
            *to = end;
        }
        return most;
    }
    double const* const column = table_.data() + slot;
    auto at = [&](size_t b) { return column[b * meanMaxBlockSpans]; };
    // The blocks that hold the windows: their largest sum bounds those of the windows.
    size_t const firstBlock = first / meanMaxBlockWindows;
    size_t const pastBlock = (end + meanMaxBlockWindows - 1) / meanMaxBlockWindows;
    // Four running maxima, so that the comparisons do not wait on each other.
    double most[4] = {at(firstBlock), at(firstBlock), at(firstBlock), at(firstBlock)};
    size_t b = firstBlock + 1;
    for (; b + 4 <= pastBlock; b += 4) {
        for (size_t k = 0; k < 4; ++k)
            most[k] = at(b + k) > most[k] ? at(b + k) : most[k];
    }
    for (; b < pastBlock; ++b)
        most[0] = at(b) > most[0] ? at(b) : most[0];
    double const upper = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
    if (from) {
        *from = *to = end;
        if (upper >= bound) {
            b = firstBlock;
            // Ends without a range check because upper >= bound guarantees a block that reaches
            // it; the backward search below relies on the same block.
            while (!(at(b) >= bound))
                ++b;
            size_t e = pastBlock;
            while (!(at(e - 1) >= bound))
                --e;
            *from = std::max(first, b * meanMaxBlockWindows);
            *to = std::min(end, e * meanMaxBlockWindows);
        }
    }
    if (upper < bound || !exact)
        return upper;
    // Blocks cut at either end are scanned for their part.
    bool const cutFirst = first % meanMaxBlockWindows != 0;
    // When end is the span's window count, the last row already covers just the remaining windows,
    // so nothing is cut off.
    bool const cutLast = end % meanMaxBlockWindows != 0 && end < windows_[slot];
    if (!cutFirst && !cutLast)
        return upper;
    if (pastBlock - firstBlock == 1)
        return scan(span, first, end);
    double exactMost = -std::numeric_limits<double>::infinity();
    // The flags count as 0 or 1, leaving out the cut blocks, whose maxima may come from windows
    // outside the stretch.
    for (b = firstBlock + cutFirst; b < pastBlock - cutLast; ++b)
        exactMost = at(b) > exactMost ? at(b) : exactMost;
    if (cutFirst)
        exactMost = std::max(exactMost, scan(span, first, (firstBlock + 1) * meanMaxBlockWindows));
    if (cutLast)
        exactMost = std::max(exactMost, scan(span, (pastBlock - 1) * meanMaxBlockWindows, end));
    return exactMost;
}
