#include "data/VXVector.h"

#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXNumbers.h"
#include "vocabulary/VXTranslate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Element-wise operators. Each operand is read in bulk (one storage lock per operand), the
// result is computed on plain arrays and stored with one more lock.

namespace {

constexpr double NA = VXVector::notAvailable;

// An operand's elements as the element rule sees them: value (the last index reads the
// vector's last value), whether the element is not available, and the texts of a text vector.
struct Operand {
    std::vector<double> values;
    std::vector<char> missing;
    std::vector<std::string> texts;
    bool isText = false;
};

void readNumbers(VXVector const& v, Operand& operand)
{
    unsigned int const n = v.length();
    operand.values.assign(n, NA);
    operand.missing.assign(n, 1);
    if (n == 0)
        return;
    if (v.hasStrings()) {
        // A text is not a number: in arithmetic every text element is not available.
        operand.values[n - 1] = v.value(n - 1);
        return;
    }
    v.storage()->values(v.beginSlice(), n, operand.values.data());
    for (unsigned int i = 0; i < n; ++i)
        operand.missing[i] = operand.values[i] == NA;
    operand.values[n - 1] = v.value(n - 1);
}

void readTexts(VXVector const& v, Operand& operand)
{
    operand.isText = true;
    operand.texts.resize(v.length());
    v.stringValues(0, v.length(), operand.texts.data());
}

VXVector numberVector(std::vector<double> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector result(n, n, VXVectorStorageBase::storageDouble, 1);
    result.setValues(0, n, values.data());
    return result;
}

bool isTrue(double x)
{
    return roundToInt(x) != 0;
}

enum class Mismatch { allNA, emptyVector, pairShortest };

// The shape rule: broadcast a one-element operand, pair equal lengths, and otherwise what the
// function says. combine(i, j) gives the element for a's element i and b's element j.
template <typename Combine>
VXVector elementWise(unsigned int la, unsigned int lb, Mismatch mismatch, Combine combine)
{
    unsigned int const n = std::max(la, lb);
    std::vector<double> out(n, NA);
    if (mismatch == Mismatch::pairShortest && !(la > 1 && lb == 1) && !(lb > 1 && la == 1)) {
        for (unsigned int i = 0, m = std::min(la, lb); i < m; ++i)
            out[i] = combine(i, i);
    } else if (la == lb) {
        for (unsigned int i = 0; i < n; ++i)
            out[i] = combine(i, i);
    } else if (la > 1 && lb == 1) {
        for (unsigned int i = 0; i < n; ++i)
            out[i] = combine(i, 0);
    } else if (lb > 1 && la == 1) {
        for (unsigned int i = 0; i < n; ++i)
            out[i] = combine(0, i);
    } else if (mismatch == Mismatch::emptyVector) {
        return VXVector();
    }
    return numberVector(out);
}

template <typename Number>
VXVector arithmetic(VXVector const& a, VXVector const& b, Mismatch mismatch, Number number)
{
    if (a.length() == 0 || b.length() == 0)
        return VXVector();
    Operand x, y;
    readNumbers(a, x);
    readNumbers(b, y);
    return elementWise(a.length(), b.length(), mismatch, [&](unsigned int i, unsigned int j) {
        if (x.missing[i] || y.missing[j])
            return NA;
        return number(x.values[i], y.values[j]);
    });
}

// Logic and comparisons: both operands numbers, or both texts.
template <typename Number, typename Text>
VXVector logical(VXVector const& a, VXVector const& b, Number number, Text text)
{
    if (a.length() == 0 || b.length() == 0)
        return VXVector();
    if ((a.hasNumbers() && !b.hasNumbers()) || (a.hasStrings() && !b.hasStrings()))
        return VXVector();
    Operand x, y;
    if (a.hasStrings()) {
        readTexts(a, x);
        readTexts(b, y);
        return elementWise(a.length(), b.length(), Mismatch::allNA, [&](unsigned int i, unsigned int j) {
            return text(x.texts[i], y.texts[j]) ? 1.0 : 0.0;
        });
    }
    readNumbers(a, x);
    readNumbers(b, y);
    return elementWise(a.length(), b.length(), Mismatch::allNA, [&](unsigned int i, unsigned int j) {
        if (x.missing[i] || y.missing[j])
            return NA;
        return number(x.values[i], y.values[j]) ? 1.0 : 0.0;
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
    Operand x;
    readNumbers(a, x);
    std::vector<double> out(a.length(), NA);
    for (unsigned int i = 0; i < out.size(); ++i)
        if (!x.missing[i])
            out[i] = op(x.values[i]);
    return numberVector(out);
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
    return arithmetic(a, b, Mismatch::allNA, [](double x, double y) { return x + y; });
}

VXVector operator-(VXVector const& a, VXVector const& b)
{
    return arithmetic(a, b, Mismatch::pairShortest, [](double x, double y) { return x - y; });
}

VXVector operator*(VXVector const& a, VXVector const& b)
{
    return arithmetic(a, b, Mismatch::allNA, [](double x, double y) { return x * y; });
}

VXVector operator/(VXVector const& a, VXVector const& b)
{
    return arithmetic(a, b, Mismatch::allNA, [](double x, double y) { return almostEqual(y, 0) ? NA : x / y; });
}

VXVector pow(VXVector const& a, VXVector const& b)
{
    return arithmetic(a, b, Mismatch::emptyVector, [](double x, double y) { return std::pow(x, y); });
}

VXVector operator-(VXVector const& a)
{
    return unary(a, [](double x) { return -x; });
}

VXVector operator!(VXVector const& a)
{
    return unary(a, [](double x) { return isTrue(x) ? 0.0 : 1.0; });
}

VXVector concatV(VXVector const& a, VXVector const& b)
{
    std::vector<double> out = a.values();
    std::vector<double> const tail = b.values();
    out.insert(out.end(), tail.begin(), tail.end());
    return numberVector(out);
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
