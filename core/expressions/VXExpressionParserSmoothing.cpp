#include "expressions/VXExpressionParser.h"

#include "expressions/VXExpressionParserStatistics.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXNumbers.h"
#include "vocabulary/VXTranslate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace exprstats;

namespace {

constexpr unsigned int kWhole = 0xFFFFFFFFu;

} // namespace

VXDataFrame* VXExpressionParser::ewma(VXDataFrame const* a, VXDataFrame const* b)
{
    VXVector const* constant = vectorOf(b, "y");
    if (!constant || constant->length() != 1 || almostEqual(constant->value(0), 0)) {
        errorText = translate("Constant must be non-zero.");
        return nullptr;
    }
    // The constant is a time constant in samples; negative ones are accepted as they are.
    double const alpha = 1 / constant->value(0);

    VXVector const* x = vectorOf(a, "x");
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsx = vectorOf(a, "unitsx");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y || !usableUnits(unitsy)) {
        errorText = translate("Missing Y units.");
        return nullptr;
    }
    if (x && !usableUnits(unitsx)) {
        errorText = translate("Missing X units.");
        return nullptr;
    }
    if (validateMode) {
        VXDataFrame* R = emptyFrame(firstUnit(*unitsy));
        if (x) {
            R->addVector("x", VXVector());
            R->addVector("unitsx", unitVector(firstUnit(*unitsx)));
        }
        return R;
    }
    // Nothing to smooth over an empty axis or a range of no length. A series without an axis,
    // or a parser without a range (direct calls), is smoothed all the same.
    if ((x && x->length() == 0) || exprdocs::rangeLength(rangeItem) == 0)
        return nullptr;

    std::vector<double> values;
    std::vector<unsigned char> available;
    readAvailable(*y, values, available);
    size_t const n = values.size();
    std::vector<double> out(n, NA);
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!available[i])
            continue;
        s += (values[i] - s) * alpha;
        out[i] = s;
    }
    auto* R = new VXDataFrame;
    R->addVector("y", numberVector(out));
    if (x) {
        std::vector<double> axis(n);
        x->values(0, static_cast<unsigned int>(n), axis.data());
        R->addVector("x", numberVector(axis));
    }
    R->addVector("unitsy", unitVector(firstUnit(*unitsy)));
    if (x)
        R->addVector("unitsx", unitVector(firstUnit(*unitsx)));
    return R;
}

namespace {

// Weighted window of kernel over data: out[i] = sum of w[j] * y[i + j - r] over the elements
// inside the series and available, divided by the weights used unless they sum to 0. Works one
// kernel weight at a time over the whole series, so each inner loop is a plain array sweep;
// every output still adds its terms in kernel order. False when told to quit.
bool convolve(VXExpressionParser const& parser, double const* y, size_t n, double const* w, size_t K, size_t r,
              double* out)
{
    std::vector<double> sum(n, 0.0);
    std::vector<double> weight(n, 0.0);
    std::vector<unsigned char> used(n, 0);
    for (size_t j = 0; j < K; ++j) {
        if (parser.isQuit())
            return false;
        // u = i + j - r must lie in [0, n).
        std::int64_t const offset = static_cast<std::int64_t>(j) - static_cast<std::int64_t>(r);
        std::int64_t const lo = std::max<std::int64_t>(0, -offset);
        std::int64_t const hi = std::min<std::int64_t>(static_cast<std::int64_t>(n), static_cast<std::int64_t>(n) - offset);
        if (hi <= lo)
            continue;
        double const wj = w[j];
        double const* from = y + offset;
        for (std::int64_t i = lo; i < hi; ++i) {
            double const v = from[i];
            bool const ok = v != NA;
            sum[i] += ok ? wj * v : 0.0;
            weight[i] += ok ? wj : 0.0;
            used[i] |= ok;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!used[i]) {
            out[i] = NA;
            continue;
        }
        out[i] = almostEqual(weight[i], 0) ? sum[i] : sum[i] / weight[i];
    }
    return true;
}

} // namespace

VXDataFrame* VXExpressionParser::filter(VXDataFrame const* data, VXDataFrame const* kernel, VXDataFrame const* sides)
{
    VXVector const* y = vectorOf(data, "y");
    VXVector const* unitsy = vectorOf(data, "unitsy");
    VXVector const* x = vectorOf(data, "x");
    VXVector const* unitsx = vectorOf(data, "unitsx");
    VXVector const* weights = vectorOf(kernel, "y");
    VXVector const* side = vectorOf(sides, "y");
    if (!y) {
        errorText = translate("Internal error: Missing data y.");
        return nullptr;
    }
    if (!unitsy) {
        errorText = translate("Internal error: Missing data y units.");
        return nullptr;
    }
    if (!weights) {
        errorText = translate("Internal error: Missing kernel.");
        return nullptr;
    }
    if (!side) {
        errorText = translate("Internal error: Missing sides.");
        return nullptr;
    }
    if (side->length() != 1) {
        errorText = translate("Expected 1 or 2 sides in third argument.");
        return nullptr;
    }
    double const S = side->value(0);
    auto* R = new VXDataFrame;
    R->addVector("unitsy", unitsy->copyV(0, kWhole));
    if (x)
        R->addVector("x", x->copyV(0, kWhole));
    if (unitsx)
        R->addVector("unitsx", unitsx->copyV(0, kWhole));
    if (y->hasStrings()) {
        R->addVector("y", y->copyV(0, kWhole));
        return R;
    }
    std::vector<double> const values = y->values();
    std::vector<double> out(values.size(), NA);
    std::vector<double> const w = weights->values();
    size_t const K = w.size();
    if (K > 0) {
        size_t const r = S == 2.0 ? (K - 1) / 2 : K - 1;
        if (!convolve(*this, values.data(), values.size(), w.data(), K, r, out.data())) {
            delete R;
            return nullptr;
        }
    }
    R->addVector("y", numberVector(out));
    return R;
}

VXDataFrame* VXExpressionParser::gaussian(VXDataFrame const* a, VXDataFrame const* b)
{
    double sigma = 1;
    VXVector const* sigmaY = vectorOf(a, "y");
    if (sigmaY && sigmaY->length() == 1) {
        sigma = sigmaY->value(0);
        if (sigma < 1 || sigma > 100) {
            errorText = translate("Sigma must be between 1 and 100.");
            return nullptr;
        }
    }
    unsigned int n = 1;
    VXVector const* lengthY = vectorOf(b, "y");
    if (lengthY && lengthY->length() == 1) {
        double const v = lengthY->value(0);
        if (v < 1 || v > 1000) {
            errorText = translate("Length must be between 1 and 1000.");
            return nullptr;
        }
        n = roundToUnsigned(v);
    }
    if (n % 2 == 0)
        ++n;
    if (validateMode)
        return emptyFrame(uNONE);

    std::vector<double> w(n);
    int const h = static_cast<int>(n / 2);
    double const pi = 4 * std::atan(1.0);
    double const scale = 1 / (std::sqrt(2 * pi) * sigma);
    double const D = 2 * sigma * sigma;
    double total = 0;
    for (unsigned int i = 0; i < n; ++i) {
        double const d = static_cast<double>(static_cast<int>(i) - h);
        w[i] = scale * std::exp(-d * d / D);
        total += w[i];
    }
    for (double& weight : w)
        weight /= total;
    auto* R = new VXDataFrame;
    R->addVector("y", numberVector(w));
    R->addVector("unitsy", unitVector(uNONE));
    return R;
}

VXDataFrame* VXExpressionParser::slr(VXDataFrame const* a)
{
    auto* R = new VXDataFrame;
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (y && unitsy) {
        VXVector const* x = vectorOf(a, "x");
        VXVector const* unitsx = vectorOf(a, "unitsx");
        if (validateMode) {
            R->addVector("x", VXVector());
            R->addVector("y", VXVector());
        } else if (y->length() > 1) {
            std::vector<double> values;
            std::vector<unsigned char> available;
            readAvailable(*y, values, available);
            size_t const n = values.size();
            std::vector<double> axis;
            double x0 = 0;
            if (x) {
                axis.resize(n);
                x->values(0, static_cast<unsigned int>(n), axis.data());
                if (x->length() > 0)
                    x0 = x->value(0);
            }
            double m = 0, lowest = NA, highest = -NA, sd = 0, sy = 0, sdd = 0, sdy = 0;
            for (size_t i = 0; i < n; ++i) {
                if (!available[i])
                    continue;
                double const d = x ? axis[i] - x0 : static_cast<double>(i);
                double const v = values[i];
                m += 1;
                lowest = std::min(lowest, d);
                highest = std::max(highest, d);
                sd += d;
                sy += v;
                sdd += d * d;
                sdy += d * v;
            }
            // The slope's own denominator decides: all abscissas equal (one point included)
            // give no line rather than a division by zero.
            double const mSdd = m * sdd;
            double const sdSd = sd * sd;
            if (m != 0 && !almostEqual(mSdd, sdSd)) {
                double const slope = (m * sdy - sd * sy) / (mSdd - sdSd);
                double const intercept = (sy - slope * sd) / m;
                double const ends[2] = {lowest + x0, highest + x0};
                double const line[2] = {slope * lowest + intercept, slope * highest + intercept};
                R->addVector("x", numberVector(ends, 2));
                R->addVector("y", numberVector(line, 2));
            }
        }
        R->addVector("unitsy", unitsy->copyV(0, kWhole));
        R->addVector("unitsx", unitsx ? unitsx->copyV(0, kWhole) : unitVector(uNONE));
    }
    if (!errorText.empty()) {
        delete R;
        return nullptr;
    }
    return R;
}
