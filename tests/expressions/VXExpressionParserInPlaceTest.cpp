// Operators over operands that pair as they stand, or over axes alike row by row, skip the
// aligned copy of merge. Their results must be those of merge followed by the kernels.

#include "VXExpressionParserOperandsTestHelpers.h"

#include "expressions/VXExpressionParserKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace optest;

namespace {


using Operator = BinaryOperator;
using exprkernels::Arithmetic;
using exprkernels::Comparison;

// What merge and the kernels give, element by element over the aligned columns.
Numbers throughMerge(Parser& parser, Operator const& op, VXDataFrame const* a, VXDataFrame const* b, Numbers& x,
                     bool& ok, bool& hasX)
{
    // A null result means merge refused the pair. The reason stays in the parser, where the test
    // compares it with what the operator reports.
    Result aligned(parser.merge(a, b));
    ok = aligned != nullptr;
    if (!aligned)
        return {};
    hasX = has(aligned.get(), "x");
    Numbers const y1 = values(aligned.get(), "y1");
    Numbers const y2 = values(aligned.get(), "y2");
    x = values(aligned.get(), "x");
    // A single number stays one element long next to a series, so the two columns may differ in
    // length here. The loop pins the index of a one-element column to 0: for p against the number
    // 2, u walks p while v stays at 2.
    size_t const n = exprkernels::pairedLength(y1.size(), y2.size());
    Numbers out(n);
    for (size_t i = 0; i < n; ++i) {
        double const u = y1[y1.size() == 1 ? 0 : i];
        double const v = y2[y2.size() == 1 ? 0 : i];
        // op.op is a value of one of two enums, and op.comparison tells which. Passing one element
        // at a time keeps the reference independent of how a kernel handles longer runs.
        if (op.comparison)
            exprkernels::compareNumbers(Comparison(op.op), &u, 1, &v, 1, &out[i], 0, 1);
        else
            exprkernels::arithmetic(Arithmetic(op.op), &u, 1, &v, 1, &out[i], 0, 1);
    }
    return out;
}

// The left and right operand of one test case. The name, joined with the operator's, labels a
// failure.
struct Case {
    char const* name;
    Frame a;
    Frame b;
};

// A series held as integers with a multiplier, where series() would not fix the storage kind. The
// values go in unscaled.
Frame scaledSeries(Numbers const& v, double multiplier)
{
    VXVector scaled(unsigned(v.size()), unsigned(v.size()), VXVectorStorageBase::storageInteger, multiplier);
    scaled.setValues(0, unsigned(v.size()), v.data());
    return Frame().set("y", scaled).unitsy("NONE");
}

// The operands cover single numbers, series without axes and series over axes that agree, differ
// or do not fit their values. The gaps of p and q lie in different rows (1 and 2), so joining must
// drop both, and q is 0 in rows 3 and 7, which makes p / q divide 0.4 and 120 by zero.
std::vector<Case> cases()
{
    Numbers const time = {0, 1, 2, 3, 4, 5, 6, 7};
    Numbers const p = {250, NA, 0, 0.4, 0.5, -0.5, 1.5, 120};
    Numbers const q = {2, 3, NA, 0, 1, 0.5, 1, 0};
    // Against time this axis has only the values 2 to 7 in common, so rows pair at different
    // indices on the two sides.
    Numbers const shifted = {2, 3, 4, 5, 6, 7, 8, 9};
    VXVector const cut = numberVector(p).sliceAndInterpolateV(0.5, 6.25);
    return {
        {"series and number", series(p), number(2)},
        {"number and series", number(0.5), series(q)},
        {"exponent one", series(p), number(1)},
        {"exponent two", series(p), number(2)},
        {"two numbers", number(3), number(1)},
        {"equal series", series(p), series(q)},
        {"scaled integers", scaledSeries(p, 10), series(q)},
        {"interpolated end", Frame().set("y", cut).unitsy("NONE"), number(1)},
        {"interpolated ends paired", Frame().set("y", cut).unitsy("NONE"), series({1, 2, 3, 4, 5, 6, NA})},
        {"series on axis and number", Frame().y(p).unitsy("NONE").x(time).unitsx("SECONDS"), number(2)},
        {"number on axis and series", Frame().y({4}).unitsy("NONE").x({9}).unitsx("SECONDS"), series(q)},
        {"number and series on axis", number(4), Frame().y(q).unitsy("NONE").x(time).unitsx("SECONDS")},
        {"one axis", Frame().y(p).unitsy("NONE").x(time).unitsx("SECONDS"), series(q)},
        {"axis shorter than series", Frame().y(p).unitsy("NONE").x({0, 1, 2}).unitsx("SECONDS"), series(q)},
        {"alike axes", Frame().y(p).unitsy("NONE").x(time).unitsx("SECONDS"),
         Frame().y(q).unitsy("NONE").x(time).unitsx("SECONDS")},
        {"alike axes without gaps", Frame().y({1, 2, 3}).unitsy("NONE").x({0, 1, 2}).unitsx("SECONDS"),
         Frame().y({4, 5, 6}).unitsy("NONE").x({0, 1, 2}).unitsx("SECONDS")},
        {"shifted axes", Frame().y(p).unitsy("NONE").x(time).unitsx("SECONDS"),
         Frame().y(q).unitsy("NONE").x(shifted).unitsx("SECONDS")},
        {"alike axes longer than series", Frame().y({1, 2, 3}).unitsy("NONE").x(time).unitsx("SECONDS"),
         Frame().y({4, 5, 6, 7}).unitsy("NONE").x(time).unitsx("SECONDS")},
        {"axes in other units", Frame().y(p).unitsy("NONE").x(time).unitsx("SECONDS"),
         Frame().y(q).unitsy("NONE").x(time).unitsx("METERS")},
        {"unequal lengths without axes", series(p), series({1, 2, 3})},
    };
}

} // namespace

TEST(OperatorsInPlace, GiveWhatMergeAndTheKernelsGive)
{
    for (Case const& c : cases())
        for (Operator const& op : binaryOperators()) {
            std::string const what = std::string(c.name) + " " + op.name;
            // The reference has a parser of its own, so an error left by merge cannot pass for one
            // raised by the operator.
            Parser reference;
            Numbers wantX;
            bool merged = false;
            bool hasX = false;
            Numbers const want = throughMerge(reference, op, c.a, c.b, wantX, merged, hasX);

            Parser parser;
            Result r((parser.*op.member)(c.a, c.b));
            EXPECT_EQ(r != nullptr, merged) << what;
            EXPECT_EQ(parser.error(), reference.error()) << what;
            // With no frame on one side there are no columns to read; the checks above have
            // already compared failure and error text.
            if (!r || !merged)
                continue;
            // Numbers are compared with ==, so 0 and -0 count as equal here.
            EXPECT_EQ(values(r.get(), "y"), want) << what;
            EXPECT_EQ(values(r.get(), "x"), wantX) << what;
            EXPECT_EQ(has(r.get(), "x"), hasX) << what;
        }
}

TEST(OperatorsInPlace, LeaveTheOperandsUnlockedAndUnchanged)
{
    // Row 1 is missing in b, so the sum keeps rows 0 and 2: 1 + 4 = 5 at x 0 and 3 + 6 = 9 at x 2.
    Frame a = Frame().y({1, 2, 3}).unitsy("NONE").x({0, 1, 2}).unitsx("SECONDS");
    Frame b = Frame().y({4, NA, 6}).unitsy("NONE").x({0, 1, 2}).unitsx("SECONDS");
    Parser parser;
    Result r(parser.add(a, b));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{5, 9}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 2}));
    // A result never shares the operands' storage: writing one leaves the other alone.
    VXVector* y = a.edit()->vectorByName("y");
    y->set(0, 10);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{5, 9}));
    // One frame serves as both operands. Its first value is now 10, so 10 + 10 = 20 also shows
    // that the write reached a.
    Result same(parser.add(a, a));
    ASSERT_TRUE(same);
    EXPECT_EQ(values(same.get(), "y"), (Numbers{20, 4, 6}));
}
