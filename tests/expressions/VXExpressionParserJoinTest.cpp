// Series over axes joined by the operators: the join must give what the plain walk gives, bit for
// bit, with the same kinds of storage and the same views of the operands, whatever the axes are
// (one view, equal copies, shifted, partly overlapping, unsorted, nearly equal) and wherever
// values are missing.

#include "PlainJoin.h"
#include "VXExpressionParserOperandsTestHelpers.h"

#include "data/VXVectorStorageX.h"
#include "expressions/VXExpressionParserKernels.h"
#include "expressions/VXExpressionParserOperands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace optest;

namespace {

// The bit patterns of the values. Comparing these tells -0 from 0 and lets a NaN match itself,
// neither of which == on doubles does.
std::vector<uint64_t> bits(VXVector const& v)
{
    std::vector<uint64_t> out;
    for (double x : v.values())
        out.push_back(std::bit_cast<uint64_t>(x));
    return out;
}

// The same elements bit for bit, the same kind of storage, the same boundary values, and a view
// of the same operand storage where the reference is one.
void expectSameVector(VXVector const* got, VXVector const* want,
                      std::vector<VXVectorStorageBase const*> const& operands, std::string const& what)
{
    // A failed ASSERT leaves only this helper; the caller goes on to its next column. Two absent
    // columns count as the same.
    ASSERT_EQ(got != nullptr, want != nullptr) << what;
    if (!got)
        return;
    EXPECT_EQ(got->length(), want->length()) << what;
    EXPECT_EQ(got->hasNumbers(), want->hasNumbers()) << what;
    if (got->storage() && want->storage()) {
        EXPECT_EQ(got->storage()->type(), want->storage()->type()) << what;
        EXPECT_EQ(got->storage()->multiplier(), want->storage()->multiplier()) << what;
    }
    EXPECT_EQ(bits(*got), bits(*want)) << what;
    // delta(0) needs a first element, so empty vectors skip these checks.
    if (got->length()) {
        EXPECT_EQ(std::bit_cast<uint64_t>(got->delta(0)), std::bit_cast<uint64_t>(want->delta(0))) << what;
        // Sharing is compared by storage address and in both directions: a copy where the
        // reference is a view fails, and so does a view where the reference is a copy.
        for (VXVectorStorageBase const* storage : operands)
            EXPECT_EQ(got->storage() == storage, want->storage() == storage) << what;
    }
}

// Compares the named columns of two frames, or that both are null. The operands a and b are needed
// only for their storages, against which sharing is checked; names is y1, y2 and x for a bare
// join, y and x for an operator's result.
void expectSameFrame(VXDataFrame const* got, VXDataFrame const* want, VXDataFrame const* a, VXDataFrame const* b,
                     std::vector<std::string> const& names, std::string const& what)
{
    ASSERT_EQ(got != nullptr, want != nullptr) << what;
    if (!got)
        return;
    std::vector<VXVectorStorageBase const*> operands;
    for (VXDataFrame const* f : {a, b})
        for (char const* name : {"y", "x"})
            if (VXVector const* v = f->vectorByName(name))
                operands.push_back(v->storage());
    for (std::string const& name : names)
        expectSameVector(got->vectorByName(name), want->vectorByName(name), operands, what + " " + name);
}

VXVector doubles(Numbers const& v)
{
    return numberVector(v);
}

VXVector scaled(Numbers const& v, double multiplier)
{
    VXVector out(unsigned(v.size()), unsigned(v.size()), VXVectorStorageBase::storageInteger, multiplier);
    out.setValues(0, unsigned(v.size()), v.data());
    return out;
}

// A series over an axis. Passing the same vector as x to two calls gives the one-axis cases,
// passing separately built vectors the cases with copies.
Frame over(VXVector const& y, VXVector const& x, std::string const& unitsx = "SECONDS")
{
    return Frame().set("y", y).unitsy("NONE").set("x", x).unitsx(unitsx);
}

struct Case {
    std::string name;
    Frame a;
    Frame b;
};

// Operands of the cases: long enough for many blocks of the loops, with missing values alone, in runs and at the ends.
std::vector<Case> cases()
{
    // The fixed seed makes repeated calls in one build give the same cases. The generator is
    // shared by everything below, so inserting a case changes the values drawn for those after it.
    std::mt19937 random(47);
    size_t const n = 4000;
    Numbers time(n);
    for (size_t i = 0; i < n; ++i)
        time[i] = double(i);
    // Random values with gaps: about missingPerThousand in a thousand rows, plus the rows from
    // runAt up to runAt + runLength; a runLength of 0 adds no run. The values are multiples of 1/8
    // from -250 (draw 0) to 250 (draw 4000), which doubles hold exactly.
    auto valuesWith = [&](size_t count, unsigned missingPerThousand, size_t runAt, size_t runLength) {
        Numbers v(count);
        for (size_t i = 0; i < count; ++i) {
            bool const missing = random() % 1000 < missingPerThousand || (i >= runAt && i < runAt + runLength);
            v[i] = missing ? NA : double(int(random() % 4001) - 2000) / 8;
        }
        return v;
    };
    // The axis is taken by value, so the caller's copy keeps its numbers.
    auto shifted = [&](Numbers x, double by) {
        for (double& v : x)
            v += by;
        return x;
    };
    // Holds 1000 to 3999 and then 4000 to 5332, so it overlaps time in 3000 rows and each side has
    // rows without a partner.
    Numbers partly(time.begin() + n / 4, time.end());
    for (size_t i = 0; i < n / 3; ++i)
        partly.push_back(double(n + i));
    Numbers nearly = time;
    // Every 50th row from row 3 is off by a few units in the last place: too little to see when
    // printed, yet no longer equal.
    for (size_t i = 3; i < n; i += 50)
        nearly[i] = time[i] * (1 + 1e-15);
    Numbers unsorted = time;
    // Rows 100 to 399 are shuffled and rows 2000 to 2499 reversed. The first 100 rows still
    // ascend, so looking at the start alone does not reveal the disorder.
    std::shuffle(unsorted.begin() + 100, unsorted.begin() + 400, random);
    std::reverse(unsorted.begin() + n / 2, unsorted.begin() + n / 2 + 500);
    Numbers dropped;
    // Leaves out 0, 997, 1994, 2991 and 3988. With 0 gone, the two axes are out of step from the
    // very first row.
    for (size_t i = 0; i < n; ++i)
        if (i % 997 != 0)
            dropped.push_back(double(i));
    Numbers signedZero = time;
    // -0.0 equals 0.0, so the rows match by value, but the bits show which side's axis value the
    // join wrote.
    signedZero[0] = -0.0;
    Numbers duplicates = time;
    // Rows 1000 to 1099 all hold 1000, a value the other axis has once, while its 1001 to 1099
    // find no partner.
    for (size_t i = n / 4; i < n / 4 + 100; ++i)
        duplicates[i] = double(n / 4);
    Numbers axisWithGaps = time;
    axisWithGaps[17] = NA;
    axisWithGaps[n - 1] = NA;

    VXVector const sharedAxis = doubles(time);
    VXVector const ticks = scaled(time, 1000);
    // A slice whose ends are interpolated, and one whose last value overflows to infinity.
    Numbers wide = time;
    // The step between the last two values is 3.4e308, beyond the largest double of about 1.8e308,
    // so interpolating between them overflows.
    wide[n - 2] = -1.7e308;
    wide[n - 1] = 1.7e308;
    VXVector const cutAxis = doubles(time).sliceAndInterpolateV(0.5, double(n) - 0.75);
    VXVector const cutValues = doubles(valuesWith(n, 5, 0, 0)).sliceAndInterpolateV(0.5, double(n) - 0.75);
    VXVector const infiniteEnd = doubles(wide).sliceAndInterpolateV(0, double(n) - 0.5);

    std::vector<Case> out;
    // Each case runs in both orders, because the sides trade places in y1 and y2 and a join may
    // treat its left and right axis differently.
    auto add = [&](std::string const& name, Frame a, Frame b) {
        out.push_back({name, a, b});
        out.push_back({name + " (swapped)", b, a});
    };
    add("one axis view, all values", over(doubles(valuesWith(n, 0, 0, 0)), sharedAxis),
        over(doubles(valuesWith(n, 0, 0, 0)), sharedAxis));
    // The left side has a solid run of gaps in rows 2000 to 2699, the right side scattered ones,
    // about 2 in 100.
    add("one axis view, missing values", over(doubles(valuesWith(n, 3, 2000, 700)), sharedAxis),
        over(doubles(valuesWith(n, 20, 0, 0)), sharedAxis));
    add("equal copies of the axis", over(doubles(valuesWith(n, 0, 0, 0)), doubles(time)),
        over(doubles(valuesWith(n, 1, 0, 0)), doubles(time)));
    add("scaled axis and values", over(scaled(valuesWith(n, 2, 0, 0), 10), ticks),
        over(scaled(valuesWith(n, 0, 0, 0), 1), ticks));
    // The axes hold the same numbers in two storage kinds, so equality can only be found by value.
    add("scaled axis and a copy of it", over(doubles(valuesWith(n, 0, 0, 0)), ticks),
        over(doubles(valuesWith(n, 0, 0, 0)), doubles(ticks.values())));
    // The axes share 37 to 3999; the first 37 rows of one and the last 37 of the other stay
    // unpaired.
    add("shifted", over(doubles(valuesWith(n, 4, 0, 0)), doubles(time)),
        over(doubles(valuesWith(n, 4, 0, 0)), doubles(shifted(time, 37))));
    // Whole numbers against halves: no value occurs in both axes.
    add("shifted by a fraction", over(doubles(valuesWith(n, 0, 0, 0)), doubles(time)),
        over(doubles(valuesWith(n, 0, 0, 0)), doubles(shifted(time, 0.5))));
    add("partly overlapping", over(doubles(valuesWith(n, 2, 100, 64)), doubles(time)),
        over(doubles(valuesWith(partly.size(), 2, 0, 0)), doubles(partly)));
    add("rows dropped on one side", over(doubles(valuesWith(dropped.size(), 0, 0, 0)), doubles(dropped)),
        over(doubles(valuesWith(n, 0, 0, 0)), sharedAxis));
    add("nearly equal", over(doubles(valuesWith(n, 1, 0, 0)), doubles(time)),
        over(doubles(valuesWith(n, 1, 0, 0)), doubles(nearly)));
    add("unsorted", over(doubles(valuesWith(n, 2, 0, 0)), doubles(unsorted)),
        over(doubles(valuesWith(n, 2, 0, 0)), doubles(time)));
    add("negative zero", over(doubles(valuesWith(n, 0, 0, 0)), doubles(signedZero)),
        over(doubles(valuesWith(n, 0, 0, 0)), doubles(time)));
    add("repeated axis values", over(doubles(valuesWith(n, 0, 0, 0)), doubles(duplicates)),
        over(doubles(valuesWith(n, 0, 0, 0)), doubles(time)));
    add("missing axis values", over(doubles(valuesWith(n, 0, 0, 0)), doubles(axisWithGaps)),
        over(doubles(valuesWith(n, 0, 0, 0)), doubles(axisWithGaps)));
    add("every value missing", over(doubles(Numbers(n, NA)), sharedAxis),
        over(doubles(valuesWith(n, 0, 0, 0)), sharedAxis));
    add("series shorter than the axis", over(doubles(valuesWith(n - 300, 0, 0, 0)), sharedAxis),
        over(doubles(valuesWith(n, 0, 0, 0)), sharedAxis));
    Numbers const shorter(time.begin(), time.end() - 5);
    add("axis shorter than the series", over(doubles(valuesWith(n, 0, 0, 0)), doubles(shorter)),
        over(doubles(valuesWith(n, 0, 0, 0)), doubles(shorter)));
    Numbers longer = time;
    longer.push_back(double(n));
    // The axes agree over all 4000 rows of the shorter one, so only the length tells them apart.
    add("one row longer", over(doubles(valuesWith(n + 1, 0, 0, 0)), doubles(longer)),
        over(doubles(valuesWith(n, 0, 0, 0)), sharedAxis));
    // Values and axis were cut with the same bounds, so they have the same number of rows.
    add("interpolated ends", over(cutValues, cutAxis), over(doubles(valuesWith(cutAxis.length(), 0, 0, 0)), cutAxis));
    add("interpolated axis and a copy of it", over(cutValues, cutAxis),
        over(doubles(valuesWith(cutAxis.length(), 0, 0, 0)), doubles(cutAxis.values())));
    add("last axis value infinite", over(doubles(valuesWith(infiniteEnd.length(), 0, 0, 0)), infiniteEnd),
        over(doubles(valuesWith(infiniteEnd.length(), 0, 0, 0)), infiniteEnd));
    add("axes in other units", over(doubles(valuesWith(n, 0, 0, 0)), sharedAxis),
        over(doubles(valuesWith(n, 0, 0, 0)), sharedAxis, "METERS"));
    // One stretch of one storage, once with its stored last value and once interpolated.
    VXVector const stored = sharedAxis.sliceV(0, unsigned(n) - 2);
    VXVector const interpolated = sharedAxis.sliceAndInterpolateV(0, double(n) - 1.5);
    // Both axes view the storage of sharedAxis from row 0, so comparing storage and position is
    // not enough to call them equal; the last value has to be compared too.
    add("one stretch with two last values", over(doubles(valuesWith(n - 1, 0, 0, 0)), stored),
        over(doubles(valuesWith(n - 1, 0, 0, 0)), interpolated));
    Numbers const underInfinite(time.begin(), time.begin() + infiniteEnd.length());
    add("last value infinite", over(infiniteEnd, doubles(underInfinite)),
        over(doubles(valuesWith(infiniteEnd.length(), 10, 0, 0)), doubles(underInfinite)));
    // Drawn once, so that both sides get identical values; two calls of valuesWith would differ.
    Numbers small = valuesWith(n, 0, 0, 0);
    add("one series twice", over(doubles(small), sharedAxis), over(doubles(small), sharedAxis));
    return out;
}

using Operator = BinaryOperator;

// The operator applied to the plain join's columns, as the operators apply it to theirs.
Result throughPlainJoin(Parser& parser, Operator const& op, VXDataFrame const* a, VXDataFrame const* b)
{
    // The order matters: the join for equal axes is tried first, and only when it gives nothing
    // does the general one run.
    Result aligned = plainJoin(a, b, exprops::JoinedAxes::equalOnly);
    if (!aligned)
        aligned = plainJoin(a, b, exprops::JoinedAxes::any);
    if (!aligned)
        return nullptr;
    Result R(new VXDataFrame);
    // The kernels work on the aligned columns y1 and y2 and write into R. When they report failure
    // R is dropped, so the caller sees null just as for a failed join.
    bool const done = op.comparison ? exprops::alignedComparison(parser, *aligned, *R, exprkernels::Comparison(op.op))
                                    : exprops::alignedArithmetic(parser, *aligned, *R, exprkernels::Arithmetic(op.op));
    if (!done)
        return nullptr;
    // The result's axis is the joined one, with the rows dropped by the join already gone.
    R->addVector("x", *aligned->vectorByName("x"));
    return R;
}

} // namespace

TEST(Join, GivesWhatThePlainWalkGivesBitForBit)
{
    // Both modes run on all cases. Where the plain join gives null, as a mode may for axes it does
    // not accept, the join must give null as well.
    for (Case const& c : cases())
        for (auto axes : {exprops::JoinedAxes::equalOnly, exprops::JoinedAxes::any}) {
            std::string const what = c.name + (axes == exprops::JoinedAxes::any ? ", any axes" : ", equal axes");
            Parser parser;
            Result const got(exprops::joinedNumbers(parser, c.a, c.b, axes));
            Result const want = plainJoin(c.a, c.b, axes);
            expectSameFrame(got.get(), want.get(), c.a, c.b, {"y1", "y2", "x"}, what);
        }
}

TEST(Join, OperatorsOverAxesGiveWhatThePlainWalkGives)
{
    for (Case const& c : cases())
        for (Operator const& op : binaryOperators()) {
            std::string const what = c.name + " " + op.name;
            Parser reference;
            Result const want = throughPlainJoin(reference, op, c.a, c.b);
            // Without a reference frame there is nothing to compare, so the pair is passed over.
            if (!want)
                continue;
            Parser parser;
            Result const got((parser.*op.member)(c.a, c.b));
            expectSameFrame(got.get(), want.get(), c.a, c.b, {"y", "x"}, what);
        }
}

TEST(Join, LeavesTheOperandsUnchanged)
{
    for (Case const& c : cases()) {
        // Holds the bits in the order y and x of a, then y and x of b. The checking loop below
        // counts k through the same order, so the two loops must stay alike.
        std::vector<std::vector<uint64_t>> before;
        for (VXDataFrame const* f : {c.a.get(), c.b.get()})
            for (char const* name : {"y", "x"})
                before.push_back(bits(*f->vectorByName(name)));
        Parser parser;
        Result r(parser.add(c.a, c.b));
        // The second operator runs while the sum is still alive, and reset then frees the sum. The
        // operands are compared only afterwards, so a change made by either step would show.
        r.reset(parser.logicalor(c.a, c.b));
        size_t k = 0;
        for (VXDataFrame const* f : {c.a.get(), c.b.get()})
            for (char const* name : {"y", "x"})
                EXPECT_EQ(bits(*f->vectorByName(name)), before[k++]) << c.name << " " << name;
    }
}
