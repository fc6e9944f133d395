/*
 * Answers questions about a vector's samples without changing them: conversions, aggregates,
 * searches and reversal. The aggregates return a one-element vector made by repV, so averageV can
 * build on sumV and countV by reading their element 0. Several loops use _lastValue in place of
 * the last stored number, which may differ from it, and _valueBefore as the sample ahead of index
 * 0. The searches return an index or notFound and expect ascending values; findLessThan and
 * findGreaterThan start from the inclusive searches and step past equal elements.
 */
#include "data/VXVector.h"
#include "data/VXVectorStorageX.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Read-only questions of a vector. Aggregates read the vector once in bulk; the searches
// bisect with single element reads.

namespace {

constexpr double NA = VXVector::notAvailable;

// NaN fails every ordering test, so a bisection given one would still pick a side; it is refused
// together with the NA number.
bool isMissing(double x)
{
    return x == NA || std::isnan(x);
}

// The first and last elements that are available; false when none is.
bool availableEnds(VXVector const& v, std::int64_t& lo, std::int64_t& hi)
{
    std::int64_t const n = v.length();
    lo = 0;
    while (lo < n && v.isNA(static_cast<unsigned int>(lo)))
        ++lo;
    if (lo == n)
        return false;
    hi = n - 1;
    while (hi > lo && v.isNA(static_cast<unsigned int>(hi)))
        --hi;
    return true;
}

} // namespace

VXVector VXVector::convertedV(VXUnits const& units, bool scale) const
{
    auto convert = [&](double x) {
        // The NA number must bypass the units, or it would be converted like a real sample and no
        // longer be recognised as missing. A conversion that gives NaN or infinity becomes NA too.
        if (x == NA)
            return NA;
        double const y = scale ? units.scale(x) : units.unscale(x);
        return std::isfinite(y) ? y : NA;
    };
    std::vector<double> out;
    storageValues(out);
    // A text has no number to convert: storageValues reads every text as NA.
    for (unsigned int i = 0; i < _length; ++i) {
        double const x = out[i] == NA ? NA : i + 1 == _length ? _lastValue : out[i];
        out[i] = convert(x);
    }
    VXVector result(new VXVectorStorageX(std::move(out)));
    // The vector's own value before: for a plain slice the sample before it, for a cut slice or
    // a slice read back from an archive the position of the cut.
    result._valueBefore = convert(_valueBefore);
    result._lastValue = convert(_lastValue);
    return result;
}

VXVector VXVector::scaleV(VXUnits const& units) const
{
    return convertedV(units, true);
}

VXVector VXVector::unscaleV(VXUnits const& units) const
{
    return convertedV(units, false);
}

VXVector VXVector::lengthV() const
{
    return repV(1, static_cast<double>(_length));
}

VXVector VXVector::countV() const
{
    unsigned int available = 0;
    if (hasStrings()) {
        std::vector<std::string> texts;
        storageStrings(texts);
        for (std::string const& text : texts)
            available += text != xNA;
    } else if (_storage) {
        std::vector<double> raw;
        storageValues(raw);
        for (double x : raw)
            available += x != NA;
    }
    return repV(1, static_cast<double>(available));
}

VXVector VXVector::sumV() const
{
    double sum = 0;
    if (hasStrings()) {
        // An available text reads as the NA number, so the sum is NA unless every text is "--".
        std::vector<std::string> texts;
        storageStrings(texts);
        for (unsigned int i = 0; i < _length; ++i)
            if (texts[i] != xNA)
                sum += value(i);
    } else if (_storage && _length) {
        std::vector<double> raw;
        storageValues(raw);
        // The stored last element is kept aside because it still decides whether that sample is
        // available, while _lastValue is what gets added. Stored 1, NA, 3 with a _lastValue of 2.5
        // sum to 3.5; countV tests the same stored elements and gives 2.
        double const lastRaw = raw[_length - 1];
        raw[_length - 1] = _lastValue;
        for (unsigned int i = 0; i < _length; ++i)
            if ((i + 1 == _length ? lastRaw : raw[i]) != NA)
                sum += raw[i];
    }
    return repV(1, sum);
}

VXVector VXVector::averageV() const
{
    double const sum = sumV().value(0);
    double const count = countV().value(0);
    // With nothing available both sum and count are 0, which must become NA instead of 0 / 0. For
    // 2, NA, 4 the sum 6 over the count 2 gives 3.
    if (sum == NA || count == NA || count == 0)
        return repV(1, NA);
    return repV(1, sum / count);
}

VXVector VXVector::deltaV() const
{
    double total = 0;
    if (_storage && _length) {
        std::vector<double> raw;
        storageValues(raw);
        for (unsigned int i = 0; i < _length; ++i) {
            double const current = i + 1 == _length ? _lastValue : raw[i];
            // Index 0 is measured against _valueBefore, so the differences chain without a gap.
            // With 10 before and samples 12, 15, 14 the total is 2 + 3 - 1 = 4.
            double const previous = i > 0 ? raw[i - 1] : _valueBefore;
            total += current == NA || previous == NA ? NA : current - previous;
        }
    }
    return repV(1, total);
}

// Bisects for an element almostEqual to x. In a run of equal elements it returns the one it probes
// first, not the start of the run: for 5, 5, 5 the answer is index 1.
unsigned int VXVector::findEqualTo(double x) const
{
    unsigned int const n = _length;
    if (n == 0 || std::isnan(x))
        return notFound;
    double const first = value(0);
    // Tolerance is tested before order, so an x a hair below the first element still matches it;
    // the upper end works likewise.
    if (!almostEqual(x, first) && first > x)
        return notFound;
    double const last = value(n - 1);
    if (!almostEqual(x, last) && x > last)
        return notFound;
    std::int64_t lo = 0, hi = n - 1;
    while (lo <= hi) {
        std::int64_t const mid = (lo + hi) / 2;
        double const v = value(static_cast<unsigned int>(mid));
        if (almostEqual(x, v))
            return static_cast<unsigned int>(mid);
        if (x > v)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return notFound;
}

// Probes an element and compares x with the neighbour on the side where x lies. Once the two
// enclose x, the smaller distance decides: in 0, 10, 20 with x = 14 the probe is 10 and the
// neighbour 20, and a distance of 4 against 6 gives index 1.
unsigned int VXVector::findClosestTo(double x) const
{
    unsigned int const n = _length;
    if (n == 0)
        return notFound;
    // A single element is the closest to any x, even to NaN, so this test comes before the one for
    // NaN.
    if (n == 1)
        return 0;
    if (std::isnan(x))
        return notFound;
    if (value(0) > x)
        return 0;
    // Past this point x is below the last element, so x > v cannot hold at the last index, and the
    // read of mid + 1 in the loop stays inside the vector.
    if (x >= value(n - 1))
        return n - 1;
    std::int64_t lo = 0, hi = n - 1;
    while (lo <= hi) {
        auto const mid = static_cast<unsigned int>((lo + hi) / 2);
        double const v = value(mid);
        if (almostEqual(x, v))
            return mid;
        if (x > v) {
            double const next = value(mid + 1);
            if (next > x)
                return std::fabs(x - next) > std::fabs(x - v) ? mid : mid + 1;
            lo = mid + 1;
        } else {
            if (mid == 0)
                break;
            double const before = value(mid - 1);
            if (x > before)
                return std::fabs(x - before) > std::fabs(x - v) ? mid : mid - 1;
            hi = std::int64_t(mid) - 1;
        }
    }
    return notFound;
}

// Finds the first element equal to or above x, in data that may have NA between its samples. The
// available ends settle the outer cases; inside, each round compares x with the nearest available
// elements on both sides of mid.
unsigned int VXVector::findGreaterThanOrEqualTo(double x) const
{
    unsigned int const n = _length;
    if (isMissing(x) || n == 0)
        return notFound;
    std::int64_t lo = 0, hi = 0;
    if (!availableEnds(*this, lo, hi))
        return notFound;
    auto v = [this](std::int64_t i) { return value(static_cast<unsigned int>(i)); };

    // The answer is the start of a run of equal values: for 1, 7, 7 and x = 7 the walk goes from
    // index 2 back to 1.
    if (almostEqual(x, v(hi))) {
        std::int64_t r = hi;
        while (r > 0 && almostEqual(x, v(r - 1)))
            --r;
        return static_cast<unsigned int>(r);
    }
    if (x > v(hi))
        return notFound;
    if (almostEqual(x, v(lo)) || v(lo) > x)
        return 0;

    std::int64_t mid = (lo + hi + 1) / 2;
    while (lo <= hi) {
        // For 1, NA, NA, 7 and x = 5, mid is 2, up moves to 3 and down to 0. Since 1 is below x
        // and 7 above it, the answer is 3.
        std::int64_t up = mid;
        while (up < std::int64_t(n) - 1 && v(up) == NA)
            ++up;
        std::int64_t down = mid - 1;
        while (down > 0 && v(down) == NA)
            --down;
        // Before the first element there is nothing: it is neither equal to x nor above it.
        double const below = down >= 0 ? v(down) : -NA;
        if (down >= 0 && almostEqual(x, below)) {
            // The equal element may belong to a longer run, so the scan continues towards the
            // start, stepping over NA, to find an earlier member.
            for (std::int64_t k = down - 1; k > 0; --k) {
                double const w = v(k);
                if (!almostEqual(w, below) && w != NA)
                    break;
                if (w == below)
                    down = k;
            }
            return static_cast<unsigned int>(down);
        }
        double const above = v(up);
        if (almostEqual(x, above))
            return static_cast<unsigned int>(up);
        if (up > 0 && below > x)
            hi = down < hi ? down : hi - 1;
        else if (x > above)
            lo = up > lo ? up : lo + 1; // always narrows, whatever the order of the data
        else
            return static_cast<unsigned int>(up);
        mid = (lo + hi + 1) / 2;
    }
    return notFound;
}

// Mirrors findGreaterThanOrEqualTo: it looks for the last element equal to or below x, so runs of
// equal values are followed towards the end. For 3, 3, 8 and x = 3 the answer is index 1.
unsigned int VXVector::findLessThanOrEqualTo(double x) const
{
    unsigned int const n = _length;
    if (isMissing(x) || n == 0)
        return notFound;
    std::int64_t lo = 0, hi = 0;
    if (!availableEnds(*this, lo, hi))
        return notFound;
    auto v = [this](std::int64_t i) { return value(static_cast<unsigned int>(i)); };

    if (almostEqual(x, v(lo))) {
        std::int64_t r = lo;
        while (r + 1 <= hi && almostEqual(x, v(r + 1)))
            ++r;
        return static_cast<unsigned int>(r);
    }
    if (v(lo) > x)
        return notFound;
    if (almostEqual(x, v(hi)) || x > v(hi))
        return static_cast<unsigned int>(hi);

    std::int64_t mid = (lo + hi) / 2;
    while (lo <= hi) {
        // Each round tests the pair mid and mid + 1. For 1, 3, 5, 7 and x = 4, mid is 1; 3 is not
        // above x and x is not above 5, so index 1 is the answer.
        if (almostEqual(x, v(mid + 1))) {
            ++mid;
            double const w = v(mid);
            for (std::int64_t k = mid + 1; k < std::int64_t(n) - 1; ++k) {
                double const u = v(k);
                if (!almostEqual(u, w) && u != NA)
                    break;
                if (u == w)
                    mid = k;
            }
            return static_cast<unsigned int>(mid);
        }
        double const here = v(mid);
        if (almostEqual(x, here))
            return static_cast<unsigned int>(mid);
        if (here > x)
            hi = mid < hi ? mid : hi - 1; // always narrows, whatever the order of the data
        else if (x > v(mid + 1))
            lo = mid + 1;
        else
            return static_cast<unsigned int>(mid);
        mid = (lo + hi) / 2;
    }
    return notFound;
}

// Index 0 is a valid answer: a slice that starts on the first sample must not come out empty.
unsigned int VXVector::findLessThan(double x) const
{
    // A notFound result has to fail the loop's i < _length test, so it must never be a valid
    // index. For 2, 5, 5 and x = 5 the walk starts at index 2 and ends at 0.
    unsigned int i = findLessThanOrEqualTo(x);
    while (i < _length) {
        if (!almostEqual(value(i), x))
            return i;
        if (i == 0)
            break;
        --i;
    }
    return notFound;
}

// Likewise the last index: a cut inside the last step must find it.
unsigned int VXVector::findGreaterThan(double x) const
{
    for (unsigned int i = findGreaterThanOrEqualTo(x); i < _length; ++i)
        if (!almostEqual(value(i), x))
            return i;
    return notFound;
}

VXVector VXVector::extremeV(bool largest) const
{
    if (!_storage)
        return repV(1, NA);
    if (hasStrings()) {
        std::vector<std::string> texts;
        storageStrings(texts);
        std::string best = texts.empty() ? std::string() : texts[0];
        for (unsigned int i = 1; i < texts.size(); ++i)
            if (largest ? texts[i] > best : texts[i] < best)
                best = texts[i];
        return repV(1, best);
    }
    std::vector<double> raw;
    storageValues(raw);
    // Starts at the far end of the range so that the first available sample replaces it. If none
    // does, the minimum is already NA, and the maximum is turned from -NA into NA after the loop.
    double best = largest ? -NA : NA;
    for (unsigned int i = 0; i < _length; ++i) {
        if (raw[i] == NA)
            continue;
        double const x = i + 1 == _length ? _lastValue : raw[i];
        if (largest ? x > best : x < best)
            best = x;
    }
    if (largest && best == -NA)
        best = NA;
    return repV(1, best);
}

VXVector VXVector::minV() const
{
    return extremeV(false);
}

VXVector VXVector::maxV() const
{
    return extremeV(true);
}

// The first and last available values are read in blocks from their end, so a long vector
// whose ends are available is not copied whole.
VXVector VXVector::firstV() const
{
    constexpr unsigned int block = 256;
    double v[block];
    for (unsigned int first = 0; first < _length; first += block) {
        // The final block is cut to what remains, which also keeps the read within the buffer: 600
        // elements come as 256, 256 and 88.
        unsigned int const n = std::min(block, _length - first);
        values(first, n, v);
        for (unsigned int i = 0; i < n; ++i)
            if (v[i] != NA)
                return repV(1, v[i]);
    }
    return repV(1, NA);
}

VXVector VXVector::lastV() const
{
    constexpr unsigned int block = 256;
    double v[block];
    for (unsigned int end = _length; end > 0;) {
        unsigned int const n = std::min(block, end);
        // Lowered before the read, end becomes the start of the block: 600 elements give blocks
        // starting at 344, 88 and 0.
        end -= n;
        values(end, n, v);
        for (unsigned int i = n; i-- > 0;)
            if (v[i] != NA)
                return repV(1, v[i]);
    }
    return repV(1, NA);
}

// Total rise (or fall) with hysteresis: a change counts once it reaches the threshold, and a
// change as large the other way moves the reference without counting.
VXVector VXVector::totalChangeV(double threshold, bool rising) const
{
    if (_length == 0)
        return repV(1, NA);
    std::vector<double> const v = values();
    double total = 0;
    bool haveReference = false;
    double reference = 0;
    for (double u : v) {
        if (u == NA)
            continue;
        if (!haveReference) {
            reference = u;
            haveReference = true;
        }
        double const up = u - reference;
        double const down = reference - u;
        double const counted = rising ? up : down;
        double const other = rising ? down : up;
        // The reference stays put below the threshold, so slow changes add up instead of being
        // lost. Rising with threshold 5 over 100, 103, 106, 104, 100, 107: 106 counts 6, 100 moves
        // the reference down, 107 counts 7, and the total is 13.
        if (counted >= threshold || almostEqual(counted, threshold)) {
            total += counted;
            reference = u;
        } else if (other >= threshold || almostEqual(other, threshold)) {
            reference = u;
        }
    }
    return repV(1, total);
}

VXVector VXVector::climbingV(double threshold) const
{
    return totalChangeV(threshold, true);
}

VXVector VXVector::descendingV(double threshold) const
{
    return totalChangeV(threshold, false);
}

VXVector VXVector::reverseV() const
{
    // v is a copy, so reversing it leaves this vector untouched; its array is then moved into the
    // new storage.
    std::vector<double> v = values();
    std::reverse(v.begin(), v.end());
    return VXVector(new VXVectorStorageX(std::move(v)));
}
