#pragma once

#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Element-wise loops of the expression operators over plain arrays of doubles. The operators
// fetch their operands' values in bulk, run these over ranges of the result (so that they can
// poll for cancellation between ranges) and store the result in bulk.
//
// Conventions: the not-available number is the largest finite double; a NaN or an infinity
// produced by a computation is stored as not-available. An operand of one element is repeated
// against a longer one; two operands longer than one element with different lengths give a
// result of the longer length, all not-available.
namespace exprkernels {

constexpr double kNA = 1.7976931348623157e308;

// Result values go through this: what is not finite is not available.
inline double finiteOrNA(double v)
{
    return (v - v) == 0.0 ? v : kNA;
}

// Number of elements an element-wise operation of operands of these lengths yields: none when
// either is empty, else the longer length.
inline size_t pairedLength(size_t na, size_t nb)
{
    if (na == 0 || nb == 0)
        return 0;
    return na > nb ? na : nb;
}

enum class Arithmetic { Add, Subtract, Multiply, Divide, Power };

enum class Comparison { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, And, Or };

enum class Unary { Abs, Ceil, Floor, Frac, Trunc, NoZero, Sign, Sqrt };

// out[begin, end) of a pairing of a (na elements) with b (nb elements); out has room for
// pairedLength(na, nb) elements.
void arithmetic(Arithmetic op, double const* a, size_t na, double const* b, size_t nb, double* out,
                size_t begin, size_t end);

// Whether x / y is x * (1 / y) to the bit for every x: y a power of two with a normal reciprocal.
bool reciprocalIsExact(double y);

// What arithmetic() gives where no operand element is not available and every result is known
// to be finite and far below the not-available number (the caller bounds the magnitudes): one
// operation per element over out[0, count). op is Add, Subtract or Multiply, or Divide by one
// number whose reciprocal is exact.
void arithmeticInRange(Arithmetic op, double const* a, size_t na, double const* b, size_t nb, double* out,
                       size_t count);

// arithmeticInRange of a (count elements) with c1 by first, then of that with c2 by second, in
// one pass, each step rounded on its own. False, having written nothing, for a power.
bool twoNumbersInRange(Arithmetic first, double c1, Arithmetic second, double c2, double const* a, double* out,
                       size_t count);

// The largest magnitude in v[0, n) (not-available counts as the largest finite number);
// infinity where an element is not finite.
double largestMagnitude(double const* v, size_t n);

// Numeric comparisons and logical operators: 1, 0, or not-available where either element is.
void compareNumbers(Comparison op, double const* a, size_t na, double const* b, size_t nb, double* out,
                    size_t begin, size_t end);

// compareNumbers of arithmeticInRange(arithmeticOp, a (count elements), b (nb elements)) with one
// number over out[0, count), without storing the results between; as arithmeticInRange, for
// operands and results known to be in range. False, having written nothing, where the number
// is too large for the comparison's fast path.
bool compareComputed(Arithmetic arithmeticOp, double const* a, double const* b, size_t nb, Comparison op,
                     double number, double* out, size_t count);

// compareNumbers over out[0, count) where neither operand has an element not available.
void compareAvailable(Comparison op, double const* a, size_t na, double const* b, size_t nb, double* out,
                      size_t count);

// And and Or of two series that hold nothing but 1, 0 and not-available (comparison results):
// what compareNumbers gives for them, in fewer steps. op is And or Or.
void flagLogic(Comparison op, double const* a, double const* b, double* out, size_t count);

// Text comparisons without regard to case (utf8CompareNoCase); the logical operators test for
// non-empty texts. Text pairs never give not-available.
void compareTexts(Comparison op, std::string const* a, size_t na, std::string const* b, size_t nb,
                  double* out, size_t begin, size_t end);

// One argument functions; not-available stays not-available.
void unary(Unary op, double const* in, double* out, size_t begin, size_t end);

// Whether a[i] and b[i] are both available for every i below n.
bool bothAvailable(double const* a, double const* b, size_t n);

// Multiplies (or divides, when divide is set) every available element by factor.
void rescale(double* values, size_t begin, size_t end, double factor, bool divide);

// The row pairs of a join of two ascending axes on almost equal values. availableA(i) and
// availableB(j) say whether a row holds a value; matched rows where either side has none are
// dropped. Cursors only move forward. quit() is asked now and then; false when it said yes.
template <class AvailableA, class AvailableB, class Quit>
bool joinAxes(double const* ax, size_t nax, double const* bx, size_t nbx, AvailableA availableA,
              AvailableB availableB, std::vector<uint32_t>& rowsA, std::vector<uint32_t>& rowsB, Quit quit);

// Exact membership of numbers: for each left value 1 when an equal value occurs on the right,
// else 0. Not-available takes part as an ordinary value; 0 and -0 are equal.
class NumberSet {
public:
    NumberSet(double const* values, size_t n);
    bool contains(double v) const;

private:
    std::vector<double> _sorted;
};

// Exact, byte for byte membership of texts.
class TextSet {
public:
    TextSet(std::string const* values, size_t n);
    bool contains(std::string_view v) const;

private:
    std::vector<std::string_view> _sorted;
};

bool almostZero(double v);

// A comparison of scaled integers with one number that reads no values. A value is the integer
// divided by the multiplier (at least 1), as the storage reads it, so the values grow with the
// integers: those whose values lie below the number's almostEqual reach compare as the last of
// them does, those beyond it as the first beyond; at most one integer lies within, compared here.
class ScaledComparison {
public:
    // number op value when numberFirst, else value op number. False where this does not apply:
    // a logical operator, a number without the reach's bound, a multiplier below 1, or more than
    // one integer within reach.
    bool prepare(Comparison op, bool numberFirst, double number, double multiplier);
    // What compareNumbers gives for the values of the integers n[k], k below count; the
    // storage's not-available integer gives not-available.
    void compare(std::int32_t const* n, size_t count, double* out) const;
    // flagLogic(logic, flags, the comparison of n) in one pass: logic is And or Or, flags holds
    // 1, 0 and not-available only.
    void compareAndJoin(std::int32_t const* n, size_t count, Comparison logic, double const* flags,
                        double* out) const;

private:
    // The integer within reach, else the first beyond it (the largest integer when none is).
    std::int32_t _lo = 0;
    double _below = 0;
    double _at = 0;
    double _above = 0;
};

} // namespace exprkernels

template <class AvailableA, class AvailableB, class Quit>
bool exprkernels::joinAxes(double const* ax, size_t nax, double const* bx, size_t nbx, AvailableA availableA,
                           AvailableB availableB, std::vector<uint32_t>& rowsA, std::vector<uint32_t>& rowsB,
                           Quit quit)
{
    size_t i = 0;
    size_t j = 0;
    size_t steps = 0;
    while (i < nax && j < nbx) {
        if ((++steps & 0x3FFF) == 0 && quit())
            return false;
        // Runs of exactly equal values (channels of one recording) pair row by row without the
        // tolerant test.
        if (ax[i] == bx[j]) {
            size_t const run = std::min(nax - i, std::min(nbx - j, size_t(0x4000) - (steps & 0x3FFF)));
            size_t k = 0;
            for (; k < run && ax[i + k] == bx[j + k]; ++k) {
                if (availableA(i + k) && availableB(j + k)) {
                    rowsA.push_back(static_cast<uint32_t>(i + k));
                    rowsB.push_back(static_cast<uint32_t>(j + k));
                }
            }
            i += k;
            j += k;
            steps += k - 1;
            continue;
        }
        if (almostEqual(ax[i], bx[j])) {
            if (availableA(i) && availableB(j)) {
                rowsA.push_back(static_cast<uint32_t>(i));
                rowsB.push_back(static_cast<uint32_t>(j));
            }
            ++i;
            ++j;
        } else if (bx[j] > ax[i]) {
            ++i;
        } else {
            ++j;
        }
    }
    return true;
}
