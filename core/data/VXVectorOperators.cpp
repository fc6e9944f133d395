#include "data/VXVector.h"
#include "data/VXVectorBlockPool.h"
#include "data/VXVectorBulkReader.h"
#include "data/VXVectorStorageX.h"

#include "runtime/VXTargetClones.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

// Element-wise operators. Operands are read in blocks (one storage lock per block and operand)
// and the result is computed into one array that becomes the result's storage.

namespace {

constexpr double NA = VXVector::notAvailable;
constexpr unsigned int blockSize = 1024;

// An element as the number rule sees it: its value (the last index reads the vector's last
// value) and whether it is not available.
struct Number {
    double value;
    bool missing;
};

class NumberReader {
public:
    using Item = Number;
    explicit NumberReader(VXVector const& v) : _v(v), _text(v.hasStrings()) {}

    void read(unsigned int first, unsigned int count, Number* out) const
    {
        double values[blockSize];
        if (_text) {
            // A text is not a number: in arithmetic every text element is not available.
            std::fill_n(out, count, Number{NA, true});
            return;
        }
        _v.storage()->values(_v.beginSlice() + first, count, values);
        for (unsigned int k = 0; k < count; ++k)
            out[k] = {values[k], values[k] == NA};
        if (first + count == _v.length())
            out[count - 1].value = _v.value(_v.length() - 1);
    }

private:
    VXVector const& _v;
    bool _text;
};

class TextReader {
public:
    using Item = std::string;
    explicit TextReader(VXVector const& v) : _v(v) {}
    void read(unsigned int first, unsigned int count, std::string* out) const { _v.stringValues(first, count, out); }

private:
    VXVector const& _v;
};

enum class Mismatch { allNA, emptyVector, pairShortest };

// The shape rule: broadcast a one-element operand, pair equal lengths, and otherwise what the
// function says. combine(x, y) gives the result element of a's element x and b's element y.
template <typename Reader, typename Combine>
VXVector elementWise(VXVector const& a, VXVector const& b, Mismatch mismatch, Combine combine)
{
    unsigned int const la = a.length();
    unsigned int const lb = b.length();
    unsigned int const n = std::max(la, lb);
    enum { same, broadcastB, broadcastA } pairing = same;
    unsigned int paired = n;
    if (mismatch == Mismatch::pairShortest && !(la > 1 && lb == 1) && !(lb > 1 && la == 1))
        paired = std::min(la, lb);
    else if (la == lb)
        pairing = same;
    else if (la > 1 && lb == 1)
        pairing = broadcastB;
    else if (lb > 1 && la == 1)
        pairing = broadcastA;
    else if (mismatch == Mismatch::emptyVector)
        return VXVector();
    else
        paired = 0;

    std::vector<double> out(n, NA);
    Reader const readA(a), readB(b);
    using Item = typename Reader::Item;
    std::vector<Item> blockA(std::min(paired, blockSize)), blockB(std::min(paired, blockSize));
    Item single{};
    if (pairing == broadcastA)
        readA.read(0, 1, &single);
    else if (pairing == broadcastB)
        readB.read(0, 1, &single);
    for (unsigned int first = 0; first < paired; first += blockSize) {
        unsigned int const count = std::min(blockSize, paired - first);
        double* const to = out.data() + first;
        if (pairing == broadcastA) {
            readB.read(first, count, blockB.data());
            for (unsigned int k = 0; k < count; ++k)
                to[k] = combine(single, blockB[k]);
        } else if (pairing == broadcastB) {
            readA.read(first, count, blockA.data());
            for (unsigned int k = 0; k < count; ++k)
                to[k] = combine(blockA[k], single);
        } else {
            readA.read(first, count, blockA.data());
            readB.read(first, count, blockB.data());
            for (unsigned int k = 0; k < count; ++k)
                to[k] = combine(blockA[k], blockB[k]);
        }
    }
    return VXVector(new VXVectorStorageX(std::move(out)));
}

bool isTrue(double x)
{
    return roundToInt(x) != 0;
}

// What the storage keeps of a result: NaN and the infinities are not available. Free of
// branches (x - x is 0 exactly for finite x), so that the loops around it use vector registers.
inline double stored(double x)
{
    return x - x == 0.0 ? x : NA;
}

enum class Operation { add, subtract, multiply, divide, power, first, square };

inline double apply(Operation op, double x, double y)
{
    switch (op) {
    case Operation::add:
        return x + y;
    case Operation::subtract:
        return x - y;
    case Operation::multiply:
        return x * y;
    case Operation::divide:
        // almostEqual(y, 0) holds exactly where |y| is below the smallest normal number.
        return std::fabs(y) < DBL_MIN ? NA : x / y;
    case Operation::power:
        return std::pow(x, y);
    case Operation::first:
        return x;
    case Operation::square:
        return x * x;
    }
    return NA;
}

// to[i] = x op y over n elements, a single operand's one element against every element of the
// other; NA in either gives NA. The loops carry no branch, so that they run in vector registers.
template <Operation op>
inline void combineLoop(double const* x, bool singleX, double const* y, bool singleY, double* to, unsigned int n)
{
    if (singleX) {
        double const v = *x;
        for (unsigned int i = 0; i < n; ++i) {
            double const r = stored(apply(op, v, y[i]));
            to[i] = y[i] == NA ? NA : r;
        }
    } else if (singleY) {
        double const v = *y;
        for (unsigned int i = 0; i < n; ++i) {
            double const r = stored(apply(op, x[i], v));
            to[i] = x[i] == NA ? NA : r;
        }
    } else {
        for (unsigned int i = 0; i < n; ++i) {
            double const r = stored(apply(op, x[i], y[i]));
            to[i] = ((x[i] == NA) | (y[i] == NA)) ? NA : r;
        }
    }
}

VX_WIDE_TARGET_CLONES
void combine(Operation op, double const* x, bool singleX, double const* y, bool singleY, double* to, unsigned int n)
{
    switch (op) {
    case Operation::add:
        return combineLoop<Operation::add>(x, singleX, y, singleY, to, n);
    case Operation::subtract:
        return combineLoop<Operation::subtract>(x, singleX, y, singleY, to, n);
    case Operation::multiply:
        return combineLoop<Operation::multiply>(x, singleX, y, singleY, to, n);
    case Operation::divide:
        return combineLoop<Operation::divide>(x, singleX, y, singleY, to, n);
    case Operation::power:
        return combineLoop<Operation::power>(x, singleX, y, singleY, to, n);
    case Operation::first:
        return combineLoop<Operation::first>(x, singleX, y, singleY, to, n);
    case Operation::square:
        return combineLoop<Operation::square>(x, singleX, y, singleY, to, n);
    }
}

bool storedAsDoubles(VXVector const& v)
{
    return v.storage()->type() == VXVectorStorageBase::storageDouble;
}

// An operand of one element as the element rule reads it: the vector's last value, missing when
// the storage's element is NA.
Number single(VXVector const& v)
{
    double raw = NA;
    v.storage()->values(v.beginSlice(), 1, &raw);
    return {v.value(0), raw == NA};
}

// The arithmetic of two number vectors over raw arrays, with the same results as elementWise:
// every element from the storages, then the last index of an operand again with its last value.
VXVector numberArithmetic(VXVector const& a, VXVector const& b, Mismatch mismatch, Operation op)
{
    unsigned int const la = a.length();
    unsigned int const lb = b.length();
    unsigned int const n = std::max(la, lb);
    bool const broadcastB = la > 1 && lb == 1;
    bool const broadcastA = lb > 1 && la == 1;
    unsigned int paired = n;
    if (mismatch == Mismatch::pairShortest && !broadcastA && !broadcastB)
        paired = std::min(la, lb);
    else if (la != lb && !broadcastA && !broadcastB) {
        if (mismatch == Mismatch::emptyVector)
            return VXVector();
        paired = 0;
    }
    auto combineOne = [&](Number const& x, Number const& y) {
        return x.missing || y.missing ? NA : stored(apply(op, x.value, y.value));
    };

    std::vector<double> out = VXVectorBlockPool::take(n);
    double* const to = out.data();
    std::fill(to + paired, to + n, NA);
    if (broadcastA || broadcastB) {
        Number const one = single(broadcastA ? a : b);
        VXVector const& many = broadcastA ? b : a;
        if (one.missing) {
            std::fill(to, to + n, NA);
        } else {
            VXVectorBulkReader const reader(&many);
            double const* x = reader.numbers(0);
            if (broadcastB)
                combine(op, x, false, &one.value, true, to, n);
            else
                combine(op, &one.value, true, x, false, to, n);
            Number const last{many.value(n - 1), x[n - 1] == NA};
            to[n - 1] = broadcastB ? combineOne(last, one) : combineOne(one, last);
        }
    } else if (paired && !(storedAsDoubles(a) && storedAsDoubles(b))) {
        // Converted a block at a time into buffers that stay in the first-level cache, rather
        // than whole into arrays of their own; no lock is held from one block to the next.
        double x[blockSize];
        double y[blockSize];
        for (unsigned int first = 0; first < paired; first += blockSize) {
            unsigned int const count = std::min(blockSize, paired - first);
            a.storage()->values(a.beginSlice() + first, count, x);
            b.storage()->values(b.beginSlice() + first, count, y);
            combine(op, x, false, y, false, to + first, count);
        }
        unsigned int const k = paired - 1;
        unsigned int const end = k % blockSize;
        Number const lastX{k + 1 == la ? a.value(k) : x[end], x[end] == NA};
        Number const lastY{k + 1 == lb ? b.value(k) : y[end], y[end] == NA};
        to[k] = combineOne(lastX, lastY);
    } else if (paired) {
        VXVectorBulkReader const reader(&a, &b);
        double const* x = reader.numbers(0);
        double const* y = reader.numbers(1);
        combine(op, x, false, y, false, to, paired);
        unsigned int const k = paired - 1;
        // The vectors' last values where the pairing reaches an operand's end.
        Number const lastX{k + 1 == la ? a.value(k) : x[k], x[k] == NA};
        Number const lastY{k + 1 == lb ? b.value(k) : y[k], y[k] == NA};
        to[k] = combineOne(lastX, lastY);
    }
    return VXVector(new VXVectorStorageX(std::move(out), VXVectorStorageX::Finite{}));
}

VXVector arithmetic(VXVector const& a, VXVector const& b, Mismatch mismatch, Operation op)
{
    if (a.length() == 0 || b.length() == 0)
        return VXVector();
    if (a.hasNumbers() && b.hasNumbers())
        return numberArithmetic(a, b, mismatch, op);
    return elementWise<NumberReader>(a, b, mismatch, [&](Number const& x, Number const& y) {
        return x.missing || y.missing ? NA : apply(op, x.value, y.value);
    });
}

// Logic and comparisons: both operands numbers, or both texts.
template <typename NumberTest, typename TextTest>
VXVector logical(VXVector const& a, VXVector const& b, NumberTest number, TextTest text)
{
    if (a.length() == 0 || b.length() == 0)
        return VXVector();
    if ((a.hasNumbers() && !b.hasNumbers()) || (a.hasStrings() && !b.hasStrings()))
        return VXVector();
    if (a.hasStrings())
        return elementWise<TextReader>(a, b, Mismatch::allNA, [&](std::string const& s, std::string const& t) {
            return text(s, t) ? 1.0 : 0.0;
        });
    return elementWise<NumberReader>(a, b, Mismatch::allNA, [&](Number const& x, Number const& y) {
        return x.missing || y.missing ? NA : number(x.value, y.value) ? 1.0 : 0.0;
    });
}

template <typename Comparison>
VXVector comparison(VXVector const& a, VXVector const& b, Comparison test)
{
    return logical(
        a, b, [&](double x, double y) { return test(x, y); },
        [&](std::string const& s, std::string const& t) {
            int const c = utf8CompareNoCase(s, t);
            // The order of two texts stands in for the order of two numbers.
            return test(c < 0 ? -1.0 : c > 0 ? 1.0 : 0.0, 0.0);
        });
}

template <typename Unary>
VXVector unary(VXVector const& a, Unary op)
{
    unsigned int const n = a.length();
    std::vector<double> out(n, NA);
    NumberReader const read(a);
    Number block[blockSize];
    for (unsigned int first = 0; first < n; first += blockSize) {
        unsigned int const count = std::min(blockSize, n - first);
        read.read(first, count, block);
        for (unsigned int k = 0; k < count; ++k)
            if (!block[k].missing)
                out[first + k] = op(block[k].value);
    }
    return VXVector(new VXVectorStorageX(std::move(out)));
}

} // namespace

VXVector operator&&(VXVector const& a, VXVector const& b)
{
    return logical(
        a, b, [](double x, double y) { return isTrue(x) && isTrue(y); },
        [](std::string const& s, std::string const& t) { return !s.empty() && !t.empty(); });
}

VXVector operator||(VXVector const& a, VXVector const& b)
{
    return logical(
        a, b, [](double x, double y) { return isTrue(x) || isTrue(y); },
        [](std::string const& s, std::string const& t) { return !s.empty() || !t.empty(); });
}

VXVector logicalOr(VXVector const& a, VXVector const& b)
{
    return a || b;
}

VXVector equal(VXVector const& a, VXVector const& b)
{
    return comparison(a, b, [](double x, double y) { return almostEqual(x, y); });
}

VXVector notEqual(VXVector const& a, VXVector const& b)
{
    return comparison(a, b, [](double x, double y) { return !almostEqual(x, y); });
}

VXVector lessThan(VXVector const& a, VXVector const& b)
{
    return comparison(a, b, [](double x, double y) { return x < y && !almostEqual(x, y); });
}

VXVector lessThanEqual(VXVector const& a, VXVector const& b)
{
    return comparison(a, b, [](double x, double y) { return x < y || almostEqual(x, y); });
}

VXVector greaterThan(VXVector const& a, VXVector const& b)
{
    return comparison(a, b, [](double x, double y) { return x > y && !almostEqual(x, y); });
}

VXVector greaterThanEqual(VXVector const& a, VXVector const& b)
{
    return comparison(a, b, [](double x, double y) { return x > y || almostEqual(x, y); });
}

VXVector operator+(VXVector const& a, VXVector const& b)
{
    return arithmetic(a, b, Mismatch::allNA, Operation::add);
}

VXVector operator-(VXVector const& a, VXVector const& b)
{
    return arithmetic(a, b, Mismatch::pairShortest, Operation::subtract);
}

VXVector operator*(VXVector const& a, VXVector const& b)
{
    return arithmetic(a, b, Mismatch::allNA, Operation::multiply);
}

VXVector operator/(VXVector const& a, VXVector const& b)
{
    return arithmetic(a, b, Mismatch::allNA, Operation::divide);
}

VXVector pow(VXVector const& a, VXVector const& b)
{
    // A whole exponent of 1 or 2 for every element: the product is what pow gives, without the call.
    if (b.length() == 1 && b.hasNumbers()) {
        double const exponent = b.value(0);
        if (exponent == 1)
            return arithmetic(a, b, Mismatch::emptyVector, Operation::first);
        if (exponent == 2)
            return arithmetic(a, b, Mismatch::emptyVector, Operation::square);
    }
    return arithmetic(a, b, Mismatch::emptyVector, Operation::power);
}

VXVector operator-(VXVector const& a)
{
    return unary(a, [](double x) { return -x; });
}

VXVector operator!(VXVector const& a)
{
    // A text's numeric value is not available, which counts as true: "not" of a text is 0,
    // while the text "--" stays not available.
    if (a.hasStrings()) {
        unsigned int const n = a.length();
        std::vector<std::string> texts(n);
        a.stringValues(0, n, texts.data());
        std::vector<double> out(n, 0.0);
        for (unsigned int i = 0; i < n; ++i)
            if (texts[i] == xNA)
                out[i] = NA;
        return VXVector(new VXVectorStorageX(std::move(out)));
    }
    return unary(a, [](double x) { return isTrue(x) ? 0.0 : 1.0; });
}

VXVector concatV(VXVector const& a, VXVector const& b)
{
    std::vector<double> out = a.values();
    std::vector<double> const tail = b.values();
    out.insert(out.end(), tail.begin(), tail.end());
    return VXVector(new VXVectorStorageX(std::move(out)));
}

VXVector levenshteinDistanceV(VXVector const& a, VXVector const& b, VXVector limit)
{
    if (a == b)
        return VXVector::repV(1, 0.0);
    unsigned int const la = a.length();
    unsigned int const lb = b.length();
    if (la == 0)
        return VXVector::repV(1, static_cast<double>(lb));
    if (lb == 0)
        return VXVector::repV(1, static_cast<double>(la));
    if (limit.length() == 1 && !limit.isNA(0)) {
        double const bound = limit.value(0);
        if (std::fabs(static_cast<double>(lb) - static_cast<double>(la)) > bound)
            return VXVector::repV(1, NA);
    }
    std::vector<double> const x = a.values();
    std::vector<double> const y = b.values();
    std::vector<unsigned int> previous(lb + 1), current(lb + 1);
    for (unsigned int j = 0; j <= lb; ++j)
        previous[j] = j;
    for (unsigned int i = 0; i < la; ++i) {
        current[0] = i + 1;
        for (unsigned int j = 0; j < lb; ++j) {
            unsigned int const cost = almostEqual(x[i], y[j]) ? 0 : 1;
            current[j + 1] = std::min({current[j] + 1, previous[j + 1] + 1, previous[j] + cost});
        }
        std::swap(previous, current);
    }
    return VXVector::repV(1, static_cast<double>(previous[lb]));
}
