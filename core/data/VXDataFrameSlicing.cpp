// Row operations of a frame: slices, per-channel figures, sorting, selection, position.

#include "data/VXDataFrame.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr double notAvailable = DBL_MAX;

// Quicksort over positions lo..hi with a middle pivot. Rows equal to the pivot stop both scans,
// so all-equal input splits evenly; the smaller side is sorted first by recursion and the larger
// one by the loop, so the stack stays within log2 of the row count whatever the input.
template <class Compare, class Swap> void sortRange(long lo, long hi, Compare const& cmp, Swap const& swap)
{
    while (hi > lo) {
        if (hi == lo + 1) {
            if (cmp(lo, hi) > 0)
                swap(lo, hi);
            return;
        }
        // The pivot waits at lo while the scans run, because cmp works on positions and the pivot
        // must not move under it.
        swap(lo, lo + (hi - lo) / 2);
        long i = lo + 1;
        long j = hi;
        for (;;) {
            while (i <= j && cmp(i, lo) < 0)
                ++i;
            while (j >= i && cmp(j, lo) > 0)
                --j;
            if (i >= j)
                break;
            swap(i, j);
            ++i;
            --j;
        }
        // The scans have crossed, so j is the last position whose row does not rank after the
        // pivot, and this swap puts the pivot in its final place. Keys 3, 1, 2 become 1, 3, 2 when
        // the pivot moves to lo; j then runs down to lo, and the loop goes on with 3, 2 alone.
        swap(lo, j);
        if (j - lo < hi - j) {
            sortRange(lo, j - 1, cmp, swap);
            lo = j + 1;
        } else {
            sortRange(j + 1, hi, cmp, swap);
            hi = j - 1;
        }
    }
}

// A missing key is the largest double, so ascending order puts it last by plain comparison, while
// descending order needs its own test to do the same: 5, missing, 7 becomes 7, 5, missing. Equal
// keys fall back to the smaller index first in both directions.
int compareRows(double a, double b, double indexA, double indexB, bool ascending)
{
    if (ascending) {
        if (a < b)
            return -1;
        if (a > b)
            return 1;
    } else {
        bool const naA = a == notAvailable;
        bool const naB = b == notAvailable;
        if (naA != naB)
            return naA ? 1 : -1;
        if (a > b)
            return -1;
        if (a < b)
            return 1;
    }
    return indexA < indexB ? -1 : (indexA > indexB ? 1 : 0);
}

// sliceOnElapsedTime cuts these channels at fractional row positions; the others are cut at whole
// rows.
bool isExactName(std::string const& name)
{
    return name == kTIME || name == kDISTANCE || name == kCRANKPOSITION;
}

// Rows k < min(length, n) of a vector take the old row perm[k]; a row past the vector's end
// reads as not available. Rows from n on stay, and so do rows outside the span that moves: the
// last row of a slice may show an interpolated value that its storage does not hold, and that
// value must not be written over the sample. What moves is the stored samples.
void permuteVector(VXVector& v, std::vector<unsigned int> const& perm)
{
    unsigned int const length = v.length();
    auto const n = static_cast<unsigned int>(perm.size());
    unsigned int const m = std::min(length, n);
    unsigned int lo = 0;
    while (lo < m && perm[lo] == lo)
        ++lo;
    // This also catches an empty vector, so neither m - 1 nor length - 1 below can wrap around.
    if (lo == m)
        return;
    unsigned int hi = m - 1;
    // No bound is needed: perm[lo] differs from lo, so the scan stops there at the latest. With
    // perm 0, 2, 1, 3 the span is rows 1 to 2, and rows 0 and 3 are not written.
    while (perm[hi] == hi)
        --hi;
    unsigned int const span = hi - lo + 1;
    if (v.hasStrings()) {
        std::vector<std::string> old(length);
        v.stringValues(0, length, old.data());
        std::vector<std::string> moved(span);
        // Moving out of old is fine because perm names each old row once.
        for (unsigned int k = lo; k <= hi; ++k)
            moved[k - lo] = perm[k] < length ? std::move(old[perm[k]]) : std::string(xNA);
        v.setStringValues(lo, span, moved.data());
    } else if (v.hasNumbers()) {
        std::vector<double> old(length);
        v.values(0, length, old.data());
        if (unsigned int const at = v.beginSlice() + length - 1; at < v.storage()->count())
            old[length - 1] = v.storage()->value(at);
        std::vector<double> moved(span);
        for (unsigned int k = lo; k <= hi; ++k)
            moved[k - lo] = perm[k] < length ? old[perm[k]] : notAvailable;
        v.setValues(lo, span, moved.data());
    }
}

// A vector for numbers under a channel name; text channels holding numbers keep doubles.
VXVector* createNumberVector(VXDataFrame& frame, std::string const& name, unsigned int n)
{
    // The source holds numbers although its name may call for text storage, and createVector would
    // pick that text storage. Null when the frame already has the name.
    double multiplier = 1;
    auto kind = VXDataFrame::storageTypeForName(name, multiplier);
    if (kind == VXVectorStorageBase::storageString)
        return frame.addVector(name, VXVector(n, n, VXVectorStorageBase::storageDouble, 1));
    return frame.createVector(name, n, n);
}

// Copies the given rows of a vector into a new vector of the frame.
void addRowsOf(VXDataFrame& frame, std::string const& name, VXVector const& source, std::vector<unsigned int> const& rows)
{
    // The rows must lie below the source's length and must not repeat: they are not checked here,
    // and a text is moved out of the local copy when it is picked. select meets both conditions.
    auto const n = static_cast<unsigned int>(rows.size());
    if (source.hasStrings()) {
        VXVector* target = frame.createStringVector(name, n, n);
        std::vector<std::string> all(source.length());
        source.stringValues(0, source.length(), all.data());
        std::vector<std::string> picked(n);
        for (unsigned int k = 0; k < n; ++k)
            picked[k] = std::move(all[rows[k]]);
        if (target)
            target->setStringValues(0, n, picked.data());
    } else {
        VXVector* target = createNumberVector(frame, name, n);
        std::vector<double> const all = source.values();
        std::vector<double> picked(n);
        for (unsigned int k = 0; k < n; ++k)
            picked[k] = all[rows[k]];
        if (target)
            target->setValues(0, n, picked.data());
    }
}

} // namespace

// Gives the slicing methods a result with the same channels and no rows, which callers can tell
// from the null that means a missing axis channel. The length is set on the new view, not on this
// frame's vector.
VXDataFrame* VXDataFrame::emptiedCopy() const
{
    auto* frame = new VXDataFrame;
    for (auto const& [name, vector] : _vectors)
        if (VXVector* stored = frame->addVector(name, *vector))
            stored->setLength(0);
    return frame;
}

VXDataFrame* VXDataFrame::sliceOnIndex(unsigned int first, unsigned int last) const
{
    auto* frame = new VXDataFrame;
    for (auto const& [name, vector] : _vectors)
        frame->addVector(name, vector->sliceV(first, last));
    return frame;
}

// A row's x value marks the end of its step, so the row that contains start is the first one
// beyond it. With x = 1, 2, 3, 4, 5, steps of 1, start 1.5 and length 2, i0 is 1 and p0 is 1.5, i1
// is 3 and p1 is 3.5. The exact channels are cut from 1.5 to 3.5, the others take rows 1 to 3.
VXDataFrame* VXDataFrame::sliceOnElapsedTime(std::string const& xName, double start, double length) const
{
    VXVector const* x = vectorByName(xName);
    if (!x)
        return nullptr;
    // An endless length is cut at the last sample below; an endless start has no row.
    if (x->length() == 0 || !(length > 0) || !std::isfinite(start))
        return emptiedCopy();
    unsigned int const i0 = x->findGreaterThan(start);
    if (i0 == notFound)
        return emptiedCopy();
    // Fractions of a step outside 0..1 (a zero or missing step) would cut outside the rows.
    auto fraction = [](double f) { return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0; };
    double const t0 = x->value(i0);
    double const s0 = x->delta(i0);
    double const f0 = fraction(roundToDouble((start - (t0 - s0)) / s0, -6));
    double const p0 = i0 + f0;

    // Shortening the length to the last sample lets the search for the end find a row: with
    // samples up to 5, start 4 and length 10, the length becomes 1.
    double const last = x->lastV().value(0);
    if (last < start + length)
        length = last - start;
    unsigned int const i1 = x->findGreaterThanOrEqualTo(start + length);
    if (i1 == notFound || i1 < i0)
        return emptiedCopy();
    double const t1 = x->value(i1);
    double const s1 = x->delta(i1);
    double const f1 = fraction(roundToDouble((t1 - (start + length)) / s1, -6));
    double const p1 = (i1 + 1.0) - f1;

    auto* frame = new VXDataFrame;
    for (auto const& [name, vector] : _vectors) {
        if (isExactName(name))
            frame->addVector(name, vector->sliceAndInterpolateV(p0, p1));
        else
            frame->addVector(name, vector->sliceV(i0, i1));
    }
    return frame;
}

// The range is half open: start 10 and 7 days take dates from 10 up to but not including 17, so
// adjoining ranges share no row. The result is one run of rows, so the dates must be in ascending
// order. Zero days gives an emptied copy even when the channel is absent, as that test comes
// before the lookup.
VXDataFrame* VXDataFrame::sliceOnDate(std::string const& name, double start, double days) const
{
    if (almostEqual(days, 0))
        return emptiedCopy();
    VXVector const* dates = vectorByName(name);
    if (!dates)
        return nullptr;
    unsigned int const i0 = dates->findGreaterThanOrEqualTo(start);
    unsigned int const i1 = dates->findLessThan(start + days);
    // i0 lies past i1 when the range falls into a gap: dates 1 and 20 with start 10 and 7 days
    // give i0 = 1 and i1 = 0.
    if (i0 == notFound || i1 == notFound || i0 > i1)
        return emptiedCopy();
    return sliceOnIndex(i0, i1);
}

VXDataFrame* VXDataFrame::unslice() const
{
    auto* frame = new VXDataFrame;
    for (auto const& [name, vector] : _vectors)
        frame->addVector(name, vector->unsliceV());
    return frame;
}

// An absent channel gives a default-constructed vector, here and in maxval, whereas
// weightedAverage answers with one value that is not available.
VXVector VXDataFrame::minval(std::string const& name) const
{
    VXVector const* v = vectorByName(name);
    return v ? v->minV() : VXVector();
}

VXVector VXDataFrame::maxval(std::string const& name) const
{
    VXVector const* v = vectorByName(name);
    return v ? v->maxV() : VXVector();
}

// Each sample is weighted by the time since the previous row, and the first one by the time
// vector's own delta. Times 1, 2, 4 with a first delta of 1 and samples 100, 200, 300 give 900 / 4
// = 225.
VXVector VXDataFrame::weightedAverage(std::string const& name) const
{
    VXVector const* v = vectorByName(name);
    VXVector const* t = vectorByName(kTIME);
    if (!v || !t)
        return VXVector::repV(1, notAvailable);
    unsigned int const n = t->length();
    std::vector<double> const times = t->values();
    std::vector<double> samples(n);
    v->values(0, n, samples.data());
    double weights = 0;
    double sum = 0;
    for (unsigned int i = 0; i < n; ++i) {
        // A missing sample adds neither value nor weight, so gaps do not pull the average down.
        if (samples[i] == notAvailable)
            continue;
        double const step = i == 0 ? t->delta(0)
            : (times[i] == notAvailable || times[i - 1] == notAvailable ? notAvailable : times[i] - times[i - 1]);
        weights += step;
        sum += samples[i] * step;
    }
    // No weight was gathered, as with no rows or no available samples, and the division would have
    // no meaning.
    if (almostEqual(weights, 0))
        return VXVector::repV(1, notAvailable);
    return VXVector::repV(1, sum / weights);
}

// Both values are read before either is written, since the first set overwrites what the second
// one needs.
void VXDataFrame::exchange(unsigned int a, unsigned int b)
{
    if (a == b)
        return;
    for (auto& entry : _vectors) {
        VXVector& v = *entry.second;
        if (v.hasStrings()) {
            std::string const sa = v.stringValue(a);
            std::string const sb = v.stringValue(b);
            v.set(a, sb);
            v.set(b, sa);
        } else {
            double const va = v.value(a);
            double const vb = v.value(b);
            v.set(a, vb);
            v.set(b, va);
        }
    }
}

int VXDataFrame::compareAscending(VXVector const& key, VXVector const& index, unsigned int a, unsigned int b)
{
    if (a == b)
        return 0;
    return compareRows(key.value(a), key.value(b), index.value(a), index.value(b), true);
}

int VXDataFrame::compareDescending(VXVector const& key, VXVector const& index, unsigned int a, unsigned int b)
{
    if (a == b)
        return 0;
    return compareRows(key.value(a), key.value(b), index.value(a), index.value(b), false);
}

// The comparator reads key and index by position after rows have been exchanged, so both must be
// vectors of this frame and travel with its rows. The index needs distinct values if equal keys
// are to have a fixed order. An empty range, such as hi = -1 for no rows, does nothing.
void VXDataFrame::quickSort(VXVector const& key, VXVector const& index, int lo, int hi, VXRowComparator const& compare)
{
    if (!compare || lo < 0 || hi <= lo)
        return;
    sortRange(
        lo, hi,
        [&](long a, long b) { return compare(key, index, static_cast<unsigned int>(a), static_cast<unsigned int>(b)); },
        [&](long a, long b) { exchange(static_cast<unsigned int>(a), static_cast<unsigned int>(b)); });
}

void VXDataFrame::quickSortAscending(std::string const& name)
{
    sortRows(name, true);
}

void VXDataFrame::quickSortDescending(std::string const& name)
{
    sortRows(name, false);
}

// Sorts the keys with their row numbers in plain arrays, then moves every channel once. The
// order is total (equal keys keep their row order), so it is the order a row-by-row sort gives.
void VXDataFrame::sortRows(std::string const& name, bool ascending)
{
    VXVector const* key = vectorByName(name);
    if (!key || key->length() < 2)
        return;
    unsigned int const n = key->length();
    std::vector<double> keys = key->values();
    // perm[k] is the old row that ends up at row k, and it serves as the tie-breaking index too,
    // so it must be swapped together with the keys. Keys 30, 10, 20 in ascending order give perm
    // 1, 2, 0.
    std::vector<unsigned int> perm(n);
    std::iota(perm.begin(), perm.end(), 0u);
    sortRange(
        0, static_cast<long>(n) - 1,
        [&](long a, long b) {
            if (a == b)
                return 0;
            return compareRows(keys[a], keys[b], perm[a], perm[b], ascending);
        },
        [&](long a, long b) {
            std::swap(keys[a], keys[b]);
            std::swap(perm[a], perm[b]);
        });

    // Views of one storage at one place are moved once, through the longest of them; the others
    // re-read their last value.
    using Place = std::pair<VXVectorStorageBase const*, unsigned int>;
    // Applying the permutation twice to the same samples would scramble them, hence one vector for
    // each storage and start. Lengths are compared only up to n because rows beyond the key's
    // length do not move.
    std::map<Place, VXVector*> longest;
    for (auto& entry : _vectors) {
        VXVector* v = entry.second;
        if (!v->storage())
            continue;
        VXVector*& chosen = longest[Place(v->storage(), v->beginSlice())];
        if (!chosen || std::min(v->length(), n) > std::min(chosen->length(), n))
            chosen = v;
    }
    for (auto const& [place, v] : longest)
        permuteVector(*v, perm);
    for (auto& entry : _vectors) {
        VXVector* v = entry.second;
        if (v->storage() && longest[Place(v->storage(), v->beginSlice())] != v)
            v->setLength(v->length());
    }
}

// Keeps the n best rows seen so far in a heap whose root is the worst of them, so each further row
// needs one comparison to be turned away. A row must rank strictly better than the worst to get
// in; an equal one stays out.
VXDataFrame* VXDataFrame::select(std::string const& name, unsigned int n, VXValueComparator const& compare) const
{
    VXVector const* key = vectorByName(name);
    if (!key || !compare)
        return nullptr;
    unsigned int const total = key->length();
    if (n >= total)
        return new VXDataFrame(*this);
    std::vector<double> const keys = key->values();

    // The worst selected row is the first of equal worst ones at the start and the last one
    // after each replacement; a heap ordered that way replaces it in log n steps.
    auto worse = [&](unsigned int a, unsigned int b) {
        int const c = compare(keys[a], keys[b]);
        return c < 0 || (c == 0 && a > b);
    };
    std::vector<unsigned int> rows(n);
    std::iota(rows.begin(), rows.end(), 0u);
    auto siftDown = [&](std::size_t at) {
        std::size_t const size = rows.size();
        for (;;) {
            std::size_t worst = at;
            std::size_t const left = 2 * at + 1;
            std::size_t const right = left + 1;
            if (left < size && worse(rows[left], rows[worst]))
                worst = left;
            if (right < size && worse(rows[right], rows[worst]))
                worst = right;
            if (worst == at)
                return;
            std::swap(rows[at], rows[worst]);
            at = worst;
        }
    };
    if (n > 0) {
        // This first replacement is done outside the heap because it drops the first of equal
        // worst rows, while the heap drops the last. Keys 5, 5, 7 with n = 2 lose row 0 and keep
        // rows 1 and 2; the heap alone would have lost row 1.
        unsigned int w = 0;
        for (unsigned int i = 1; i < n; ++i)
            if (compare(keys[i], keys[w]) < 0)
                w = i;
        unsigned int i = n;
        for (; i < total; ++i)
            if (compare(keys[w], keys[i]) < 0) {
                rows[w] = i++;
                break;
            }
        // Builds the heap from the last parent upwards, once the rows have had their first
        // replacement; siftDown relies on the subtrees below being ordered already.
        for (std::size_t at = rows.size() / 2; at-- > 0;)
            siftDown(at);
        for (; i < total; ++i)
            if (compare(keys[rows[0]], keys[i]) < 0) {
                rows[0] = i;
                siftDown(0);
            }
        // The heap leaves the rows in no useful order, and the result must follow the source's row
        // order.
        std::sort(rows.begin(), rows.end());
    }

    auto* frame = new VXDataFrame;
    addRowsOf(*frame, name, *key, rows);
    for (auto const& [other, vector] : _vectors) {
        if (other == name)
            continue;
        // Only a vector as long as the key lines up with it row by row; one of another length is
        // copied whole.
        if (vector->length() == total)
            addRowsOf(*frame, other, *vector, rows);
        else
            frame->addVector(other, vector->copyV(0, vector->length() - 1));
    }
    return frame;
}

// Only rows that both vectors have are looked at, and those missing either coordinate are skipped.
// Of equally near rows the first wins, and notFound is returned when no row qualifies.
unsigned int VXDataFrame::findClosestToLatLon(double latitude, double longitude) const
{
    VXVector const* latitudes = vectorByName(kLATITUDE);
    VXVector const* longitudes = vectorByName(kLONGITUDE);
    if (!latitudes || !longitudes)
        return notFound;
    unsigned int const n = std::min(latitudes->length(), longitudes->length());
    std::vector<double> lat(n), lon(n);
    latitudes->values(0, n, lat.data());
    longitudes->values(0, n, lon.data());
    unsigned int best = notFound;
    double bestDistance = notAvailable;
    for (unsigned int i = 0; i < n; ++i) {
        if (lat[i] == notAvailable || lon[i] == notAvailable)
            continue;
        double const d = distanceBetween(latitude, longitude, lat[i], lon[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

double VXDataFrame::radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// Treats the surface between the points as flat, which suits short distances. Longitude is scaled
// by the cosine of the first latitude only, so swapping the points can change the result slightly;
// findClosestToLatLon passes its target first, so its rows are measured on one scale. One degree
// of longitude at latitude 60 counts half as much as one degree of latitude.
double VXDataFrame::distanceBetween(double latitude1, double longitude1, double latitude2, double longitude2)
{
    double const dx = radians(longitude1 - longitude2) * std::cos(radians(latitude1));
    double const dy = radians(latitude1 - latitude2);
    return 6371000 * std::sqrt(dx * dx + dy * dy);
}

VXDataFrame operator-(VXDataFrame const& frame)
{
    VXDataFrame result;
    // x is looked up only once y is found, so a frame without y gives an empty frame.
    if (VXVector const* y = frame.vectorByName("y")) {
        result.addVector("y", -*y);
        if (VXVector const* x = frame.vectorByName("x"))
            result.addVector("x", x->copyV(0, x->length() - 1));
    }
    return result;
}
