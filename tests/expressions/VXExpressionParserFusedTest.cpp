#include "ParserTestHelpers.h"
#include "TestData.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "data/VXVectorStorageBase.h"
#include "expressions/VXExpressionParser.h"
#include "runtime/VXThread.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Chains of element-wise operators are computed in one pass; every result must be the one the
// operators give one at a time, bit for bit, with the same units, axis and storage.
namespace {

using parsertest::NA;
using Kind = VXVectorStorageBase::StorageType;

// More than two blocks of the one-pass evaluation, the last one partial.
constexpr unsigned int kRows = 1300;

VXVector stored(std::vector<double> const& values, Kind kind, double multiplier = 1)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, kind, multiplier);
    v.setValues(0, n, values.data());
    return v;
}

// An evaluator whose symbols are prepared frames; each use gets views of the same storages, as
// a workout's channels do.
class FrameParser : public VXExpressionParser {
public:
    explicit FrameParser(std::map<std::string, std::unique_ptr<VXDataFrame>> const& frames, VXThread* thread = nullptr)
        : VXExpressionParser("", thread), _frames(frames)
    {
    }
    VXDataFrame* symbol(std::string const& name) override
    {
        auto const it = _frames.find(name);
        if (it == _frames.end())
            return VXExpressionParser::symbol(name);
        auto* frame = new VXDataFrame;
        for (auto v = it->second->beginVector(); v != it->second->endVector(); ++v)
            frame->addVector(v->first, *v->second);
        if (name == quitAfter && thread)
            thread->quitNoWait();
        return frame;
    }

    // The thread is told to quit once this name is read.
    std::string quitAfter;

private:
    std::map<std::string, std::unique_ptr<VXDataFrame>> const& _frames;
};

using Frames = std::map<std::string, std::unique_ptr<VXDataFrame>>;

void add(Frames& frames, std::string const& name, VXVector const& y, std::string const& units,
         VXVector const* x = nullptr)
{
    auto frame = std::make_unique<VXDataFrame>();
    frame->addVector("y", y);
    frame->addVector("unitsy", VXVector::repV(1, units));
    if (x) {
        frame->addVector("x", *x);
        frame->addVector("unitsx", VXVector::repV(1, uSECONDS));
    }
    frames[name] = std::move(frame);
}

// Series of every storage kind, with gaps, zeros, extremes and last values of their own.
Frames samples()
{
    Frames frames;
    std::vector<double> time(kRows), power(kRows), heart(kRows), cadence(kRows + 1), extreme(kRows);
    std::vector<double> const odd = {0, -0.0, 4.9e-324, 1e-310, -3.5, 0.5, 2, 1e300, -1e300, 7};
    std::vector<double> const huge = {1e308, 1.5e308, -1.7e308, 1e-300, -4.9e-324, 3, 1e154, -2e154};
    for (unsigned int i = 0; i < kRows; ++i) {
        double const t = i;
        time[i] = t;
        power[i] = i % 13 == 5 ? NA : std::round(200 + 80 * std::sin(t / 60));
        heart[i] = i % 17 == 3 ? NA : i % 5 == 0 ? odd[i / 5 % odd.size()] : 140 + 20 * std::sin(t / 30);
        cadence[i] = i % 97 == 0 ? NA : 85 + 10 * std::cos(t / 45);
        extreme[i] = i % 11 == 0 ? NA : huge[i % huge.size()];
    }
    cadence[kRows] = 90;
    VXVector const axis = stored(time, Kind::storageDouble);
    // Scaled integers, as recorded channels are stored.
    add(frames, "p", stored(power, Kind::storageInteger), uWATTS, &axis);
    add(frames, "h", stored(heart, Kind::storageDouble), uBPM);
    // A range's cut: the last value lies between two samples.
    add(frames, "c", stored(cadence, Kind::storageInteger, 10).sliceAndInterpolateV(0, kRows - 0.25), uRPM);
    add(frames, "big", stored(extreme, Kind::storageDouble), uNONE);
    // Series over the very same axis, joined on it: without gaps, and with.
    std::vector<double> smooth(kRows), whole(kRows);
    for (unsigned int i = 0; i < kRows; ++i) {
        smooth[i] = 120 + 40 * std::cos(i / 20.0);
        whole[i] = std::round(90 + 30 * std::sin(i / 7.0));
    }
    add(frames, "q", stored(smooth, Kind::storageDouble), uBPM, &axis);
    add(frames, "qi", stored(whole, Kind::storageInteger), uRPM, &axis);
    add(frames, "r", stored(heart, Kind::storageDouble), uBPM, &axis);
    std::vector<double> lastGap = smooth;
    lastGap[kRows - 1] = NA;
    add(frames, "rl", stored(lastGap, Kind::storageDouble), uBPM, &axis);
    // The same times in a vector of their own: a pair of series over two axes.
    VXVector const otherAxis = stored(time, Kind::storageDouble);
    add(frames, "t", stored(heart, Kind::storageDouble), uBPM, &otherAxis);
    // Cut where the sample before the end is missing: the last value is not available.
    std::vector<double> gap = power;
    gap[kRows - 2] = NA;
    add(frames, "gap", stored(gap, Kind::storageDouble).sliceAndInterpolateV(0, kRows - 0.5), uWATTS);
    VXVector const oneAxis = stored({5}, Kind::storageDouble);
    add(frames, "one", stored({3}, Kind::storageDouble), uWATTS, &oneAxis);
    add(frames, "km", stored(cadence, Kind::storageDouble).sliceV(0, kRows - 1), uKM);
    add(frames, "sec", stored(time, Kind::storageDouble), uSECONDS);
    add(frames, "kph", stored(heart, Kind::storageDouble), uKPH);
    add(frames, "kg", stored({72.5}, Kind::storageDouble), uKG);
    add(frames, "half", stored(std::vector<double>(power.begin(), power.begin() + kRows / 2), Kind::storageDouble),
        uWATTS);
    add(frames, "two", stored({1, NA}, Kind::storageDouble), uNONE);
    add(frames, "s", VXVector::repV(kRows, std::string("a")), uNONE);
    // Without gaps, some magnitudes close to where products overflow; far larger ones only after
    // the first thousand rows.
    std::vector<double> const wide = {3e150, -3.2e150, 1e-300, -0.0, 0, 4.9e-324, 1e150, 7, -2.5, 1e300};
    std::vector<double> mid(kRows);
    for (unsigned int i = 0; i < kRows; ++i)
        mid[i] = i < 1000 ? wide[i % 9] : wide[i % wide.size()];
    add(frames, "mid", stored(mid, Kind::storageDouble), uNONE);
    return frames;
}

// Every operator, alone and chained, against series and single numbers, with gaps, division by
// zero and by almost nothing, overflow, units annotated or derived, and the cases left to the
// operators (texts, unequal lengths, two axes, rescaled quotients).
std::vector<std::string> const texts = {
    "p + h", "p - h", "h - p", "p * h", "p / h", "h / p", "p ^ h", "h ^ 2", "h ^ 1", "h ^ 0", "h ^ 0.5",
    "2 ^ h", "p ^ 4", "(p ^ 4) ^ 0.25", "p = h", "p == p", "p != 3", "p <> h", "p < h", "p <= h", "p > h",
    "p >= h", "h and p", "h && 0", "h or p", "h || c", "h / 0", "0 / h", "h / big", "big / h", "big + big",
    "big * big", "big - big", "-big * big", "big * 1e10 - big", "1 / big", "big ^ 2", "big = big", "big < 0",
    "(power) + 1", "p * 1.05 + 10 - h / 2", "(p * 1.05 + 10 - h / 2) ^ 1 >= 120 and c > 60 or h < 30",
    "p + h + c + big + gap", "((p + 1) * (h - 2)) / ((c + 3) - (gap * 4))", "1 + 2 * 3 - p", "na + p",
    "p + na", "p * na", "c * 2", "c - c", "gap + 1", "gap * h", "gap > 100", "p \"kg\" + h",
    "p + h \"km\"", "(p + h) \"kg\" / 2", "p / kg", "p / kg * 2", "km / sec", "sec / km", "60 / kph",
    "60 / kph + 1", "h / kph", "one + p", "p + one", "one * 2 + h", "one + 1", "p + t", "t + p * 2",
    "(p + 1) + (t + 1)", "p + half", "half + 1 + p", "two + 1", "two * h", "s = \"a\"", "s + p", "p < s",
    "p in h", "sqrt(p) + h", "abs(h) * 2 + p", "-p + h", "!h + 1", "(p + h, c + 1)", "{1, 2} + p",
    "1 + 2 + 3", "pi * 2", "p + h - c * big / gap ^ 2 > 1 and h < 3 or c != 7",
    // over one axis
    "q + qi", "q - qi * 2", "(q * 1.05 + 10 - qi / 2) ^ 1 >= 120 and qi > 60 or q < 150", "p + q", "q + p",
    "q + r", "r * 2 + q", "(q + qi) \"kg\" - qi", "q - qi + r * 2", "qi / 0 + q", "(q + 1) - (qi - 1)",
    "q + rl", "rl - qi", "q / (qi - qi) + 1", "q + t", "(q > 100) + (qi < 100)", "q + qi + one", "one + q - qi",
    "(q - qi) * (qi - q) > 0 or (q + qi) < 200 and h > 1",
    // scaled integers against numbers the values reach, pass near, or never reach
    "p = 200", "p >= 200", "200 < p", "p <= 280", "280 >= p", "p != 120", "p > -1e300", "p < 1e300",
    "p > 2147483646", "p < -2147483647", "c = 85", "c >= 85.5", "60 < c", "c <= 9.5", "c > 0.1", "c < 85.1",
    "c = 85.00000000000001", "c >= 84.99999999999999", "95 <= c", "qi = 90", "qi > 90 or p = 200", "p = na",
    "p >= 1e291", "p < 1e300 * 1e10",
    // logic of comparison results, gaps on either side, through a power of one and nested
    "(p > h) and (h < 150)", "(p - h > 10) or (c = 85)", "(p > 200) and (big < 0) or (gap > 100)",
    "h >= 140 and p != 200 and gap <= 250", "(p > 200) ^ 1 and h > 3 or (c < 80) ^ 1", "p > 1 and h",
    "(p = h) or (h != h) and (c >= c)", "(gap > 0) or (p < 0) or (c > 1e300)", "two > 0 and p > 200",
    "(h > 0 and p > 0) + 1", "p > 100 and 1", "(q > qi) and (qi > 100) or (q < 120)",
    // series without gaps, whose results stay in range or may leave it
    "mid * mid", "mid * 2 * 2", "mid + mid - mid", "mid / 0.5", "mid / -4", "mid / 3", "mid * 1e158",
    "mid * -0", "0 - mid", "mid - 0", "mid * mid * 1e-300", "(mid + q) * (qi - 90)", "qi * qi * qi * qi",
    "q * 1.05 + 10 - qi / 2", "(q - qi) / 0.25 > 3 and mid < 0", "1 / mid + 1", "mid ^ 2 + q",
    "q - q + 120 >= 120", "qi * 0.1 = 9", "qi * 0.1 != 9", "qi * 0.1 <= 9", "9 < qi * 0.1", "qi * 0.1 >= 9",
    "(q - 120) * 2 < 0", "0 > (q - 120) * 2 + 1e-300",
    // a comparison of scaled integers joined to the comparison before it
    "gap > 100 and p > 200", "(h < 150) and (c = 85)", "(h > 1 and p > 200) + 1", "h > 1 and p > 200 and c < 90",
    "h > 150 or 200 <= p or c != 85", "(h > 1 and p > 200) * 2 or qi < 100", "p > 200 and p < 250",
    // gap-free arithmetic compared with one number in the same pass
    "q * 2 > 200", "(q + qi) ^ 1 ^ 1 = 210", "q / 4 <= 30", "q - qi != 0", "mid * 2 < 1e-300", "q * 2 > 1e300",
    "q + 1 > 1e300 * 1e10", "q + 1 < na", "qi * 0.1 + 0 = 9", "(qi - 0.5) * 2 >= 179", "q - 100 > 0 and q < 150",
    "(q - qi) ^ 1 < 1 + 1", "qi / 3 = 30", "(q - qi) * (q - qi) == 0",
    // two numbers in a row on a gap-free series
    "q * 1.05 + 10", "q * 3 - 7", "q / 4 * 3", "q + 0.1 + 0.2", "q - 0 * 1", "(q * 0.1) - 0", "mid * 1e-10 + 1",
    "qi * 1.1 + 0.1 > 100", "mid * 1e150 * 1e-150", "q / 3 + 1", "(q + 0.1) * 1.1 - qi", "q * 1.05 + 10 - qi / 2",
    // a join that drops rows, then operands of other lengths, then a fault in the text
    "p + p / q + 60 / c", "p + p / q + 60 / c - p / - , q", "&& p + p / q + 60 / c - p / - , q 0 gap",
};

// Bit-for-bit equality of two values: the storage kind, multiplier and elements, and what the
// vector reads at every index (its last value included).
void expectSameVector(VXVector const& a, VXVector const& b, std::string const& name)
{
    ASSERT_EQ(a.length(), b.length()) << name;
    ASSERT_EQ(a.hasStrings(), b.hasStrings()) << name;
    ASSERT_EQ(a.hasNumbers(), b.hasNumbers()) << name;
    if (a.length() == 0)
        return;
    EXPECT_EQ(a.storage()->type(), b.storage()->type()) << name;
    EXPECT_EQ(a.storage()->multiplier(), b.storage()->multiplier()) << name;
    if (a.hasStrings()) {
        for (unsigned int i = 0; i < a.length(); ++i)
            ASSERT_EQ(a.stringValue(i), b.stringValue(i)) << name << " at " << i;
        return;
    }
    std::vector<double> rawA(a.length()), rawB(b.length());
    a.storage()->values(a.beginSlice(), a.length(), rawA.data());
    b.storage()->values(b.beginSlice(), b.length(), rawB.data());
    for (unsigned int i = 0; i < a.length(); ++i) {
        ASSERT_EQ(std::bit_cast<uint64_t>(rawA[i]), std::bit_cast<uint64_t>(rawB[i]))
            << name << " at " << i << ": " << rawA[i] << " against " << rawB[i];
        ASSERT_EQ(std::bit_cast<uint64_t>(a.value(i)), std::bit_cast<uint64_t>(b.value(i))) << name << " at " << i;
    }
}

void expectSameFrame(VXDataFrame const* a, VXDataFrame const* b)
{
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a)
        return;
    ASSERT_EQ(a->count(), b->count());
    for (auto v = a->beginVector(); v != a->endVector(); ++v) {
        VXVector const* other = b->vectorByName(v->first);
        ASSERT_NE(other, nullptr) << v->first;
        expectSameVector(*v->second, *other, v->first);
    }
}

void expectSameEvaluations(Frames const& frames, std::string const& text)
{
    SCOPED_TRACE(text);
    FrameParser fused(frames);
    FrameParser single(frames);
    single.setFusedEvaluation(false);
    parsertest::Outcome const a = parsertest::evaluate(fused, text);
    parsertest::Outcome const b = parsertest::evaluate(single, text);
    EXPECT_EQ(a.error, b.error);
    expectSameFrame(a.frame.get(), b.frame.get());
}

} // namespace

TEST(FusedEvaluation, GivesTheOperatorByOperatorResultBitForBit)
{
    Frames const frames = samples();
    for (std::string const& text : texts)
        expectSameEvaluations(frames, text);
}

TEST(FusedEvaluation, ChainsLongerThanOnePassHoldAreSplitWithTheSameResult)
{
    Frames const frames = samples();
    std::string sum = "p";
    for (int i = 0; i < 150; ++i)
        sum += i % 3 == 0 ? " + h" : i % 3 == 1 ? " * 1.001" : " - c / 7";
    expectSameEvaluations(frames, sum);
    std::string nested = "p";
    for (int i = 0; i < 100; ++i)
        nested = "(" + nested + " + " + std::to_string(i) + ")";
    expectSameEvaluations(frames, nested);
}

TEST(FusedEvaluation, ValuesUnitsAndAxisOfAChain)
{
    Frames const frames = samples();
    FrameParser parser(frames);
    parsertest::Outcome const out = parsertest::evaluate(parser, "p * 2 + one");
    ASSERT_TRUE(out.frame) << out.error;
    std::vector<double> const y = parsertest::numbers(out.frame.get());
    ASSERT_EQ(y.size(), kRows);
    EXPECT_EQ(y[0], 200 * 2 + 3);
    EXPECT_EQ(y[5], NA); // a gap in p
    EXPECT_EQ(parsertest::units(out.frame.get()), uWATTS);
    EXPECT_EQ(parsertest::units(out.frame.get(), "unitsx"), uSECONDS);
    // The axis of the series, not the single value's.
    std::vector<double> const x = parsertest::numbers(out.frame.get(), "x");
    ASSERT_EQ(x.size(), kRows);
    EXPECT_EQ(x[1], 1);
    EXPECT_EQ(x.back(), kRows - 1);
}

TEST(FusedEvaluation, StopsOnceTheThreadIsToldToQuit)
{
    Frames const frames = samples();
    VXThread thread("evaluation");
    FrameParser parser(frames, &thread);
    // Every operand is read before the chain's values are computed.
    parser.quitAfter = "h";
    parsertest::Outcome const out = parsertest::evaluate(parser, "p * 2 + h");
    EXPECT_FALSE(out.frame);
    EXPECT_EQ(out.error, "");
}

namespace {

// The numeric columns of a real ride's records, read as a workout stores its channels.
Frames realRide(std::string const& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    std::stringstream names(line);
    for (std::string name; std::getline(names, name, ',');)
        header.push_back(name);
    std::map<std::string, std::vector<double>> columns;
    while (std::getline(in, line)) {
        std::stringstream row(line);
        size_t k = 0;
        for (std::string cell; k < header.size(); ++k) {
            if (!std::getline(row, cell, ','))
                cell.clear();
            double v = NA;
            if (cell.empty() || std::from_chars(cell.data(), cell.data() + cell.size(), v).ec != std::errc())
                v = NA;
            columns[header[k]].push_back(v);
        }
    }
    Frames frames;
    std::vector<double>& time = columns["timestamp"];
    double const first = time.empty() ? 0 : time.front();
    for (double& t : time)
        t -= first;
    VXVector const axis = stored(time, Kind::storageDouble);
    struct Channel {
        char const* column;
        char const* name;
        std::string const& units;
        double multiplier;
    };
    for (Channel const& c : {Channel{"power", "power", uWATTS, 1}, Channel{"heartRate", "heartrate", uBPM, 1},
                             Channel{"cadence", "cadence", uRPM, 1}, Channel{"speed", "speed", uKPH, 1000},
                             Channel{"altitude", "altitude", uNONE, 10}}) {
        auto const found = columns.find(c.column);
        if (found != columns.end())
            add(frames, c.name, stored(found->second, Kind::storageInteger, c.multiplier), c.units, &axis);
    }
    return frames;
}

} // namespace

TEST(FusedEvaluation, RealRideChannelsGiveTheOperatorByOperatorResult)
{
    ZYL4_REQUIRE_DATA(path, "fit/reference/2019-02-17-062644-ELEMNT-297E-195-0.fit.records.csv");
    Frames const frames = realRide(path);
    ASSERT_EQ(frames.size(), 5u);
    for (char const* text :
         {"(power * 1.05 + 10 - heartrate / 2) ^ 1 >= 120 and cadence > 60 or speed < 30",
          "power / (speed * 3.6) + altitude * 0.1", "power * 1.05 + 10 - 2 * heartrate",
          "(cadence > 0) * power ^ 4", "speed * 3.6 / 60 - cadence / 100 + altitude"})
        expectSameEvaluations(frames, text);
}
