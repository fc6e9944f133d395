/*
 * Runs the parser's english and metric conversions on small frames and compares values and unit
 * tags with a table, then checks what a converted frame keeps and what it drops. The table test
 * uses parser objects in both modes. The last checks call the static toEnglish and toMetric, which
 * return the new vector and hand the new tag back through an argument. Each test creates its
 * TestApp before any frame or parser.
 */
#include "StatisticsTestHelpers.h"

#include <TestApp.h>
#include <gtest/gtest.h>

#include <memory>

using namespace statstest;
using Frame = std::unique_ptr<VXDataFrame>;

namespace {

// One row of the table: english picks the direction, from and to are the y unit tags before and
// after. Equal tags mean the values must come back as they went in.
struct Conversion {
    bool english;
    char const* from;
    std::vector<double> in;
    char const* to;
    std::vector<double> out;
};

TEST(ExpressionConversions, UnitPairs)
{
    TestApp app;
    // The way back divides by the rounded forward factor: 1 / 0.621371 = 1.6093444978925633, not
    // 1.609344, and the 1e-9 tolerance tells the two apart. Pace does use 1.609344: 5 * 1.609344 =
    // 8.04672. NA stays NA, lowercase "km" is not taken for "KM", and an empty series still
    // changes its tag.
    Conversion const rows[] = {
        {true, "KM", {10}, "MI", {6.21371}},
        {false, "MI", {6.21371}, "KM", {10}},
        {false, "MI", {1}, "KM", {1.6093444978925633}},
        {true, "KPH", {36}, "MPH", {22.369356}},
        {true, "PACEKM", {5}, "PACEMI", {8.04672}},
        {true, "KG", {70}, "LB", {154.32361}},
        {true, "METERS", {1000}, "FT", {3280.84}},
        {false, "FT", {1000}, "METERS", {304.79999024640034}},
        {false, "IN", {12}, "CM", {30.47999902464003}},
        {true, "CM", {250}, "IN", {98.4252}},
        {true, "CELSIUS", {100, NA, -40}, "FAHRENHEIT", {212, NA, -40}},
        {false, "FAHRENHEIT", {212, 98.6}, "CELSIUS", {100, 37}},
        // Already in the target system, or without a counterpart: unchanged.
        {true, "MI", {3}, "MI", {3}},
        {false, "KM", {3}, "KM", {3}},
        {true, "WATTSKG", {3}, "WATTSKG", {3}},
        {false, "PACE100M", {3}, "PACE100M", {3}},
        {true, "MM", {3}, "MM", {3}},
        {false, "METERSPERSECOND", {3}, "METERSPERSECOND", {3}},
        {true, "km", {3}, "km", {3}},
        {true, "KPH", {}, "MPH", {}},
    };
    for (Conversion const& r : rows) {
        for (bool validating : {false, true}) {
            Parser parser;
            parser.setValidate(validating);
            VXDataFrame const a = value(r.in, r.from);
            Frame out(r.english ? parser.english(&a) : parser.metric(&a));
            ASSERT_TRUE(out);
            expectNear(ys(out.get()), r.out, 1e-9, r.from);
            EXPECT_EQ(parsertest::units(out.get()), r.to) << r.from;
            EXPECT_EQ(parser.error(), "");
        }
    }
}

TEST(ExpressionConversions, BothAxesAndWhatIsLeftOut)
{
    TestApp app;
    std::vector<double> const x = {10};
    VXDataFrame a = series({36}, x, "KPH", "KM");
    // Neither an axis nor a unit tag, so the result must not carry it over.
    a.addVector("link", texts({"a:1:2"}));
    Parser parser;
    Frame out(parser.english(&a));
    expectNear(ys(out.get()), {22.369356}, 1e-9, "y");
    expectNear(ys(out.get(), "x"), {6.21371}, 1e-9, "x");
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "MI");
    EXPECT_FALSE(parsertest::has(out.get(), "link"));

    // Two unit tags: the series is copied and no units vector is written.
    VXDataFrame twoTags;
    twoTags.addVector("y", numbers({5}));
    twoTags.addVector("unitsy", VXVector::repV(2, std::string("KM")));
    out.reset(parser.english(&twoTags));
    EXPECT_EQ(ys(out.get()), std::vector<double>{5});
    EXPECT_FALSE(parsertest::has(out.get(), "unitsy"));

    // Units of an axis that is missing are not written.
    VXDataFrame onlyUnitsX = value({5}, "KM");
    onlyUnitsX.addVector("unitsx", unit("KM"));
    out.reset(parser.metric(&onlyUnitsX));
    EXPECT_FALSE(parsertest::has(out.get(), "x"));
    EXPECT_FALSE(parsertest::has(out.get(), "unitsx"));

    // A converted series is held in doubles of its own.
    VXVector scaled(2, 2, VXVectorStorageBase::storageInteger, 10);
    scaled.set(0, 1.5);
    scaled.set(1, 2.5);
    std::string target;
    VXVector const converted = VXExpressionParser::toEnglish(scaled, unit("KM"), target);
    EXPECT_EQ(target, "MI");
    EXPECT_EQ(converted.storage()->type(), VXVectorStorageBase::storageDouble);
    EXPECT_NEAR(converted.value(1), 2.5 * 0.621371, 1e-12);
    // Texts under a convertible tag have no numbers.
    VXVector const words = VXExpressionParser::toMetric(texts({"a"}), unit("MI"), target);
    EXPECT_EQ(words.value(0), NA);
}

} // namespace
