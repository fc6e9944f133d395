/*
 * Tests two operators that set one operand against another: in asks for each left element whether
 * it occurs on the right, and cross aligns both sides and puts the left values on x and the right
 * values on y. The answer of in is 1 or 0 with the tag NONE. cross pairs rows as a merge does,
 * fails with the merging message, and keeps a shared axis under x'. In both, validate mode gives
 * empty vectors in place of values.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace optest;

namespace {

class Pairing : public ::testing::Test {
protected:
    Result in(VXDataFrame const* a, VXDataFrame const* b) { return Result(parser.in(a, b)); }
    Result cross(VXDataFrame const* a, VXDataFrame const* b) { return Result(parser.cross(a, b)); }

    Parser parser;
};

} // namespace

TEST_F(Pairing, MembershipOfNumbers)
{
    Result r = in(number(3), series({1, 2, 3}));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    r = in(number(4), series({1, 2, 3}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0}));

    r = in(series({1, 5, 2}).x({10, 20, 30}).unitsx("SECONDS"), series({2, 1}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1, 0, 1}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{10, 20, 30}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
}

TEST_F(Pairing, MembershipIsExact)
{
    // The nearest doubles above and below 2 are not found, so no tolerance is used. Zero and minus
    // zero compare equal and do match.
    Result r = in(series({2.000001, std::nextafter(2.0, 3.0), std::nextafter(2.0, 1.0), 2}), series({2}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0, 0, 0, 1}));
    r = in(series({0}), series({-0.0}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1}));
}

TEST_F(Pairing, MembershipOfTextsIsCaseSensitive)
{
    Frame right = Frame().texts({"Run", "Bike"});
    Result r = in(Frame().texts({"run", "Run", "bike"}), right);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0, 1, 0}));
    r = in(Frame().texts({"--", "x"}), Frame().texts({"--"}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1, 0}));
}

TEST_F(Pairing, MembershipAcrossKindsFindsNothing)
{
    Result r = in(series({1, 2}), Frame().texts({"1", "2"}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0, 0}));
    r = in(Frame().texts({"1"}), series({1}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0}));
    // A right side without any y finds nothing and still gives a result.
    r = in(series({1}), Frame());
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0}));
}

TEST_F(Pairing, NotAvailableIsFoundAmongNotAvailable)
{
    // NA is compared like any other number, so a missing left value is found where the right side
    // has one too.
    Result r = in(series({NA, 1}), series({NA}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1, 0}));
}

TEST_F(Pairing, TheRightAxisNeverMatters)
{
    Result r = in(series({1, 2}), series({2}).x({7}).unitsx("KM"));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0, 1}));
    EXPECT_FALSE(has(r.get(), "x"));
    EXPECT_FALSE(has(r.get(), "unitsx"));

    parser.setValidate(true);
    r = in(series({1, 2}), series({2}).unitsx("KM"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "x"));
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_FALSE(has(r.get(), "unitsx"));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
}

TEST_F(Pairing, MembershipWithoutLeftValues)
{
    parser.setError("earlier");
    // A left side without y fails without a message, so the text set before stays.
    EXPECT_FALSE(in(Frame().unitsy("NONE"), series({1})));
    EXPECT_EQ(parser.error(), "earlier");
}

TEST_F(Pairing, LongMembership)
{
    // A ten hour ride against a long list: one lookup per element, not a scan.
    Numbers left(36000), right(36000);
    for (size_t i = 0; i < left.size(); ++i) {
        // The right list holds the even numbers 0 to 71998: an even left value is found, an odd
        // one is not.
        left[i] = double(i);
        right[i] = double(2 * i);
    }
    Result r = in(series(left), series(right));
    Numbers y = values(r.get(), "y");
    ASSERT_EQ(y.size(), left.size());
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_EQ(y[i], i % 2 == 0 ? 1 : 0) << i;
}

TEST_F(Pairing, CrossSetsOneQuantityAgainstAnother)
{
    // The axes share 2 and 3 only. There a has 20 and 30, which become x with the tag WATTS, and b
    // has 100 and 110, which become y; the axis itself moves to x' because x is taken.
    Frame a = Frame().y({10, 20, 30}).unitsy("WATTS").x({1, 2, 3}).unitsx("SECONDS");
    Frame b = Frame().y({100, 110, 120}).unitsy("BPM").x({2, 3, 4}).unitsx("SECONDS");
    Result r = cross(a, b);
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "x"), (Numbers{20, 30}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{100, 110}));
    EXPECT_EQ(values(r.get(), "x'"), (Numbers{2, 3}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "WATTS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "BPM");
}

TEST_F(Pairing, CrossWithoutUnits)
{
    // A side without a unit tag is left out: on the left that costs the result its x, on the right
    // its y. The other side keeps its place.
    Result r = cross(Frame().y({1, 2}), series({3, 4}, "BPM"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(has(r.get(), "x"));
    EXPECT_FALSE(has(r.get(), "unitsx"));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{3, 4}));

    r = cross(series({1, 2}, "WATTS"), Frame().y({3, 4}));
    EXPECT_FALSE(has(r.get(), "y"));
    EXPECT_FALSE(has(r.get(), "unitsy"));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 2}));
}

TEST_F(Pairing, CrossRepeatsASingleNumberAndKeepsTexts)
{
    Result r = cross(number(5, "KG"), series({1, 2, 3}, "WATTS"));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{5, 5, 5}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1, 2, 3}));
    EXPECT_FALSE(has(r.get(), "x'"));

    r = cross(Frame().texts({"a", "b"}).unitsy("NONE"), series({1, 2}));
    EXPECT_TRUE(r->vectorByName("x")->hasStrings());
    EXPECT_EQ(texts(r.get(), "x"), (Texts{"a", "b"}));
}

TEST_F(Pairing, CrossFailsWhenAlignmentDoes)
{
    EXPECT_FALSE(cross(series({1, 2}), series({1, 2, 3})));
    EXPECT_EQ(parser.error(), "Mismatched count while merging.");
}

TEST_F(Pairing, CrossInValidateMode)
{
    parser.setValidate(true);
    Result r = cross(series({1, 2}, "WATTS"), series({1, 2, 3}, "BPM"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "x"));
    EXPECT_TRUE(has(r.get(), "y"));
    EXPECT_TRUE(values(r.get(), "x").empty());
    EXPECT_FALSE(has(r.get(), "x'"));
    EXPECT_EQ(tag(r.get(), "unitsx"), "WATTS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "BPM");
    EXPECT_EQ(parser.error(), "");
}

TEST_F(Pairing, CrossResultOutlivesItsOperands)
{
    Result r;
    {
        Frame a = series({1, 2}, "WATTS");
        Frame b = series({3, 4}, "BPM");
        r = cross(a, b);
    }
    // Both operands have been destroyed by now, so the result must own its values and tags.
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 2}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "WATTS");
}

TEST_F(Pairing, MatchesGivesNoValueWithAReason)
{
    // Only the presence of a message is checked, so its wording may change.
    EXPECT_FALSE(Result(parser.matches(number(1), number(1))));
    EXPECT_NE(parser.error(), "");
}
