/*
 * Checks the free operators on VXVector (arithmetic, logic, comparison, concatenation and edit
 * distance) against results written out by hand. Operands come from the num and txt helpers, go
 * through an operator, and are read back as plain numbers, with DBL_MAX marking a missing element.
 * Wrapper functions give the operators one signature, so that tables of cases can run them in a
 * loop. Besides the values, the tests pin the storage of a result, because an empty result carries
 * a double storage from some operators and none from others. One test also runs subtraction from
 * several threads over the same two storages.
 */
#include "data/VXVector.h"

#include "TestApp.h"

#include "VectorTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// The mark of a missing element is an ordinary finite number, so it compares equal to itself and
// can stand in an expected list, which NaN could not.
constexpr double NA = DBL_MAX;
using Kind = vectortest::Kind;
using Numbers = vectortest::Numbers;

using vectortest::num;
using vectortest::txt;

// Reads through the vector and not through its storage, so a slice that ends between samples shows
// its own interpolated last value.
Numbers elements(VXVector const& v)
{
    return v.values();
}

// A result is a fresh vector of doubles with multiplier 1.
void expectDoubles(VXVector const& v)
{
    // A fatal assertion leaves only this helper. It keeps the two lines below from dereferencing a
    // null storage, while the calling test carries on.
    ASSERT_NE(v.storage(), nullptr);
    EXPECT_EQ(v.storage()->type(), Kind::storageDouble);
    EXPECT_EQ(v.storage()->multiplier(), 1.0);
}

using Binary = VXVector (*)(VXVector const&, VXVector const&);

// The wrappers turn operators into plain functions whose address fits Binary, so they can share a
// table with named functions such as equal.
VXVector plus(VXVector const& a, VXVector const& b) { return a + b; }
VXVector minus(VXVector const& a, VXVector const& b) { return a - b; }
VXVector times(VXVector const& a, VXVector const& b) { return a * b; }
VXVector divided(VXVector const& a, VXVector const& b) { return a / b; }
VXVector power(VXVector const& a, VXVector const& b) { return pow(a, b); }
VXVector both(VXVector const& a, VXVector const& b) { return a && b; }
VXVector either(VXVector const& a, VXVector const& b) { return a || b; }

struct Named {
    char const* name;
    Binary f;
};

// EmptyOperandsGiveTheEmptyVector walks this table, so a new binary operator has to be listed here
// to be held to that rule.
Named const allBinary[] = {
    {"+", plus},          {"-", minus},         {"*", times},     {"/", divided},
    {"pow", power},       {"&&", both},         {"||", either},   {"logicalOr", logicalOr},
    {"equal", equal},     {"notEqual", notEqual}, {"lessThan", lessThan}, {"lessThanEqual", lessThanEqual},
    {"greaterThan", greaterThan}, {"greaterThanEqual", greaterThanEqual},
};

} // namespace

TEST(VXVectorOperators, ArithmeticAndBroadcast)
{
    struct Case {
        char const* what;
        Binary f;
        Numbers a, b, expected;
    } const cases[] = {
        {"broadcast b", plus, {1, 2, 3}, {10}, {11, 12, 13}},
        {"broadcast a", minus, {10}, {1, 2, 3}, {9, 8, 7}},
        {"pairs", times, {1, 2}, {3, 4}, {3, 8}},
        {"lengths differ", plus, {1, 2, 3}, {1, 2}, {NA, NA, NA}},
        {"minus pairs the shortest", minus, {1, 2, 3}, {1, 2}, {0, 0, NA}},
        {"minus, a shorter", minus, {5, 6}, {1, 2, 3}, {4, 4, NA}},
        {"product lengths differ", times, {1, 2, 3}, {1, 2}, {NA, NA, NA}},
        {"NA in", plus, {1, NA}, {1}, {2, NA}},
        {"divide by zero", divided, {1}, {0}, {NA}},
        {"divide by a subnormal", divided, {1}, {1e-310}, {NA}},
        {"zero divided", divided, {0}, {5}, {0}},
        {"divide broadcast", divided, {6, 8}, {2}, {3, 4}},
        {"sum overflows", plus, {1e308}, {1e308}, {NA}},
        {"product overflows", times, {1e308}, {10}, {NA}},
        {"pow", power, {2}, {10}, {1024}},
        {"zero to zero", power, {0}, {0}, {1}},
        {"negative to a fraction", power, {-8}, {1.0 / 3}, {NA}},
        {"zero to a negative power", power, {0}, {-1}, {NA}},
        {"pow overflows", power, {10}, {400}, {NA}},
        {"pow broadcast", power, {2, 3}, {2}, {4, 9}},
    };
    // Unequal lengths show the difference between the operators: {1, 2, 3} - {1, 2} pairs what it
    // can and gives {0, 0, NA}, while the same operands under plus or times give three NA. A
    // divisor of 1e-310 lies below DBL_MIN and counts as zero, and 1e308 + 1e308 overflows to
    // infinity, which is stored as NA.
    for (Case const& c : cases) {
        VXVector const r = c.f(num(c.a), num(c.b));
        EXPECT_EQ(elements(r), c.expected) << c.what;
        expectDoubles(r);
    }
    // pow answers unequal lengths with a vector that has no storage at all, so this case cannot
    // sit in the table above, where expectDoubles insists on one.
    EXPECT_EQ(pow(num({1, 2, 3}), num({1, 2})).length(), 0u);
    EXPECT_EQ(pow(num({1, 2, 3}), num({1, 2})).storage(), nullptr);
}

TEST(VXVectorOperators, EmptyOperandsGiveTheEmptyVector)
{
    // An empty operand wins over broadcasting: {1} against an empty vector gives nothing, not one
    // element. It makes no difference whether the empty operand was built from an empty list or by
    // default.
    for (Named const& op : allBinary) {
        for (auto const& [a, b] : {std::pair{num({}), num({1, 2})}, std::pair{num({1}), VXVector()},
                                   std::pair{VXVector(), VXVector()}}) {
            VXVector const r = op.f(a, b);
            EXPECT_EQ(r.length(), 0u) << op.name;
            EXPECT_EQ(r.storage(), nullptr) << op.name;
        }
    }
}

TEST(VXVectorOperators, LogicAndComparisonsNeedOperandsOfOneKind)
{
    // Operands of different kinds give a vector without storage. Unequal lengths of the same kind,
    // as in the last check, still give a full-length result of NA.
    EXPECT_EQ(equal(num({1}), txt({"1"})).storage(), nullptr);
    EXPECT_EQ((num({1}) && txt({"1"})).storage(), nullptr);
    EXPECT_EQ((txt({"1"}) || num({1})).storage(), nullptr);
    EXPECT_EQ(elements(equal(num({1, 2, 3}), num({1, 2}))), (Numbers{NA, NA, NA}));
}

TEST(VXVectorOperators, Truth)
{
    // A number counts as true from a magnitude of 0.5 on: 0.5 and -0.5 are both true, 0.4 is
    // false. NA is not short-circuited away, so NA || 1 and 0 && NA both stay NA.
    struct Case {
        Binary f;
        Numbers a, b, expected;
    } const cases[] = {
        {both, {NA}, {0}, {NA}},     {either, {NA}, {1}, {NA}},   {both, {0}, {NA}, {NA}},
        {both, {0.5}, {-0.5}, {1}},  {either, {0.4}, {0}, {0}},   {both, {1e10}, {1}, {1}},
        {both, {1, 0, 2}, {1}, {1, 0, 1}}, {either, {0, 0.4, -3}, {0}, {0, 0, 1}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(elements(c.f(num(c.a), num(c.b))), c.expected);
        EXPECT_EQ(elements(logicalOr(num(c.a), num(c.b))), elements(num(c.a) || num(c.b)));
    }
    EXPECT_EQ(elements(!num({NA, 0.4, 2, -0.5, 0})), (Numbers{NA, 1, 0, 0, 1}));
    EXPECT_EQ(elements(-num({NA, 3, 0})), (Numbers{NA, -3, -0.0}));
    // The list comparison above cannot see the sign of a zero, since -0.0 == 0.0, so the sign bit
    // is checked by itself.
    EXPECT_TRUE(std::signbit((-num({0})).value(0)));
}

TEST(VXVectorOperators, Comparisons)
{
    // Comparisons allow for rounding. Next to 1, a difference of about 1e-15 still counts as
    // equal, so lessThan gives 0 and lessThanEqual gives 1, while a difference of 1e-14 already
    // makes lessThan true.
    struct Case {
        Binary f;
        Numbers a, b, expected;
    } const cases[] = {
        {equal, {0.1 + 0.2}, {0.3}, {1}},
        {notEqual, {0.1 + 0.2}, {0.3}, {0}},
        {lessThan, {1}, {1.000000000000001}, {0}},
        {lessThanEqual, {1}, {1.000000000000001}, {1}},
        {lessThan, {1}, {1.00000000000001}, {1}},
        {greaterThan, {2}, {1}, {1}},
        {greaterThanEqual, {1, 2, 3}, {2}, {0, 1, 1}},
        {equal, {NA, 1}, {1}, {NA, 1}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(elements(c.f(num(c.a), num(c.b))), c.expected);
}

TEST(VXVectorOperators, TextOperands)
{
    TestApp app;
    // Letter case is ignored: by bytes "Banana" would sort before "apple", because 'B' is 66 and
    // 'a' is 97.
    EXPECT_EQ(elements(equal(txt({"Abc"}), txt({"aBC"}))), (Numbers{1}));
    EXPECT_EQ(elements(lessThan(txt({"apple"}), txt({"Banana"}))), (Numbers{1}));
    EXPECT_EQ(elements(lessThan(txt({"b"}), txt({"a", "b", "d"}))), (Numbers{0, 0, 1}));
    EXPECT_EQ(elements(greaterThanEqual(txt({"x", "y"}), txt({"y"}))), (Numbers{0, 1}));
    EXPECT_EQ(elements(txt({"x"}) && txt({""})), (Numbers{0}));
    EXPECT_EQ(elements(txt({"", "y"}) || txt({"", ""})), (Numbers{0, 1}));
    // Between two texts "--" is a text like any other: it is true because it is not empty, and it
    // equals itself instead of giving NA.
    EXPECT_EQ(elements(txt({"--"}) && txt({"a"})), (Numbers{1}));
    EXPECT_EQ(elements(equal(txt({"--"}), txt({"--"}))), (Numbers{1}));
    EXPECT_EQ(elements(notEqual(txt({"a", "b"}), txt({"a", "b", "c"}))), (Numbers{NA, NA, NA}));

    // In arithmetic a text is no number: every element is not available.
    EXPECT_EQ(elements(txt({"a", "b"}) + txt({"c", "d"})), (Numbers{NA, NA}));
    EXPECT_EQ(elements(txt({"a"}) - txt({"a"})), (Numbers{NA}));
    EXPECT_EQ(elements(num({1, 2}) * txt({"a"})), (Numbers{NA, NA}));
    EXPECT_EQ(elements(-txt({"a"})), (Numbers{NA}));
    // A text's numeric value is not available, which counts as true, so "not" gives 0; the
    // text "--" itself stays not available.
    EXPECT_EQ(elements(!txt({"a", "", "--"})), (Numbers{0, 0, NA}));
}

TEST(VXVectorOperators, ResultsAreDoublesWhateverTheOperands)
{
    VXVector const scaled = num({12.3, 4}, Kind::storageInteger, 10);
    VXVector const negated = -scaled;
    expectDoubles(negated);
    EXPECT_EQ(elements(negated), (Numbers{-12.3, -4}));
    EXPECT_EQ(elements(scaled + num({0.05})), (Numbers{12.3 + 0.05, 4.05}));
    // The unary operators keep a double storage even for an empty operand, where the binary ones
    // return a vector without any.
    VXVector const empty = -num({});
    expectDoubles(empty);
    EXPECT_EQ(empty.length(), 0u);
    expectDoubles(!VXVector());
}

// An operand's last value (an interpolated cut) is what its last element reads as.
TEST(VXVectorOperators, SlicesReadTheirOwnLastValue)
{
    // The cut holds 3, 4, 5 and the interpolated 5.5, so doubling ends in 11. Reading the
    // storage's element 6 instead would give 12.
    VXVector const time = VXVector::seqV(1, 10, 1).sliceAndInterpolateV(2.5, 5.5);
    EXPECT_EQ(elements(time * num({2})), (Numbers{6, 8, 10, 11}));
    // Both bounds of sliceV are included: indices 2 to 4 hold 3, 4 and 5.
    VXVector const slice = VXVector::seqV(1, 10, 1).sliceV(2, 4);
    EXPECT_EQ(elements(slice + slice), (Numbers{6, 8, 10}));
}

// Operands that share one storage, or two storages used in both orders from two threads: no
// operator may hold one storage's lock while it reads the other (the host's lock is not
// re-entrant, and two locks taken in opposite orders deadlock).
TEST(VXVectorOperators, OperandsSharingOrCrossingStorages)
{
    VXVector const a = VXVector::seqV(1, 3000, 1);
    // The parentheses matter: this is 3000 elements of value 2, where braces would make a list of
    // the two numbers 3000 and 2.
    VXVector const b = num(Numbers(3000, 2), Kind::storageInteger, 10);
    EXPECT_EQ(elements(a + a)[2999], 6000);
    EXPECT_EQ(elements(a * a.sliceV(0, 0))[4], 5);
    EXPECT_EQ(elements(equal(a, a.copyV(0, 2999)))[1234], 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&a, &b, t] {
            // Odd threads compute a - b and even ones b - a, so the two storages are used in both
            // orders at once. Element 99 is 100 against 2, hence 98 or -98. A deadlock would show
            // as a test that never gets past join.
            for (int round = 0; round < 20; ++round) {
                VXVector const r = t % 2 ? a - b : b - a;
                EXPECT_EQ(r.value(99), t % 2 ? 98 : -98);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
}

TEST(VXVectorOperators, Concat)
{
    VXVector const r = concatV(num({1, NA}), num({3}));
    EXPECT_EQ(elements(r), (Numbers{1, NA, 3}));
    expectDoubles(r);
    // Unlike the binary operators, joining two empty vectors still yields a double storage.
    VXVector const empty = concatV(VXVector(), VXVector());
    expectDoubles(empty);
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(elements(concatV(num({2.5}, Kind::storageInteger, 10), txt({"a"}))), (Numbers{2.5, NA}));
}

TEST(VXVectorOperators, Levenshtein)
{
    // The limit cuts off by difference in length: four elements against one differ by 3, above the
    // limit 2, and give NA, while {1, 2, 3} against {4, 5, 6} gives 3 in spite of limit 1. A limit
    // that is negative, NA or not exactly one element has no effect, and an empty sequence gives
    // the other's length. NA matches NA, so {1, NA, 3} and {1, NA, 4} are 1 apart.
    struct Case {
        Numbers a, b;
        VXVector limit;
        double expected;
    } const cases[] = {
        {{1, 2, 3}, {1, 3}, VXVector(), 1},
        {{1, 2, 3}, {4, 5, 6}, num({1}), 3},
        {{1, 2, 3, 4}, {1}, num({2}), NA},
        {{}, {7, 8}, num({0}), 2},
        {{5}, {5}, num({-1}), 0},
        {{1, 2, 3, 4}, {1}, num({2, 2}), 3},
        {{1, 2, 3, 4}, {1}, num({NA}), 3},
        {{1, 2}, {}, VXVector(), 2},
        {{1, NA, 3}, {1, NA, 4}, VXVector(), 1},
        {{3, 1, 4, 1, 5}, {1, 4, 1, 5, 9}, VXVector(), 2},
    };
    for (Case const& c : cases) {
        VXVector const r = levenshteinDistanceV(num(c.a), num(c.b), c.limit);
        ASSERT_EQ(r.length(), 1u);
        expectDoubles(r);
        EXPECT_EQ(r.value(0), c.expected);
    }
}
