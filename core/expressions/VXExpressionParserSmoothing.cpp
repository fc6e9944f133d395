/*
 * Implements a running exponential average, a weighted sliding window, a bell-shaped kernel and a
 * least-squares line for the expression parser. Columns are looked up by name in the argument
 * frames, and a result is a frame allocated with new, or null. The weights that gaussian returns
 * sit in "y", where filter looks for its kernel; filter leaves the arithmetic to convolve, which
 * adds one weight at a time over a block of outputs through addTap. NA is a number used as a
 * marker, so samples are tested for it before they enter a sum.
 */
#include "expressions/VXExpressionParser.h"

#include "expressions/VXExpressionParserStatistics.h"
#include "runtime/VXTargetClones.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <bit>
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
    // The average starts from 0, not from the first sample, so it needs time to build up: with a
    // constant of 4, alpha is 0.25 and the samples 100, 100 give 25 and 43.75.
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
        // A gap leaves its output at NA and keeps s, so the average resumes from its last value at
        // the next available sample.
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

// Outputs computed together; their running sums stay in the first-level cache.
constexpr size_t kOutputs = 1024;

// One kernel weight over a stretch of outputs: a plain array sweep that the compiler vectorises.
// Not-available samples are masked to +0 by their bits, so the sweep has no branch.
VX_TARGET_CLONES void addTap(double const* __restrict from, double w, size_t count, double* __restrict sum,
                             double* __restrict weight, double* __restrict used)
{
    std::uint64_t const na = std::bit_cast<std::uint64_t>(NA);
    std::uint64_t const wBits = std::bit_cast<std::uint64_t>(w);
    std::uint64_t const oneBits = std::bit_cast<std::uint64_t>(1.0);
    for (size_t i = 0; i < count; ++i) {
        std::uint64_t const bits = std::bit_cast<std::uint64_t>(from[i]);
        std::uint64_t const keep = bits == na ? 0 : ~std::uint64_t(0);
        sum[i] += w * std::bit_cast<double>(bits & keep);
        // The weight is masked like the sample: a gap that added nothing to sum but still counted
        // here would distort the quotient.
        weight[i] += std::bit_cast<double>(wBits & keep);
        used[i] += std::bit_cast<double>(oneBits & keep);
    }
}

// Weighted window of kernel over data: out[i] is the sum of w[j] * y[i + j - r] over the
// elements inside the series and available, divided by the weights used unless they sum to 0.
// Every output adds its terms in kernel order. False when told to quit.
bool convolve(VXExpressionParser const& parser, double const* y, size_t n, double const* w, size_t K, size_t r,
              double* out)
{
    double sum[kOutputs];
    double weight[kOutputs];
    double used[kOutputs]; // terms added
    auto const N = static_cast<std::int64_t>(n);
    auto const R = static_cast<std::int64_t>(r);
    for (std::int64_t b0 = 0; b0 < N; b0 += kOutputs) {
        if (parser.isQuit())
            return false;
        std::int64_t const b1 = std::min<std::int64_t>(N, b0 + kOutputs);
        std::fill_n(sum, b1 - b0, 0.0);
        std::fill_n(weight, b1 - b0, 0.0);
        std::fill_n(used, b1 - b0, 0.0);
        // Taps that reach the series for some output of the block: 0 <= i + j - r < n.
        std::int64_t const j0 = std::max<std::int64_t>(0, R - (b1 - 1));
        std::int64_t const j1 = std::min<std::int64_t>(static_cast<std::int64_t>(K), R + N - b0);
        for (std::int64_t j = j0; j < j1; ++j) {
            // Long kernels: a hostile one may hold as many weights as the series has samples.
            if ((j & 4095) == 4095 && parser.isQuit())
                return false;
            // Outputs of this block for which weight j meets a sample. With n = 5, K = 3 and r =
            // 1, j = 0 covers outputs 1 to 4 and reads y[0] to y[3], while j = 2 covers outputs 0
            // to 3 and reads y[1] to y[4].
            std::int64_t const lo = std::max(b0, R - j);
            std::int64_t const hi = std::min(b1, N + R - j);
            if (hi > lo)
                addTap(y + (lo + j - R), w[j], static_cast<size_t>(hi - lo), sum + (lo - b0), weight + (lo - b0),
                       used + (lo - b0));
        }
        for (std::int64_t i = b0; i < b1; ++i) {
            std::int64_t const k = i - b0;
            // The count in used tells a window without samples from weights that cancel. The
            // trailing kernel -1, 1 has weight 0 inside the series and gives the plain difference
            // y[i] - y[i - 1]; at output 0 just the weight 1 applies, so the result is y[0] / 1.
            out[i] = used[k] == 0 ? NA : almostEqual(weight[k], 0) ? sum[k] : sum[k] / weight[k];
        }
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
    unsigned int const n = y->length();
    Scratch values, out, w;
    values->resize(n);
    // With an empty kernel convolve is not called, and these NA values are the result.
    out->assign(n, NA);
    if (n)
        y->values(0, n, values->data());
    size_t const K = weights->length();
    w->resize(K);
    if (K)
        weights->values(0, static_cast<unsigned int>(K), w->data());
    if (K > 0) {
        // r is the kernel index that falls on the output's own sample. For K = 5, two sides give r
        // = 2 and a window from i - 2 to i + 2; otherwise r = 4 and the window runs from i - 4 to
        // i, with the last weight on the newest sample.
        size_t const r = S == 2.0 ? (K - 1) / 2 : K - 1;
        if (!convolve(*this, values->data(), n, w->data(), K, r, out->data())) {
            // convolve gave up because the parser was told to quit, so the unfinished frame is
            // freed here and no error text is set.
            delete R;
            return nullptr;
        }
    }
    R->addVector("y", numberVector(*out));
    return R;
}

// Builds normalised weights of odd length. An argument that is missing or does not hold exactly
// one value falls back to its default, 1 for sigma and 1 for the length, instead of failing.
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
    // An odd length gives the kernel a middle weight: 4 becomes 5, and the upper limit 1000
    // becomes 1001.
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
    // Dividing by the total makes the weights add up to 1 even though the tails are cut off. For n
    // = 3 and sigma 1 the raw values are about 0.242, 0.399, 0.242 and become 0.274, 0.452, 0.274.
    for (double& weight : w)
        weight /= total;
    auto* R = new VXDataFrame;
    R->addVector("y", numberVector(w));
    R->addVector("unitsy", unitVector(uNONE));
    return R;
}

// Collects sums over the available samples in one pass, solves for the line and returns just its
// two end points. When y and its units exist but no line can be fitted, the frame has units but no
// x or y.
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
            // Distances are measured from the first x, since squaring large axis values would cost
            // digits in the difference mSdd - sdSd; x0 is added back to the end points.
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
                // For the points (0, 1), (1, 3), (2, 5): m = 3, sd = 3, sy = 9, sdd = 5, sdy = 13,
                // so the slope is (39 - 27) / (15 - 9) = 2 and the intercept (9 - 6) / 3 = 1.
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
    // Nothing above sets errorText, so a text found here was left by earlier work of the parser;
    // it voids the result.
    if (!errorText.empty()) {
        delete R;
        return nullptr;
    }
    return R;
}
