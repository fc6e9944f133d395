/*
 * Picks, reorders or moves the elements of a series for the expression language. Elements are
 * taken as a run from either end, as the best-ranked rows in input order, or all of them sorted by
 * value; a shift instead reads values from other positions of the underlying storage. Apart from
 * the shift, the members lead to shared helpers that take a flag for the direction, report
 * failures through errorText and let one last rule turn any set message into null. In validate
 * mode the frames carry empty vectors beside the units.
 */
#include "expressions/VXExpressionParser.h"

#include "expressions/VXExpressionParserStatistics.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cstdint>

using namespace exprstats;

namespace {

// Given to copyV as the end index where the whole vector is wanted, so its length need not be
// asked.
constexpr unsigned int kWhole = 0xFFFFFFFFu;

// Ranking rules of greatest and least: a not-available value ranks below every other value.
int compareGeatest(double a, double b)
{
    // A negative result means that a ranks below b and is given up first: 3 against 5 gives -1
    // here and 1 in compareLeast.
    if (a == b)
        return 0;
    bool const aNA = a == NA;
    bool const bNA = b == NA;
    if (aNA || bNA)
        return aNA == bNA ? 0 : (aNA ? -1 : 1);
    // Nearly equal values count as a tie, so tiny differences do not decide which rows are kept;
    // their positions do.
    if (almostEqual(a, b))
        return 0;
    return b > a ? -1 : 1;
}

// Only the last comparison is reversed. NA still ranks lowest, so missing values do not crowd out
// the small ones that least looks for.
int compareLeast(double a, double b)
{
    if (a == b)
        return 0;
    bool const aNA = a == NA;
    bool const bNA = b == NA;
    if (aNA || bNA)
        return aNA == bNA ? 0 : (aNA ? -1 : 1);
    if (almostEqual(a, b))
        return 0;
    return b > a ? 1 : -1;
}

// The count of elements to keep, at most length; false with the message for a bad count.
bool elementCount(VXDataFrame const* countArgument, unsigned int length, unsigned int& n, std::string& errorText)
{
    // Stays 1 when the count is missing or is not a single element, so a call without a count
    // keeps one element.
    n = 1;
    VXVector const* y = vectorOf(countArgument, "y");
    if (y && y->length() == 1) {
        double const v = y->value(0);
        if (v < 1 || v > 2147483647.0) {
            errorText = translate("Count of elements must be 1 or greater.");
            return false;
        }
        n = roundDownToUnsigned(v);
    }
    // A count of 10 on 4 elements gives 4. An empty series gives 0, which the callers handle
    // before they select anything.
    n = std::min(n, length);
    return true;
}

// The n rows that greatest or least keeps, in input order: the rows that VXDataFrame::select
// keeps with the same comparator, worked out on a plain array with the comparator inlined. The
// lowest-ranked kept row is the first of equal ones at the start and the last one after each
// replacement; a heap ordered that way finds it in log n steps.
template <class Compare>
void keptRows(double const* keys, unsigned int total, unsigned int n, Compare compare, std::vector<unsigned int>& rows)
{
    // Starts from the first n rows and lets each later row push out the lowest-ranked one. For
    // greatest with keys 4, 1, 3, 5 and n = 2, row 2 replaces row 1, then row 3 replaces row 2,
    // leaving rows 0 and 3. n must not exceed total.
    rows.resize(n);
    for (unsigned int i = 0; i < n; ++i)
        rows[i] = i;
    if (n == 0)
        return;
    // Puts the row to be given up next at the top of the heap: the lower rank, or among equal
    // ranks the later row.
    auto worse = [&](unsigned int a, unsigned int b) {
        int const c = compare(keys[a], keys[b]);
        return c < 0 || (c == 0 && a > b);
    };
    // Moves the entry at this place down until neither child is worse than it, swapping with the
    // worse child each time. It relies on both subtrees already being in heap order.
    auto siftDown = [&](size_t at) {
        size_t const size = rows.size();
        for (;;) {
            size_t worst = at;
            size_t const left = 2 * at + 1;
            size_t const right = left + 1;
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
    // The strict comparison leaves w at the first of equal lowest rows, which the heap order would
    // not pick. With keys 1, 1, 2 and n = 2, greatest therefore gives up row 0 and keeps rows 1
    // and 2.
    unsigned int w = 0;
    for (unsigned int i = 1; i < n; ++i)
        if (compare(keys[i], keys[w]) < 0)
            w = i;
    // Runs up to the first replacement only. i moves past the row just taken, so the heap loop
    // below goes on with the next one and no row is kept twice.
    unsigned int i = n;
    for (; i < total; ++i)
        if (compare(keys[w], keys[i]) < 0) {
            rows[w] = i++;
            break;
        }
    // Builds the heap from the last parent upwards, as the entries in the second half have no
    // children. If nothing was replaced, i has reached total and the order made here no longer
    // matters.
    for (size_t at = rows.size() / 2; at-- > 0;)
        siftDown(at);
    // The top is the lowest-ranked kept row, so one comparison decides about each new row. A tie
    // does not replace it, which leaves the earlier row in place.
    for (; i < total; ++i)
        if (compare(keys[rows[0]], keys[i]) < 0) {
            rows[0] = i;
            siftDown(0);
        }
    // The heap has mixed up the rows; sorting the indices restores input order.
    std::sort(rows.begin(), rows.end());
}

// The kept rows of a vector as long as the key, in storage of its own: numbers in the kind that
// the name gets, texts as texts.
void addKeptRows(VXDataFrame& frame, std::string const& name, VXVector const& source,
                 std::vector<unsigned int> const& rows)
{
    // Every index in rows must lie within source, which holds because the caller passes only
    // vectors as long as the key, or the key itself.
    auto const n = static_cast<unsigned int>(rows.size());
    unsigned int const length = source.length();
    if (source.hasStrings()) {
        std::vector<std::string> all(length);
        source.stringValues(0, length, all.data());
        std::vector<std::string> picked(n);
        // Moving the texts out works because each row occurs only once in rows.
        for (unsigned int k = 0; k < n; ++k)
            picked[k] = std::move(all[rows[k]]);
        if (VXVector* target = frame.createStringVector(name, n, n))
            target->setStringValues(0, n, picked.data());
        return;
    }
    Scratch all, picked;
    all->resize(length);
    source.values(0, length, all->data());
    picked->resize(n);
    for (unsigned int k = 0; k < n; ++k)
        (*picked)[k] = (*all)[rows[k]];
    // Some names are stored as texts by default. Numbers under such a name get an explicit double
    // vector, so they are not written into text storage.
    double multiplier = 1;
    VXVector* target = VXDataFrame::storageTypeForName(name, multiplier) == VXVectorStorageBase::storageString
                           ? frame.addVector(name, VXVector(n, n, VXVectorStorageBase::storageDouble, 1))
                           : frame.createVector(name, n, n);
    if (target)
        target->setValues(0, n, picked->data());
}

// The frame of the n best rows of "y": rows marked once on the key, every vector compacted once.
VXDataFrame* selectRows(VXDataFrame const& a, unsigned int n, bool greatest)
{
    // Relies on the caller having checked that "y" exists.
    VXVector const* key = a.vectorByName("y");
    unsigned int const total = key->length();
    // Every row is kept, so a copy of the frame is already the answer and no ranking is needed.
    if (n >= total)
        return new VXDataFrame(a);
    Scratch keys;
    keys->resize(total);
    key->values(0, total, keys->data());
    std::vector<unsigned int> rows;
    if (greatest)
        keptRows(keys->data(), total, n, compareGeatest, rows);
    else
        keptRows(keys->data(), total, n, compareLeast, rows);
    auto* frame = new VXDataFrame;
    if (key->hasStrings()) {
        // Texts rank as not available: the first rows are kept, their values not available.
        std::vector<double> const none(rows.size(), NA);
        frame->addVector("y", numberVector(none));
    } else {
        addKeptRows(*frame, "y", *key, rows);
    }
    for (auto it = a.beginVector(); it != a.endVector(); ++it) {
        if (it->first == "y")
            continue;
        VXVector const& v = *it->second;
        // At least two rows remain in play here, since n is 1 or more and below total, so a
        // single-element unit vector is never taken for a row vector. For an empty vector,
        // length() - 1 wraps to 0xFFFFFFFF, the same end index as kWhole.
        if (v.length() == total)
            addKeptRows(*frame, it->first, v, rows);
        else
            frame->addVector(it->first, v.copyV(0, v.length() - 1));
    }
    return frame;
}

// Takes over the frame: it is deleted if any message is set, even one from before this operation,
// so callers must not use it after passing it in.
VXDataFrame* resultRule(VXDataFrame* frame, std::string const& errorText)
{
    if (!errorText.empty()) {
        delete frame;
        return nullptr;
    }
    return frame;
}

// The result of a selection from a series without elements.
VXDataFrame* emptySelection(VXVector const& unitsy)
{
    return emptyFrame(unitsy.stringValue(0));
}

} // namespace

namespace {

VXDataFrame* firstOrLast(VXDataFrame const* a, VXDataFrame const* b, bool last, int validateMode,
                         std::string& errorText)
{
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y || !unitsy || unitsy->length() != 1)
        return nullptr;
    VXVector const* x = vectorOf(a, "x");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    unsigned int n = 0;
    if (!elementCount(b, y->length(), n, errorText))
        return nullptr;
    // Validation has no values to count: it always gives the shape of a result.
    if (n == 0 && !validateMode)
        return resultRule(emptySelection(*unitsy), errorText);

    auto* R = new VXDataFrame;
    if (validateMode) {
        R->addVector("y", VXVector());
    } else {
        // For last, 5 elements with n = 2 start at 3, giving elements 3 and 4. n is capped at the
        // length, so the subtraction cannot wrap.
        unsigned int const s = last ? y->length() - n : 0;
        std::vector<double> buffer(n);
        // Texts and not-available elements read as not available.
        y->values(s, n, buffer.data());
        R->addVector("y", numberVector(buffer));
        if (x && x->hasStrings()) {
            // Text labels (a pair of names and values) stay texts.
            std::vector<std::string> labels(n, "--");
            // Labels beyond the end of a shorter "x" keep the "--" they were filled with.
            for (unsigned int i = 0; i < n && s + i < x->length(); ++i)
                labels[i] = x->stringValue(s + i);
            VXVector texts(n, n, VXVectorStorageBase::storageString, 1.0);
            texts.setStringValues(0, n, labels.data());
            R->addVector("x", texts);
        } else if (x) {
            x->values(s, n, buffer.data());
            R->addVector("x", numberVector(buffer));
        }
    }
    R->addVector("unitsy", unitsy->copyV(0, kWhole));
    if (unitsx)
        R->addVector("unitsx", unitsx->copyV(0, kWhole));
    return resultRule(R, errorText);
}

VXDataFrame* selection(VXDataFrame const* a, VXDataFrame const* b, bool greatest, int validateMode,
                       std::string& errorText)
{
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y || !unitsy || unitsy->length() != 1)
        return nullptr;
    VXVector const* x = vectorOf(a, "x");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    unsigned int n = 0;
    if (!elementCount(b, y->length(), n, errorText))
        return nullptr;
    if (n == 0 && !validateMode)
        return resultRule(emptySelection(*unitsy), errorText);
    if (validateMode) {
        auto* R = new VXDataFrame;
        R->addVector("y", VXVector());
        R->addVector("unitsy", unitsy->copyV(0, kWhole));
        // An axis is announced only together with its units.
        if (x && unitsx) {
            R->addVector("x", VXVector());
            R->addVector("unitsx", unitsx->copyV(0, kWhole));
        }
        return resultRule(R, errorText);
    }
    // No units are added afterwards because selectRows carries over the other vectors of the
    // frame, "unitsy" and "unitsx" among them.
    VXDataFrame* R = selectRows(*a, n, greatest);
    return resultRule(R, errorText);
}

} // namespace

VXDataFrame* VXExpressionParser::first(VXDataFrame const* a, VXDataFrame const* b)
{
    return firstOrLast(a, b, false, validateMode, errorText);
}

VXDataFrame* VXExpressionParser::last(VXDataFrame const* a, VXDataFrame const* b)
{
    return firstOrLast(a, b, true, validateMode, errorText);
}

// Another word for first; going through it keeps the two alike.
VXDataFrame* VXExpressionParser::limit(VXDataFrame const* a, VXDataFrame const* b)
{
    return first(a, b);
}

VXDataFrame* VXExpressionParser::greatest(VXDataFrame const* a, VXDataFrame const* b)
{
    return selection(a, b, true, validateMode, errorText);
}

VXDataFrame* VXExpressionParser::least(VXDataFrame const* a, VXDataFrame const* b)
{
    return selection(a, b, false, validateMode, errorText);
}

// A positive amount moves values towards the end: 10, 20, 30 shifted by 1 gives NA, 10, 20 if the
// storage holds nothing before them. The axis stays where it is.
VXDataFrame* VXExpressionParser::shift(VXDataFrame const* a, VXDataFrame const* b)
{
    VXVector const* x = vectorOf(a, "x");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y) {
        errorText = translate("Internal error");
        return nullptr;
    }
    VXVector const* amount = vectorOf(b, "y");
    if (!amount) {
        errorText = translate("Invalid shift amount.");
        return nullptr;
    }
    VXDataFrame* R = nullptr;
    if (validateMode) {
        R = new VXDataFrame;
        R->addVector("x", VXVector());
        R->addVector("y", VXVector());
    } else {
        double const v = amount->length() == 1 ? amount->value(0) : NA;
        // An amount without a whole-number value (not available, beyond 32 bits) is refused.
        if (amount->length() != 1 || !(v > -2147483648.0 && v < 2147483647.0)) {
            errorText = translate("Invalid shift amount.");
            return nullptr;
        }
        int const m = roundToInt(v);
        // Only the presence of a range is tested, and only on evaluation, so validation passes
        // without one.
        if (!rangeItem) {
            errorText = translate("Internal error. Missing range.");
            return nullptr;
        }
        R = new VXDataFrame;
        if (m == 0) {
            if (x)
                R->addVector("x", x->copyV(0, kWhole));
            R->addVector("y", y->copyV(0, kWhole));
        } else {
            if (x)
                R->addVector("x", *x);
            // Element i is element b + i - m of the whole storage where that exists: values
            // from before or after the view come in where the storage has them.
            VXVector const whole = y->unsliceV();
            // Signed 64-bit arithmetic, because k0 goes below zero when the shift reaches back
            // past the start of the storage.
            std::int64_t const L = y->length();
            std::int64_t const W = whole.length();
            std::int64_t const k0 = static_cast<std::int64_t>(y->beginSlice()) - m;
            std::vector<double> out(static_cast<size_t>(L), NA);
            // lo and hi bound the result elements whose source lies inside the storage; the rest
            // keep NA. For a view of 3 elements starting at 2 in a storage of 6, a shift of 1
            // gives k0 = 1, lo = 0 and hi = 3, so storage elements 1 to 3 are read. A shift beyond
            // the storage leaves hi at or below lo, and nothing is read.
            std::int64_t const lo = std::max<std::int64_t>(0, -k0);
            std::int64_t const hi = std::min<std::int64_t>(L, W - k0);
            if (hi > lo)
                whole.values(static_cast<unsigned int>(k0 + lo), static_cast<unsigned int>(hi - lo),
                             out.data() + lo);
            R->addVector("y", numberVector(out));
        }
    }
    // Missing units are simply left out here, whereas the sorting functions treat a missing
    // "unitsy" as an error.
    if (unitsx)
        R->addVector("unitsx", *unitsx);
    if (unitsy)
        R->addVector("unitsy", *unitsy);
    return R;
}

namespace {

VXDataFrame* sorted(VXDataFrame const* a, bool ascending, int validateMode, std::string& errorText)
{
    // An earlier message ends the call before a frame is allocated. Messages set further down are
    // handled by resultRule, which also deletes R.
    if (!errorText.empty())
        return nullptr;
    auto* R = new VXDataFrame;
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y) {
        errorText = translate("Internal error: Missing y.");
    } else if (!unitsy) {
        errorText = translate("Internal error: Missing y units.");
    } else {
        R->addVector("y", validateMode ? VXVector() : y->copyV(0, kWhole));
        VXVector const* x = vectorOf(a, "x");
        VXVector const* unitsx = vectorOf(a, "unitsx");
        if (x && unitsx)
            R->addVector("x", validateMode ? VXVector() : x->copyV(0, kWhole));
        if (!validateMode) {
            // The sort works on the frame, so "x" has to be in it by now for the pairs to stay
            // together. The units are no row data and join only afterwards.
            if (ascending)
                R->quickSortAscending("y");
            else
                R->quickSortDescending("y");
        }
        R->addVector("unitsy", unitsy->copyV(0, kWhole));
        if (unitsx)
            R->addVector("unitsx", unitsx->copyV(0, kWhole));
    }
    return resultRule(R, errorText);
}

} // namespace

VXDataFrame* VXExpressionParser::sortascending(VXDataFrame const* a)
{
    return sorted(a, true, validateMode, errorText);
}

VXDataFrame* VXExpressionParser::sortdescending(VXDataFrame const* a)
{
    return sorted(a, false, validateMode, errorText);
}
