#include "expressions/VXExpressionParserOperands.h"

#include "data/VXVectorBlockPool.h"
#include "data/VXVectorBulkReader.h"
#include "data/VXVectorStorageX.h"
#include "runtime/VXTargetClones.h"
#include "vocabulary/VXGlobals.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <memory>
#include <utility>

namespace exprops {

namespace {
constexpr double kNAValue = exprkernels::kNA;
}

std::string unitTag(VXVector const* units)
{
    if (!units || units->length() != 1)
        return uINVALID;
    return units->stringValue(0);
}

std::vector<double> numbersOf(VXVector const& v)
{
    std::vector<double> out(v.length());
    if (!out.empty())
        v.values(0, v.length(), out.data());
    return out;
}

void readNumbers(VXVector const& v, std::vector<double>& into)
{
    into.resize(v.length());
    if (!into.empty())
        v.values(0, v.length(), into.data());
}

namespace {

// Arrays above this many elements (8 MB) go back to the system after use, so that a thread
// keeps at most a few tens of megabytes however long the series it once worked on.
constexpr size_t kKeptScratch = size_t(1) << 20;

std::vector<std::unique_ptr<std::vector<double>>>& scratchPool()
{
    thread_local std::vector<std::unique_ptr<std::vector<double>>> pool;
    return pool;
}

} // namespace

Scratch::Scratch()
{
    auto& pool = scratchPool();
    if (pool.empty()) {
        _array = std::make_unique<std::vector<double>>();
    } else {
        _array = std::move(pool.back());
        pool.pop_back();
    }
}

Scratch::~Scratch()
{
    if (_array->capacity() > kKeptScratch)
        return;
    _array->clear();
    auto& pool = scratchPool();
    if (pool.size() < 8)
        pool.push_back(std::move(_array));
}

std::vector<std::string> textsOf(VXVector const& v)
{
    std::vector<std::string> out(v.length());
    if (!out.empty())
        v.stringValues(0, v.length(), out.data());
    return out;
}

double numberAt(VXVector const& v, unsigned int i)
{
    double x = VXVector::notAvailable;
    v.values(i, 1, &x);
    return x;
}

VXVector numberVector(std::vector<double> const& values)
{
    // One copy into a pooled array that the storage takes over (and checks for what is not finite).
    std::vector<double> copy = VXVectorBlockPool::take(values.size());
    std::copy(values.begin(), values.end(), copy.begin());
    return VXVector(new VXVectorStorageX(std::move(copy)));
}

VXVector textVector(std::vector<std::string> const& values)
{
    auto n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageString, 1.0);
    if (n)
        v.setStringValues(0, n, values.data());
    return v;
}

VXVector copyOf(VXVector const& v)
{
    return v.copyV(0, UINT_MAX);
}

VXDataFrame* pairedInPlace(VXExpressionParser const& parser, VXDataFrame const* a, VXDataFrame const* b)
{
    VXVector const* A = vectorOf(a, "y");
    VXVector const* B = vectorOf(b, "y");
    VXVector const* xA = vectorOf(a, "x");
    VXVector const* xB = vectorOf(b, "x");
    if (!A || !B || parser.isQuit())
        return nullptr;
    unsigned int const na = A->length();
    unsigned int const nb = B->length();
    if (na == 0 || nb == 0 || !A->hasNumbers() || !B->hasNumbers())
        return nullptr;
    if (!(na == 1 || nb == 1 || (na == nb && !(xA && xB))))
        return nullptr;
    unsigned int const n = std::max(na, nb);
    auto* R = new VXDataFrame;
    put(R, "y1", *A);
    put(R, "y2", *B);
    if (VXVector const* axis = xA ? xA : xB)
        put(R, "x", pairedAxis(*axis, (xA ? na : nb) == 1, n));
    return R;
}

VXVector pairedAxis(VXVector const& axis, bool single, unsigned int n)
{
    // The storage holds finite numbers or not-available only; the view's own last value may be
    // anything, so only it is checked.
    std::vector<double> x = VXVectorBlockPool::take(n);
    if (single) {
        std::fill(x.begin(), x.end(), exprkernels::finiteOrNA(numberAt(axis, 0)));
    } else {
        axis.values(0, n, x.data());
        unsigned int const length = axis.length();
        if (length && length <= n)
            x[length - 1] = exprkernels::finiteOrNA(x[length - 1]);
    }
    return VXVector(new VXVectorStorageX(std::move(x), VXVectorStorageX::Finite{}));
}

namespace {

// An array of the thread's pool for the length of a step.
class Block {
public:
    explicit Block(size_t n) : _values(VXVectorBlockPool::take(n)) {}
    ~Block() { VXVectorBlockPool::give(std::move(_values)); }
    Block(Block const&) = delete;
    Block& operator=(Block const&) = delete;

    double* data() { return _values.data(); }
    double const* data() const { return _values.data(); }
    size_t size() const { return _values.size(); }
    double operator[](size_t i) const { return _values[i]; }
    // The array, for a storage to take over.
    std::vector<double> release() { return std::move(_values); }

private:
    std::vector<double> _values;
};

// An allocator that leaves new elements unset: the row lists are sized for the most rows a
// join can give and written in full up to the count kept, so zeroing them first is wasted.
template <class T>
struct Unset : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = Unset<U>;
    };
    Unset() = default;
    template <class U>
    Unset(Unset<U> const&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using RowList = std::vector<uint32_t, Unset<uint32_t>>;

// The row lists of a join, kept by the thread between joins like the pooled arrays (and as
// bounded): fresh ones would take fresh pages at every operator.
class RowLists {
public:
    RowLists() : _lists(take()) {}
    ~RowLists()
    {
        if (_lists && _lists->first.capacity() <= VXVectorBlockPool::largestKept) {
            _lists->first.clear();
            _lists->second.clear();
            kept() = std::move(_lists);
        }
    }
    RowLists(RowLists const&) = delete;
    RowLists& operator=(RowLists const&) = delete;

    RowList& a() { return _lists->first; }
    RowList& b() { return _lists->second; }

private:
    using Lists = std::pair<RowList, RowList>;
    static std::unique_ptr<Lists>& kept()
    {
        thread_local std::unique_ptr<Lists> lists;
        return lists;
    }
    static std::unique_ptr<Lists> take()
    {
        std::unique_ptr<Lists> lists = std::move(kept());
        return lists ? std::move(lists) : std::make_unique<Lists>();
    }

    std::unique_ptr<Lists> _lists;
};

// Rows taken a block at a time by the join's loops: where a whole block is a plain run (most of
// a recording) it is listed or copied at once.
constexpr size_t kRowBlock = 64;

// Whether two views show the same elements: one stretch of one storage with the same last
// value. The storage holds no NaN, so its elements equal themselves; the last value is compared
// as the elements are.
bool sameView(VXVector const& a, VXVector const& b)
{
    if (a.storage() != b.storage() || a.beginSlice() != b.beginSlice() || a.length() != b.length())
        return false;
    return a.length() == 0 || a.value(a.length() - 1) == b.value(b.length() - 1);
}

using Doubles = double __attribute__((vector_size(32)));
using Masks = long long __attribute__((vector_size(32)));

// Whether sixteen elements from a and b are equal pairwise, in vectors of four.
inline bool sixteenEqual(double const* a, double const* b)
{
    Masks differ = {};
    for (int k = 0; k < 16; k += 4) {
        Doubles x;
        Doubles y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        differ |= x != y;
    }
    return (differ[0] | differ[1] | differ[2] | differ[3]) == 0;
}

// Whether a[i] == b[i] for every i below n.
VX_TARGET_CLONES
bool equalElements(double const* a, double const* b, size_t n)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        if (!sixteenEqual(a + i, b + i))
            return false;
    for (; i < n; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// The length of the run of exactly equal elements at the start of a and b, at most n.
VX_TARGET_CLONES
size_t equalRun(double const* a, double const* b, size_t n)
{
    size_t k = 0;
    while (k + 16 <= n && sixteenEqual(a + k, b + k))
        k += 16;
    while (k < n && a[k] == b[k])
        ++k;
    return k;
}

// Lists the rows i below n where both a[i] and b[i] hold a value.
size_t listBothAvailable(double const* a, double const* b, size_t n, uint32_t* rows)
{
    size_t kept = 0;
    size_t i = 0;
    for (; i + kRowBlock <= n; i += kRowBlock) {
        if (exprkernels::bothAvailable(a + i, b + i, kRowBlock)) {
            for (size_t k = 0; k < kRowBlock; ++k)
                rows[kept + k] = static_cast<uint32_t>(i + k);
            kept += kRowBlock;
            continue;
        }
        for (size_t k = i; k < i + kRowBlock; ++k) {
            rows[kept] = static_cast<uint32_t>(k);
            kept += size_t((a[k] != kNAValue) & (b[k] != kNAValue));
        }
    }
    for (; i < n; ++i) {
        rows[kept] = static_cast<uint32_t>(i);
        kept += size_t((a[i] != kNAValue) & (b[i] != kNAValue));
    }
    return kept;
}

// The join of two axes walked upwards: rows at exactly or almost equal values pair, the cursor
// at the smaller value moves on otherwise, and pairs where either side has no value are dropped
// (pa and pb, of na and nb elements, hold the values). Runs of exactly equal values (channels of
// one recording) are found and listed in vectors. Each pair moves both cursors, so the rows fit
// in arrays of the shorter axis's length. False on quit.
bool mergedRows(VXExpressionParser const& parser, double const* ax, size_t nax, double const* bx, size_t nbx,
                double const* pa, size_t na, double const* pb, size_t nb, RowList& rowsA,
                RowList& rowsB)
{
    size_t const most = std::min(nax, nbx);
    rowsA.resize(most);
    rowsB.resize(most);
    uint32_t* const ra = rowsA.data();
    uint32_t* const rb = rowsB.data();
    auto available = [&](size_t i, size_t j) {
        return (i < na && pa[i] != kNAValue) & (j < nb && pb[j] != kNAValue);
    };
    size_t kept = 0;
    size_t i = 0;
    size_t j = 0;
    size_t walked = 0;
    while (i < nax && j < nbx) {
        if (walked >= kChunk) {
            if (parser.isQuit())
                return false;
            walked = 0;
        }
        if (ax[i] == bx[j]) {
            // Lone matches (axes at different rates) are common too: the vector search only
            // from the second equal pair on.
            size_t const room = std::min(nax - i, nbx - j);
            size_t const run = room > 1 && ax[i + 1] == bx[j + 1] ? 2 + equalRun(ax + i + 2, bx + j + 2, room - 2) : 1;
            size_t k = 0;
            for (; k + kRowBlock <= run && i + k + kRowBlock <= na && j + k + kRowBlock <= nb; k += kRowBlock) {
                if (!exprkernels::bothAvailable(pa + i + k, pb + j + k, kRowBlock))
                    break;
                for (size_t t = 0; t < kRowBlock; ++t) {
                    ra[kept + t] = static_cast<uint32_t>(i + k + t);
                    rb[kept + t] = static_cast<uint32_t>(j + k + t);
                }
                kept += kRowBlock;
            }
            for (; k < run; ++k) {
                ra[kept] = static_cast<uint32_t>(i + k);
                rb[kept] = static_cast<uint32_t>(j + k);
                kept += size_t(available(i + k, j + k));
            }
            i += run;
            j += run;
            walked += run;
            continue;
        }
        if (almostEqual(ax[i], bx[j])) {
            ra[kept] = static_cast<uint32_t>(i);
            rb[kept] = static_cast<uint32_t>(j);
            kept += size_t(available(i, j));
            ++i;
            ++j;
        } else if (bx[j] > ax[i]) {
            ++i;
        } else {
            ++j;
        }
        ++walked;
    }
    rowsA.resize(kept);
    rowsB.resize(kept);
    return true;
}

// The elements of all (n of them) at the rows, not available past its end, with last in place of
// element n - 1. The rows ascend strictly, so rows k to k + m - 1 are consecutive exactly when
// the last of them is m - 1 above the first: a block of consecutive rows (most of a recording)
// is grown to its whole run by doubling and bisection and copied in one piece. Stored as a new vector; all and last are finite
// or not available.
VXVector gathered(double const* all, size_t n, double last, RowList const& rows)
{
    std::vector<double> out = VXVectorBlockPool::take(rows.size());
    size_t const count = rows.size();
    uint32_t const* const row = rows.data();
    // Rows past the end come last.
    size_t const inside = size_t(std::lower_bound(row, row + count, n) - row);
    auto consecutive = [row](size_t k, size_t m) { return row[k + m - 1] - row[k] == m - 1; };
    size_t k = 0;
    while (k + kRowBlock <= inside) {
        if (!consecutive(k, kRowBlock)) {
            for (size_t j = k; j < k + kRowBlock; ++j)
                out[j] = all[row[j]];
            k += kRowBlock;
            continue;
        }
        // The longest run from k: consecutive for lengths up to lo, not for hi. Lengths doubling
        // first, then bisection.
        size_t lo = kRowBlock;
        size_t hi = inside - k + 1;
        for (size_t step = kRowBlock; lo + step < hi; step *= 2) {
            if (!consecutive(k, lo + step)) {
                hi = lo + step;
                break;
            }
            lo += step;
        }
        while (hi - lo > 1) {
            size_t const mid = lo + (hi - lo) / 2;
            if (consecutive(k, mid))
                lo = mid;
            else
                hi = mid;
        }
        std::copy_n(all + row[k], lo, out.data() + k);
        k += lo;
    }
    for (; k < inside; ++k)
        out[k] = all[row[k]];
    std::fill(out.begin() + std::ptrdiff_t(inside), out.end(), kNAValue);
    if (count && n && row[count - 1] == n - 1)
        out[count - 1] = last;
    return VXVector(new VXVectorStorageX(std::move(out), VXVectorStorageX::Finite{}));
}

// What a bulk read of v gives at its last index.
double lastOf(VXVector const& v)
{
    return v.length() ? exprkernels::finiteOrNA(v.value(v.length() - 1)) : kNAValue;
}

} // namespace

VXDataFrame* joinedNumbers(VXExpressionParser const& parser, VXDataFrame const* a, VXDataFrame const* b, JoinedAxes axes)
{
    VXVector const* A = vectorOf(a, "y");
    VXVector const* B = vectorOf(b, "y");
    VXVector const* xA = vectorOf(a, "x");
    VXVector const* xB = vectorOf(b, "x");
    VXVector const* unitsxA = vectorOf(a, "unitsx");
    VXVector const* unitsxB = vectorOf(b, "unitsx");
    if (!A || !B || !xA || !xB || parser.isQuit())
        return nullptr;
    unsigned int const na = A->length();
    unsigned int const nb = B->length();
    if (na <= 1 || nb <= 1 || !A->hasNumbers() || !B->hasNumbers())
        return nullptr;
    if (!unitsxA || !unitsxB || unitsxA->length() != 1 || unitsxB->length() != 1 ||
        unitsxA->stringValue(0) != unitsxB->stringValue(0))
        return nullptr;
    if (axes == JoinedAxes::equalOnly && xA->length() != xB->length())
        return nullptr;

    size_t const nax = xA->length();
    size_t const nbx = xB->length();
    // Axes alike row by row (the same time stamps, as channels of one ride have) match every row
    // with the same row: the join needs no walk. One view behind both needs no comparison either;
    // others are compared where they are stored, their own last values apart.
    bool alike = sameView(*xA, *xB);
    if (!alike && nax == nbx) {
        alike = nax == 0;
        if (nax && xA->value(unsigned(nax - 1)) == xB->value(unsigned(nbx - 1))) {
            VXVectorBulkReader const axesReader(xA, xB);
            alike = equalElements(axesReader.numbers(0), axesReader.numbers(1), nax - 1);
        }
    }
    if (!alike && axes == JoinedAxes::equalOnly)
        return nullptr;

    // The walk reads each axis with its own last value: copies.
    Block axisA(alike ? 0 : nax);
    Block axisB(alike ? 0 : nbx);
    if (!alike) {
        xA->values(0, unsigned(nax), axisA.data());
        xB->values(0, unsigned(nbx), axisB.data());
    }
    RowLists lists;
    RowList& rowsA = lists.a();
    RowList& rowsB = lists.b();
    // Alike axes pair a row with the same row: one list serves both sides.
    RowList const* listB = alike ? &rowsA : &rowsB;
    VXVector y1;
    VXVector y2;
    bool everyRow = false;
    {
        // Whether a row holds a value is read from the storage, the last row included.
        VXVectorBulkReader const reader(A, B);
        double const* pa = reader.numbers(0);
        double const* pb = reader.numbers(1);
        if (alike) {
            size_t const both = std::min<size_t>(nax, std::min(na, nb));
            rowsA.resize(both);
            rowsA.resize(listBothAvailable(pa, pb, both, rowsA.data()));
        } else if (!mergedRows(parser, axisA.data(), nax, axisB.data(), nbx, pa, na, pb, nb, rowsA, rowsB)) {
            return nullptr;
        }
        if (parser.isQuit())
            return nullptr;
        everyRow = rowsA.size() == na && na == nb && rowsA.size() == nax;
        if (!everyRow) {
            // Values as a bulk read gives them: the vector's own last value at its last index.
            y1 = gathered(pa, na, lastOf(*A), rowsA);
            y2 = gathered(pb, nb, lastOf(*B), *listB);
        }
    }
    auto* R = new VXDataFrame;
    if (everyRow) {
        // Every row of both: the operands pair as they stand, over a copy of the axis.
        put(R, "y1", *A);
        put(R, "y2", *B);
        put(R, "x", pairedAxis(*xA, false, unsigned(nax)));
        return R;
    }
    put(R, "y1", y1);
    put(R, "y2", y2);
    // What is not finite at the axis's last index is not available in a copy.
    double const lastX = lastOf(*xA);
    if (alike) {
        VXVectorBulkReader const axisReader(xA);
        put(R, "x", gathered(axisReader.numbers(0), nax, lastX, rowsA));
    } else {
        put(R, "x", gathered(axisA.data(), nax, lastX, rowsA));
    }
    return R;
}

namespace {

// The operation of the aligned "y1" and "y2" into a new vector. Longer operands are read where
// they are, a single element by its value; the last index reads each vector's last value, and
// what is not finite there is not available, as a copy would store it.
template <class Kernel>
bool pairNumbersInto(VXExpressionParser const& parser, VXVector const& y1, VXVector const& y2, VXVector& into,
                     Kernel kernel)
{
    size_t const na = y1.length();
    size_t const nb = y2.length();
    size_t const n = exprkernels::pairedLength(na, nb);
    if (n == 0) {
        into = VXVector();
        return true;
    }
    double const lastA = exprkernels::finiteOrNA(y1.value(y1.length() - 1));
    double const lastB = exprkernels::finiteOrNA(y2.value(y2.length() - 1));
    std::vector<double> out = VXVectorBlockPool::take(n);
    bool done;
    {
        VXVectorBulkReader const reader(na > 1 ? &y1 : nullptr, nb > 1 ? &y2 : nullptr);
        double const* a = na > 1 ? reader.numbers(0) : &lastA;
        double const* b = nb > 1 ? reader.numbers(1) : &lastB;
        done = inChunks(parser, n, [&](size_t begin, size_t end) { kernel(a, na, b, nb, out.data(), begin, end); });
    }
    if (!done) {
        VXVectorBlockPool::give(std::move(out));
        return false;
    }
    if (na == nb || na == 1 || nb == 1)
        kernel(&lastA, 1, &lastB, 1, out.data() + n - 1, 0, 1);
    // The kernels store finite numbers or not-available only.
    into = VXVector(new VXVectorStorageX(std::move(out), VXVectorStorageX::Finite{}));
    return true;
}

} // namespace

bool alignedArithmetic(VXExpressionParser const& parser, VXDataFrame const& aligned, VXDataFrame& result,
                       exprkernels::Arithmetic op)
{
    VXVector y;
    bool const done = pairNumbersInto(
        parser, *aligned.vectorByName("y1"), *aligned.vectorByName("y2"), y,
        [op](double const* a, size_t na, double const* b, size_t nb, double* out, size_t begin, size_t end) {
            exprkernels::arithmetic(op, a, na, b, nb, out, begin, end);
        });
    if (done)
        put(&result, "y", y);
    return done;
}

bool alignedComparison(VXExpressionParser const& parser, VXDataFrame const& aligned, VXDataFrame& result,
                       exprkernels::Comparison op)
{
    VXVector const& y1 = *aligned.vectorByName("y1");
    VXVector const& y2 = *aligned.vectorByName("y2");
    size_t const n = exprkernels::pairedLength(y1.length(), y2.length());
    bool const texts = y1.hasStrings();
    // Numbers meet only numbers and texts only texts.
    if (n == 0 || (y1.hasNumbers() && !y2.hasNumbers()) || (texts && !y2.hasStrings())) {
        put(&result, "y", VXVector());
        return true;
    }
    if (!texts) {
        VXVector y;
        bool const done = pairNumbersInto(
            parser, y1, y2, y,
            [op](double const* a, size_t na, double const* b, size_t nb, double* out, size_t begin, size_t end) {
                exprkernels::compareNumbers(op, a, na, b, nb, out, begin, end);
            });
        if (done)
            put(&result, "y", y);
        return done;
    }
    Scratch out;
    out->resize(n);
    std::vector<std::string> const a = textsOf(y1);
    std::vector<std::string> const b = textsOf(y2);
    bool const done = inChunks(parser, n, [&](size_t begin, size_t end) {
        exprkernels::compareTexts(op, a.data(), a.size(), b.data(), b.size(), out->data(), begin, end);
    });
    if (done)
        put(&result, "y", numberVector(*out));
    return done;
}

} // namespace exprops
