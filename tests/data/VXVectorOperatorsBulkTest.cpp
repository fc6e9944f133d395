// The operators' bulk paths against the element rule spelled out one element at a time: each
// element is read with value(i) (the last index reads the vector's last value) and is missing
// where isNA(i) says so, a one-element operand is repeated, NaN and infinities are stored as NA.

#include "data/VXVector.h"

#include "TestApp.h"

#include "VectorTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double NA = DBL_MAX;
using Kind = vectortest::Kind;
using Numbers = vectortest::Numbers;
using vectortest::num;

struct Op {
    char const* name;
    std::function<VXVector(VXVector const&, VXVector const&)> apply;
    std::function<double(double, double)> element;
    bool pairShortest;
    bool emptyWhenUnpaired;
};

std::vector<Op> const ops = {
    {"+", [](auto& a, auto& b) { return a + b; }, [](double x, double y) { return x + y; }, false, false},
    {"-", [](auto& a, auto& b) { return a - b; }, [](double x, double y) { return x - y; }, true, false},
    {"*", [](auto& a, auto& b) { return a * b; }, [](double x, double y) { return x * y; }, false, false},
    {"/", [](auto& a, auto& b) { return a / b; },
     [](double x, double y) { return std::fabs(y) < DBL_MIN ? NA : x / y; }, false, false},
    {"pow", [](auto& a, auto& b) { return pow(a, b); }, [](double x, double y) { return std::pow(x, y); }, false,
     true},
};

double stored(double x)
{
    return std::isfinite(x) ? x : NA;
}

// The element rule, one element at a time.
Numbers expected(Op const& op, VXVector const& a, VXVector const& b, bool& empty)
{
    unsigned int const la = a.length();
    unsigned int const lb = b.length();
    unsigned int const n = std::max(la, lb);
    bool const broadcast = (la > 1 && lb == 1) || (lb > 1 && la == 1);
    unsigned int paired = n;
    empty = false;
    if (op.pairShortest && !broadcast)
        paired = std::min(la, lb);
    else if (la != lb && !broadcast) {
        empty = op.emptyWhenUnpaired;
        paired = 0;
    }
    Numbers out(n, NA);
    for (unsigned int i = 0; i < paired; ++i) {
        unsigned int const ia = la == 1 ? 0 : i;
        unsigned int const ib = lb == 1 ? 0 : i;
        if (!a.isNA(ia) && !b.isNA(ib))
            out[i] = stored(op.element(a.value(ia), b.value(ib)));
    }
    return out;
}

struct Shape {
    char const* name;
    VXVector a;
    VXVector b;
};

std::vector<Shape> shapes()
{
    Numbers const power = {250, NA, 0, -3.5, 1e308, 7, 1.5, 0.25, NA, 12};
    Numbers const speed = {2, 3, NA, 0, 10, -0.0, 2, 1, 4, 1e-310};
    VXVector const p = num(power);
    VXVector const s = num(speed);
    VXVector const scaled = num(speed, Kind::storageInteger, 10);
    VXVector const whole = num(power, Kind::storageInteger, 1);
    // A slice cut between samples: its last value is interpolated, not the storage's element.
    VXVector const cut = p.sliceAndInterpolateV(0.5, 5.25);
    VXVector const cutOther = s.sliceAndInterpolateV(1, 5.5);
    std::vector<Shape> out = {
        {"equal lengths", p, s},
        {"scaled integers", p, scaled},
        {"whole integers both", whole, scaled},
        {"one element right", p, num({2})},
        {"one element left", num({2}), s},
        {"exponent one", p, num({1})},
        {"exponent two", s, num({2})},
        {"exponent zero", p, num({0})},
        {"one NA element", p, num({NA})},
        {"both single", num({3}), num({4})},
        {"offset views", p.sliceV(2, 7), s.sliceV(4, 9)},
        {"unequal lengths", p, s.sliceV(0, 6)},
        {"interpolated ends", cut, cutOther},
        {"interpolated against single", cut, num({2})},
        {"same vector", p, p},
    };
    // Operands of several blocks (the last one partial) in scaled integers, converted a block at
    // a time.
    Numbers longA(2500), longB(2500);
    for (size_t i = 0; i < longA.size(); ++i) {
        longA[i] = i % 37 == 0 ? NA : 100 + double(i % 50) * 1.5 - double(i % 3) * 0.1;
        longB[i] = i % 41 == 3 ? NA : double(i % 7) - 3;
    }
    VXVector const tenths = num(longA, Kind::storageInteger, 10);
    VXVector const wholes = num(longB, Kind::storageInteger, 1);
    out.push_back({"long integers", tenths, wholes});
    out.push_back({"long integers against doubles", num(longA), wholes});
    out.push_back({"long integers cut between samples", tenths.sliceAndInterpolateV(3, 2400.5),
                   wholes.sliceAndInterpolateV(0, 2397.5)});
    out.push_back({"long integers of unequal lengths", tenths, wholes.sliceV(0, 1030)});
    return out;
}

void expectSame(Numbers const& got, Numbers const& want, std::string const& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        // Bit for bit: the bulk path must not round differently.
        if (!(got[i] == want[i] || (std::isnan(got[i]) && std::isnan(want[i]))))
            ADD_FAILURE() << what << " element " << i << ": " << got[i] << " instead of " << want[i];
    }
}

} // namespace

TEST(VectorOperatorsBulk, MatchTheElementRuleForEveryShape)
{
    for (Shape const& shape : shapes())
        for (Op const& op : ops) {
            std::string const what = std::string(shape.name) + " " + op.name;
            bool empty = false;
            Numbers const want = expected(op, shape.a, shape.b, empty);
            VXVector const got = op.apply(shape.a, shape.b);
            if (empty) {
                EXPECT_EQ(got.length(), 0u) << what;
                continue;
            }
            ASSERT_NE(got.storage(), nullptr) << what;
            EXPECT_EQ(got.storage()->type(), Kind::storageDouble) << what;
            expectSame(got.values(), want, what);
            // The stored last element agrees with the last value.
            if (got.length()) {
                EXPECT_EQ(got.isNA(got.length() - 1), got.value(got.length() - 1) == NA) << what;
            }
        }
}
