/*
 * Runs one random expression through two parsers that differ only in their fused-evaluation flag,
 * and aborts when their messages or results differ. The first two input bytes build a Series, a
 * fixed set of named data frames that both parsers read through symbol(), and each later byte
 * picks one word of the sentence. The two results go to sameFrame, which hands vectors of the same
 * name to sameVector for a comparison down to the bits. The Series must outlive the parsers, since
 * they hold it by reference.
 */
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "data/VXVectorStorageBase.h"
#include "expressions/VXExpressionParser.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Sentences over series of every storage kind, evaluated with chains computed in one pass and
// operator by operator: the two results must agree bit for bit, and so must the messages.
namespace {

using Kind = VXVectorStorageBase::StorageType;

constexpr double NA = VXVector::notAvailable;

// A byte b picks entry b % 55, so adding, removing or moving a word changes what saved inputs
// mean. Brackets are listed twice and so come up more often: bytes 41 and 43 both give an opening
// one.
char const* const vocabulary[] = {
    // series and numbers
    "a", "b", "c", "d", "s", "one", "two", "gap", "0", "1", "2", "0.5", "4", "0.25", "60", "1e300", "na", "pi",
    "\"W\"", "\"kg\"", "\"a\"",
    // operators
    "+", "-", "*", "/", "^", "=", "==", "!=", "<>", "<", "<=", ">", ">=", "!", "&&", "||", "and", "or", "not",
    "in",
    // punctuation and calls
    "(", ")", "(", ")", ",", "{", "}", "abs(", "sqrt(", "if(",
    // a series without gaps, and numbers of the usual scales
    "e", "1.05", "120", "-3",
};

constexpr size_t vocabularySize = sizeof(vocabulary) / sizeof(vocabulary[0]);

VXVector stored(std::vector<double> const& values, Kind kind, double multiplier = 1)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, kind, multiplier);
    v.setValues(0, n, values.data());
    return v;
}

// Series shaped by the input's first bytes: length, storage kinds, gaps and extremes.
class Series {
public:
    Series(uint8_t shape, uint8_t seed)
    {
        // The low three bits of shape set the length in steps of 150, and seed adds 0 to 6: shape
        // 26 and seed 10 give 2 + 2 * 150 + 3 = 305 rows. The smallest n is 2, which keeps the
        // index n - 2 used for gap in range; the largest is 1058.
        unsigned int const n = 2 + (shape & 7u) * 150u + seed % 7u;
        std::vector<double> x(n), a(n), b(n), c(n + 1), d(n), e(n);
        // Signed zero, subnormals and values near the top of the double range. d takes them
        // unchanged, so d[25] is -0.0 (25 % 5 is 0 and 25 % 8 is 1); b adds i % 3, which turns
        // -0.0 into 0 and keeps a subnormal only where i % 3 is 0.
        double const extremes[] = {0, -0.0, 4.9e-324, 1e-310, 1e308, -1.7e308, 0.5, 3};
        for (unsigned int i = 0; i < n; ++i) {
            x[i] = i;
            a[i] = (i + seed) % 11 == 0 ? NA : std::round(100 * std::sin(i / 9.0 + seed));
            b[i] = (i * 7 + seed) % 13 == 0 ? NA : extremes[(i + seed) % 8] + i % 3;
            c[i] = (i + seed) % 29 == 0 ? NA : 60 + 30 * std::cos(i / 5.0);
            d[i] = (i % 5 == 0) ? extremes[i % 8] : (i + seed) % 17 == 0 ? NA : i * 0.1;
            // Without gaps: magnitudes on both sides of where products of two overflow.
            e[i] = (seed & 2) && i % 41 == 7 ? (i % 2 ? -3.3e150 : 3e150) : std::round(90 + 40 * std::sin(i / 7.0));
        }
        // One row more than the other series have, so that the cut at n - 0.5 falls between rows n
        // - 1 and n, which both exist.
        c[n] = 1;
        VXVector const axis = stored(x, Kind::storageDouble);
        // The upper bits of shape are switches: 8 picks integer storage for _a, and 16, 32, 64 and
        // 128 decide which frames get an axis. Shape 26 (16 + 8 + 2) stores _a as integers and
        // puts the same axis under _a and _e, while _c, _d and _one go without.
        _a = frame(stored(a, (shape & 8) ? Kind::storageInteger : Kind::storageDouble), "WATTS",
                   (shape & 16) ? &axis : nullptr);
        _b = frame(stored(b, Kind::storageDouble), "BPM", nullptr);
        _c = frame(stored(c, Kind::storageInteger, 10).sliceAndInterpolateV(0, n - 0.5), "RPM",
                   (shape & 32) ? &axis : nullptr);
        _d = frame(stored(d, Kind::storageDouble), "KM", (shape & 64) ? &axis : nullptr);
        _e = frame(stored(e, (seed & 1) ? Kind::storageInteger : Kind::storageDouble), "BPM",
                   (shape & 16) ? &axis : nullptr);
        _s = frame(VXVector::repV(n, std::string("a")), "NONE", nullptr);
        VXVector const oneAxis = stored({double(seed)}, Kind::storageDouble);
        _one = frame(stored({double(seed % 5)}, Kind::storageDouble), "WATTS", (shape & 128) ? &oneAxis : nullptr);
        _two = frame(stored({1, NA}, Kind::storageDouble), "NONE", nullptr);
        std::vector<double> gap = a;
        // The missing value sits right beside the last row, near the end that the slice cuts.
        gap[n - 2] = NA;
        _gap = frame(stored(gap, Kind::storageDouble).sliceAndInterpolateV(0, n - 0.25), "WATTS", nullptr);
    }

    // The frame stays owned by the Series; null means that the name is none of its nine.
    VXDataFrame const* find(std::string const& name) const
    {
        std::unique_ptr<VXDataFrame> const* frames[] = {&_a, &_b, &_c, &_d, &_e, &_s, &_one, &_two, &_gap};
        char const* names[] = {"a", "b", "c", "d", "e", "s", "one", "two", "gap"};
        for (size_t k = 0; k < 9; ++k)
            if (name == names[k])
                return frames[k]->get();
        return nullptr;
    }

private:
    static std::unique_ptr<VXDataFrame> frame(VXVector const& y, std::string const& units, VXVector const* x)
    {
        auto f = std::make_unique<VXDataFrame>();
        f->addVector("y", y);
        f->addVector("unitsy", VXVector::repV(1, units));
        if (x) {
            f->addVector("x", *x);
            f->addVector("unitsx", VXVector::repV(1, std::string("SECONDS")));
        }
        return f;
    }

    std::unique_ptr<VXDataFrame> _a, _b, _c, _d, _e, _s, _one, _two, _gap;
};

class SeriesParser : public VXExpressionParser {
public:
    SeriesParser(Series const& series, bool fused) : VXExpressionParser("", nullptr), _series(series)
    {
        setFusedEvaluation(fused);
    }
    // Series names come first and hide whatever the base class knows under the same name. The
    // frame is built anew on each call, so the ones owned by the Series are never handed out.
    VXDataFrame* symbol(std::string const& name) override
    {
        VXDataFrame const* found = _series.find(name);
        if (!found)
            return VXExpressionParser::symbol(name);
        auto* frame = new VXDataFrame;
        for (auto v = found->beginVector(); v != found->endVector(); ++v)
            frame->addVector(v->first, *v->second);
        return frame;
    }

private:
    Series const& _series;
};

// Numbers are compared as bit patterns, since == would let 0.0 pass for -0.0 and would call a NaN
// different from itself. Empty vectors match before their storage is looked at.
bool sameVector(VXVector const& a, VXVector const& b)
{
    if (a.length() != b.length() || a.hasStrings() != b.hasStrings() || a.hasNumbers() != b.hasNumbers())
        return false;
    unsigned int const n = a.length();
    if (n == 0)
        return true;
    if (a.storage()->type() != b.storage()->type() || a.storage()->multiplier() != b.storage()->multiplier())
        return false;
    for (unsigned int i = 0; i < n; ++i) {
        if (a.hasStrings() ? a.stringValue(i) != b.stringValue(i)
                           : std::bit_cast<uint64_t>(a.value(i)) != std::bit_cast<uint64_t>(b.value(i)))
            return false;
    }
    // A second comparison, on the stored numbers: value() answers for the view, and equal views
    // could still rest on different stored rows, for instance under an interpolated end.
    std::vector<double> rawA(n), rawB(n);
    a.storage()->values(a.beginSlice(), n, rawA.data());
    b.storage()->values(b.beginSlice(), n, rawB.data());
    for (unsigned int i = 0; i < n; ++i)
        if (std::bit_cast<uint64_t>(rawA[i]) != std::bit_cast<uint64_t>(rawB[i]))
            return false;
    return true;
}

bool sameFrame(VXDataFrame const* a, VXDataFrame const* b)
{
    if (!a || !b)
        return a == b;
    if (a->count() != b->count())
        return false;
    for (auto v = a->beginVector(); v != a->endVector(); ++v) {
        VXVector const* other = b->vectorByName(v->first);
        if (!other || !sameVector(*v->second, *other))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 3 || size > 2048)
        return 0;
    Series const series(data[0], data[1]);
    std::string text;
    for (size_t i = 2; i < size; ++i) {
        text += vocabulary[data[i] % vocabularySize];
        // The blank keeps words apart: 1 followed by 2 stays two numbers instead of becoming 12,
        // and < followed by = does not turn into <=.
        text += ' ';
    }
    SeriesParser fused(series, true);
    SeriesParser single(series, false);
    std::unique_ptr<VXDataFrame> const a(fused.evaluate(text, nullptr, nullptr, {}));
    std::unique_ptr<VXDataFrame> const b(single.evaluate(text, nullptr, nullptr, {}));
    // Two null results still have to carry the same message.
    if (fused.error() != single.error() || !sameFrame(a.get(), b.get()))
        std::abort();
    return 0;
}
