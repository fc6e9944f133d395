#include "expressions/VXExpressionParserKernels.h"

#include "runtime/VXTargetClones.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

// The arithmetic and comparison loops run in eight lanes where the processor has them. Each
// element is one operation (no product added to), so there is nothing a fused multiply-add
// could round differently.

namespace exprkernels {

// GCC contracts a product and a sum in one statement list into a fused multiply-add, which rounds
// once instead of twice; clang does so only within one expression.
#if defined(__GNUC__) && !defined(__clang__)
#define VX_ROUND_EACH_STEP __attribute__((optimize("fp-contract=off")))
#else
#define VX_ROUND_EACH_STEP
#endif

namespace {

// Pairs a with b over out[begin, end): equal lengths element by element, a one-element side
// against every element of the other; any element not available on either side gives
// not-available, and so does every element of an unpaired shape. f must be free of branches
// for the loops to use vector registers.
template <class F>
inline void pairNumbers(double const* a, size_t na, double const* b, size_t nb, double* out, size_t begin, size_t end,
                        F f)
{
    if (na == nb) {
        for (size_t i = begin; i < end; ++i) {
            double const r = f(a[i], b[i]);
            out[i] = ((a[i] == kNA) | (b[i] == kNA)) ? kNA : r;
        }
    } else if (nb == 1) {
        double const v = b[0];
        if (v == kNA) {
            std::fill(out + begin, out + end, kNA);
            return;
        }
        for (size_t i = begin; i < end; ++i) {
            double const r = f(a[i], v);
            out[i] = a[i] == kNA ? kNA : r;
        }
    } else if (na == 1) {
        double const v = a[0];
        if (v == kNA) {
            std::fill(out + begin, out + end, kNA);
            return;
        }
        for (size_t i = begin; i < end; ++i) {
            double const r = f(v, b[i]);
            out[i] = b[i] == kNA ? kNA : r;
        }
    } else {
        std::fill(out + begin, out + end, kNA);
    }
}

template <class F>
void pairTexts(std::string const* a, size_t na, std::string const* b, size_t nb, double* out, size_t begin, size_t end, F f)
{
    if (na == nb) {
        for (size_t i = begin; i < end; ++i)
            out[i] = f(a[i], b[i]);
    } else if (nb == 1) {
        for (size_t i = begin; i < end; ++i)
            out[i] = f(a[i], b[0]);
    } else if (na == 1) {
        for (size_t i = begin; i < end; ++i)
            out[i] = f(a[0], b[i]);
    } else {
        std::fill(out + begin, out + end, kNA);
    }
}

// The smallest double whose sum with 0.5 rounds to 1 or more: the one just below 0.5, as
// 0.5 - 2^-54 + 0.5 lies halfway between 1 - 2^-53 and 1 and rounds to the even 1.
constexpr double kTruthFrom = 0.49999999999999994;

// roundToInt(v) != 0 without the call: for v > 0 the rounding floor(v + 0.5) is not 0 exactly
// when v + 0.5 is at least 1, for v <= 0 ceil(v - 0.5) exactly when v - 0.5 is at most -1. Either
// test can hold only on its own side of 0, so both are taken without a branch; NaN is false. A
// rounded sum grows with its operand, so each test is a comparison with the first value that
// passes it, the same on both sides.
inline int truth(double v)
{
    return int(std::fabs(v) >= kTruthFrom);
}

inline double flag(bool b)
{
    return b ? 1.0 : 0.0;
}

// almostEqual written out, so that it inlines into the loops.
inline bool same(double x, double y)
{
    double const d = std::fabs(x - y);
    return (x == y) | (10 * DBL_EPSILON * std::fabs(x + y) > d) | (d < DBL_MIN);
}

// Division by almost nothing is not available.
inline double quotient(double x, double y)
{
    return std::fabs(y) < DBL_MIN ? kNA : finiteOrNA(x / y);
}

// A power of two whose reciprocal is a normal number too: x / y and x * (1 / y) are then the
// same real number, rounded once.
inline bool exactReciprocal(double y)
{
    int exponent = 0;
    double const fraction = std::frexp(y, &exponent);
    double const r = 1 / y;
    return std::fabs(fraction) == 0.5 && std::fabs(y) >= DBL_MIN && std::fabs(y) <= DBL_MAX &&
           std::fabs(r) >= DBL_MIN && std::fabs(r) <= DBL_MAX;
}

} // namespace

bool almostZero(double v)
{
    // almostEqual(v, 0) holds exactly below the smallest normal magnitude.
    return std::fabs(v) < DBL_MIN;
}

VX_WIDE_TARGET_CLONES
void arithmetic(Arithmetic op, double const* a, size_t na, double const* b, size_t nb, double* out, size_t begin,
                size_t end)
{
    switch (op) {
    case Arithmetic::Add:
        pairNumbers(a, na, b, nb, out, begin, end, [](double x, double y) { return finiteOrNA(x + y); });
        break;
    case Arithmetic::Subtract:
        pairNumbers(a, na, b, nb, out, begin, end, [](double x, double y) { return finiteOrNA(x - y); });
        break;
    case Arithmetic::Multiply:
        pairNumbers(a, na, b, nb, out, begin, end, [](double x, double y) { return finiteOrNA(x * y); });
        break;
    case Arithmetic::Divide:
        // By a power of two, whose reciprocal is exact, the product is the quotient to the bit
        // and a division is many times slower.
        if (na > 1 && nb == 1 && exactReciprocal(b[0])) {
            double const r = 1 / b[0];
            pairNumbers(a, na, b, nb, out, begin, end, [r](double x, double) { return finiteOrNA(x * r); });
            break;
        }
        pairNumbers(a, na, b, nb, out, begin, end, quotient);
        break;
    case Arithmetic::Power:
        // A whole exponent of 0, 1 or 2 against every element: what pow gives, without the call.
        if (na > 1 && nb == 1 && (b[0] == 0 || b[0] == 1 || b[0] == 2)) {
            double const e = b[0];
            if (e == 0)
                pairNumbers(a, na, b, nb, out, begin, end, [](double, double) { return 1.0; });
            else if (e == 1)
                pairNumbers(a, na, b, nb, out, begin, end, [](double x, double) { return finiteOrNA(x); });
            else
                pairNumbers(a, na, b, nb, out, begin, end, [](double x, double) { return finiteOrNA(x * x); });
            break;
        }
        pairNumbers(a, na, b, nb, out, begin, end, [](double x, double y) { return finiteOrNA(std::pow(x, y)); });
        break;
    }
}

bool reciprocalIsExact(double y)
{
    return exactReciprocal(y);
}

namespace {

template <class F>
inline void pairInRange(double const* a, size_t na, double const* b, size_t nb, double* out, size_t count, F f)
{
    if (na == nb) {
        for (size_t i = 0; i < count; ++i)
            out[i] = f(a[i], b[i]);
    } else if (nb == 1) {
        double const v = b[0];
        for (size_t i = 0; i < count; ++i)
            out[i] = f(a[i], v);
    } else {
        double const v = a[0];
        for (size_t i = 0; i < count; ++i)
            out[i] = f(v, b[i]);
    }
}

} // namespace

VX_WIDE_TARGET_CLONES
void arithmeticInRange(Arithmetic op, double const* a, size_t na, double const* b, size_t nb, double* out,
                       size_t count)
{
    switch (op) {
    case Arithmetic::Add:
        pairInRange(a, na, b, nb, out, count, [](double x, double y) { return x + y; });
        break;
    case Arithmetic::Subtract:
        pairInRange(a, na, b, nb, out, count, [](double x, double y) { return x - y; });
        break;
    case Arithmetic::Multiply:
        pairInRange(a, na, b, nb, out, count, [](double x, double y) { return x * y; });
        break;
    case Arithmetic::Divide: {
        // As arithmetic() divides by such a number.
        (void)na;
        (void)nb;
        double const r = 1 / b[0];
        for (size_t i = 0; i < count; ++i)
            out[i] = a[i] * r;
        break;
    }
    case Arithmetic::Power:
        break;
    }
}

namespace {

template <class First, class Second>
inline void twoSteps(double const* a, double* out, size_t count, First first, Second second)
{
    for (size_t i = 0; i < count; ++i) {
        double const step = first(a[i]);
        out[i] = second(step);
    }
}

} // namespace

VX_ROUND_EACH_STEP VX_WIDE_TARGET_CLONES
bool twoNumbersInRange(Arithmetic first, double c1, Arithmetic second, double c2, double const* a, double* out,
                       size_t count)
{
    // x - c is x + (-c) to the bit; a division that arithmeticInRange takes is a product.
    auto const plain = [](Arithmetic& op, double& c) {
        if (op == Arithmetic::Subtract) {
            op = Arithmetic::Add;
            c = -c;
        } else if (op == Arithmetic::Divide) {
            op = Arithmetic::Multiply;
            c = 1 / c;
        }
        return op == Arithmetic::Add || op == Arithmetic::Multiply;
    };
    if (!plain(first, c1) || !plain(second, c2))
        return false;
    auto const add1 = [c1](double x) { return x + c1; };
    auto const times1 = [c1](double x) { return x * c1; };
    auto const add2 = [c2](double x) { return x + c2; };
    auto const times2 = [c2](double x) { return x * c2; };
    if (first == Arithmetic::Add)
        second == Arithmetic::Add ? twoSteps(a, out, count, add1, add2) : twoSteps(a, out, count, add1, times2);
    else
        second == Arithmetic::Add ? twoSteps(a, out, count, times1, add2) : twoSteps(a, out, count, times1, times2);
    return true;
}

VX_WIDE_TARGET_CLONES
double largestMagnitude(double const* v, size_t n)
{
    // The magnitude's bits order as the magnitudes do, with the infinities and NaN above every
    // finite number; integers keep that order in vector registers too.
    std::int64_t most = 0;
    for (size_t i = 0; i < n; ++i) {
        std::int64_t const m = std::bit_cast<std::int64_t>(v[i]) & 0x7FFFFFFFFFFFFFFFLL;
        most = m > most ? m : most;
    }
    double const largest = std::bit_cast<double>(most);
    return largest <= DBL_MAX ? largest : HUGE_VAL;
}

namespace {

// A comparison of a series with one number c. almostEqual(x, c) can hold only where x lies
// within delta of c: x == c; |x - c| below the smallest normal number; or 10 eps |x + c| above
// |x - c|, which with |x + c| <= |x - c| + 2|c| and the roundings needs |x - c| < 20.0001 eps |c|.
// Farther out a comparison is the plain one, and most runs of rows lie farther out; a run with a
// row within reach is computed in full. c below 2^969 keeps x + c from overflowing for every
// finite x (an overflowing sum would make almost anything "equal").
struct NearConstant {
    double c;
    double delta;
};

inline bool nearConstant(double c, NearConstant& near)
{
    if (!(std::fabs(c) < 0x1p969))
        return false;
    near = {c, std::max(std::ldexp(std::fabs(c), -47), 2 * DBL_MIN)};
    return true;
}

// out[begin, end) of x(i) compared with the constant: plain(x) away from it; a run of rows again
// by exact(x) where a value of it lies near. Not available stays not available; without Gaps the
// caller knows that x has no element not available.
template <bool Gaps, class Source, class Plain, class Exact>
__attribute__((always_inline)) inline void compareWithConstant(Source x, NearConstant near, double* out,
                                                               size_t begin, size_t end, Plain plain, Exact exact)
{
    constexpr size_t kRun = 256;
    double const c = near.c;
    double const delta = near.delta;
    for (size_t first = begin; first < end; first += kRun) {
        size_t const last = std::min(end, first + kRun);
        int within = 0;
        for (size_t i = first; i < last; ++i) {
            double const v = x(i);
            // NaN is never within; its plain comparisons are false, as its exact ones are.
            within |= int(std::fabs(v - c) <= delta);
            double const r = flag(plain(v, c));
            out[i] = Gaps && v == kNA ? kNA : r;
        }
        if (within) {
            for (size_t i = first; i < last; ++i) {
                double const v = x(i);
                double const r = flag(exact(v, c));
                out[i] = Gaps && v == kNA ? kNA : r;
            }
        }
    }
}

// x(i) op c for i in [begin, end) by the constant's path; false where it does not apply.
template <bool Gaps, class Source>
__attribute__((always_inline)) inline bool compareWithNumber(Comparison op, Source x, double number, double* out,
                                                             size_t begin, size_t end)
{
    NearConstant near{};
    if (!nearConstant(number, near))
        return false;
    auto const less = [](double v, double c) { return v < c; };
    auto const greater = [](double v, double c) { return v > c; };
    switch (op) {
    case Comparison::Equal:
        compareWithConstant<Gaps>(x, near, out, begin, end, [](double, double) { return false; }, same);
        return true;
    case Comparison::NotEqual:
        compareWithConstant<Gaps>(x, near, out, begin, end, [](double, double) { return true; },
                                  [](double v, double c) { return !same(v, c); });
        return true;
    case Comparison::Less:
        compareWithConstant<Gaps>(x, near, out, begin, end, less,
                                  [](double v, double c) { return (v < c) & !same(v, c); });
        return true;
    case Comparison::LessEqual:
        compareWithConstant<Gaps>(x, near, out, begin, end, less,
                                  [](double v, double c) { return (v < c) | same(v, c); });
        return true;
    case Comparison::Greater:
        compareWithConstant<Gaps>(x, near, out, begin, end, greater,
                                  [](double v, double c) { return (v > c) & !same(v, c); });
        return true;
    case Comparison::GreaterEqual:
        compareWithConstant<Gaps>(x, near, out, begin, end, greater,
                                  [](double v, double c) { return (v > c) | same(v, c); });
        return true;
    default:
        return false;
    }
}

// The comparison with a single element on either side by the constant's path; false where it
// does not apply.
template <bool Gaps>
__attribute__((always_inline)) inline bool compareSingle(Comparison op, double const* a, size_t na, double const* b,
                                                         size_t nb, double* out, size_t begin, size_t end)
{
    bool const right = na > 1 && nb == 1;
    bool const left = nb > 1 && na == 1;
    if (!(right || left))
        return false;
    double const* const x = right ? a : b;
    // With the constant on the left, c < x is x > c; almostEqual is symmetric.
    if (left) {
        if (op == Comparison::Less)
            op = Comparison::Greater;
        else if (op == Comparison::Greater)
            op = Comparison::Less;
        else if (op == Comparison::LessEqual)
            op = Comparison::GreaterEqual;
        else if (op == Comparison::GreaterEqual)
            op = Comparison::LessEqual;
    }
    return compareWithNumber<Gaps>(op, [x](size_t i) { return x[i]; }, right ? b[0] : a[0], out, begin, end);
}

} // namespace

VX_WIDE_TARGET_CLONES
void compareNumbers(Comparison op, double const* a, size_t na, double const* b, size_t nb, double* out, size_t begin,
                    size_t end)
{
    if (compareSingle<true>(op, a, na, b, nb, out, begin, end))
        return;
    switch (op) {
    case Comparison::Equal:
        pairNumbers(a, na, b, nb, out, begin, end, [](double x, double y) { return flag(same(x, y)); });
        break;
    case Comparison::NotEqual:
        pairNumbers(a, na, b, nb, out, begin, end, [](double x, double y) { return flag(!same(x, y)); });
        break;
    case Comparison::Less:
        pairNumbers(a, na, b, nb, out, begin, end,
                    [](double x, double y) { return flag((x < y) & !same(x, y)); });
        break;
    case Comparison::LessEqual:
        pairNumbers(a, na, b, nb, out, begin, end,
                    [](double x, double y) { return flag((x < y) | same(x, y)); });
        break;
    case Comparison::Greater:
        pairNumbers(a, na, b, nb, out, begin, end,
                    [](double x, double y) { return flag((x > y) & !same(x, y)); });
        break;
    case Comparison::GreaterEqual:
        pairNumbers(a, na, b, nb, out, begin, end,
                    [](double x, double y) { return flag((x > y) | same(x, y)); });
        break;
    case Comparison::And:
        pairNumbers(a, na, b, nb, out, begin, end,
                    [](double x, double y) { return flag((truth(x) & truth(y)) != 0); });
        break;
    case Comparison::Or:
        pairNumbers(a, na, b, nb, out, begin, end,
                    [](double x, double y) { return flag((truth(x) | truth(y)) != 0); });
        break;
    }
}

VX_ROUND_EACH_STEP VX_WIDE_TARGET_CLONES
bool compareComputed(Arithmetic arithmeticOp, double const* a, double const* b, size_t nb, Comparison op,
                     double number, double* out, size_t count)
{
    // Each value rounded once, as arithmeticInRange stores it, and compared at once: its distance
    // from the number too is taken of the rounded value.
    switch (arithmeticOp) {
    case Arithmetic::Add:
        if (nb == 1)
            return compareWithNumber<false>(op, [a, v = b[0]](size_t i) { return a[i] + v; }, number, out, 0, count);
        return compareWithNumber<false>(op, [a, b](size_t i) { return a[i] + b[i]; }, number, out, 0, count);
    case Arithmetic::Subtract:
        if (nb == 1)
            return compareWithNumber<false>(op, [a, v = b[0]](size_t i) { return a[i] - v; }, number, out, 0, count);
        return compareWithNumber<false>(op, [a, b](size_t i) { return a[i] - b[i]; }, number, out, 0, count);
    case Arithmetic::Multiply:
        if (nb == 1)
            return compareWithNumber<false>(op, [a, v = b[0]](size_t i) { return a[i] * v; }, number, out, 0, count);
        return compareWithNumber<false>(op, [a, b](size_t i) { return a[i] * b[i]; }, number, out, 0, count);
    case Arithmetic::Divide:
        return nb == 1 &&
               compareWithNumber<false>(op, [a, r = 1 / b[0]](size_t i) { return a[i] * r; }, number, out, 0, count);
    case Arithmetic::Power:
        break;
    }
    return false;
}

VX_WIDE_TARGET_CLONES
void compareAvailable(Comparison op, double const* a, size_t na, double const* b, size_t nb, double* out,
                      size_t count)
{
    if (!compareSingle<false>(op, a, na, b, nb, out, 0, count))
        compareNumbers(op, a, na, b, nb, out, 0, count);
}

VX_WIDE_TARGET_CLONES
void flagLogic(Comparison op, double const* a, double const* b, double* out, size_t count)
{
    // Not-available is the largest value: the larger of two flags is their "or", not available
    // where either is; the smaller is their "and" where neither is.
    if (op == Comparison::Or) {
        for (size_t i = 0; i < count; ++i)
            out[i] = a[i] > b[i] ? a[i] : b[i];
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        double const larger = a[i] > b[i] ? a[i] : b[i];
        double const smaller = a[i] < b[i] ? a[i] : b[i];
        out[i] = larger == kNA ? kNA : smaller;
    }
}

namespace {

constexpr std::int32_t kIntegerNA = 2147483647;

// The comparison of an integer by its difference d from lo, the integer within reach (none when
// lo is past the range): compared as differences of doubles, exact for any two integers, so that
// the lanes keep one width (a test of the integers themselves would be narrowed to them again).
struct ScaledRule {
    double below;
    double at;
    double above;
    double naFromFirst;

    double operator()(double d) const
    {
        double r = d == 0 ? at : above;
        r = d < 0 ? below : r;
        return d == naFromFirst ? kNA : r;
    }
};

VX_WIDE_TARGET_CLONES
void compareScaled(std::int32_t const* n, size_t count, std::int32_t lo, ScaledRule rule, double* out)
{
    double const first = lo;
    for (size_t k = 0; k < count; ++k)
        out[k] = rule(double(n[k]) - first);
}

VX_WIDE_TARGET_CLONES
void compareScaledAndJoin(std::int32_t const* n, size_t count, std::int32_t lo, ScaledRule rule, Comparison logic,
                          double const* flags, double* out)
{
    // As flagLogic joins them.
    double const first = lo;
    if (logic == Comparison::Or) {
        for (size_t k = 0; k < count; ++k) {
            double const r = rule(double(n[k]) - first);
            out[k] = flags[k] > r ? flags[k] : r;
        }
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        double const r = rule(double(n[k]) - first);
        double const larger = flags[k] > r ? flags[k] : r;
        double const smaller = flags[k] < r ? flags[k] : r;
        out[k] = larger == kNA ? kNA : smaller;
    }
}

} // namespace

bool ScaledComparison::prepare(Comparison op, bool numberFirst, double number, double multiplier)
{
    if (op == Comparison::And || op == Comparison::Or || !(multiplier >= 1) || !std::isfinite(multiplier))
        return false;
    NearConstant reach{};
    if (!nearConstant(number, reach))
        return false;
    auto const value = [multiplier](std::int64_t i) {
        return multiplier == 1 ? double(i) : double(i) / multiplier;
    };
    // The comparison as the operators run it, of one value.
    auto const exact = [&](double v) {
        double r = 0;
        if (numberFirst)
            compareNumbers(op, &number, 1, &v, 1, &r, 0, 1);
        else
            compareNumbers(op, &v, 1, &number, 1, &r, 0, 1);
        return r;
    };
    // The first integer of [low, high) whose value passes, else high; the values grow.
    auto const firstWhere = [&](auto passes) {
        std::int64_t low = -2147483648LL;
        std::int64_t high = kIntegerNA;
        while (low < high) {
            std::int64_t const middle = low + (high - low) / 2;
            if (passes(value(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    // Bounds of the reach, rounded outwards.
    double const from = std::nextafter(number - reach.delta, -HUGE_VAL);
    double const to = std::nextafter(number + reach.delta, HUGE_VAL);
    std::int64_t const lo = firstWhere([from](double v) { return v >= from; });
    std::int64_t const hi = firstWhere([to](double v) { return v > to; }) - 1;
    // A reach wider than the step between values (a number beyond 10^13 steps) is left to the
    // values.
    if (hi > lo)
        return false;
    // Every value on one side compares alike: take the one next to the reach.
    _below = lo > -2147483648LL ? exact(value(lo - 1)) : 0;
    _above = hi + 1 < kIntegerNA ? exact(value(hi + 1)) : 0;
    // With no integer within reach, lo is the first beyond it, or past the range.
    _at = hi == lo ? exact(value(lo)) : _above;
    _lo = static_cast<std::int32_t>(lo);
    return true;
}

void ScaledComparison::compare(std::int32_t const* n, size_t count, double* out) const
{
    compareScaled(n, count, _lo, {_below, _at, _above, double(kIntegerNA) - double(_lo)}, out);
}

void ScaledComparison::compareAndJoin(std::int32_t const* n, size_t count, Comparison logic, double const* flags,
                                      double* out) const
{
    compareScaledAndJoin(n, count, _lo, {_below, _at, _above, double(kIntegerNA) - double(_lo)}, logic, flags, out);
}

void compareTexts(Comparison op, std::string const* a, size_t na, std::string const* b, size_t nb, double* out,
                  size_t begin, size_t end)
{
    using S = std::string const&;
    switch (op) {
    case Comparison::Equal:
        pairTexts(a, na, b, nb, out, begin, end, [](S x, S y) { return flag(utf8CompareNoCase(x, y) == 0); });
        break;
    case Comparison::NotEqual:
        pairTexts(a, na, b, nb, out, begin, end, [](S x, S y) { return flag(utf8CompareNoCase(x, y) != 0); });
        break;
    case Comparison::Less:
        pairTexts(a, na, b, nb, out, begin, end, [](S x, S y) { return flag(utf8CompareNoCase(x, y) < 0); });
        break;
    case Comparison::LessEqual:
        pairTexts(a, na, b, nb, out, begin, end, [](S x, S y) { return flag(utf8CompareNoCase(x, y) <= 0); });
        break;
    case Comparison::Greater:
        pairTexts(a, na, b, nb, out, begin, end, [](S x, S y) { return flag(utf8CompareNoCase(x, y) > 0); });
        break;
    case Comparison::GreaterEqual:
        pairTexts(a, na, b, nb, out, begin, end, [](S x, S y) { return flag(utf8CompareNoCase(x, y) >= 0); });
        break;
    case Comparison::And:
        pairTexts(a, na, b, nb, out, begin, end, [](S x, S y) { return flag(!x.empty() && !y.empty()); });
        break;
    case Comparison::Or:
        pairTexts(a, na, b, nb, out, begin, end, [](S x, S y) { return flag(!x.empty() || !y.empty()); });
        break;
    }
}

namespace {

template <class F>
void mapNumbers(double const* in, double* out, size_t begin, size_t end, F f)
{
    for (size_t i = begin; i < end; ++i)
        out[i] = in[i] == kNA ? kNA : f(in[i]);
}

} // namespace

void unary(Unary op, double const* in, double* out, size_t begin, size_t end)
{
    switch (op) {
    case Unary::Abs:
        mapNumbers(in, out, begin, end, [](double v) { return std::fabs(v); });
        break;
    case Unary::Ceil:
        mapNumbers(in, out, begin, end, [](double v) { return std::ceil(v); });
        break;
    case Unary::Floor:
        mapNumbers(in, out, begin, end, [](double v) { return std::floor(v); });
        break;
    case Unary::Frac:
        mapNumbers(in, out, begin, end, [](double v) { return v - std::trunc(v); });
        break;
    case Unary::Trunc:
        mapNumbers(in, out, begin, end, [](double v) { return std::trunc(v); });
        break;
    case Unary::NoZero:
        mapNumbers(in, out, begin, end, [](double v) { return almostZero(v) ? kNA : v; });
        break;
    case Unary::Sign:
        mapNumbers(in, out, begin, end, [](double v) { return almostZero(v) ? 0.0 : (v > 0 ? 1.0 : -1.0); });
        break;
    case Unary::Sqrt:
        mapNumbers(in, out, begin, end, [](double v) { return v < 0 ? kNA : std::sqrt(v); });
        break;
    }
}

VX_TARGET_CLONES
bool bothAvailable(double const* a, double const* b, size_t n)
{
    // Written in vectors of four, so that the test runs in vector registers on any processor.
    typedef double Doubles __attribute__((vector_size(32)));
    typedef long long Masks __attribute__((vector_size(32)));
    Doubles const na = Doubles{} + kNA;
    Masks missing = {};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Doubles x;
        Doubles y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        missing |= (x == na) | (y == na);
    }
    long long lanes[4];
    std::memcpy(lanes, &missing, sizeof lanes);
    bool any = (lanes[0] | lanes[1] | lanes[2] | lanes[3]) != 0;
    for (; i < n; ++i)
        any |= (a[i] == kNA) | (b[i] == kNA);
    return !any;
}

void rescale(double* values, size_t begin, size_t end, double factor, bool divide)
{
    for (size_t i = begin; i < end; ++i) {
        if (values[i] != kNA)
            values[i] = finiteOrNA(divide ? values[i] / factor : values[i] * factor);
    }
}

namespace {

// A NaN would break the ordering; storage never holds one, but a raw array might.
inline double orderable(double v)
{
    return v != v ? kNA : v;
}

} // namespace

NumberSet::NumberSet(double const* values, size_t n)
    : _sorted(values, values + n)
{
    for (double& v : _sorted)
        v = orderable(v);
    std::sort(_sorted.begin(), _sorted.end());
}

bool NumberSet::contains(double v) const
{
    return std::binary_search(_sorted.begin(), _sorted.end(), orderable(v));
}

TextSet::TextSet(std::string const* values, size_t n)
{
    _sorted.reserve(n);
    for (size_t i = 0; i < n; ++i)
        _sorted.emplace_back(values[i]);
    std::sort(_sorted.begin(), _sorted.end());
}

bool TextSet::contains(std::string_view v) const
{
    return std::binary_search(_sorted.begin(), _sorted.end(), v);
}

} // namespace exprkernels
