/*
 * Provides shared vector helpers for the parser's statistics and reduces a series to one number:
 * average, count, sum, largest or smallest. Sum, largest and smallest go through reduce, which
 * checks the columns, answers validation with an empty frame and otherwise applies a function to
 * y; avg and count do this themselves. Numbers are mostly read in blocks by forEachBlock, while
 * the time-weighted mean has its own block loop because it walks x and y together. NA is a very
 * large number rather than a NaN, so it must be compared for explicitly or it would swamp a sum.
 */
#include "expressions/VXExpressionParserStatistics.h"

#include "expressions/VXExpressionParser.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cmath>

using namespace exprstats;

namespace exprstats {

namespace {

// Arrays above this many elements are not kept for the next call.
constexpr size_t kKeptElements = size_t(1) << 22;
// Together with the element limit this bounds what a thread holds on to: 8 arrays of at most
// 4194304 doubles, 32 MiB each.
constexpr size_t kKeptArrays = 8;

std::vector<std::unique_ptr<std::vector<double>>>& poolOfThread()
{
    thread_local std::vector<std::unique_ptr<std::vector<double>>> pool;
    return pool;
}

} // namespace

// Takes the array returned last from this thread's pool, or a new one if the pool is empty. A
// pooled array has length 0 but keeps its capacity from earlier use, which can save an allocation.
Scratch::Scratch()
{
    auto& pool = poolOfThread();
    if (pool.empty()) {
        _array = std::make_unique<std::vector<double>>();
    } else {
        _array = std::move(pool.back());
        pool.pop_back();
    }
}

// Gives the array back, emptied but with its capacity intact. If it is too large or the pool is
// full, the array stays in _array and is freed with it.
Scratch::~Scratch()
{
    auto& pool = poolOfThread();
    if (_array->capacity() <= kKeptElements && pool.size() < kKeptArrays) {
        _array->clear();
        pool.push_back(std::move(_array));
    }
}

VXVector numberVector(double const* values, size_t n)
{
    auto const count = static_cast<unsigned int>(n);
    VXVector v(count, count, VXVectorStorageBase::storageDouble, 1);
    if (count)
        v.setValues(0, count, values);
    return v;
}

VXVector numberVector(std::vector<double> const& values)
{
    return numberVector(values.data(), values.size());
}

// Keeps the numbers of a vector apart from the question whether they are available. Callers must
// go by the flags: a text other than "--" is flagged available although its number is NA.
void readAvailable(VXVector const& v, std::vector<double>& values, std::vector<unsigned char>& available)
{
    unsigned int const n = v.length();
    available.assign(n, 0);
    if (v.hasStrings()) {
        values.assign(n, NA);
        std::vector<std::string> texts(n);
        if (n)
            v.stringValues(0, n, texts.data());
        for (unsigned int i = 0; i < n; ++i)
            available[i] = texts[i] != xNA;
        return;
    }
    values.resize(n);
    if (n)
        v.values(0, n, values.data());
    for (unsigned int i = 0; i < n; ++i)
        available[i] = values[i] != NA;
}

// Gives the distance from each x to the one before it, n entries long. Entries beyond the end of
// x, or next to a gap, are NA: 0, 1, 3, NA, 7 gives 1, 2, NA, NA after the first entry, which
// comes from delta(0).
void xSteps(VXVector const& x, unsigned int n, std::vector<double>& steps)
{
    steps.assign(n, NA);
    unsigned int const length = x.length();
    unsigned int const m = std::min(n, length);
    if (m == 0)
        return;
    std::vector<double> xs(m);
    x.values(0, m, xs.data());
    if (m == length)
        xs[m - 1] = x.value(m - 1);
    steps[0] = x.delta(0);
    for (unsigned int i = 1; i < m; ++i)
        steps[i] = xs[i] == NA || xs[i - 1] == NA ? NA : xs[i] - xs[i - 1];
}

VXDataFrame* numberFrame(double value, std::string const& unit)
{
    auto* frame = new VXDataFrame(value);
    frame->addVector("unitsy", unitVector(unit));
    return frame;
}

VXDataFrame* emptyFrame(std::string const& unit)
{
    auto* frame = new VXDataFrame;
    frame->addVector("y", VXVector());
    frame->addVector("unitsy", unitVector(unit));
    return frame;
}

} // namespace exprstats

namespace {

// Reads a numeric vector in blocks that stay in cache and hands each block to f(values, count).
constexpr unsigned int kBlock = 1024;

template <class F>
void forEachBlock(VXVector const& v, F f)
{
    double block[kBlock];
    unsigned int const n = v.length();
    // The last block may be short: 2500 values arrive as 1024, 1024 and 452. The callback must
    // stop at count, as the rest of the block is not part of this read.
    for (unsigned int first = 0; first < n; first += kBlock) {
        unsigned int const count = std::min(kBlock, n - first);
        v.values(first, count, block);
        f(block, count);
    }
}

// Texts other than "--" in a text vector.
unsigned int availableTexts(VXVector const& v)
{
    unsigned int const n = v.length();
    std::vector<std::string> texts(n);
    if (n)
        v.stringValues(0, n, texts.data());
    return static_cast<unsigned int>(std::count_if(texts.begin(), texts.end(), [](auto const& t) { return t != xNA; }));
}

double total(VXVector const& y)
{
    if (y.hasStrings())
        // Every text adds the not-available number: the total is that number or overflows.
        return availableTexts(y) ? NA : 0;
    double sum = 0;
    forEachBlock(y, [&](double const* v, unsigned int n) {
        for (unsigned int i = 0; i < n; ++i)
            sum += v[i] != NA ? v[i] : 0;
    });
    return sum;
}

// Largest (or smallest) available number: four independent lanes, since the order of a
// maximum does not matter; gaps read as the lane's starting value.
template <bool Largest>
double extremeOf(VXVector const& y)
{
    double const start = Largest ? -NA : NA;
    double lane[4] = {start, start, start, start};
    forEachBlock(y, [&](double const* v, unsigned int n) {
        unsigned int i = 0;
        for (; i + 4 <= n; i += 4)
            for (unsigned int k = 0; k < 4; ++k) {
                double const x = v[i + k] == NA ? start : v[i + k];
                lane[k] = Largest ? std::max(lane[k], x) : std::min(lane[k], x);
            }
        // Up to three values left over go to lane 0. As 1024 is a multiple of 4, this happens only
        // in the last block.
        for (; i < n; ++i) {
            double const x = v[i] == NA ? start : v[i];
            lane[0] = Largest ? std::max(lane[0], x) : std::min(lane[0], x);
        }
    });
    double best = start;
    for (double x : lane)
        best = Largest ? std::max(best, x) : std::min(best, x);
    return best;
}

double extreme(VXVector const& y, bool largest)
{
    if (!y.hasNumbers())
        return NA;
    if (largest) {
        double const best = extremeOf<true>(y);
        // An untouched -NA means that no number was available. The smallest needs no such step, as
        // its starting value is NA itself.
        return best == -NA ? NA : best;
    }
    return extremeOf<false>(y);
}

double plainMean(VXVector const& y)
{
    if (y.hasStrings())
        // Each text counts as the not-available number, so any mean is that number or overflows.
        return NA;
    double sum = 0;
    unsigned int count = 0;
    forEachBlock(y, [&](double const* v, unsigned int n) {
        for (unsigned int i = 0; i < n; ++i)
            if (v[i] != NA) {
                sum += v[i];
                ++count;
            }
    });
    return count ? sum / count : NA;
}

// Each available sample weighted with the time since the sample before it (available or not),
// the first one with the time since the range start.
double timeWeightedMean(VXVector const& y, VXVector const& x, double start)
{
    unsigned int const n = y.length();
    double p = start;
    double weights = 0;
    double weighted = 0;
    if (y.hasStrings()) {
        std::vector<double> values;
        std::vector<unsigned char> available;
        readAvailable(y, values, available);
        for (unsigned int i = 0; i < n; ++i) {
            double const t = x.value(i);
            if (available[i]) {
                weights += t - p;
                weighted += values[i] * (t - p);
            }
            p = t;
        }
    } else {
        double values[kBlock];
        double times[kBlock];
        for (unsigned int first = 0; first < n; first += kBlock) {
            unsigned int const count = std::min(kBlock, n - first);
            y.values(first, count, values);
            x.values(first, count, times);
            for (unsigned int i = 0; i < count; ++i) {
                double const t = times[i];
                if (values[i] != NA) {
                    double const d = t - p;
                    weights += d;
                    weighted += values[i] * d;
                }
                // p moves on over gaps too, so a later sample is not credited with the gap's time.
                // With start 0, times 10, 20, 30 and values 100, NA, 200 the weights are 10 and 10
                // and the mean is 3000 / 20 = 150; without this step it would be 5000 / 30, about
                // 167.
                p = t;
            }
        }
    }
    // Covers a series without available samples as well as one whose samples all lie at the start,
    // where there is no time to divide by.
    return weights > 0 ? weighted / weights : NA;
}

} // namespace

// Weights by time only if the axis unit is the home elapsed-time tag; with another axis, or none,
// each available sample counts the same.
VXDataFrame* VXExpressionParser::avg(VXDataFrame const* a)
{
    if (!errorText.empty())
        return nullptr;
    std::string const timeTag = exprdocs::homeElapsedTimeTag();
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y) {
        errorText = translate("Internal error: Missing y.");
        return nullptr;
    }
    if (!unitsy) {
        errorText = translate("Internal error: Missing y units.");
        return nullptr;
    }
    if (validateMode)
        return emptyFrame(firstUnit(*unitsy));

    VXVector const* x = vectorOf(a, "x");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    bool const againstTime = x && unitsx && unitsx->length() == 1 && !timeTag.empty() &&
                             unitsx->stringValue(0) == timeTag;
    double result;
    if (againstTime) {
        double start = exprdocs::rangeStart(rangeItem);
        result = timeWeightedMean(*y, *x, start == NA ? 0 : start);
    } else {
        result = plainMean(*y);
    }
    return numberFrame(result, firstUnit(*unitsy));
}

VXDataFrame* VXExpressionParser::count(VXDataFrame const* a)
{
    VXVector const* y = vectorOf(a, "y");
    if (!y) {
        errorText = translate("Internal error: Missing y.");
        return nullptr;
    }
    if (!vectorOf(a, "unitsy")) {
        errorText = translate("Internal error: Missing y units.");
        return nullptr;
    }
    if (validateMode)
        return emptyFrame(uNONE);
    // The count carries uNONE whatever the unit of y, and a vector with neither numbers nor texts
    // leaves it at 0.
    double n = 0;
    if (y->hasNumbers()) {
        forEachBlock(*y, [&](double const* v, unsigned int count) {
            for (unsigned int i = 0; i < count; ++i)
                n += v[i] != NA;
        });
    } else if (y->hasStrings()) {
        unsigned int const length = y->length();
        std::vector<std::string> texts(length);
        if (length)
            y->stringValues(0, length, texts.data());
        for (std::string const& t : texts)
            n += !t.empty();
    }
    return numberFrame(n, uNONE);
}

namespace {

using Reduce = double (*)(VXVector const&);

// Runs its checks before f is called, so f can rely on a y vector. An error already pending wins
// over a new result. Reduce is a plain function pointer, so a lambda passed here must not capture.
VXDataFrame* reduce(VXDataFrame const* a, std::string& errorText, int validateMode, Reduce f)
{
    if (!errorText.empty())
        return nullptr;
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y) {
        errorText = translate("Internal error: Missing y.");
        return nullptr;
    }
    if (!unitsy) {
        errorText = translate("Internal error: Missing y units.");
        return nullptr;
    }
    if (validateMode)
        return emptyFrame(firstUnit(*unitsy));
    return numberFrame(f(*y), firstUnit(*unitsy));
}

} // namespace

// An empty series sums to 0, whereas maxval and minval answer NA for it.
VXDataFrame* VXExpressionParser::sum(VXDataFrame const* a)
{
    return reduce(a, errorText, validateMode, &total);
}

VXDataFrame* VXExpressionParser::maxval(VXDataFrame const* a)
{
    return reduce(a, errorText, validateMode, [](VXVector const& y) { return extreme(y, true); });
}

VXDataFrame* VXExpressionParser::minval(VXDataFrame const* a)
{
    return reduce(a, errorText, validateMode, [](VXVector const& y) { return extreme(y, false); });
}
